// The attribute-log state adapter of AradPhyStatus, its flow-out and its
// forwarding notifiee. The base type's adapter owns the writers and dirty
// bits of the inherited attributes.
#pragma once

#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/CollectionReceive.h"
#include "attrlog/StateAdapterFrame.h"
#include "model/AradPhyStatus.h"
#include "siblings/PhyStatusSa.h"

namespace Corvane {

// Carries six attributes of a phy status entity, ids 386 to 391, over the attribute log; 387 is
// the lane collection. A notification passes through ZokNboAttrLogSaAdapter_ to the matching
// on-method here, and a change that may not be written yet waits as a dirty bit in the FlowOut
// until the scheduled walk. Ids, bit numbers and the traits in LaneStatusCollection must agree,
// because the shared templates work from them alone. In the other direction PhyStatusInsertArgs
// turns a received insert into a call on the directory.
class AradPhyStatus::ZokNboAttrLogSa : public detail::StateAdapterFrame<AradPhyStatus, AradPhyStatus::ZokNboAttrLogSa,
                                                                        Hardware::Phy::PhyStatus::ZokNboAttrLogSa> {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  typedef Hardware::Phy::PhyStatus::ZokNboAttrLogSa BaseSa;
  // Must equal LaneStatusCollection::id and the second entry of zokOwnIds, since the senders, the
  // markers and the dirty bit all find the collection by this number.
  static constexpr Zok::AttributeId zokCollectionId = 387;
  typedef unsigned char ZokCollectionKey;
  static constexpr Zok::AttributeId zokStringId = 0;
  static std::array<detail::WalkStep<ZokNboAttrLogSa>, 6> const& zokWalkSteps();

  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyStatus> const& entity, unsigned n,
                  Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context);
  ~ZokNboAttrLogSa() override;

  void doSerializeOrphan() override;
  void doNotification(Zok::AttributeId id, void* key) override;
  void handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options, unsigned size,
                                 Zok::Ptr<Zok::NboAttrLog::In> const& in) override;
  void doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) override;
  void handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type, unsigned n) override;
  void zokInstantiateSerialize() override;
  detail::OwnedCollection<unsigned char>& zokCollection() { return zokResend_; }

  virtual void onPllRange();
  virtual void onLaneStatus(unsigned char lane);
  virtual void onLane();
  virtual void onAradPhyDetailsValid();
  virtual void onDebugStateSnapshotTimestamp();
  virtual void onAutonegEnabled();

  // The whole lane collection, from the flow-out's bookmark on.
  virtual bool zokHandleLaneStatusSerializeColl();
  // One lane: its insert (through its adapter), or its delete when absent.
  virtual void zokHandleLaneStatusSerializeSing(unsigned char lane, Zok::Ptr<AradPhyLaneStatus> const& e);

  // The lanes' own adapters on this adapter's output.
  Zok::ValidPtr<AradPhyLaneStatus::ZokNboAttrLogSa> laneStatusNboAttrLogAdapterIs(
      BitSet flags, Zok::Ptr<AradPhyLaneStatus> const& e, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out,
      Zok::PtrInterface* channel);
  Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa const> laneStatusNboAttrLogAdapter(
      Zok::Ptr<AradPhyLaneStatus const> const& e) const;
  Zok::Ptr<AradPhyLaneStatus::ZokNboAttrLogSa> laneStatusNboAttrLogAdapter(Zok::Ptr<AradPhyLaneStatus const> const& e);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> laneStatusNboAttrLogAdapterDel(Zok::Ptr<AradPhyLaneStatus> const& e);

 private:
  // Kept on the adapter, not in a flow-out, so the single-key sender and a paused resend share one
  // record of the lanes sent since the begin marker. It also holds the lanes' adapters, which a
  // remount has to drop.
  detail::OwnedCollection<unsigned char> zokResend_;
};

namespace detail {
void writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyStatus const& e);

