/*
 * Implements a PHY status that adds a few plain attributes and a collection of lanes to the base
 * PhyStatus. Plain mutators store first and notify only on a reported change, while the lane
 * operations alter the map first and then notify with the lane number. Both kinds of notification
 * go through the one notify template, which walks the notifiee list of the base type. The nested
 * type object rebuilds a status from a creation record and passes child adapters on to the right
 * handler.
 */
#include "model/AradPhyStatus.h"

#include "model/AradPhyConfigVersionConstants.h"
#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"

namespace Corvane {

namespace {
// The whole collection shares this id; handlers learn which lane is meant from their argument. It
// has to agree with case 387 in attributeString.
Zok::AttributeId const laneStatusId = 387;
}

AradPhyStatus::AradPhyStatus(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                             Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                             Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus)
    : Hardware::Phy::PhyStatus(std::move(name), mdioClause, phyConfig, ethIntfStatus),
      pllRange_(0),
      laneStatus_(1),
      lane_(0),
      aradPhyDetailsValid_(false),
      debugStateSnapshotTimestamp_(0.0),
      autonegEnabled_(false) {
  // The version belongs to the base type, so it is set in the body and not in the initialiser
  // list. A new status starts at 126, the top of the range 1 to 126; the null value 0 lies outside
  // that range.
  phyConfigVersionIs(AradPhyConfigVersionConstants::max());
}

Zok::ValidPtr<AradPhyStatus> AradPhyStatus::AradPhyStatusIs(
    Zok::Name name, Hardware::Phy::MdioClause mdioClause, Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
    Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus) {
  Zok::Ptr<AradPhyStatus> p(new AradPhyStatus(std::move(name), mdioClause, phyConfig, ethIntfStatus));
  // Drops the count that p makes superfluous, so that the entity ends with its last pointer.
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyStatus>(p);
}

// Every lane leaves with its own notification; no reference to this dying
// entity is taken.
AradPhyStatus::~AradPhyStatus() {
  // This has to happen in the body, while the map and the base type's notifiee list still exist.
  // Left to the map's own destructor, the lanes would go without laneStatusDel and so without a
  // notification.
  detail::removeAllQuietly(laneStatus_, [this](unsigned char lane) { laneStatusDel(lane); });
}

// The notifiees live in the base type's list; reactors of the base type
// only are skipped.
template <class Call>
void AradPhyStatus::notify(Zok::AttributeId id, Call const& call) {
  detail::notify<NotifieeConst, Hardware::Phy::PhyStatus::NotifieeConst>(notifieeList(), id, call);
}

void AradPhyStatus::pllRangeIs(int v) {
  // The field is written before the handlers run, so onPllRange can read the new value through
  // pllRange(). The other plain mutators below follow the same pattern.
  if (detail::store(pllRange_, v)) notify(386, [](NotifieeConst& n) { n.onPllRange(); });
}
void AradPhyStatus::laneIs(unsigned char v) {
  if (detail::store(lane_, v)) notify(388, [](NotifieeConst& n) { n.onLane(); });
}
void AradPhyStatus::aradPhyDetailsValidIs(bool v) {
  if (detail::store(aradPhyDetailsValid_, v)) notify(389, [](NotifieeConst& n) { n.onAradPhyDetailsValid(); });
}
void AradPhyStatus::debugStateSnapshotTimestampIs(double const& v) {
  if (detail::store(debugStateSnapshotTimestamp_, v))
    notify(390, [](NotifieeConst& n) { n.onDebugStateSnapshotTimestamp(); });
}
void AradPhyStatus::autonegEnabledIs(bool v) {
  if (detail::store(autonegEnabled_, v)) notify(391, [](NotifieeConst& n) { n.onAutonegEnabled(); });
}

Zok::ValidPtr<AradPhyLaneStatus> AradPhyStatus::laneStatusIs(unsigned char lane) {
  // A lane that exists is returned as it is, with no notification. Calling laneStatusIs(2) twice
  // on an empty collection creates lane 2 and notifies once; the second call returns the same
  // entity.
  if (AradPhyLaneStatus* existing = laneStatus_.member(lane)) return Zok::ValidPtr<AradPhyLaneStatus>(existing);
  Zok::Ptr<AradPhyLaneStatus> created = newLaneStatus(lane);
  // Notifies after the lane is in the map, so a handler can already find it with laneStatus(lane).
  laneStatusNotify(lane);
  return Zok::ValidPtr<AradPhyLaneStatus>(created);
}

// Creates and adopts without looking for an existing lane and without notifying; laneStatusIs does
// both around this call.
Zok::Ptr<AradPhyLaneStatus> AradPhyStatus::newLaneStatus(unsigned char lane) {
  Zok::Ptr<AradPhyLaneStatus> e = AradPhyLaneStatus::AradPhyLaneStatusIs(lane);
  detail::adopt(laneStatus_, this, laneStatusId, e.ptr());
  return e;
}

Zok::Ptr<AradPhyLaneStatus> AradPhyStatus::laneStatusDel(unsigned char lane) {
  // e keeps the removed lane alive through the notification and hands it to the caller. For a lane
  // that is not there e is null, and nobody is told.
  Zok::Ptr<AradPhyLaneStatus> e = detail::disown(laneStatus_, lane);
  if (e) laneStatusNotify(lane);
  return e;
}

Zok::Ptr<AradPhyLaneStatus> AradPhyStatus::laneStatusDel(LaneStatusIterator& it) {
  if (!it) return Zok::Ptr<AradPhyLaneStatus>();
  // The key is read before the removal, since the iterator need not stand on this lane afterwards.
  unsigned char lane = it.key();
  Zok::Ptr<AradPhyLaneStatus> e = detail::disown(laneStatus_, it);
  if (e) laneStatusNotify(lane);
  return e;
}

void AradPhyStatus::laneStatusDelAll() {
  // Goes through laneStatusDel for the lanes, so each removal sends its own notification.
  detail::removeAll(laneStatus_, [this](unsigned char lane) { laneStatusDel(lane); });
}

void AradPhyStatus::laneStatusNotify(unsigned char lane) {
  // Adding and removing look alike to a handler: it gets only the number and has to look the lane
  // up to see whether it is still there.
  notify(laneStatusId, [lane](NotifieeConst& n) { n.onLaneStatus(lane); });
}

Zok::String8 AradPhyStatus::attributeString(Zok::AttributeId id) const {
  switch (id) {
    case 386: return "pllRange";
    case 387: return "laneStatus";
    case 388: return "lane";
    case 389: return "aradPhyDetailsValid";
    case 390: return "debugStateSnapshotTimestamp";
    case 391: return "autonegEnabled";
    default: return Hardware::Phy::PhyStatus::attributeString(id);
  }
}

class CORVANE_HIDDEN AradPhyStatus::_Type : public Zok::ZokType {
 public:
  _Type()
      : Zok::ZokType(Zok::Name("AradPhyStatus"), nullptr, Hardware::Phy::PhyStatus::_fwkType(),
                     ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  using Zok::ZokType::newEntity;
  // A replica from a creation record; the flags, n and context are its
  // caller's. Every argument is read before the entity is made.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    // The reads consume the stream, so their order is the record's layout: name, clause, config,
    // interface status. Separate statements fix that order, whereas reads placed in the argument
    // list of the factory call could run in any order.
    Zok::Name const name(in->nextString());
    Hardware::Phy::MdioClause const mdioClause = Hardware::Phy::MdioClauseInstance(in->nextU32());
    Zok::Ptr<Hardware::Phy::PhyConfig> const phyConfig = in->nextEntity<Hardware::Phy::PhyConfig>();
    Zok::Ptr<Interface::EthPhyIntfStatus> const ethIntfStatus = in->nextEntity<Interface::EthPhyIntfStatus>();
    return AradPhyStatus::AradPhyStatusIs(name, mdioClause, phyConfig, ethIntfStatus);
  }
  // The adapter of an element of the collection goes with the owner's on
  // that output; other attributes are the base type's.
  void childAttrLogIs(Zok::Ptr<Zok::ZokAttr const> const& attr, Zok::Ptr<Zok::PtrInterface> const& child,
                      Zok::Ptr<Zok::NboAttrLog::Out> const& out) const override {
    // attr may be null; such a call goes to the base type, if there is one.
    if (attr && attr->name() == Zok::Name("laneStatus")) detail::laneStatusChildAttrLogIs(child, out);
    else if (baseType()) baseType()->childAttrLogIs(attr, child, out);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyStatus>(text, isConst);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyStatus>(entity, isConst);
  }
};

namespace {
// Starts null and is handed to detail::typeObject at each _fwkType call.
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyStatus::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
