// The attribute-log state adapter of AradPhyLaneStatus, its flow-out and its
// forwarding notifiee.
#pragma once

#include "attrlog/CollectionLog.h"
#include "attrlog/ReceiveFrame.h"
#include "attrlog/StateAdapterFrame.h"
#include "model/AradPhyLaneStatus.h"

namespace Corvane {

// The log adapter for one AradPhyLaneStatus, built straight on the plain entity adapter. It writes
// isNondestructing and the list of readings; one macro list generates the writers, dirty bits, ids
// and forwards, so they cannot drift apart.
class AradPhyLaneStatus::ZokNboAttrLogSa
    : public detail::StateAdapterFrame<AradPhyLaneStatus, AradPhyLaneStatus::ZokNboAttrLogSa,
                                       Zok::Entity::ZokNboAttrLogSa> {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  static constexpr Zok::AttributeId zokCollectionId = 0;
  typedef void ZokCollectionKey;
  // The one reading sent in pieces. Its writer goes through zokHandleVgaBiasReducedSerialize, and
  // its transactions need the extra handling below.
  static constexpr Zok::AttributeId zokStringId = 262;
  // 25 steps: isNondestructing and 24 readings. A reading added to the list changes this count,
  // and the one in zokOwnIds.
  static std::array<detail::WalkStep<ZokNboAttrLogSa>, 25> const& zokWalkSteps();

  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyLaneStatus> const& entity, unsigned n,
                  Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context);
  ~ZokNboAttrLogSa() override;

  void doSerializeOrphan() override;
  void doNotification(Zok::AttributeId id, void* key) override;
  // Overridden because a string may arrive over several messages; the end of its transaction must
  // drop the partly received state.
  void handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type, unsigned n) override;
  void handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options, unsigned size,
                                 Zok::Ptr<Zok::NboAttrLog::In> const& in) override;

  // Writers, in attribute-id order.
  virtual void onIsNondestructing();
#define CORVANE_X(id, name, Name, Type, handle) virtual void on##Name();
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  // The string in pieces: true once it has gone out whole (or there is no
  // output), false when skipped, deferred or paused.
  virtual bool zokHandleVgaBiasReducedSerialize();
};

namespace detail {
// Only the lane number is written, as it is the one constructor argument; the readings follow as
// attributes.
void writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyLaneStatus const& e);

class LaneStatusDirtyBitSet0 : public DirtyBitWord {
 public:
  explicit LaneStatusDirtyBitSet0(unsigned v = 0) : DirtyBitWord(v) {}
  // Bit 0 is taken by id 6, which lies outside the run of readings. A reading's bit is its id less
  // 258, so 262 gets bit 4. An id of 258 would collide with bit 0, which is free of conflict only
  // because the lane itself has no bit.
  CORVANE_DIRTY_BIT(IsNondestructing, 0)
#define CORVANE_X(id, name, Name, Type, handle) CORVANE_DIRTY_BIT(Name, id - 258)
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};
}  // namespace detail

// Holds what is still owed to the peer for one lane: the dirty word here, and through its base the
// position of a string that was paused.
class AradPhyLaneStatus::ZokNboAttrLogSa::FlowOut
    : public detail::FlowOutFrame<AradPhyLaneStatus::ZokNboAttrLogSa::FlowOut, Zok::NboAttrLog::FlowOut,
                                  detail::LaneStatusDirtyBitSet0> {
 public:
  typedef detail::LaneStatusDirtyBitSet0 ZokDirtyBitSet0;
  // isNondestructing, then the readings.
  static constexpr std::array<Zok::AttributeId, 25> zokOwnIds = {6,
#define CORVANE_X(id, name, Name, Type, handle) id,
                                                                 CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  };

  using FlowOutFrame::FlowOutFrame;
  ZokDirtyBitSet0& zokDirtyBitSet0() { return dirty_; }
  ZokDirtyBitSet0 const& zokDirtyBitSet0() const { return dirty_; }
};

// Passes each change of the lane to the adapter's writer of the same name. The string's receive
// row also re-sends through this class.
class AradPhyLaneStatus::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_
    : public detail::ForwarderFrame<AradPhyLaneStatus, AradPhyLaneStatus::ZokNboAttrLogSa,
                                    AradPhyLaneStatus::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {
 public:
  using ForwarderFrame::ForwarderFrame;
  ~ZokNboAttrLogSaAdapter_() override;

  CORVANE_FORWARD(ZokNboAttrLogSa, onIsNondestructing)
#define CORVANE_X(id, name, Name, Type, handle) CORVANE_FORWARD(ZokNboAttrLogSa, on##Name)
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};

}  // namespace Corvane
