// The frame every state adapter of the module shares: construction,
// destruction, the link to its entity, the notification-active coupling with
// its forwarding notifiee, zombie marking, sync mode and remount. And the
// frame of the forwarding notifiee, through which the entity's changes reach
// the adapter's writers.
//
//   class X::ZokNboAttrLogSa
//       : public detail::StateAdapterFrame<X, X::ZokNboAttrLogSa, Base>
//   class X::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_
//       : public detail::ForwarderFrame<X, X::ZokNboAttrLogSa, ZokNboAttrLogSaAdapter_>
//
// Base is Zok::Entity::ZokNboAttrLogSa, or the imported base type's adapter.
// Self gives `zokCollectionId` (0 for none) with its key type
// `ZokCollectionKey`, `zokStringId` (the string sent in pieces, 0 for none),
// `zokWalkSteps()` (its own attributes as the scheduled walk visits them),
// its FlowOut and its ZokNboAttrLogSaAdapter_ classes, and its constructor
// calls zokConstruct(entity).
#pragma once

#include <type_traits>
#include <utility>

#include "attrlog/FlowOutWalk.h"

namespace Corvane {
namespace detail {

template <class X, class Self, class Base>
class StateAdapterFrame : public Base {
 public:
  typedef Zok::StreamAdapter::BitSet BitSet;
  // Based directly on the framework's entity adapter, not on a base type's.
  static constexpr bool isOnEntityAdapter = std::is_same<Base, Zok::Entity::ZokNboAttrLogSa>::value;

  static Zok::ValidPtr<Self> ZokNboAttrLogSaIs(BitSet flags, Zok::Ptr<X> const& entity, unsigned n,
                                               Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context) {
    Zok::Ptr<Self> sa(new Self(flags, entity, n, out, context));
    sa->referencesDec(1);
    sa->hasNotificationActiveIs(true);
    return Zok::ValidPtr<Self>(sa);
  }

  // The entity, taken as X without a type test.
  X* zokRawNotifier() const {
    return static_cast<X*>(const_cast<Zok::PtrInterface*>(Zok::PtrInterface::NotifieeConst::zokRawNotifier()));
  }
  Zok::Ptr<X const> notifier() const { return Zok::Ptr<X const>(zokRawNotifier()); }
  Zok::Ptr<X> notifier() { return Zok::Ptr<X>(zokRawNotifier()); }
  Zok::Entity const* zokNotifierEntity() const override { return zokRawNotifier(); }
  Zok::Entity* zokNotifierEntity() override { return zokRawNotifier(); }

  auto* zokNotifieeForReactor() const { return static_cast<typename Self::ZokNboAttrLogSaAdapter_*>(forwarder_.ptr()); }
  template <class F>
  void zokNotifieeForReactorIs(Zok::Ptr<F> const& f) {
    forwarder_ = Zok::Ptr<Zok::PtrInterface::NotifieeConst>(f);
  }

  // The flow-out the framework keeps for the adapter, as this type's class.
  auto flowOut() const {
    typedef typename Self::FlowOut FO;
    return Zok::Ptr<FO>(dynamic_cast<FO*>(Base::flowOut().ptr()));
  }
  Zok::Ptr<Zok::NboAttrLog::FlowOut> flowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                               Zok::ConnectDesc const& connectDesc, bool flag,
                                               Zok::AttributeId start) override {
    // A whole resend inserts every element again, and the framework may have
    // run the elements' own flow-outs before it: each insert asks its
    // element's whole state once more.
    if (start == 0) zokElementsUnannounced();
    return Zok::Ptr<Zok::NboAttrLog::FlowOut>(
        Self::FlowOut::FlowOutIs(out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(this), connectDesc, flag, start));
  }

