// Collections on the attribute log, shared by the five owners: the insert,
// delete and reference messages of single keys, the element adapters of the
// owning collections, the resend of a whole collection between begin and end
// markers, and the mark and sweep at the receiving end of a resend.
//
// A collection is described by a traits class C:
//   typedef Owner, Key, Element; static constexpr AttributeId id;
//   static constexpr AttrHandle handle;   (its cached attribute handle)
//   static Ptr<Element> element(Owner const&, Key const&);
//   static auto first(Owner const&), at(Owner const&, Key const&);  (const iterators)
//   static unsigned version(Owner const&);
//   static void mark(FlowOut&, bool);     (the collection's dirty bit)
// Owning collections add `typedef ElementSa`, `scopedInsert` (whether the
// insert message has an expectation scope of its own),
// `writeArgs(out, element)` (the element's constructor arguments) and
// `key(element)`; pointer directories add `entry(owner, key)`,
// `insert(owner, target)` and `typedef TargetOwnerSa` (the adapter class of
// the directory that owns a target).
#pragma once

#include <algorithm>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include "attrlog/AttrLogSupport.h"
#include "attrlog/KeyTable.h"

namespace Corvane {
namespace detail {

// Where a bracketed resend of a collection stands: the transaction between
// its begin marker and its end marker, at whose end the peer sweeps every
// element it was not sent in between. What the single-key sender writes
// while the transaction is open counts as sent in it.
template <class Key>
struct CollectionResend {
  // The begin marker went out, the end marker not yet.
  bool open = false;
  // The resend is sending now: every element goes out again.
  bool resending = false;
  // The key the single-key sender was just given stays for later: the
  // framework held it back, or its target is not announced yet.
  bool keyDeferred = false;
  // Keys whose element reached the peer since the begin marker.
  KeyTable<Key> sent;
  // Keys sent since the begin marker and deleted since, whose delete has not
  // gone out yet: the peer would keep them through its sweep.
  std::set<Key> owed;

  void keySent(Key const& k) {
    if (!open) return;
    sent.insert(k);
    if (!owed.empty()) owed.erase(k);
  }
  void keyDeleted(Key const& k) {
    if (open && sent.erase(k)) owed.insert(k);
  }
  void deleteSent(Key const& k) { owed.erase(k); }
  // Begun afresh (a begin marker), ended (the end marker), or given up: an
  // abort marker went out, the framework ended the flow-out, the adapter
  // was remounted. A resend after that begins afresh and sends every
  // element.
  void openIs(bool v) {
    open = v;
    sent.clear();
    owed.clear();
  }
};

// An element adapter the owner keeps, and whether the element is announced
// on the owner's output: its insert went out (and its whole state was then
// asked of the adapter, once), or the peer sent the element (whose state the
// peer has).
struct KeptAdapter {
  Zok::Ptr<Zok::StreamAdapter> sa;
  bool announced = false;
};

// An owning collection's state on its owner's adapter: besides the resend,
// the element adapters made or bound on the owner's output, by key. An
// element deleted has left the collection, and its adapter goes with it
// (whether its delete goes out now, later in a resend or not at all), so
// that nothing holds the element for the connection any more.
template <class Key>
struct OwnedCollection : CollectionResend<Key> {
  KeyTable<Key, KeptAdapter> adapters;
};

// Keeps `esa` as the adapter of the key's element; one of an earlier
// element under that key is dropped. Whether the element is announced.
template <class Key>
bool elementAdapterKept(OwnedCollection<Key>& owned, Key const& key, Zok::Ptr<Zok::StreamAdapter> const& esa) {
  KeptAdapter& slot = owned.adapters[key];
  if (slot.sa == esa) return slot.announced;
  Zok::Ptr<Zok::StreamAdapter> const old = slot.sa;
  slot = KeptAdapter{esa, false};
  if (old) old->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
  return false;
}

// The key's element is announced on the owner's output.
template <class Key>
void elementAnnouncedIs(OwnedCollection<Key>& owned, Key const& key) {
  if (KeptAdapter* kept = owned.adapters.find(key)) kept->announced = true;
}

// Drops the adapter kept for the key of an element that left the
// collection: it leaves its demultiplexer and its flow-out, and holds its
// element only as long as someone holds it. So does an adapter of the
// element that the framework made it anew on the owner's output `out`,
// after it moved the kept one away.
template <class Key>
void elementAdapterDropped(OwnedCollection<Key>& owned, Key const& key, Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
  KeptAdapter* kept = owned.adapters.find(key);
  if (!kept) return;
  Zok::Ptr<Zok::StreamAdapter> const esa = kept->sa;
  owned.adapters.erase(key);
  Zok::Ptr<Zok::Entity> const element(esa->zokNotifierEntity());
  esa->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
  if (!element || !out) return;
  if (Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> anew = element->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out)))
    anew->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
}

