// The status of the Ethernet PHY of one port of an Arad-family device, with
// one lane status per lane.
#pragma once

#include "model/AradPhyLaneStatus.h"
#include "model/AttrLogHooks.h"
#include "model/CollectionSupport.h"
#include "model/NotifieeSupport.h"
#include "siblings/Interface.h"
#include "siblings/PhyEnums.h"
#include "siblings/PhyStatus.h"
#include "zok/HashMap.h"

namespace Corvane {

// Extends the base PhyStatus with plain attributes and with lane statuses kept in a map by lane
// number. Lanes are created through laneStatusIs and leave through the laneStatusDel overloads,
// which return the removed entity. Reactors derive from the nested notifiee classes and register
// with the base type's list, which is why this class has no list of its own.
class AradPhyStatus : public Hardware::Phy::PhyStatus {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;
  typedef Zok::HashMap<AradPhyLaneStatus, unsigned char> LaneStatusMap;
  typedef detail::CollectionIteratorConst<AradPhyLaneStatus, unsigned char> LaneStatusIteratorConst;
  // Unlike the const iterator, this one is also given the owner, and laneStatusDel accepts it to
  // remove the lane it stands on.
  typedef detail::CollectionIterator<AradPhyStatus, AradPhyLaneStatus, unsigned char> LaneStatusIterator;

  AradPhyStatus(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus);
  static Zok::ValidPtr<AradPhyStatus> AradPhyStatusIs(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                                                      Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                                                      Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus);

  // Each plain attribute pairs a getter with a mutator that notifies on change; none of these
  // mutators touches another attribute.
  int pllRange() const { return pllRange_; }
  void pllRangeIs(int v);
  unsigned char lane() const { return lane_; }
  void laneIs(unsigned char v);
  bool aradPhyDetailsValid() const { return aradPhyDetailsValid_; }
  void aradPhyDetailsValidIs(bool v);
  double debugStateSnapshotTimestamp() const { return debugStateSnapshotTimestamp_; }
  void debugStateSnapshotTimestampIs(double const& v);
  bool autonegEnabled() const { return autonegEnabled_; }
  void autonegEnabledIs(bool v);

  // The lane collection.
  Zok::ValidPtr<AradPhyLaneStatus> laneStatusIs(unsigned char lane);
  // Leaves the lookup and the notification to its caller. Code that calls it directly must know
  // that the lane is absent, and must call laneStatusNotify itself if reactors are to hear of it.
  Zok::Ptr<AradPhyLaneStatus> newLaneStatus(unsigned char lane);
  Zok::Ptr<AradPhyLaneStatus> laneStatusDel(unsigned char lane);
  // An iterator at its end removes nothing and gives a null pointer.
  Zok::Ptr<AradPhyLaneStatus> laneStatusDel(LaneStatusIterator& it);
  void laneStatusDelAll();
  void laneStatusNotify(unsigned char lane);
  // Only looks up: a missing lane gives a null pointer, where laneStatusIs would create it.
  Zok::Ptr<AradPhyLaneStatus> laneStatus(unsigned char lane) const {
    return Zok::Ptr<AradPhyLaneStatus>(laneStatus_.member(lane));
  }
  // This is the live map and not a copy, so later additions and removals show through the
  // reference.
  LaneStatusMap const& laneStatusColl() const { return laneStatus_; }
  LaneStatusIteratorConst laneStatusIteratorConst() const { return LaneStatusIteratorConst(laneStatus_); }
  LaneStatusIteratorConst laneStatusIteratorConst(unsigned char lane) const {
    return LaneStatusIteratorConst(laneStatus_, lane);
  }
  // The iterator gets a counted pointer to this status. It must therefore not be made while the
  // status is being destroyed.
  LaneStatusIterator laneStatusIterator() { return LaneStatusIterator(Zok::Ptr<AradPhyStatus>(this), laneStatus_); }
  unsigned laneStatusVersion() const { return laneStatus_.version(); }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyStatus() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  // The directory's map files a status under its entity name, so this has to stay the same while
  // the status is in the map.
  Zok::Name const& fwkKey() const { return fwkName(); }
  // The link to the next element in the directory's map; with one link, a status can be in one
  // such map at a time.
  AradPhyStatus const* fwkHmNext() const { return fwkHmNext_.ptr(); }
  AradPhyStatus* fwkHmNext() { return fwkHmNext_.ptr(); }
  void fwkHmNextIs(AradPhyStatus* n) { fwkHmNext_ = n; }

  static Zok::ZokType* _fwkType();

  CORVANE_ATTRLOG_HOOKS()

 private:
  template <class Call>
  void notify(Zok::AttributeId id, Call const& call);

  Zok::Ptr<AradPhyStatus> fwkHmNext_;
  int pllRange_;
  LaneStatusMap laneStatus_;
  // A plain attribute, unrelated to the keys of laneStatus_: laneIs(3) creates no status for lane
  // 3.
  unsigned char lane_;
  bool aradPhyDetailsValid_;
  double debugStateSnapshotTimestamp_;
  bool autonegEnabled_;
};

// Base for reactors that only read the status. The handlers are empty, so a derived class
// overrides those it cares about.
class AradPhyStatus::NotifieeConst : public Hardware::Phy::PhyStatus::NotifieeConst {
 public:
  NotifieeConst() : zokKeyForLaneStatus_(0), zokLaneStatusChanges_(0) {}
  ~NotifieeConst() override {}
  Zok::Ptr<AradPhyStatus const> notifier() const { return Zok::Ptr<AradPhyStatus const>(zokRawNotifier()); }
  AradPhyStatus const* zokRawNotifier() const {
    // The base type's notifiee knows its notifier only as a PhyStatus. The result is null when
    // there is no notifier or when it is not an AradPhyStatus, so callers have to check it.
    return dynamic_cast<AradPhyStatus const*>(Hardware::Phy::PhyStatus::NotifieeConst::zokRawNotifier());
  }

  unsigned char zokKeyForLaneStatus() const { return zokKeyForLaneStatus_; }
  void zokKeyForLaneStatusIs(unsigned char v) { zokKeyForLaneStatus_ = v; }
  unsigned char zokLaneStatusChanges() const { return zokLaneStatusChanges_; }
  void zokLaneStatusChangesIs(unsigned char v) { zokLaneStatusChanges_ = v; }

  virtual void onPllRange() {}
  // laneStatusNotify calls this overload, with the number of the lane that came or went. A derived
  // class that overrides only one onLaneStatus hides the other from calls made by name on that
  // class.
  virtual void onLaneStatus(unsigned char) {}
  virtual void onLaneStatuszokImmediate() {}
  virtual void onLaneStatus() {}
  virtual void onLane() {}
  virtual void onAradPhyDetailsValid() {}
  virtual void onDebugStateSnapshotTimestamp() {}
  virtual void onAutonegEnabled() {}

  // Protected: a derived notifiee hands the framework the counter itself,
  // which the framework counts in.
 protected:
  // Starts at 0, which is also a valid lane number, so the value alone does not show that a lane
  // was recorded.
  unsigned char zokKeyForLaneStatus_;
  unsigned char zokLaneStatusChanges_;
};

class AradPhyStatus::Notifiee : public AradPhyStatus::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyStatus> notifier() const { return Zok::Ptr<AradPhyStatus>(zokRawNotifier()); }
  // Gives up the const of the inherited accessor so that reactors of this kind can change the
  // status; null stays null.
  AradPhyStatus* zokRawNotifier() const { return const_cast<AradPhyStatus*>(NotifieeConst::zokRawNotifier()); }
};

}  // namespace Corvane
