// A named directory of references to PHY statuses owned elsewhere.
#pragma once

#include "model/AradPhyStatus.h"
#include "model/AttrLogHooks.h"
#include "model/CollectionSupport.h"
#include "model/NotifieeSupport.h"
#include "zok/HashMap.h"

namespace Corvane {

// Maps names to small entries, each holding a counted reference that keeps its target alive while
// listed. The key is not stored: it is read from the target's own name, so a lookup goes from the
// map to an entry and from there to the target. Iterators take the same step, and the notifiee
// classes at the end attach to a directory through the list the macro declares.
class AradPhyStatusPtrDir : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;

  // An entry of the collection: a counted reference to the target.
  class ZokPhyStatus : public Zok::PtrInterface {
   public:
    explicit ZokPhyStatus(Zok::Ptr<AradPhyStatus> const& target) : phyStatus_(target) {}
    static Zok::Ptr<ZokPhyStatus> ZokPhyStatusIs(Zok::Ptr<AradPhyStatus> const& target);
    ~ZokPhyStatus() override {}

    // The const overload adds const to the target; on a non-const entry the next overload hands
    // out a mutable one.
    Zok::Ptr<AradPhyStatus const> phyStatus() const { return Zok::Ptr<AradPhyStatus const>(phyStatus_.ptr()); }
    Zok::Ptr<AradPhyStatus> phyStatus() { return phyStatus_; }
    // Another target of the same name; a null one or one of another name
    // raises the range error.
    void phyStatusIs(Zok::Ptr<AradPhyStatus> const& target);

    // Reads the name through the target on each call, so phyStatus_ must not be null, and a
    // replacement must carry the same name or the map could no longer find the entry under its
    // key.
    Zok::Name fwkKey() const { return phyStatus_->name(); }
    Zok::Ptr<AradPhyStatus const> fwkValue() const { return phyStatus(); }
    ZokPhyStatus const* fwkHmNext() const { return fwkHmNext_.ptr(); }
    ZokPhyStatus* fwkHmNext() { return fwkHmNext_.ptr(); }
    void fwkHmNextIs(ZokPhyStatus* n) { fwkHmNext_ = n; }

   private:
    Zok::Ptr<AradPhyStatus> phyStatus_;
    // The map's chain link lives in the entry and is counted, so an entry holds its successor and
    // can sit in one map at a time.
    Zok::Ptr<ZokPhyStatus> fwkHmNext_;
  };

  typedef Zok::HashMap<ZokPhyStatus, Zok::Name> PhyStatusMap;
  typedef detail::CollectionIteratorConst<ZokPhyStatus, Zok::Name, AradPhyStatus> PhyStatusIteratorConst;
  typedef detail::CollectionIterator<AradPhyStatusPtrDir, ZokPhyStatus, Zok::Name, AradPhyStatus> PhyStatusIterator;
  // Without the fourth argument the value is the entry itself; the two iterators above step
  // through fwkValue to the target.
  typedef detail::CollectionIterator<AradPhyStatusPtrDir, ZokPhyStatus, Zok::Name> ZokPhyStatusIterator;

  explicit AradPhyStatusPtrDir(Zok::Name name);
  static Zok::ValidPtr<AradPhyStatusPtrDir> AradPhyStatusPtrDirIs(Zok::Name name);

