// The base of every notifiee (reactor object), and its notification flags.
#pragma once

#include <cstdint>

#include "zok/Ptr.h"

namespace Zok {

class PtrInterface::NotifieeConst : public PtrInterface {
 public:
  // Notification flags of an adapter.
  class Zok_BitSet {
   public:
    Zok_BitSet() : bits_(0) {}
    explicit Zok_BitSet(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits() const { return bits_; }
    bool operator==(Zok_BitSet const& o) const { return bits_ == o.bits_; }
    bool operator!=(Zok_BitSet const& o) const { return bits_ != o.bits_; }
    Zok_BitSet operator&(Zok_BitSet const& o) const { return Zok_BitSet(bits_ & o.bits_); }
    Zok_BitSet operator|(Zok_BitSet const& o) const { return Zok_BitSet(bits_ | o.bits_); }
    // Set difference.
    Zok_BitSet operator-(Zok_BitSet const& o) const { return Zok_BitSet(bits_ & ~o.bits_); }
    bool isEmpty() const { return bits_ == 0; }
    static Zok_BitSet isMountPoint_() { return Zok_BitSet(1u << 0); }
    static Zok_BitSet isMountRemote_() { return Zok_BitSet(1u << 1); }

   private:
    std::uint32_t bits_;
  };

  NotifieeConst()
      : notifier_(nullptr), registered_(false), weak_(false), notificationAttribute_(0), queuedOn_(nullptr) {}
  virtual void hasNotificationActiveIs(bool v) const;
  ~NotifieeConst() override {
    if (queuedOn_) leaveQueue();
    if (notifier_) notifier_->referencesDec(1);
  }

  Ptr<PtrInterface const> notifier() const { return Ptr<PtrInterface const>(notifier_); }
  PtrInterface const* zokRawNotifier() const { return notifier_; }
  // Counts the new notifier and releases the old one.
  virtual void notifierIs(Ptr<PtrInterface const> const& n);
  // Forgets the notifier without touching its count: used when the notifier
  // itself is being destroyed.
  void zokNotifierClear() { notifier_ = nullptr; }

  bool isRegisteredNotifiee() const { return registered_; }
  virtual void isRegisteredNotifieeIs(bool v) const { registered_ = v; }
  bool isWeakReference() const { return weak_; }
  void isWeakReferenceIs(bool v) { weak_ = v; }

  // The object that reacts through this notifiee; by default the notifiee.
  virtual Ptr<NotifieeConst> zokReactor() const { return Ptr<NotifieeConst>(zokRawReactor()); }
  virtual NotifieeConst* zokRawReactor() const { return const_cast<NotifieeConst*>(this); }
  virtual bool isStreamAdapter() const { return false; }

  virtual void onNotificationException(AttributeId) {}
  virtual void onZeroReferences() {}

  // Deferred delivery. The notifiee's activity; none: every change is passed
  // on at once.
  virtual ActivitySm* actsm() const { return nullptr; }
  // True when the activity takes the change of `id` for a later
  // handleNotification; it then counts it in *changes (a plain 8-bit count)
  // when given one. False: the caller passes the change on now.
  bool zokOnAttribute(AttributeId id, unsigned char* changes);
  // The change waiting for delivery: 0 none, an id, or -1 several.
  AttributeId notificationAttribute() const { return notificationAttribute_; }
  void notificationAttributeIs(AttributeId a) { notificationAttribute_ = a; }
  // The framework's own handling of a deferred notification.
  virtual void handleNotification(ActivityConfig* config);
  // The framework's step between two deliveries of one notification.
  void redispatch(ActivitySm* act);

 private:
  friend class ActivitySm;
  void leaveQueue();
  PtrInterface const* notifier_;  // counted by hand, so it can be cleared
  mutable bool registered_;
  bool weak_;
  AttributeId notificationAttribute_;
  ActivitySm* queuedOn_;
};

}  // namespace Zok