// Whether the key's element is announced on the owner's output.
template <class Key>
bool elementAnnounced(OwnedCollection<Key> const& owned, Key const& key) {
  KeptAdapter const* kept = owned.adapters.find(key);
  return kept && kept->announced;
}

// Drops every kept adapter, in key order.
template <class Key>
void elementAdaptersDropped(OwnedCollection<Key>& owned) {
  std::vector<std::pair<Key, Zok::Ptr<Zok::StreamAdapter>>> all;
  all.reserve(owned.adapters.size());
  owned.adapters.each([&all](Key const& key, KeptAdapter const& kept) { all.emplace_back(key, kept.sa); });
  owned.adapters.clear();
  std::sort(all.begin(), all.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
  for (auto const& a : all) a.second->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
}

// Asks the element's adapter for a flow-out from the start: the element's
// whole state, which the peer's new element lacks; changes made before the
// adapter existed, or before its insert went out, have nowhere else to wait.
// A flow-out the adapter holds already (a change deferred before its insert
// went out) marks less than the whole state: it gives way.
template <class SA>
void wholeStateAsked(SA& sa, Zok::Ptr<Zok::StreamAdapter> const& esa) {
  Zok::NboAttrLog::Demuxer* demux = sa.streamDemuxer();
  if (!demux) return;
  if (esa->flowOut()) demux->flowOutDel(esa.ptr());
  demux->createFlowOut(esa, emptyConnectDesc(), false, 0);
}

inline void writeKey(Zok::Ptr<Zok::NboAttrLog::Out> const& out, unsigned char lane) { out << lane; }
inline void writeKey(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Name const& name) { out << Zok::String8(name); }

// Skipped altogether: resynchronising, or inactive while the framework
// applies a received message of this collection.
template <class SA>
bool collectionSkipped(SA const& sa, Zok::AttributeId id) {
  return sa.isResynchronizing() || (!sa.isActive() && sa.handlingFlowInFor(id));
}

// The output a collection message may go to, or none; a read-only adapter
// that cannot be made writable raises the framework's error.
template <class SA>
Zok::Ptr<Zok::NboAttrLog::Out> collectionOutput(SA& sa, bool wasActive, AttrHandle handle) {
  Zok::Ptr<Zok::NboAttrLog::Out> out =
      wasActive || sa.isOkToSerialize() ? sa.nboAttrLogOut() : Zok::Ptr<Zok::NboAttrLog::Out>();
  if (out && !wasActive && sa.isReadOnly() && !sa.convertedToWritable(false)) sa.doThrowReadOnly(attrHandle(handle));
  return out;
}

// Keeps the collection's change for the scheduled walk when the framework
// holds it back; true when it may go out now. A key held back inside a
// resend stays current there.
template <class C, class SA>
bool collectionMayGoOut(SA& sa, bool isShort, CollectionResend<typename C::Key>& resend) {
  bool const now = transmissionDecision(sa, C::id, isShort, [](typename SA::FlowOut& fo, bool on) { C::mark(fo, on); });
  if (!now) resend.keyDeferred = true;
  return now;
}

// Entity ids ran out for the key: the collection waits in its dirty bit and
// the walk stops at it.
template <class C, class SA>
void entityIdsExhausted(SA& sa) {
  auto fo = sa.flowOut();
  if (!fo) fo = deferToNewFlowOut(sa, C::id, [](typename SA::FlowOut& f, bool on) { C::mark(f, on); });
  else C::mark(*fo, true);
  fo->eidsExhaustedIs(true);
}

// Writes one record under expectation 48, started anew when the framework
// interrupts it.
template <class Write>
void writeRestartable(Write const& write) {
  for (unsigned restarts = 0;; ++restarts) {
    try {
      Zok::Expect scope(48);
      write();
      return;
    } catch (Zok::AttrLogRecordException const&) {
      if (restarts == creationRecordRestarts) throw;
    }
  }
}

// ---------------------------------------------------------------------------
// Owning collections.

// The element's adapter on the owner's output, found or made, and its insert
// message unless it went out already outside a resend. Once the insert went
// out the first time, the adapter sends the element's whole state through a
// flow-out of its own, also when the insert was interrupted after the
// adapter was made and is written by a later try.
template <class C, class SA>
Zok::ValidPtr<typename C::ElementSa> elementAdapterIs(SA& sa, AttrLogBitSet flags,
                                                      Zok::Ptr<typename C::Element> const& element, unsigned n,
                                                      Zok::PtrInterface* channel,
                                                      OwnedCollection<typename C::Key>& resend) {
  typedef typename C::ElementSa ESA;
  Zok::Ptr<Zok::NboAttrLog::Out> const out = sa.nboAttrLogOut();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> found = element->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
  // Mostly of the class itself: the cast's walk only for any other.
  Zok::Entity::ZokNboAttrLogSa* const raw = found.ptr();
  Zok::Ptr<ESA> esa(raw && typeid(*raw) == typeid(ESA) ? static_cast<ESA*>(raw) : dynamic_cast<ESA*>(raw));
  if (!esa) {
    esa = ESA::ZokNboAttrLogSaIs(flags, element, n, out, channel);
    esa->zokOnInit();
  } else {
    esa->notificationFlagsIs(flags);
  }
  auto const& key = C::key(*element);
  bool const announced = elementAdapterKept(resend, key, Zok::Ptr<Zok::StreamAdapter>(esa));
  if (esa->wasSerialized() && !resend.resending) {
    // Taken as serialized by the framework: the peer knows it.
    elementAnnouncedIs(resend, key);
    return Zok::ValidPtr<ESA>(esa);
  }
  auto write = [&] {
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), C::id, true, 0, 151, false));
    out << Zok::Connection::Out::TransactToken(1);
    C::writeArgs(out, *element);
    out << esa->entityId();
    out << Zok::Connection::Out::TransactToken(3);
  };
  if (C::scopedInsert) writeRestartable(write);
  else write();
  resend.keySent(key);
  if (!announced) {
    elementAnnouncedIs(resend, key);
    // The whole-state flow-out also takes the element's own elements as not
    // announced (its adapter's flowOutIs), so that their state follows too.
    wholeStateAsked(sa, Zok::Ptr<Zok::StreamAdapter>(esa));
  }
  return Zok::ValidPtr<ESA>(esa);
}

