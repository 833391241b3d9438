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
// `key(element)`.
#pragma once

#include <map>
#include <vector>

#include "attrlog/AttrLogSupport.h"

namespace Corvane {
namespace detail {

// Where a paused resend of a collection stands.
struct CollectionResend {
  // The collection's version when the resend paused at its bookmark.
  unsigned pausedVersion = 0;
  // A bracketed resend is under way: every element goes out again, so that
  // the peer's sweep keeps it.
  bool resending = false;
};

// An owning collection's state on its owner's adapter: besides the resend,
// the element adapters made or bound on the owner's output, by key. An
// element deleted has left the collection, and its adapter goes with it
// (whether its delete goes out now, later in a resend or not at all), so
// that nothing holds the element for the connection any more.
template <class Key>
struct OwnedCollection : CollectionResend {
  std::map<Key, Zok::Ptr<Zok::StreamAdapter>> adapters;
};

// Keeps `esa` as the adapter of the key's element; one of an earlier
// element under that key is dropped.
template <class Key>
void elementAdapterKept(OwnedCollection<Key>& owned, Key const& key, Zok::Ptr<Zok::StreamAdapter> const& esa) {
  Zok::Ptr<Zok::StreamAdapter>& slot = owned.adapters[key];
  if (slot == esa) return;
  Zok::Ptr<Zok::StreamAdapter> const old = slot;
  slot = esa;
  if (old) old->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
}

// Drops the adapter kept for the key: it leaves its demultiplexer and its
// flow-out, and holds its element only as long as someone holds it.
template <class Key>
void elementAdapterDropped(OwnedCollection<Key>& owned, Key const& key) {
  auto it = owned.adapters.find(key);
  if (it == owned.adapters.end()) return;
  Zok::Ptr<Zok::StreamAdapter> const esa = it->second;
  owned.adapters.erase(it);
  esa->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
}

// Drops every kept adapter.
template <class Key>
void elementAdaptersDropped(OwnedCollection<Key>& owned) {
  std::map<Key, Zok::Ptr<Zok::StreamAdapter>> all;
  all.swap(owned.adapters);
  for (auto const& a : all) a.second->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
}

inline void writeKey(Zok::Ptr<Zok::NboAttrLog::Out> const& out, unsigned char lane) { out << lane; }
inline void writeKey(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Name const& name) {
  out << Zok::String8(name);
}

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
// holds it back; true when it may go out now.
template <class C, class SA>
bool collectionMayGoOut(SA& sa, bool isShort) {
  return transmissionDecision(sa, C::id, isShort, [](typename SA::FlowOut& fo, bool on) { C::mark(fo, on); });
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
// message unless it went out already outside a resend. A new adapter sends
// the element's whole state through a flow-out of its own: changes made
// before it existed have nowhere else to wait.
template <class C, class SA>
Zok::ValidPtr<typename C::ElementSa> elementAdapterIs(SA& sa, AttrLogBitSet flags,
                                                     Zok::Ptr<typename C::Element> const& element, unsigned n,
                                                     Zok::PtrInterface* channel,
                                                     OwnedCollection<typename C::Key>& resend) {
  typedef typename C::ElementSa ESA;
  Zok::Ptr<Zok::NboAttrLog::Out> const out = sa.nboAttrLogOut();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> found = element->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
  Zok::Ptr<ESA> esa(dynamic_cast<ESA*>(found.ptr()));
  bool made = false;
  if (!esa) {
    esa = ESA::ZokNboAttrLogSaIs(flags, element, n, out, channel);
    esa->zokOnInit();
    made = true;
  } else {
    esa->notificationFlagsIs(flags);
  }
  elementAdapterKept(resend, C::key(*element), Zok::Ptr<Zok::StreamAdapter>(esa));
  if (!made && esa->wasSerialized() && !resend.resending) return Zok::ValidPtr<ESA>(esa);
  auto write = [&] {
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), C::id, true, 0, 151, false));
    out << Zok::Connection::Out::TransactToken(1);
    C::writeArgs(out, *element);
    out << esa->entityId();
    out << Zok::Connection::Out::TransactToken(3);
  };
  if (C::scopedInsert) writeRestartable(write);
  else write();
  if (made) {
    if (Zok::NboAttrLog::Demuxer* demux = sa.streamDemuxer())
      demux->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(esa), emptyConnectDesc(), false, 0);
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
  if (!element) elementAdapterDropped(resend, key);
  if (collectionSkipped(sa, C::id)) return;
  bool const wasActive = sa.isActive();
  Zok::ClearIsActiveAnchor clearActive(&sa);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, wasActive, C::handle);
  if (!out) return;
  bool const isShort = !out->hasSufficientBuffer();
  if (!wasActive && !collectionMayGoOut<C>(sa, isShort)) return;
  Zok::Ptr<typename C::Element> const e = element;
  if (wasActive) {
    if (e) elementAdapterKept(resend, key, bindReceivedElement(sa, e));
    return;
  }
  if (!e) {
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), -C::id, true, 0, 0, false));
    out << Zok::Connection::Out::TransactToken(1);
    writeKey(out, key);
    out << Zok::Connection::Out::TransactToken(3);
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

// Remounts the element's adapter on `out` to no output.
template <class E>
Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> elementAdapterDelOn(Zok::Ptr<E> const& element,
                                                           Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
  if (!element) return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> esa = element->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
  Zok::Ptr<typename E::ZokNboAttrLogSa> mine(dynamic_cast<typename E::ZokNboAttrLogSa*>(esa.ptr()));
  if (mine) mine->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
  return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(mine);
}

// Remounts the element's adapter on this owner's output to no output.
template <class SA, class E>
Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> elementAdapterDel(SA& sa, Zok::Ptr<E> const& element) {
  return elementAdapterDelOn(element, sa.nboAttrLogOut());
}

