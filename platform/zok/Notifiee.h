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

  NotifieeConst();
  virtual void hasNotificationActiveIs(bool v) const;
  ~NotifieeConst() override;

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

 private:
  PtrInterface const* notifier_;  // counted by hand, so it can be cleared
  mutable bool registered_;
  bool weak_;
};

}  // namespace Zok