  // The scheduled walk: the base type's attributes (the framework's up to 5,
  // an imported base type's up to 385), then the own ones.
  Zok::AttributeId handleAttrFlowOut(Zok::AttributeId resume) override {
    return scheduledWalk(
        static_cast<Self&>(*this), resume, isOnEntityAdapter ? 5 : 385,
        [this](Zok::AttributeId r) { return Base::handleAttrFlowOut(r); }, Self::zokWalkSteps());
  }

  // Drops the resume state the flow-out holds for the attribute it is at:
  // a collection's bookmark, a string's position, or the base type's.
  void freeResyncState(Zok::Ptr<Zok::NboAttrLog::FlowOut> const& fo) override {
    zokTransactionClosed();
    Zok::AttributeId const at = fo ? fo->attrId() : 0;
    if (at == 0) return;
    if constexpr (Self::zokCollectionId != 0) {
      if (at == Self::zokCollectionId) {
        bookmarkDel(fo);
        return;
      }
    }
    if constexpr (Self::zokStringId != 0) {
      if (at == Self::zokStringId) {
        valueIterDel(fo);
        return;
      }
    }
    if constexpr (!isOnEntityAdapter) {
      if (Self::zokCollectionId == 0 || at < Self::zokCollectionId) Base::freeResyncState(fo);
    }
  }

  // Everything the flow-out holds of this type's own: the dirty bits, a
  // collection's bookmark and its resend's transaction, a string's
  // position. For an adapter whose entity is gone, which has nothing left
  // to send.
  template <class FO>
  void zokOwnFlowOutStateDel(FO& fo) {
    zokTransactionAbandoned();
    Zok::Ptr<Zok::NboAttrLog::FlowOut> const p(&fo);
    fo.zokOwnDirtyBits().valueIs(0);
    if constexpr (Self::zokCollectionId != 0) bookmarkDel(p);
    if constexpr (Self::zokStringId != 0) valueIterDel(p);
  }

  void hasNotificationActiveIs(bool v) const override {
    if (this->hasNotificationActive() == v) return;
    Base::hasNotificationActiveIs(v);
    if (auto* f = zokNotifieeForReactor()) f->hasNotificationActiveIs(v);
  }

  void notifierIs(Zok::Ptr<Zok::PtrInterface const> const& p) override {
    if (auto* f = zokNotifieeForReactor()) f->notifierIs(p);
    if constexpr (isOnEntityAdapter) {
      // A weak adapter never holds its entity: undo the framework's counting.
      if (this->isWeakReference() && zokRawNotifier()) zokRawNotifier()->referencesInc(1);
      Zok::PtrInterface::NotifieeConst::notifierIs(p);
      if (this->isWeakReference() && zokRawNotifier()) zokRawNotifier()->referencesDec(1);
    } else {
      // The base type's adapter moves its own forwarding notifiee and counts
      // the notifier as a weak or an ordinary adapter does.
      Base::notifierIs(p);
    }
    unregisterBaseForwarder();
    this->isRegisteredNotifieeIs(false);
  }

  void zokDoZombieReactors(bool marked) override {
    if (this->zokMarkedForDeletion() == marked) return;
    if (auto* f = zokNotifieeForReactor()) f->zokDoZombieReactors(marked);
    this->zokMarkedForDeletionIs(marked);
  }

  // Told by the forwarding notifiee that the entity is gone: forget it
  // without touching its count.
  void zokEntityGone() { this->zokNotifierClear(); }

