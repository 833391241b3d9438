#include "attrlog/AradPhyLaneStatusSa.h"

namespace Corvane {

typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyLaneStatus, notifieeIterator)

namespace {

typedef LaneSa::FlowOut LaneFlowOut;
typedef void (*LaneMark)(LaneFlowOut&, bool);

// isNondestructing, then the readings, in bit order.
constexpr std::array<Zok::AttributeId, 25> laneOwnIds = {
    6,
#define CORVANE_X(id, name, Name, Type, handle) id,
    CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};

template <class T>
void writeReading(LaneSa& sa, Zok::AttributeId id, detail::AttrHandle handle, T (AradPhyLaneStatus::*get)() const,
                  LaneMark mark) {
  detail::writeAttribute<T>(
      sa, id, handle, [get](AradPhyLaneStatus const& e) { return (e.*get)(); }, mark);
}

// A string goes out in pieces, through its own serializer.
void writeReading(LaneSa& sa, Zok::AttributeId, detail::AttrHandle, Zok::String8 (AradPhyLaneStatus::*)() const,
                  LaneMark) {
  sa.zokHandleVgaBiasReducedSerialize();
}

}  // namespace

LaneSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyLaneStatus> const& entity, unsigned n,
                        Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, n, out, context) {
  zokConstruct(entity);
}

LaneSa::~ZokNboAttrLogSa() {}

void LaneSa::onIsNondestructing() {
  detail::writeAttribute<bool>(
      *this, 6, detail::hLaneIsNondestructing, [](AradPhyLaneStatus const& e) { return e.isNondestructing(); },
      [](LaneFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });
}

#define CORVANE_X(id, name, Name, Type, handle)                                                          \
  void LaneSa::on##Name() {                                                                             \
    writeReading(*this, id, detail::handle, &AradPhyLaneStatus::name,                                   \
                 [](LaneFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIs##Name##DirtyIs(on); });      \
  }
CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X

// Sending the string in pieces is not built yet: nothing goes out.
void LaneSa::zokHandleVgaBiasReducedSerialize() {}

void LaneSa::doNotification(Zok::AttributeId id, void*) {
  switch (id) {
    case 6:
      onIsNondestructing();
      return;
#define CORVANE_X(id, name, Name, Type, handle) \
  case id:                                      \
    on##Name();                                 \
    return;
      CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
    default:
      return;
  }
}

void LaneSa::doSerializeOrphan() {
  AradPhyLaneStatus* entity = zokRawNotifier();
  detail::writeCreationRecord(*this, std::array<char const*, 1>{"Corvane::AradPhyLaneStatus"},
                              [entity](Zok::Ptr<Zok::NboAttrLog::Out> const& out) { out << entity->lane(); });
}

LaneFlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                     Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start)
    : Zok::NboAttrLog::FlowOut(out, Zok::Ptr<Zok::StreamAdapter>(adapter), connectDesc, flag, start), dirty_(0) {
  dirty_.valueIs(detail::dirtyFrom(start, laneOwnIds));
}

Zok::Ptr<LaneFlowOut> LaneFlowOut::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                             Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                             Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start) {
  return detail::newFlowOut<LaneFlowOut>(out, adapter, connectDesc, flag, start);
}

LaneFlowOut::~FlowOut() {}

bool LaneFlowOut::hasDirtyAttributes() const {
  return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.value() != 0;
}

LaneSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
