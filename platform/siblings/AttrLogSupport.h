// What the attribute-log state adapters of the sibling entity types share:
// the table of an adapter's attributes in id order, the wire form of a value,
// the link between an adapter, its forwarding notifiee and its entity, the
// scheduled walk over the dirty attributes and the entity hooks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "siblings/AttrWriter.h"
#include "siblings/Bounded.h"
#include "zok/StreamAdapter.h"

// Counts the rows of an attribute table: (0 TABLE(SIBLINGS_ATTR_LOG_ONE)).
#define SIBLINGS_ATTR_LOG_ONE(...) +1

namespace Siblings {

// One attribute of an adapter: its id and its writer.
template <class Sa>
struct AttrLogSlot {
  Zok::AttributeId id;
  void (Sa::*writer)();
};

// An adapter's attributes sorted by id; a dirty bit's number is its
// attribute's position here.
template <class Sa, std::size_t N>
class AttrLogSlots {
 public:
  explicit AttrLogSlots(std::array<AttrLogSlot<Sa>, N> const& slots) : slots_(slots) {
    std::sort(slots_.begin(), slots_.end(),
              [](AttrLogSlot<Sa> const& a, AttrLogSlot<Sa> const& b) { return a.id < b.id; });
  }
  static constexpr std::size_t size() { return N; }
  AttrLogSlot<Sa> const& operator[](std::size_t i) const { return slots_[i]; }
  // The first position whose id is id or above; size() when there is none.
  std::size_t from(Zok::AttributeId id) const {
    return static_cast<std::size_t>(
        std::lower_bound(slots_.begin(), slots_.end(), id,
                         [](AttrLogSlot<Sa> const& s, Zok::AttributeId v) { return s.id < v; }) -
        slots_.begin());
  }
  // The position of id; size() when the adapter has no such attribute.
  std::size_t position(Zok::AttributeId id) const {
    std::size_t i = from(id);
    return i < N && slots_[i].id == id ? i : N;
  }

 private:
  std::array<AttrLogSlot<Sa>, N> slots_;
};

Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out, StringPieces const& s);

// What a value goes out as before the framework's own conversions (enums to
// int, references to entity ids): bounded integers in the width the receiver
// reads them in (8 bits up to U6, 32 bits for U22), strings in pieces,
// everything else as it is.
template <class T>
T wireForm(Zok::EntityId const&, Zok::AttributeId, T const& v) {
  return v;
}
template <unsigned Bits>
typename Bounded<Bits>::Value wireForm(Zok::EntityId const&, Zok::AttributeId, Bounded<Bits> const& v) {
  return v.value();
}
inline StringPieces wireForm(Zok::EntityId const& entityId, Zok::AttributeId id, Zok::String8 const& v) {
  return StringPieces{entityId, id, v};
}

// The handle of a type's attribute, for the read-only report.
Zok::Ptr<Zok::ZokAttr const> attrHandle(Zok::ZokType* type, char const* name);

// One writer: the writer steps with the attribute's dirty bit in the flow-out FO.
template <class FO, class Get>
void attrWrite(Zok::StreamAdapter& sa, Zok::AttributeId id, Zok::Ptr<Zok::ZokAttr const> const& handle,
               Get const& get) {
  writeAttribute(
      sa, id, handle, [&sa, id, &get] { return wireForm(sa.entityId(), id, get()); },
      [id](Zok::NboAttrLog::FlowOut& fo, bool on) {
        if (FO* f = dynamic_cast<FO*>(&fo)) f->dirtyIs(id, on);
      });
}

// Marks the attributes from `start` on, ids compared as unsigned numbers.
template <class Bits, class Slots>
void markFrom(Bits& bits, Slots const& slots, Zok::AttributeId start) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    bits[i] = static_cast<unsigned>(start) <= static_cast<unsigned>(slots[i].id);
  }
}

// The scheduled walk: the framework ids first when resume is below the first
// attribute, then every dirty attribute from resume on, in id order. Returns
// the id to resume at when the output takes no more, 0 when the walk is
// through. The walk clears no bit: a writer clears its own once it wrote the
// value, so one that cannot write now (no output) leaves it for a later walk.
// An adapter whose entity is gone has nothing left to write.
template <class Sa, class Slots>
Zok::AttributeId flowOutWalk(Sa& sa, Slots const& slots, Zok::AttributeId resume) {
  auto fo = sa.flowOut();
  // Writers called from here write at once, whatever holds changes back.
  Zok::HandlingScheduledFlowOutAnchor scheduled(&sa, static_cast<bool>(fo));
  if (resume < slots[0].id) {
    Zok::AttributeId paused = sa.Zok::StreamAdapter::handleAttrFlowOut(resume);
    if (paused != 0) return paused;
    resume = 0;
  }
  if (!fo) return 0;
  if (!sa.zokRawNotifier()) {
    fo->zokDirtyBitsDel();
    return 0;
  }
  for (std::size_t i = slots.from(resume); i < slots.size(); ++i) {
    Zok::AttributeId id = slots[i].id;
    if (!fo->dirty(id)) continue;
    if (!sa.continueFlowOut()) return id;
    fo->attrIdIs(id);
    (sa.*slots[i].writer)();
  }
  return 0;
}

