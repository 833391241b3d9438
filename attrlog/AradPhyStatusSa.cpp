/*
 * Carries AradPhyStatus between the entity and the attribute log, including the lane statuses it
 * owns. Scalars go out through small writers over a shared helper; lanes go out through a per-lane
 * sender that single changes and full resends both use. The lane code shares zokResend_, the
 * record of the collection's sending, so it must also be told when the adapter moves to another
 * output. Received messages are matched by id in one static table, and a collection transaction on
 * the lanes ends in a sweep. Ids below 386 belong to the base adapter.
 */
#include "attrlog/AradPhyStatusSa.h"

namespace Corvane {

typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;
typedef StatusSa::FlowOut StatusFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyStatus, Hardware::Phy::PhyStatus::notifieeIterator)

StatusSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyStatus> const& entity, unsigned n,
                          Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, Zok::Ptr<Hardware::Phy::PhyStatus>(entity), n, out, context) {
  // The frame above takes the entity as its base type; this call passes it as AradPhyStatus, once
  // the base part is built.
  zokConstruct(entity);
}

StatusSa::~ZokNboAttrLogSa() {}

void StatusSa::onPllRange() {
  // The getter reads the value when the write happens, so a deferred write sends the latest value.
  // The last lambda marks the attribute in word 1, the word for this type's own attributes.
  detail::writeAttribute<int>(
      *this, 386, detail::hStatusPllRange, [](AradPhyStatus const& e) { return e.pllRange(); },
      [](StatusFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsPllRangeDirtyIs(on); });
}

// Serves insertion and deletion alike. The lane is looked up afresh, so what the entity holds now
// decides what is sent, not the kind of notification that led here.
void StatusSa::onLaneStatus(unsigned char lane) {
  AradPhyStatus* status = zokRawNotifier();
  // Without an entity there is no lane to look up, and the change is dropped.
  if (!status) return;
  Zok::Ptr<AradPhyLaneStatus> e = status->laneStatus(lane);
  zokHandleLaneStatusSerializeSing(lane, e);
}

// Kept apart from onLaneStatus so that a resend, which already has the element in hand, can skip
// the lookup.
void StatusSa::zokHandleLaneStatusSerializeSing(unsigned char lane, Zok::Ptr<AradPhyLaneStatus> const& e) {
  detail::sendOwnedElement<detail::LaneStatusCollection>(*this, lane, e, zokResend_);
}

// Attaches an adapter to one lane. The output argument is unnamed and unused; the helper works
// from this adapter, the channel and the shared resend state.
Zok::ValidPtr<AradPhyLaneStatus::ZokNboAttrLogSa> StatusSa::laneStatusNboAttrLogAdapterIs(
    BitSet flags, Zok::Ptr<AradPhyLaneStatus> const& e, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const&,
    Zok::PtrInterface* channel) {
  return detail::elementAdapterIs<detail::LaneStatusCollection>(*this, flags, e, n, channel, zokResend_);
}

Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa const> StatusSa::laneStatusNboAttrLogAdapter(
    Zok::Ptr<AradPhyLaneStatus const> const& e) const {
  // The cast picks the non-const overload. Without it the call would resolve to this same function
  // and recurse without end.
  return Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa const>(
      const_cast<StatusSa*>(this)->laneStatusNboAttrLogAdapter(e));
}

Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa> StatusSa::laneStatusNboAttrLogAdapter(
    Zok::Ptr<AradPhyLaneStatus const> const&) {
  // Null for every element, so the answer says nothing about whether a lane has an adapter.
  return Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa>();
}

Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> StatusSa::laneStatusNboAttrLogAdapterDel(Zok::Ptr<AradPhyLaneStatus> const& e) {
  return detail::elementAdapterDel(*this, e);
}

// The order matters: the flow-in state is updated first, then the lanes are swept, and the base
// handler runs last, still under the held pointer.
void StatusSa::handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type, unsigned n) {
  // A reactor that hears of a swept lane may drop the last pointer to the status.
  Zok::Ptr<AradPhyStatus> const held(zokRawNotifier());
  detail::transactionFlowIn(*this, aid, type);
  // Only the lane collection, id 387, is swept. The type is passed along, so the helper can tell
  // the begin of a transaction from its end.
  if (aid == detail::LaneStatusCollection::id) detail::sweepOwning<detail::LaneStatusCollection>(*this, type);
  BaseSa::handleAttrTransaction(aid, type, n);
}