// The same, read back from a received insert: every byte first, then the
// values (an mdioClause the enum does not know is counted and kept), then
// the element found or made by the directory.
struct PhyStatusInsertArgs {
  // The clause stays a plain 32-bit number here, so a value outside the enum can be held until
  // make() converts it.
  struct Raw {
    Zok::Name name;
    std::uint32_t mdioClause;
    Zok::Ptr<Hardware::Phy::PhyConfig> phyConfig;
    Zok::Ptr<Interface::EthPhyIntfStatus> ethIntfStatus;
  };
  struct Value {
    Zok::Name name;
    Hardware::Phy::MdioClause mdioClause;
    Zok::Ptr<Hardware::Phy::PhyConfig> phyConfig;
    Zok::Ptr<Interface::EthPhyIntfStatus> ethIntfStatus;
  };
  // The four reads follow the order of the arguments on the wire and each takes its bytes from the
  // same input. Swapping two of them would misread both and can shift whatever follows.
  static Raw read(ReceiveCall& c) {
    Raw r;
    r.name = NameRead::read(c);
    r.mdioClause = SiblingEnumRead<Hardware::Phy::MdioClause>::read(c);
    r.phyConfig = ReferenceRead<Hardware::Phy::PhyConfig>::read(c);
    r.ethIntfStatus = ReferenceRead<Interface::EthPhyIntfStatus>::read(c);
    return r;
  }
  // Needs only the raw name, so the key is available before any value is converted.
  static Zok::Name key(Raw const& r) { return r.name; }
  // Runs after read() has taken all four arguments, so a conversion that raises leaves none of
  // them half read.
  static Value make(ReceiveCall& c, Raw const& r) {
    return Value{r.name, SiblingEnumRead<Hardware::Phy::MdioClause>::make(c, r.mdioClause),
                 ReferenceRead<Hardware::Phy::PhyConfig>::make(c, r.phyConfig),
                 ReferenceRead<Interface::EthPhyIntfStatus>::make(c, r.ethIntfStatus)};
  }
  template <class Dir>
  static void create(Dir& dir, Value const& v) {
    dir.phyStatusIs(v.name, v.mdioClause, v.phyConfig, v.ethIntfStatus);
  }
};

class StatusDirtyBitSet1 : public DirtyBitWord {
 public:
  explicit StatusDirtyBitSet1(unsigned v = 0) : DirtyBitWord(v) {}
  // Gives zokIsPllRangeDirty() and zokIsPllRangeDirtyIs(on) for bit 0. The index must be the
  // attribute's position in zokOwnIds: LaneStatus has bit 1 because 387 is entry 1.
  CORVANE_DIRTY_BIT(PllRange, 0)
  CORVANE_DIRTY_BIT(LaneStatus, 1)
  CORVANE_DIRTY_BIT(Lane, 2)
  CORVANE_DIRTY_BIT(AradPhyDetailsValid, 3)
  CORVANE_DIRTY_BIT(DebugStateSnapshotTimestamp, 4)
  CORVANE_DIRTY_BIT(AutonegEnabled, 5)
};
}  // namespace detail

class AradPhyStatus::ZokNboAttrLogSa::FlowOut
    : public detail::FlowOutFrame<AradPhyStatus::ZokNboAttrLogSa::FlowOut,
                                  Hardware::Phy::PhyStatus::ZokNboAttrLogSa::FlowOut, detail::StatusDirtyBitSet1> {
 public:
  typedef detail::StatusDirtyBitSet1 ZokDirtyBitSet1;
  // The constructor of FlowOutFrame sets bit i when the start id is not above entry i. A start of
  // 0 gives 63, all six bits; 388 gives 60, bits 2 to 5; noStartAttr gives 0, leaving only what a
  // deferred change marks afterwards.
  static constexpr std::array<Zok::AttributeId, 6> zokOwnIds = {386, 387, 388, 389, 390, 391};

  using FlowOutFrame::FlowOutFrame;
  // The same word as zokOwnDirtyBits(); while it is not zero, hasDirtyAttributes() reports work
  // left to send.
  ZokDirtyBitSet1& zokDirtyBitSet1() { return dirty_; }
  ZokDirtyBitSet1 const& zokDirtyBitSet1() const { return dirty_; }
};