// The link of an adapter Sa to its entity: the forwarding notifiee Fwd it
// owns (the only one in the entity's list) and whether the adapter holds a
// count on its notifier. A weak adapter holds none, so the entity's count is
// the same before and after the adapter's life.
template <class Sa, class Fwd>
class AttrLogLink {
 public:
  Fwd* notifiee() const { return fwd_.ptr(); }
  void notifieeIs(Zok::Ptr<Fwd> const& fwd) { fwd_ = fwd; }

  template <class P>
  void attach(Sa& sa, Zok::Ptr<P> const& entity) {
    fwd_ = Fwd::ZokNboAttrLogSaAdapter_Is(entity, Zok::Ptr<Sa>(&sa));
    if (sa.isMountRemote()) sa.isWeakReferenceIs(true);
    sa.isRegisteredNotifieeIs(false);
    sa.notifierIs(entity);
  }

  void notifierIs(Sa& sa, Zok::Ptr<Zok::PtrInterface const> const& p) {
    if (fwd_) fwd_->notifierIs(p);
    Zok::PtrInterface const* old = sa.zokRawNotifier();
    if (old != p.ptr()) {
      // The framework releases the old notifier and counts the new one.
      if (old && !counts_) old->referencesInc(1);
      sa.Zok::PtrInterface::NotifieeConst::notifierIs(p);
      if (p && sa.isWeakReference()) p->referencesDec(1);
      counts_ = p && !sa.isWeakReference();
    }
    sa.isRegisteredNotifieeIs(false);
  }

  // Cuts the link before the adapter goes: a late change reaches nothing.
  // An entity that died has already made both forget it.
  void detach(Sa& sa) {
    if (fwd_) {
      fwd_->isRegisteredNotifieeIs(false);
      // Out of the list, a weak notifiee holds nothing of its notifier.
      if (fwd_->isWeakReference()) fwd_->zokNotifierClear();
      else fwd_->notifierIs(nullptr);
      fwd_->zokReactorAdapterIs(nullptr);
      fwd_ = nullptr;
    }
    Zok::PtrInterface const* n = sa.zokRawNotifier();
    if (!n) return;
    if (!counts_) n->referencesInc(1);
    sa.Zok::PtrInterface::NotifieeConst::notifierIs(nullptr);
  }

  void hasNotificationActiveIs(Sa const& sa, bool v) const {
    if (sa.hasNotificationActive() == v) return;
    sa.Zok::Entity::ZokNboAttrLogSa::hasNotificationActiveIs(v);
    if (fwd_) fwd_->hasNotificationActiveIs(v);
  }

  void zokDoZombieReactors(Sa& sa, bool marked) {
    if (sa.zokMarkedForDeletion() == marked) return;
    if (fwd_) fwd_->zokDoZombieReactors(marked);
    sa.zokMarkedForDeletionIs(marked);
  }

 private:
  Zok::Ptr<Fwd> fwd_;
  bool counts_ = false;
};

// The forwarding notifiee's side of the notification-active coupling; a
// notifiee marked for deletion keeps its change to itself.
template <class Fwd, class Sa>
void forwardingActiveIs(Fwd const& fwd, Sa* sa, bool v) {
  if (fwd.hasNotificationActive() == v) return;
  fwd.Zok::PtrInterface::NotifieeConst::hasNotificationActiveIs(v);
  if (sa && !fwd.zokMarkedForDeletion()) sa->hasNotificationActiveIs(v);
}

// The forwarding notifiee's zombie marking: switching off happens while it
// is still unmarked, so it reaches the adapter; switching on does not.
template <class Fwd>
void forwardingZombieIs(Fwd& fwd, bool marked) {
  if (fwd.zokMarkedForDeletion() == marked) return;
  if (fwd.zokRawNotifier()) fwd.hasNotificationActiveIs(!marked);
  fwd.zokMarkedForDeletionIs(marked);
}