  // The transaction of the collection's resend is over without its end
  // marker: an abort went out, or the framework ended the flow-out.
  void zokTransactionClosed() {
    if constexpr (Self::zokCollectionId != 0) static_cast<Self*>(this)->zokCollection().openIs(false);
  }
  // The adapter's whole state goes out again (its insert went out for the
  // first time, or a resynchronisation): so does that of each of its own
  // elements, which the peer knows only from it.
  void zokElementsUnannounced() {
    if constexpr (Self::zokCollectionId != 0) {
      static_cast<Self*>(this)->zokCollection().adapters.each([](auto const&, auto& kept) { kept.announced = false; });
    }
  }
  // The same, from this end: the resend can never end (its entity is gone),
  // so the peer is told with an abort marker when the adapter can still send.
  void zokTransactionAbandoned() {
    if constexpr (Self::zokCollectionId != 0) {
      auto& resend = static_cast<Self*>(this)->zokCollection();
      if (resend.open && this->isOkToSerialize())
        this->sendTransactionMarker(Self::zokCollectionId, Zok::StreamAdapter::attrTransactionAbort_, 0);
      resend.openIs(false);
    }
  }

  // Leaving its output, the adapter takes along what arrived for its entity
  // in several messages: a partly received string, an open transaction.
  void doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) override {
    if (out != this->nboAttrLogOut()) {
      Zok::NboAttrLog::Demuxer* demux = this->streamDemuxer();
      if (demux && demux->rawReactor(this->entityId()) == this) demux->flowInDel(this->entityId());
    }
    Base::doRemountSelf(out);
  }

  void syncModeIs(Zok::StreamAdapter::SyncMode mode) override {
    Base::syncModeIs(mode);
    zokCollectionSetUp();
  }

 protected:
  template <class... BaseArgs>
  explicit StateAdapterFrame(BaseArgs&&... baseArgs) : Base(std::forward<BaseArgs>(baseArgs)...), forwarder_() {}

  // The rest of construction, run by Self's constructor once Self is whole:
  // the forwarding notifiee joins the entity's list, a mount-remote adapter
  // turns weak, neither the base type's forwarding notifiee nor the adapter
  // itself stays registered, the entity becomes the notifier, and the
  // collection is set up.
  void zokConstruct(Zok::Ptr<X> const& entity) {
    zokNotifieeForReactorIs(Self::ZokNboAttrLogSaAdapter_::ZokNboAttrLogSaAdapter_Is(entity, static_cast<Self*>(this)));
    if (this->isMountRemote()) this->isWeakReferenceIs(true);
    unregisterBaseForwarder();
    this->isRegisteredNotifieeIs(false);
    notifierIs(Zok::Ptr<Zok::PtrInterface const>(entity));
    zokCollectionSetUp();
  }

  ~StateAdapterFrame() override {
    // The framework's base releases the notifier as for an ordinary
    // notifiee: a weak adapter first takes the count it never held. The base
    // types' adapters release only what they hold.
    if constexpr (isOnEntityAdapter) {
      if (this->isWeakReference() && zokRawNotifier()) zokRawNotifier()->referencesInc(1);
    }
    this->isWeakReferenceIs(false);
    if (auto* f = zokNotifieeForReactor()) {
      f->isRegisteredNotifieeIs(false);
      f->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
      f->zokReactorAdapterIs(nullptr);
      forwarder_ = nullptr;
    }
  }

  // An active adapter facing a peer without attribute transactions opens
  // (sync mode 2) or closes (any other) the resynchronisation of its
  // collection itself.
  void zokCollectionSetUp() {
    if constexpr (Self::zokCollectionId != 0) {
      Zok::NboAttrLog::Demuxer* demux = this->streamDemuxer();
      if (!demux || demux->protocolVersion().supportsAttrTransactions() || !this->isActive()) return;
      this->handleAttrTransaction(Self::zokCollectionId,
                                  this->syncMode() == Zok::StreamAdapter::syncModeResync_
                                      ? Zok::StreamAdapter::attrTransactionBegin_
                                      : Zok::StreamAdapter::attrTransactionEnd_,
                                  0);
    }
  }

 private:
  static void bookmarkDel(Zok::Ptr<Zok::NboAttrLog::FlowOut> const& fo) {
    if (fo->bookmark()) Zok::NboAttrLog::zokFlowOutBookmarkDeq<typename Self::ZokCollectionKey>(fo);
  }
  static void valueIterDel(Zok::Ptr<Zok::NboAttrLog::FlowOut> const& fo) {
    if (fo->valueIter()) Zok::NboAttrLog::zokFlowOutValueDeq<Zok::String8::IteratorConst>(fo);
  }