  // Inserts the reference, or replaces another target of the same name; a
  // null target raises the range error.
  void phyStatusIs(Zok::Ptr<AradPhyStatus> const& target);
  Zok::Ptr<ZokPhyStatus> newPhyStatus(Zok::Ptr<AradPhyStatus> const& target);
  Zok::Ptr<AradPhyStatus> phyStatusDel(Zok::Name name);
  Zok::Ptr<AradPhyStatus> phyStatusDel(PhyStatusIterator& it);
  void phyStatusDelAll();
  void phyStatusNotify(Zok::Name name);
  // Null when the name is absent. The entry pointer is non-const, so even a const directory yields
  // a mutable target.
  Zok::Ptr<AradPhyStatus> phyStatus(Zok::Name name) const {
    ZokPhyStatus* e = phyStatus_.member(name);
    return e ? e->phyStatus() : Zok::Ptr<AradPhyStatus>();
  }
  Zok::Ptr<ZokPhyStatus> zokPhyStatus(Zok::Name name) const { return Zok::Ptr<ZokPhyStatus>(phyStatus_.member(name)); }
  PhyStatusMap const& phyStatusColl() const { return phyStatus_; }
  PhyStatusIteratorConst phyStatusIteratorConst() const { return PhyStatusIteratorConst(phyStatus_); }
  PhyStatusIteratorConst phyStatusIteratorConst(Zok::Name name) const {
    return PhyStatusIteratorConst(phyStatus_, name);
  }
  // Holds a reference to the directory, so it cannot die during the walk; the const iterators
  // above hold none, and their caller must keep it alive.
  PhyStatusIterator phyStatusIterator() { return PhyStatusIterator(Zok::Ptr<AradPhyStatusPtrDir>(this), phyStatus_); }
  ZokPhyStatusIterator zokPhyStatusIterator() {
    return ZokPhyStatusIterator(Zok::Ptr<AradPhyStatusPtrDir>(this), phyStatus_);
  }
  unsigned phyStatusVersion() const { return phyStatus_.version(); }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyStatusPtrDir() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  static Zok::ZokType* _fwkType();

  CORVANE_OWN_NOTIFIEE_LIST()
  CORVANE_ATTRLOG_HOOKS()

 private:
  PhyStatusMap phyStatus_;
  // Declared after the map and so destroyed before it: notifiees still naming the directory forget
  // it before the entries are released.
  detail::NotifieeList<NotifieeConst> notifiees_;
};

class AradPhyStatusPtrDir::NotifieeConst
    : public detail::OwnListNotifiee<AradPhyStatusPtrDir, AradPhyStatusPtrDir::NotifieeConst> {
 public:
  NotifieeConst() : zokPhyStatusChanges_(0) {}
  // Must run here, while this class's part still exists, because leaving the list casts the
  // notifiee to this type.
  ~NotifieeConst() override { leaveNotifier(); }

  Zok::Name zokKeyForPhyStatus() const { return zokKeyForPhyStatus_; }
  void zokKeyForPhyStatusIs(Zok::Name v) { zokKeyForPhyStatus_ = v; }
  unsigned char zokPhyStatusChanges() const { return zokPhyStatusChanges_; }
  void zokPhyStatusChangesIs(unsigned char v) { zokPhyStatusChanges_ = v; }

  virtual void onIsNondestructing() {}
  // Overriding just one onPhyStatus overload in a derived class hides the other from calls made
  // through that class.
  virtual void onPhyStatus(Zok::Name) {}
  virtual void onPhyStatuszokImmediate() {}
  virtual void onPhyStatus() {}

  // Protected: a derived notifiee hands the framework the counter itself,
  // which the framework counts in.
 protected:
  Zok::Name zokKeyForPhyStatus_;
  // Holds 0 to 255; one more increment at 255 wraps it to 0.
  unsigned char zokPhyStatusChanges_;
};

class AradPhyStatusPtrDir::Notifiee : public AradPhyStatusPtrDir::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyStatusPtrDir> notifier() const { return Zok::Ptr<AradPhyStatusPtrDir>(zokRawNotifier()); }
  // The base hands the notifier out as const; writing through this result is valid only if the
  // directory object itself was not created const.
  AradPhyStatusPtrDir* zokRawNotifier() const {
    return const_cast<AradPhyStatusPtrDir*>(NotifieeConst::zokRawNotifier());
  }
};

Zok::Ptr<AradPhyStatusPtrDir> aradPhyStatusPtrDirFactory(Zok::Name name);

}  // namespace Corvane