// Binds the element's adapter to the entity id the peer sent, read from the
// input where the received insert stands. An owner with a temporary entity
// id puts its own id in place of the one read.
template <class SA, class E>
Zok::Ptr<Zok::StreamAdapter> bindReceivedElement(SA& sa, Zok::Ptr<E> const& element) {
  Zok::Ptr<Zok::NboAttrLog::Out> const out = sa.nboAttrLogOut();
  Zok::Ptr<Zok::NboAttrLog::In> const in = out->reverseLog();
  if (!in) Zok::throwInternalException("a received element to bind without an input");
  Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> esa =
      element->zokNboAttrLogSaIs(sa.notificationFlags() & sa.inheritedFlagsMask(), 1, out, sa.msgChannel());
  Zok::NboAttrLog::Demuxer* demux = Zok::demuxFor(in.ptr());
  std::uint64_t const at = in->readPosition();
  Zok::EntityId const id = in->nextEntityId();
  // What arrived under the id the adapter leaves goes with it: no message
  // reaches it there any more.
  Zok::EntityId const old = esa->entityId();
  if (demux && old != id && demux->rawReactor(old) == esa.ptr()) demux->flowInDel(old);
  esa->doEntityIdIs(id, demux, true);
  if (sa.entityId().isTemporary()) in->entityIdAtIs(at, sa.entityId());
  esa->isMarkedForDeletionIs(false);
  return Zok::Ptr<Zok::StreamAdapter>(esa);
}