// Entity hooks. The adapters sit at the head of the entity's notifiee list.
template <class P>
Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> adapterFor(P const& entity, Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {
  for (auto it = entity.notifieeIterator(); it; ++it) {
    Zok::PtrInterface::NotifieeConst* r = it->zokRawReactor();
    if (!r || !r->isStreamAdapter()) continue;
    auto* sa = dynamic_cast<Zok::Entity::ZokNboAttrLogSa*>(r);
    if (sa && sa->nboAttrLogOut() == out) return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(sa);
  }
  return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>();
}

template <class P>
Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> adapterIs(P& entity, Zok::StreamAdapter::BitSet flags, unsigned n,
                                                      Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                      Zok::PtrInterface* context) {
  typedef typename P::ZokNboAttrLogSa Sa;
  if (!out) return Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa>(Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>());
  Zok::Ptr<Zok::NboAttrLog::Out const> key(out);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> found = entity.zokNboAttrLogSa(key);
  if (Sa* sa = dynamic_cast<Sa*>(found.ptr())) {
    if (sa->notificationFlags() != flags) sa->notificationFlagsIs(flags);
    return found;
  }
  // An adapter of another class gives way to one of this type.
  if (found) entity.zokNboAttrLogSaDel(key);
  return Sa::ZokNboAttrLogSaIs(flags, Zok::Ptr<P>(&entity), n, out, context);
}

template <class P>
Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> adapterDel(P& entity, Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {
  Zok::NboAttrLog::Demuxer* demux = out ? Zok::demuxFor(out->zokRawReverseLog()) : nullptr;
  if (!demux) return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = entity.zokNboAttrLogSa(out);
  if (sa) demux->reactorDel(sa->entityId());
  return sa;
}

}  // namespace Siblings

// The declarations every adapter P::ZokNboAttrLogSa shares: its creation,
// its link to the entity and the framework operations it overrides. Used in
// the class body, in its public section.
#define SIBLINGS_ATTR_LOG_SA_MEMBERS(P)                                                                                \
  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<P> const& entity, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out,      \
                  Zok::PtrInterface* context);                                                                         \
  static Zok::ValidPtr<ZokNboAttrLogSa> ZokNboAttrLogSaIs(BitSet flags, Zok::Ptr<P> const& entity, unsigned n,         \
                                                          Zok::Ptr<Zok::NboAttrLog::Out> const& out,                   \
                                                          Zok::PtrInterface* context);                                 \
  ~ZokNboAttrLogSa() override;                                                                                         \
                                                                                                                       \
  Zok::Ptr<P> notifier() const;                                                                                        \
  ZokNboAttrLogSaAdapter_* zokNotifieeForReactor() const;                                                              \
  void zokNotifieeForReactorIs(Zok::Ptr<ZokNboAttrLogSaAdapter_> const& n);                                            \
  /* The framework's flow-out as this type's; null when none or another class. */                                      \
  Zok::Ptr<FlowOut> flowOut() const;                                                                                   \
                                                                                                                       \
  void hasNotificationActiveIs(bool v) const override;                                                                 \
  void notifierIs(Zok::Ptr<Zok::PtrInterface const> const& p) override;                                                \
  Zok::AttributeId handleAttrFlowOut(Zok::AttributeId resume) override;                                                \
  void freeResyncState(Zok::Ptr<Zok::NboAttrLog::FlowOut> const& flowOut) override;                                    \
  Zok::Entity const* zokNotifierEntity() const override;                                                               \
  Zok::Entity* zokNotifierEntity() override;                                                                           \
  Zok::Ptr<Zok::NboAttrLog::FlowOut> flowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,                              \
                                               Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start) \
      override;                                                                                                        \
  void doNotification(Zok::AttributeId id, void* key) override;                                                        \
  void syncModeIs(SyncMode mode) override;                                                                             \
  void zokDoZombieReactors(bool marked) override;                                                                      \
  void doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) override;