// A free-function entry for callers that have the child only as a PtrInterface. The template
// arguments name the parent adapter, parent and child types, and the work goes to
// laneStatusNboAttrLogAdapterIs.
void detail::laneStatusChildAttrLogIs(Zok::Ptr<Zok::PtrInterface> const& child,
                                      Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
  childAttrLog<StatusSa, AradPhyStatus, AradPhyLaneStatus>(child, out, &StatusSa::laneStatusNboAttrLogAdapterIs);
}

void StatusSa::zokInstantiateSerialize() {
  // The base goes first, then the lanes. The result of the lane pass is not used here.
  BaseSa::zokInstantiateSerialize();
  zokHandleLaneStatusSerializeColl();
}

void StatusSa::onLane() {
  // The lane number is one byte, and the receive row for 388 reads it back as one byte; the two
  // widths must match.
  detail::writeAttribute<unsigned char>(
      *this, 388, detail::hStatusLane, [](AradPhyStatus const& e) { return e.lane(); },
      [](StatusFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsLaneDirtyIs(on); });
}

void StatusSa::onAradPhyDetailsValid() {
  detail::writeAttribute<bool>(
      *this, 389, detail::hStatusAradPhyDetailsValid, [](AradPhyStatus const& e) { return e.aradPhyDetailsValid(); },
      [](StatusFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsAradPhyDetailsValidDirtyIs(on); });
}

void StatusSa::onDebugStateSnapshotTimestamp() {
  // Goes out as a double; the receive row for 390 reads it through SecondsRead.
  detail::writeAttribute<double>(
      *this, 390, detail::hStatusDebugStateSnapshotTimestamp,
      [](AradPhyStatus const& e) { return e.debugStateSnapshotTimestamp(); },
      [](StatusFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsDebugStateSnapshotTimestampDirtyIs(on); });
}

void StatusSa::onAutonegEnabled() {
  detail::writeAttribute<bool>(
      *this, 391, detail::hStatusAutonegEnabled, [](AradPhyStatus const& e) { return e.autonegEnabled(); },
      [](StatusFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsAutonegEnabledDirtyIs(on); });
}

// Sends the whole lane collection. Each element goes through the same sender as a single change,
// and zokResend_ is what that sender and this pass have in common.
bool StatusSa::zokHandleLaneStatusSerializeColl() {
  return detail::resendCollection<detail::LaneStatusCollection>(
      *this, zokResend_,
      [this](unsigned char lane, Zok::Ptr<AradPhyLaneStatus> const& e) { zokHandleLaneStatusSerializeSing(lane, e); });
}

std::array<detail::WalkStep<StatusSa>, 6> const& StatusSa::zokWalkSteps() {
  // In id order, 386 to 391, with the lanes second. The lane step is a collection step because its
  // serializer returns a bool, where the scalar writers return nothing.
  static std::array<detail::WalkStep<StatusSa>, 6> const steps = {
      detail::scalarStep(&StatusSa::onPllRange),
      detail::collectionStep(&StatusSa::zokHandleLaneStatusSerializeColl),
      detail::scalarStep(&StatusSa::onLane),
      detail::scalarStep(&StatusSa::onAradPhyDetailsValid),
      detail::scalarStep(&StatusSa::onDebugStateSnapshotTimestamp),
      detail::scalarStep(&StatusSa::onAutonegEnabled)};
  return steps;
}

// The inherited attributes (and isNondestructing) are the base's, which
// ignores the ids it has no writer for.
void StatusSa::doNotification(Zok::AttributeId id, void* key) {
  // The own ids are matched before the base is tried, which matters for -387: it is below 386 and
  // would otherwise go to the base.
  switch (id) {
    case 386: onPllRange(); return;
    case 387:
    case -387:
      // The key arrives untyped and is read as one unsigned byte, the collection's key type. A
      // null key names no lane and is ignored.
      if (key) onLaneStatus(*static_cast<unsigned char const*>(key));
      return;
    case 388: onLane(); return;
    case 389: onAradPhyDetailsValid(); return;
    case 390: onDebugStateSnapshotTimestamp(); return;
    case 391: onAutonegEnabled(); return;
    default:
      // Ids below 386, negative ones included, go to the base: 6 and -329 both do. An unlisted id
      // above 391, such as 400, is dropped.
      if (id < 386) BaseSa::doNotification(id, key);
      return;
  }
}

// The lanes' own adapters go with it.
void StatusSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
  // The adapter itself moves first; only then is the lanes' resend state told of the move.
  StateAdapterFrame::doRemountSelf(out);
  detail::elementAdaptersRemounted(zokResend_);
}

void StatusSa::doSerializeOrphan() {
  // The record names the concrete type first, then its base type.
  detail::writeRestartableCreationRecord(
      *this, std::array<char const*, 2>{"Corvane::AradPhyStatus", "Hardware::Phy::PhyStatus"},
      [](Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyStatus const& entity) {
        detail::writeConstructorArgs(out, entity);
      });
}