// The single-key sender of an owning collection: the key's insert (through
// the element adapter) or delete, at once or left to the walk; while a
// received insert is applied, the binding of the element's adapter. A
// deleted element's adapter is dropped at once.
template <class C, class SA>
void sendOwnedElement(SA& sa, typename C::Key const& key, Zok::Ptr<typename C::Element> const& element,
                      OwnedCollection<typename C::Key>& resend) {
  if (!sa.zokRawNotifier()) return;
  if (!element) {
    elementAdapterDropped(resend, key, sa.nboAttrLogOut());
    resend.keyDeleted(key);
  }
  if (collectionSkipped(sa, C::id)) return;
  bool const wasActive = sa.isActive();
  Zok::ClearIsActiveAnchor clearActive(&sa);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, wasActive, C::handle);
  if (!out) return;
  bool const isShort = !out->hasSufficientBuffer();
  if (!wasActive && !collectionMayGoOut<C>(sa, isShort, resend)) return;
  Zok::Ptr<typename C::Element> const e = element;
  if (wasActive) {
    // The peer sent the element, and sends its state itself.
    if (e) {
      elementAdapterKept(resend, key, bindReceivedElement(sa, e));
      elementAnnouncedIs(resend, key);
    }
    return;
  }
  if (!e) {
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), -C::id, true, 0, 0, false));
    out << Zok::Connection::Out::TransactToken(1);
    writeKey(out, key);
    out << Zok::Connection::Out::TransactToken(3);
    resend.deleteSent(key);
    return;
  }
  AttrLogBitSet const flags = sa.notificationFlags() & sa.inheritedFlagsMask();
  Zok::Ptr<typename C::ElementSa> esa;
  try {
    writeRestartable([&] { esa = elementAdapterIs<C>(sa, flags, e, 1, sa.msgChannel(), resend); });
  } catch (Zok::EntityIdUnavailableException const&) {
    entityIdsExhausted<C>(sa);
    return;
  }
  sa.doFixChildFlags(Zok::Ptr<Zok::StreamAdapter>(esa));
  if (sa.syncMode() == Zok::StreamAdapter::syncModeResync_ || sa.isHandlingScheduledFlowOut()) esa->doThis();
}

// Remounts the element's adapter on this owner's output to no output.
template <class SA, class E>
Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> elementAdapterDel(SA& sa, Zok::Ptr<E> const& element) {
  if (!element) return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> esa =
      element->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(sa.nboAttrLogOut()));
  Zok::Ptr<typename E::ZokNboAttrLogSa> mine(dynamic_cast<typename E::ZokNboAttrLogSa*>(esa.ptr()));
  if (mine) mine->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
  return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(mine);
}

// The keys of the collection, in iteration order, taken before anything
// that may change it runs.
template <class C>
std::vector<typename C::Key> collectionKeys(typename C::Owner const& owner) {
  std::vector<typename C::Key> keys;
  for (auto it = C::first(owner); it; ++it) keys.push_back(it.key());
  return keys;
}

// The owner's remount: the element adapters it keeps are dropped, and its
// resend's transaction is over. Its elements' adapters are never looked up
// by output: an element's adapter on the output the owner moved to, or on
// the one it moved from after an earlier remount, serves that connection's
// own owner adapter.
template <class Key>
void elementAdaptersRemounted(OwnedCollection<Key>& owned) {
  owned.openIs(false);
  elementAdaptersDropped(owned);
}

// The type object's childAttrLogIs: the child's owner (its parent) has its
// adapter on `out` make the child's adapter through `adapterIs`.
template <class OwnerSa, class Owner, class Element, class AdapterIs>
void childAttrLog(Zok::Ptr<Zok::PtrInterface> const& child, Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                  AdapterIs adapterIs) {
  Element* element = dynamic_cast<Element*>(child.ptr());
  Owner* owner = element ? dynamic_cast<Owner*>(element->parent()) : nullptr;
  if (!owner) return;
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> found = owner->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
  OwnerSa* sa = dynamic_cast<OwnerSa*>(found.ptr());
  if (!sa) return;
  AttrLogBitSet const flags = sa->notificationFlags() - AttrLogBitSet::isMountPoint_();
  (sa->*adapterIs)(flags, Zok::Ptr<Element>(element), 1, sa->nboAttrLogOut(), sa->msgChannel());
}