// The definitions every adapter P::ZokNboAttrLogSa, its flow-out and its
// forwarding notifiee share, and P's entity hooks; the type's source file
// adds its table of attributes (zokSlots), its writers and their handlers.
#define SIBLINGS_ATTR_LOG_SA_FRAME(P)                                                                              \
  P::ZokNboAttrLogSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<P> const& entity, unsigned n,                         \
                                      Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)       \
      : Zok::Entity::ZokNboAttrLogSa(flags, n, out, context) {                                                     \
    link_.attach(*this, entity);                                                                                   \
  }                                                                                                                \
  Zok::ValidPtr<P::ZokNboAttrLogSa> P::ZokNboAttrLogSa::ZokNboAttrLogSaIs(                                         \
      BitSet flags, Zok::Ptr<P> const& entity, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out,              \
      Zok::PtrInterface* context) {                                                                                \
    Zok::ValidPtr<ZokNboAttrLogSa> sa(new ZokNboAttrLogSa(flags, entity, n, out, context));                        \
    sa->referencesDec(1);                                                                                          \
    sa->hasNotificationActiveIs(true);                                                                             \
    return sa;                                                                                                     \
  }                                                                                                                \
  P::ZokNboAttrLogSa::~ZokNboAttrLogSa() { link_.detach(*this); }                                                  \
  Zok::Ptr<P> P::ZokNboAttrLogSa::notifier() const {                                                               \
    return Zok::Ptr<P>(const_cast<P*>(static_cast<P const*>(zokRawNotifier())));                                   \
  }                                                                                                                \
  P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_* P::ZokNboAttrLogSa::zokNotifieeForReactor() const {                 \
    return link_.notifiee();                                                                                       \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::zokNotifieeForReactorIs(Zok::Ptr<ZokNboAttrLogSaAdapter_> const& n) {                   \
    link_.notifieeIs(n);                                                                                           \
  }                                                                                                                \
  Zok::Ptr<P::ZokNboAttrLogSa::FlowOut> P::ZokNboAttrLogSa::flowOut() const {                                      \
    return Zok::Ptr<FlowOut>(dynamic_cast<FlowOut*>(Zok::StreamAdapter::flowOut().ptr()));                         \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::hasNotificationActiveIs(bool v) const { link_.hasNotificationActiveIs(*this, v); }      \
  void P::ZokNboAttrLogSa::notifierIs(Zok::Ptr<Zok::PtrInterface const> const& p) { link_.notifierIs(*this, p); }  \
  Zok::AttributeId P::ZokNboAttrLogSa::handleAttrFlowOut(Zok::AttributeId resume) {                                \
    return Siblings::flowOutWalk(*this, zokSlots(), resume);                                                       \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::freeResyncState(Zok::Ptr<Zok::NboAttrLog::FlowOut> const& fo) {                         \
    Zok::Entity::ZokNboAttrLogSa::freeResyncState(fo);                                                             \
    if (FlowOut* own = dynamic_cast<FlowOut*>(fo.ptr())) own->zokDirtyBitsDel();                                   \
  }                                                                                                                \
  Zok::Entity const* P::ZokNboAttrLogSa::zokNotifierEntity() const { return notifier().ptr(); }                    \
  Zok::Entity* P::ZokNboAttrLogSa::zokNotifierEntity() { return notifier().ptr(); }                                \
  Zok::Ptr<Zok::NboAttrLog::FlowOut> P::ZokNboAttrLogSa::flowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,      \
                                                                   Zok::ConnectDesc const& connectDesc, bool flag, \
                                                                   Zok::AttributeId start) {                       \
    return FlowOut::FlowOutIs(out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(this), connectDesc, flag, start);        \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::doNotification(Zok::AttributeId id, void*) {                                            \
    std::size_t i = zokSlots().position(id);                                                                       \
    if (i < zokSlots().size()) (this->*zokSlots()[i].writer)();                                                    \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::syncModeIs(SyncMode mode) { Zok::Entity::ZokNboAttrLogSa::syncModeIs(mode); }           \
  void P::ZokNboAttrLogSa::zokDoZombieReactors(bool marked) { link_.zokDoZombieReactors(*this, marked); }          \
  void P::ZokNboAttrLogSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) {                              \
    Zok::Entity::ZokNboAttrLogSa::doRemountSelf(out);                                                              \
  }                                                                                                                \
                                                                                                                   \
  P::ZokNboAttrLogSa::FlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out,                                  \
                                       Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,                      \
                                       Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start)     \
      : Zok::NboAttrLog::FlowOut(out, adapter, connectDesc, flag, start) {                                         \
    Siblings::markFrom(dirty_, ZokNboAttrLogSa::zokSlots(), start);                                                \
  }                                                                                                                \
  Zok::Ptr<P::ZokNboAttrLogSa::FlowOut> P::ZokNboAttrLogSa::FlowOut::FlowOutIs(                                    \
      Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,            \
      Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start) {                                    \
    Zok::Ptr<FlowOut> fo(new FlowOut(out, adapter, connectDesc, flag, start));                                     \
    fo->referencesDec(1);                                                                                          \
    return fo;                                                                                                     \
  }                                                                                                                \
  bool P::ZokNboAttrLogSa::FlowOut::hasDirtyAttributes() const {                                                   \
    return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.any();                                         \
  }                                                                                                                \
  bool P::ZokNboAttrLogSa::FlowOut::dirty(Zok::AttributeId id) const {                                             \
    std::size_t i = ZokNboAttrLogSa::zokSlots().position(id);                                                      \
    return i < dirty_.size() && dirty_[i];                                                                         \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::FlowOut::dirtyIs(Zok::AttributeId id, bool v) {                                         \
    std::size_t i = ZokNboAttrLogSa::zokSlots().position(id);                                                      \
    if (i < dirty_.size()) dirty_[i] = v;                                                                          \
  }                                                                                                                \
                                                                                                                   \
  P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::ZokNboAttrLogSaAdapter_(Zok::Ptr<P> const& entity,                  \
                                                                       P::ZokNboAttrLogSa* sa)                     \
      : sa_(sa) {                                                                                                  \
    /* Weak before it has a notifier, so that the list's counting holds none. */                                   \
    isWeakReferenceIs(true);                                                                                       \
    isRegisteredNotifieeIs(true);                                                                                  \
    notifierIs(entity);                                                                                            \
  }                                                                                                                \
  Zok::ValidPtr<P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_>                                                       \
  P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::ZokNboAttrLogSaAdapter_Is(Zok::Ptr<P> const& entity,                \
                                                                         Zok::Ptr<P::ZokNboAttrLogSa> const& sa) { \
    Zok::ValidPtr<ZokNboAttrLogSaAdapter_> n(new ZokNboAttrLogSaAdapter_(entity, sa.ptr()));                       \
    n->referencesDec(1);                                                                                           \
    n->hasNotificationActiveIs(true);                                                                              \
    return n;                                                                                                      \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::hasNotificationActiveIs(bool v) const {                        \
    Siblings::forwardingActiveIs(*this, sa_, v);                                                                   \
  }                                                                                                                \
  Zok::Ptr<Zok::PtrInterface::NotifieeConst> P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::zokReactor() const {     \
    return Zok::Ptr<Zok::PtrInterface::NotifieeConst>(sa_);                                                        \
  }                                                                                                                \
  Zok::Ptr<P::ZokNboAttrLogSa> P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::zokReactorAdapter() const {            \
    return Zok::Ptr<P::ZokNboAttrLogSa>(sa_);                                                                      \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::onNotificationException(Zok::AttributeId id) {                 \
    if (sa_) sa_->Zok::Entity::ZokNboAttrLogSa::onNotificationException(id);                                       \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::onZeroReferences() {                                           \
    if (sa_) sa_->Zok::Entity::ZokNboAttrLogSa::onZeroReferences();                                                \
    hasNotificationActiveIs(false);                                                                                \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::zokDoZombieReactors(bool marked) {                             \
    Siblings::forwardingZombieIs(*this, marked);                                                                   \
  }                                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::zokNotifierGone() {                                            \
    P::Notifiee::zokNotifierGone();                                                                                \
    if (sa_) sa_->zokNotifierClear();                                                                              \
  }                                                                                                                \
                                                                                                                   \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa const> P::zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) \
      const {                                                                                                      \
    return Siblings::adapterFor(*this, out);                                                                       \
  }                                                                                                                \
  bool P::zokHasAttrLogInterface() const { return true; }                                                          \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> P::zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {     \
    return Siblings::adapterFor(*this, out);                                                                       \
  }                                                                                                                \
  Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> P::zokNboAttrLogSaIs(                                                \
      BitSet flags, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context) {           \
    return Siblings::adapterIs(*this, flags, n, out, context);                                                     \
  }                                                                                                                \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> P::zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {  \
    return Siblings::adapterDel(*this, out);                                                                       \
  }

// One writer of P's adapter and the handler that forwards to it; `value`
// reads the attribute from the entity `e`. An adapter without an entity has
// nothing to write.
#define SIBLINGS_ATTR_LOG_WRITER(P, id, name, Cap, value)                                          \
  void P::ZokNboAttrLogSa::on##Cap() {                                                             \
    static Zok::Ptr<Zok::ZokAttr const> const handle = Siblings::attrHandle(P::_fwkType(), #name); \
    if (!zokRawNotifier()) return;                                                                 \
    Siblings::attrWrite<FlowOut>(*this, id, handle, [this] {                                       \
      P const& e = *notifier();                                                                    \
      return value;                                                                                \
    });                                                                                            \
  }                                                                                                \
  void P::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_::on##Cap() {                                    \
    if (sa_) sa_->on##Cap();                                                                       \
  }
