#include "attrlog/AradPhyLaneStatusSa.h"

namespace Corvane {

typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyLaneStatus, notifieeIterator)

namespace {

typedef LaneSa::FlowOut LaneFlowOut;
typedef void (*LaneMark)(LaneFlowOut&, bool);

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
bool LaneSa::zokHandleVgaBiasReducedSerialize() { return true; }

namespace {

// The walk visits a reading through its writer, the string through its
// serializer.
template <class T>
detail::WalkStep<LaneSa> readingStep(void (LaneSa::*write)(), T (AradPhyLaneStatus::*)() const) {
  return detail::scalarStep(write);
}
detail::WalkStep<LaneSa> readingStep(void (LaneSa::*)(), Zok::String8 (AradPhyLaneStatus::*)() const) {
  return detail::stringStep(&LaneSa::zokHandleVgaBiasReducedSerialize);
}

}  // namespace

std::array<detail::WalkStep<LaneSa>, 25> const& LaneSa::zokWalkSteps() {
  static std::array<detail::WalkStep<LaneSa>, 25> const steps = {
      detail::scalarStep(&LaneSa::onIsNondestructing),
#define CORVANE_X(id, name, Name, Type, handle) readingStep(&LaneSa::on##Name, &AradPhyLaneStatus::name),
      CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  };
  return steps;
}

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
  detail::writeCreationRecord(*this, std::array<char const*, 1>{"Corvane::AradPhyLaneStatus"},
                              [](Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyLaneStatus const& entity) {
                                detail::writeConstructorArgs(out, entity);
                              });
}

void detail::writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyLaneStatus const& e) {
  out << e.lane();
}

LaneSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