// ---------------------------------------------------------------------------
// Pointer directories.

// Whether a reference to the target must wait for the target's insert: a
// reference sent before it reaches the peer as an id it cannot resolve. It
// waits while the target is not announced on this output (its owner's
// adapter here, of class C::TargetOwnerSa, says so; an owner of another
// class announces it with its adapter) and the owner's adapter can still
// announce it: it has its entity, may send, and has work waiting in a
// flow-out. Otherwise nothing will announce the target, and the reference
// goes out as it is.
template <class C, class SA, class E>
bool targetPending(SA const& sa, Zok::Ptr<E> const& target) {
  Zok::Ptr<Zok::NboAttrLog::Out const> const out(sa.nboAttrLogOut());
  Zok::Entity* owner = target->parent();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const osa = owner ? owner->zokNboAttrLogSa(out) : nullptr;
  if (!osa) return false;
  auto const* mine = dynamic_cast<typename C::TargetOwnerSa const*>(osa.ptr());
  bool const announced =
      mine ? mine->zokElementAnnounced(target->name()) : static_cast<bool>(target->zokNboAttrLogSa(out));
  if (announced) return false;
  return osa->zokNotifierEntity() && osa->isOkToSerialize() && !osa->isResynchronizing() &&
         (!osa->isReadOnly() || osa->convertedToWritable(false)) && osa->flowOut();
}

// The single-key sender of a pointer directory: the referenced entity's
// connection entity id, or the name of a dropped entry. A reference to a
// target not yet announced waits in the collection's dirty bit for a resend,
// which stays at it until the target's insert went out or can no longer.
template <class C, class SA>
void sendReference(SA& sa, typename C::Key const& key, Zok::Ptr<typename C::Element> const& element,
                   CollectionResend<typename C::Key>& resend) {
  if (!sa.zokRawNotifier()) return;
  if (!element) resend.keyDeleted(key);
  if (collectionSkipped(sa, C::id)) return;
  Zok::ClearIsActiveAnchor clearActive(&sa);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, false, C::handle);
  if (!out) return;
  bool const isShort = !out->hasSufficientBuffer();
  if (!collectionMayGoOut<C>(sa, isShort, resend)) return;
  if (element && targetPending<C>(sa, element)) {
    if (auto fo = sa.flowOut()) C::mark(*fo, true);
    else deferToNewFlowOut(sa, C::id, [](typename SA::FlowOut& f, bool on) { C::mark(f, on); });
    resend.keyDeferred = true;
    return;
  }
  try {
    writeRestartable([&] {
      bool const deleted = !element;
      // The demultiplexer stays while the id is looked up.
      Zok::Ptr<Zok::NboAttrLog::Demuxer> demux(sa.streamDemuxer());
      std::uint64_t const value = deleted ? 0 : out->connectionEidFor(element.ptr());
      out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), deleted ? -C::id : C::id, true, 0, 0, false));
      out << Zok::Connection::Out::TransactToken(1);
      if (deleted) writeKey(out, key);
      else out << value;
      out << Zok::Connection::Out::TransactToken(3);
    });
    if (element) resend.keySent(key);
    else resend.deleteSent(key);
  } catch (Zok::EntityIdUnavailableException const&) {
    entityIdsExhausted<C>(sa);
  }
}

// ---------------------------------------------------------------------------
// Resending a whole collection.

// Sets the resend flag for the time of a resend, however it ends.
template <class Key>
class ResendingAnchor {
 public:
  explicit ResendingAnchor(CollectionResend<Key>& r) : r_(r), old_(r.resending) { r_.resending = true; }
  ~ResendingAnchor() { r_.resending = old_; }
  ResendingAnchor(ResendingAnchor const&) = delete;
  ResendingAnchor& operator=(ResendingAnchor const&) = delete;

 private:
  CollectionResend<Key>& r_;
  bool old_;
};