// The keys of the collection, in iteration order, taken before anything
// that may change it runs.
template <class C>
std::vector<typename C::Key> collectionKeys(typename C::Owner const& owner) {
  std::vector<typename C::Key> keys;
  for (auto it = C::first(owner); it; ++it) keys.push_back(it.key());
  return keys;
}

// The owner's remount, once its base moved it off `old`: the element
// adapters it keeps are dropped, and so is any other adapter of an element
// that still serves `old`. The adapters are not looked up on the output the
// owner moved to: those serve another connection.
template <class C, class SA>
void elementAdaptersRemounted(SA& sa, Zok::Ptr<Zok::NboAttrLog::Out> const& old,
                              OwnedCollection<typename C::Key>& owned) {
  elementAdaptersDropped(owned);
  typename C::Owner const* owner = sa.zokRawNotifier();
  if (!owner || !old) return;
  for (typename C::Key const& key : collectionKeys<C>(*owner)) elementAdapterDelOn(C::element(*owner, key), old);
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

// Whether the target's owner on this output has not announced it yet (its
// insert waits in a flow-out): a reference sent now would reach the peer as
// an id it cannot resolve.
template <class SA, class E>
bool targetPending(SA const& sa, Zok::Ptr<E> const& target) {
  Zok::Ptr<Zok::NboAttrLog::Out const> const out(sa.nboAttrLogOut());
  if (target->zokNboAttrLogSa(out)) return false;
  Zok::Entity* owner = target->parent();
  return owner && owner->zokNboAttrLogSa(out);
}

// The single-key sender of a pointer directory: the referenced entity's
// connection entity id, or the name of a dropped entry. A reference to a
// target not yet announced waits in the collection's dirty bit, and goes out
// with a later resend.
template <class C, class SA>
void sendReference(SA& sa, typename C::Key const& key, Zok::Ptr<typename C::Element> const& element) {
  if (!sa.zokRawNotifier()) return;
  if (collectionSkipped(sa, C::id)) return;
  Zok::ClearIsActiveAnchor clearActive(&sa);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, false, C::handle);
  if (!out) return;
  bool const isShort = !out->hasSufficientBuffer();
  if (!collectionMayGoOut<C>(sa, isShort)) return;
  if (element && targetPending(sa, element)) {
    if (auto fo = sa.flowOut()) C::mark(*fo, true);
    else deferToNewFlowOut(sa, C::id, [](typename SA::FlowOut& f, bool on) { C::mark(f, on); });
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
  } catch (Zok::EntityIdUnavailableException const&) {
    entityIdsExhausted<C>(sa);
  }
}

// ---------------------------------------------------------------------------
// Resending a whole collection.

// Clears the resend flag however the resend ends.
class ResendingAnchor {
 public:
  ResendingAnchor(CollectionResend& r, bool on) : r_(r), old_(r.resending) { r_.resending = on; }
  ~ResendingAnchor() { r_.resending = old_; }
  ResendingAnchor(ResendingAnchor const&) = delete;
  ResendingAnchor& operator=(ResendingAnchor const&) = delete;

 private:
  CollectionResend& r_;
  bool old_;
};

// The collection flow-out: every present key through `send(key, element)`,
// from the flow-out's bookmark on, bracketed by begin and end markers when
// there is a flow-out. True when the collection went out to its end (or
// there is no output), false when skipped or paused with its resume key in
// the bookmark. A resend whose collection changed since it paused starts
// again from the first element: keys past the bookmark may have moved ahead
// of it, and one the peer misses between the markers would be swept. An
// adapter whose entity is gone has nothing to resend.
template <class C, class SA, class Send>
bool resendCollection(SA& sa, CollectionResend& resend, Send const& send) {
  typedef typename C::Key Key;
  if (!sa.zokRawNotifier()) return true;
  if (collectionSkipped(sa, C::id)) return false;
  Zok::Ptr<Zok::NboAttrLog::Out> const out = collectionOutput(sa, false, C::handle);
  if (!out) return true;
  Zok::Ptr<Zok::NboAttrLog::FlowOut> const fo(sa.flowOut());
  typename C::Owner const& owner = *sa.zokRawNotifier();
  bool restart = true;
  Key from = Key();
  if (fo && fo->bookmark()) {
    from = Zok::NboAttrLog::zokFlowOutBookmarkDeq<Key>(fo);
    restart = C::version(owner) != resend.pausedVersion;
    // The peer took the keys sent so far as resent; one of them deleted
    // since would survive its sweep. The transaction starts over.
    if (restart) {
      sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionAbort_, 0);
      sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionBegin_, 0);
    }
  } else if (fo) {
    sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionBegin_, 0);
  }
  ResendingAnchor resending(resend, static_cast<bool>(fo));
  auto it = restart ? C::first(owner) : C::at(owner, from);
  while (it) {
    Key const key = it.key();
    send(key, Zok::Ptr<typename C::Element>(it.ptr()));
    bool const exhausted = fo && fo->eidsExhausted();
    // Past the key just sent, found again in case the collection changed;
    // with entity ids exhausted the same key comes again.
    it = C::at(owner, key);
    if (!exhausted && it && it.key() == key) ++it;
    if (fo && (exhausted || !sa.continueFlowOut())) {
      if (!it) {
        sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionEnd_, 0);
        return true;
      }
      Zok::NboAttrLog::zokFlowOutBookmarkEnq(fo, it.key());
      resend.pausedVersion = C::version(owner);
      return false;
    }
  }
  if (fo && fo->attrId() == C::id) sa.sendTransactionMarker(C::id, Zok::StreamAdapter::attrTransactionEnd_, 0);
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