class AradPhyStatus::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_
    : public detail::ForwarderFrame<AradPhyStatus, AradPhyStatus::ZokNboAttrLogSa,
                                    AradPhyStatus::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {
 public:
  using ForwarderFrame::ForwarderFrame;
  ~ZokNboAttrLogSaAdapter_() override;

  CORVANE_FORWARD(BaseSa, onIsNondestructing)
#define CORVANE_X(id, name, Cap, kind, Type) CORVANE_FORWARD(BaseSa, on##Cap)
  SIBLINGS_PHY_STATUS_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
#define CORVANE_X(id, name, Cap, Type) CORVANE_FORWARD(BaseSa, on##Cap)
  SIBLINGS_PHY_STATUS_DEBUG_STATES(CORVANE_X)
#undef CORVANE_X
  CORVANE_FORWARD(ZokNboAttrLogSa, onPllRange)
  void onLaneStatus(unsigned char lane) override {
    // The qualified name bypasses virtual dispatch, so an override in a class derived from the
    // adapter is not reached from here. Without a reactor the notification is dropped.
    if (auto* sa = zokRawReactorAdapter()) sa->ZokNboAttrLogSa::onLaneStatus(lane);
  }
  CORVANE_FORWARD(ZokNboAttrLogSa, onLane)
  CORVANE_FORWARD(ZokNboAttrLogSa, onAradPhyDetailsValid)
  CORVANE_FORWARD(ZokNboAttrLogSa, onDebugStateSnapshotTimestamp)
  CORVANE_FORWARD(ZokNboAttrLogSa, onAutonegEnabled)
};

namespace detail {
// The lane collection on the attribute log.
struct LaneStatusCollection {
  typedef AradPhyStatus Owner;
  typedef unsigned char Key;
  typedef AradPhyLaneStatus Element;
  typedef AradPhyLaneStatus::ZokNboAttrLogSa ElementSa;
  // Inserts and transaction markers carry this id, and a delete carries it negated, -387, followed
  // by the lane number.
  static constexpr Zok::AttributeId id = 387;
  static constexpr AttrHandle handle = hStatusLaneStatus;
  // The insert is retried by its sender, adapter operation and all.
  static constexpr bool scopedInsert = false;
  // A null result means the lane is absent: the resend then skips an insert, or sends the delete
  // it still owes.
  static Zok::Ptr<Element> element(Owner const& o, Key k) { return o.laneStatus(k); }
  static auto first(Owner const& o) { return o.laneStatusIteratorConst(); }
  // Used to resume at the bookmarked lane and to find the place again after the collection
  // changed. The lane may be gone by then, so the resend compares keys before it steps on.
  static auto at(Owner const& o, Key k) { return o.laneStatusIteratorConst(k); }
  // Has to change with each insert or removal. The resend keeps its iterator only while this
  // number stays the same, and the sweep repeats its pass until one leaves it unchanged.
  static unsigned version(Owner const& o) { return o.laneStatusVersion(); }
  // Sets or clears bit 1 for the collection as a whole: an empty word becomes 2. Which lanes are
  // still missing is known only from the resend's record.
  static void mark(AradPhyStatus::ZokNboAttrLogSa::FlowOut& fo, bool on) {
    fo.zokDirtyBitSet1().zokIsLaneStatusDirtyIs(on);
  }
  static void del(Owner& o, Key k) { o.laneStatusDel(k); }
  // Writes only the arguments; elementAdapterIs adds the entity id of the lane's adapter after
  // them, inside the same message.
  static void writeArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Element const& e) { writeConstructorArgs(out, e); }
  // Must give the key under which the collection holds the lane. Sent lanes are recorded under
  // this value but looked up by the iterator's key, so a mismatch would make a sent lane look
  // unsent.
  static Key key(Element const& e) { return e.lane(); }
};
}  // namespace detail

}  // namespace Corvane