// Whether the transaction still owes the peer something: an element present
// and not sent since the begin marker, or the delete of one sent and gone.
template <class C>
bool resendOwes(typename C::Owner const& owner, CollectionResend<typename C::Key> const& resend) {
  for (auto it = C::first(owner); it; ++it) {
    if (!resend.sent.contains(entryKeyOf(it))) return true;
  }
  for (typename C::Key const& key : resend.owed) {
    if (!C::element(owner, key)) return true;
  }
  return false;
}

// The collection flow-out: every present key through `send(key, element)`,
// bracketed by begin and end markers when there is a flow-out. True when the
// collection went out to its end (or there is no output or no entity),
// false when skipped or paused.
//
// A resend keeps the keys it sent since its begin marker, so a resume never
// starts over and the resend ends after as many rounds as its collection
// takes, whatever changes meanwhile: a key the single-key sender wrote
// counts as sent; a sent key deleted whose delete did not go out is owed,
// and its delete goes out before the end marker; a key added (or moved by a
// rehash) behind the bookmark is found by a pass from the first element
// before the end. A key that must wait (held back by the framework, entity
// ids exhausted, a target not announced) stays current in the bookmark.
// The key of the entry under a collection iterator, by reference where the
// entry keeps it (no copy of a name): valid while the entry lives.
template <class It>
decltype(auto) entryKeyOf(It const& it) {
  return static_cast<typename It::Base const&>(it).ptr()->fwkKey();
}

template <class C, class SA, class Send>
bool resendCollection(SA& sa, CollectionResend<typename C::Key>& resend, Send const& send) {
  typedef typename C::Key Key;
  typedef Zok::Ptr<typename C::Element> Element;
  if (!sa.zokRawNotifier()) return true;
  if (collectionSkipped(sa, C::id)) return false;
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, false, C::handle);
  if (!out) return true;
  typename C::Owner const& owner = *sa.zokRawNotifier();
  auto const fo = sa.flowOut();
  if (!fo) {
    // First serialization: every element, no markers.
    for (Key const& key : collectionKeys<C>(owner)) {
      if (Element e = C::element(owner, key)) send(key, e);
    }
    return true;
  }
  Zok::Ptr<Zok::NboAttrLog::FlowOut> const base(fo);
  bool resumed = false;
  Key from = Key();
  if (fo->bookmark()) {
    from = Zok::NboAttrLog::zokFlowOutBookmarkDeq<Key>(base);
    resumed = resend.open;
  }
  if (!resend.open) {
    sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionBegin_, 0);
    resend.openIs(true);
  }
  ResendingAnchor<Key> resending(resend);
  // Stops here, to go on at `next` when there is one; `waits` when a key
  // must wait rather than the output being full.
  auto paused = [&](bool haveNext, Key const& next, bool waits) {
    if (haveNext) Zok::NboAttrLog::zokFlowOutBookmarkEnq(base, next);
    fo->zokKeyWaitsIs(waits);
    return false;
  };
  // 1. The deletes owed.
  std::vector<Key> const owed(resend.owed.begin(), resend.owed.end());
  for (Key const& key : owed) {
    // One back in the collection is sent below, as an element.
    if (C::element(owner, key)) continue;
    resend.keyDeferred = false;
    send(key, Element());
    if (resend.keyDeferred) return paused(resumed, from, true);
    if (!sa.continueFlowOut()) return paused(resumed, from, false);
  }
  // 2. The elements not sent yet, from the bookmark on, then from the first.
  auto it = resumed ? C::at(owner, from) : C::first(owner);
  // The collection's version when `it` was placed: while it stays, nothing
  // was inserted or removed, and `it` still stands where it was put.
  unsigned placed = C::version(owner);
  for (bool fromFirst = !resumed;; fromFirst = true, it = C::first(owner), placed = C::version(owner)) {
    while (it) {
      Key const key = it.key();
      if (resend.sent.contains(key)) {
        ++it;
        continue;
      }
      resend.keyDeferred = false;
      send(key, Element(it.ptr()));
      bool const stays = resend.keyDeferred || fo->eidsExhausted();
      // Found again when the collection changed; past the key just sent,
      // or at it when it stays.
      if (C::version(owner) != placed) {
        it = C::at(owner, key);
        placed = C::version(owner);
      }
      if (!stays && it && entryKeyOf(it) == key) ++it;
      if (stays) return paused(static_cast<bool>(it), it ? it.key() : Key(), resend.keyDeferred);
      if (!sa.continueFlowOut()) {
        if (it) return paused(true, it.key(), false);
        if (resendOwes<C>(owner, resend)) return paused(false, Key(), false);
        fromFirst = true;
        break;
      }
    }
    if (fromFirst) break;
  }
  // A resend run outside the walk (its flow-out at another attribute) is
  // ended by the walk's.
  if (fo->attrId() == C::id) {
    sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionEnd_, 0);
    resend.openIs(false);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Mark and sweep, at the receiving end of a resend.