  // The base type's list holds only this type's forwarding notifiee, which
  // forwards the inherited attributes to the base's writers itself.
  void unregisterBaseForwarder() {
    if constexpr (!isOnEntityAdapter) {
      if (auto* f = Base::zokNotifieeForReactor()) f->isRegisteredNotifieeIs(false);
    }
  }

  Zok::Ptr<Zok::PtrInterface::NotifieeConst> forwarder_;
};

template <class X, class SA, class Self>
class ForwarderFrame : public X::Notifiee {
 public:
  static Zok::ValidPtr<Self> ZokNboAttrLogSaAdapter_Is(Zok::Ptr<X> const& entity, SA* sa) {
    Zok::Ptr<Self> f(new Self(entity, sa));
    f->referencesDec(1);
    f->hasNotificationActiveIs(true);
    return Zok::ValidPtr<Self>(f);
  }

  ForwarderFrame(Zok::Ptr<X> const& entity, SA* sa) : sa_(sa) {
    // Weak before it takes its notifier, so it never holds a count on it.
    this->isWeakReferenceIs(true);
    this->isRegisteredNotifieeIs(true);
    this->notifierIs(Zok::Ptr<Zok::PtrInterface const>(entity));
  }

  SA* zokRawReactorAdapter() const { return sa_; }
  Zok::Ptr<SA const> zokReactorAdapter() const { return Zok::Ptr<SA const>(sa_); }
  Zok::Ptr<SA> zokReactorAdapter() { return Zok::Ptr<SA>(sa_); }
  void zokReactorAdapterIs(SA* sa) {
    if (sa != sa_) sa_ = sa;
  }

  // The framework and the entity's list see the state adapter as the reactor.
  Zok::Ptr<Zok::PtrInterface::NotifieeConst> zokReactor() const override {
    return Zok::Ptr<Zok::PtrInterface::NotifieeConst>(zokRawReactor());
  }
  Zok::PtrInterface::NotifieeConst* zokRawReactor() const override { return sa_; }

  void hasNotificationActiveIs(bool v) const override {
    if (this->hasNotificationActive() == v) return;
    Zok::PtrInterface::NotifieeConst::hasNotificationActiveIs(v);
    if (sa_ && !this->zokMarkedForDeletion()) sa_->hasNotificationActiveIs(v);
  }

  void onNotificationException(Zok::AttributeId id) override {
    if (sa_) sa_->Zok::Entity::ZokNboAttrLogSa::onNotificationException(id);
  }
  void onZeroReferences() override {
    if (sa_) sa_->Zok::Entity::ZokNboAttrLogSa::onZeroReferences();
    hasNotificationActiveIs(false);
  }

  // The entity is gone: this notifiee and its adapter forget it.
  void zokNotifierGone() override {
    X::Notifiee::zokNotifierGone();
    if (sa_) sa_->zokEntityGone();
  }

  // Switching off happens while the mark is still clear, so it reaches the
  // adapter; switching on while it is still set, so it stays here.
  virtual void zokDoZombieReactors(bool marked) {
    if (this->zokMarkedForDeletion() == marked) return;
    if (this->zokRawNotifier()) hasNotificationActiveIs(!marked);
    this->zokMarkedForDeletionIs(marked);
  }

 private:
  SA* sa_;
};

}  // namespace detail
}  // namespace Corvane

// A handler of the forwarding notifiee that calls the writer of the same
// name, as the operation of the class `Owner` that defines it.
#define CORVANE_FORWARD(Owner, handler)                                \
  void handler() override {                                            \
    if (auto* sa = this->zokRawReactorAdapter()) sa->Owner::handler(); \
  }