// Name, clause, then two references; a reader must take them in this order. The clause is an enum
// and goes out as an int, and the related entities go out as references rather than by content.
void detail::writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyStatus const& e) {
  out << e.fwkName();
  out << static_cast<int>(e.mdioClause());
  out << entityRef(out, e.phyConfig());
  out << entityRef(out, e.ethIntfStatus());
}

namespace {

typedef detail::Rows<StatusSa> Rows;
typedef Hardware::Phy::PhyStatus Base;
typedef StatusSa::BaseSa BaseSa;
typedef StatusSa::ZokNboAttrLogSaAdapter_ Fwd;

// A new lane: its key, then its entity id. A lane that exists is kept.
struct LaneInsertArgs {
  // The key is the whole argument list, so the raw and final forms are the same byte and make has
  // nothing to resolve.
  typedef unsigned char Raw;
  typedef unsigned char Value;
  static Raw read(detail::ReceiveCall& c) { return c.src.nextU8(); }
  static unsigned char key(Raw lane) { return lane; }
  static Value make(detail::ReceiveCall&, Raw lane) { return lane; }
  // Creating a lane needs only its number; the readings arrive later as updates to the lane
  // itself.
  static void create(AradPhyStatus& status, Value lane) { status.laneStatusIs(lane); }
};

// Bound to id 387. The writer is passed along so that the helper can send the lane's state back.
void laneInsert(StatusSa& sa, detail::ReceiveCall& c) {
  detail::receiveInsert<detail::LaneStatusCollection, LaneInsertArgs>(sa, c, &StatusSa::onLaneStatus);
}

// Bound to -387. Only the key byte is read, with the same width as in the insert.
void laneDelete(StatusSa& sa, detail::ReceiveCall& c) {
  detail::receiveDelete<detail::LaneStatusCollection, detail::U8Read>(sa, c, &StatusSa::onLaneStatus);
}

// In line in its one caller: every received message asks for it.
__attribute__((always_inline)) inline detail::ReceiveTable<StatusSa> const& receiveTable() {
  using PhyState = Base::PhyState;
  // Built on first use and shared by all adapters of this type. Inherited rows pair the base's
  // mutators with the base's writers, and own rows pair this type's. Each debug state gets two
  // rows, one to set it and one under the negated id to delete it, just as 387 and -387 do for
  // lanes. A received 388, for example, is read as a byte, applied through laneIs, and has onLane
  // as its writer.
  static detail::ReceiveTable<StatusSa> const table(
      {291, 329, 387},
      {
          Rows::boolean<bool, &Base::isNondestructingIs, &BaseSa::onIsNondestructing, nullptr>(6),
#define CORVANE_X(id, name, Cap, kind, Type) \
  CORVANE_INHERITED_ROW(StatusSa, Base, BaseSa, Fwd, id, name, Cap, kind, Type)
          SIBLINGS_PHY_STATUS_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
#define CORVANE_X(id, name, Cap, Type)                                                                    \
  {id, &Rows::child<detail::NameRead, &Base::name##Is, &Base::name, &Base::name##Del, &BaseSa::on##Cap>}, \
      {-(id), &Rows::childDel<&Base::name##Del, &BaseSa::on##Cap>},
              SIBLINGS_PHY_STATUS_DEBUG_STATES(CORVANE_X)
#undef CORVANE_X
                  {386, &Rows::scalar<detail::IntRead, &AradPhyStatus::pllRangeIs, &StatusSa::onPllRange>},
          {387, &laneInsert},
          {-387, &laneDelete},
          {388, &Rows::scalar<detail::U8Read, &AradPhyStatus::laneIs, &StatusSa::onLane>},
          {389,
           &Rows::scalar<detail::BoolRead, &AradPhyStatus::aradPhyDetailsValidIs, &StatusSa::onAradPhyDetailsValid>},
          {390, &Rows::scalar<detail::SecondsRead, &AradPhyStatus::debugStateSnapshotTimestampIs,
                              &StatusSa::onDebugStateSnapshotTimestamp>},
          {391, &Rows::scalar<detail::BoolRead, &AradPhyStatus::autonegEnabledIs, &StatusSa::onAutonegEnabled>},
      });
  return table;
}

}  // namespace

void StatusSa::handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options,
                                         unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) {
  // The table is chosen by this adapter's type, so inherited ids are also resolved here rather
  // than by a call up to the base handler.
  detail::receive(*this, receiveTable(), id, options, size, in);
}

StatusSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