// The begin marker marks every element's adapter on this output (a pointer
// directory's entries themselves); the end marker deletes what is still
// marked and what has no adapter here. The keys are collected first, and
// each deletion runs with the adapter held active, so that it is not echoed
// to the peer. An adapter whose entity is gone has nothing to sweep.
template <class C, class SA, class Marked, class Del>
void sweepCollection(SA& sa, Zok::StreamAdapter::AttrTransactionType type, Marked const& marked, Del const& del) {
  if (type == Zok::StreamAdapter::attrTransactionAbort_ || !sa.zokRawNotifier()) return;
  typename C::Owner& owner = *sa.zokRawNotifier();
  for (;;) {
    unsigned const v = C::version(owner);
    for (typename C::Key const& key : collectionKeys<C>(owner)) {
      if (!marked(owner, key, type == Zok::StreamAdapter::attrTransactionBegin_)) continue;
      Zok::Entity::ZokNboAttrLogSa::IsActiveAnchor active;
      active.telIs(&sa);
      del(owner, key);
    }
    if (C::version(owner) == v) return;
  }
}

// Owning collections: marks on the elements' adapters on this output.
template <class C, class SA>
void sweepOwning(SA& sa, Zok::StreamAdapter::AttrTransactionType type) {
  Zok::Ptr<Zok::NboAttrLog::Out const> const out(sa.nboAttrLogOut());
  sweepCollection<C>(
      sa, type,
      [&out](typename C::Owner const& owner, typename C::Key const& key, bool begin) {
        Zok::Ptr<typename C::Element> const e = C::element(owner, key);
        Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const found = e ? e->zokNboAttrLogSa(out) : nullptr;
        auto* esa = dynamic_cast<typename C::ElementSa*>(found.ptr());
        if (!esa) return !begin;
        if (begin) esa->isMarkedForDeletionIs(true);
        return !begin && esa->isMarkedForDeletion();
      },
      [](typename C::Owner& owner, typename C::Key const& key) { C::del(owner, key); });
}

// Pointer directories: marks on the entries themselves.
template <class C, class SA>
void sweepPointer(SA& sa, Zok::StreamAdapter::AttrTransactionType type) {
  sweepCollection<C>(
      sa, type,
      [](typename C::Owner const& owner, typename C::Key const& key, bool begin) {
        Zok::Ptr<Zok::PtrInterface> const entry = C::entry(owner, key);
        if (!entry) return false;
        if (begin) entry->zokMarkedForDeletionIs(true);
        return !begin && entry->zokMarkedForDeletion();
      },
      [](typename C::Owner& owner, typename C::Key const& key) { C::del(owner, key); });
}

// The flow-in bookkeeping of a transaction marker: a begin opens the
// entity's flow-in record for the attribute, the end of that attribute
// marks it as handling its transaction.
template <class SA>
void transactionFlowIn(SA& sa, Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type) {
  Zok::NboAttrLog::Demuxer* demux = sa.streamDemuxer();
  if (!demux) return;
  Zok::Ptr<Zok::NboAttrLog::FlowIn> fi = demux->flowIn(sa.entityId());
  if (!sa.isResynchronizing() && !fi && type == Zok::StreamAdapter::attrTransactionBegin_) {
    demux->flowInIs(sa.entityId())->aidIs(aid);
  } else if (type == Zok::StreamAdapter::attrTransactionEnd_ && fi && fi->aid() == aid) {
    fi->handlingTransactionIs(true);
  }
}

}  // namespace detail
}  // namespace Corvane
