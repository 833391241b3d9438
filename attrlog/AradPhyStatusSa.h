// The attribute-log state adapter of AradPhyStatus, its flow-out and its
// forwarding notifiee. The base type's adapter owns the writers and dirty
// bits of the inherited attributes.
#pragma once

#include "attrlog/ReceiveFrame.h"
#include "attrlog/StateAdapterFrame.h"
#include "model/AradPhyStatus.h"
#include "siblings/PhyStatusSa.h"

namespace Corvane {

class AradPhyStatus::ZokNboAttrLogSa
    : public detail::StateAdapterFrame<AradPhyStatus, AradPhyStatus::ZokNboAttrLogSa,
                                       Hardware::Phy::PhyStatus::ZokNboAttrLogSa> {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  typedef Hardware::Phy::PhyStatus::ZokNboAttrLogSa BaseSa;
  static constexpr Zok::AttributeId zokCollectionId = 387;
  typedef unsigned char ZokCollectionKey;
  static constexpr Zok::AttributeId zokStringId = 0;
  static std::array<detail::WalkStep<ZokNboAttrLogSa>, 6> const& zokWalkSteps();

  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyStatus> const& entity, unsigned n,
                  Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context);
  ~ZokNboAttrLogSa() override;

  void doSerializeOrphan() override;
  void doNotification(Zok::AttributeId id, void* key) override;
  void handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options,
                                 unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) override;
  void doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) override;

  virtual void onPllRange();
  virtual void onLaneStatus(unsigned char lane);
  virtual void onLane();
  virtual void onAradPhyDetailsValid();
  virtual void onDebugStateSnapshotTimestamp();
  virtual void onAutonegEnabled();

  // The whole lane collection, from the flow-out's bookmark on.
  virtual bool zokHandleLaneStatusSerializeColl();
};

namespace detail {
class StatusDirtyBitSet1 : public DirtyBitWord {
 public:
  explicit StatusDirtyBitSet1(unsigned v = 0) : DirtyBitWord(v) {}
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
  static constexpr std::array<Zok::AttributeId, 6> zokOwnIds = {386, 387, 388, 389, 390, 391};

  using FlowOutFrame::FlowOutFrame;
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
    if (auto* sa = zokRawReactorAdapter()) sa->ZokNboAttrLogSa::onLaneStatus(lane);
  }
  CORVANE_FORWARD(ZokNboAttrLogSa, onLane)
  CORVANE_FORWARD(ZokNboAttrLogSa, onAradPhyDetailsValid)
  CORVANE_FORWARD(ZokNboAttrLogSa, onDebugStateSnapshotTimestamp)
  CORVANE_FORWARD(ZokNboAttrLogSa, onAutonegEnabled)
};

}  // namespace Corvane
