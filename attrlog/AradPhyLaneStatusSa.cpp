#include "attrlog/AradPhyLaneStatusSa.h"

#include <type_traits>

#include "zok/Text.h"

namespace Corvane {

typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyLaneStatus, notifieeIterator)

namespace {

typedef LaneSa::FlowOut LaneFlowOut;
typedef void (*LaneMark)(LaneFlowOut&, bool);

// The accessor is a template argument, so that each writer reads its value
// with a direct call. A string goes out in pieces, through its own serializer.
template <class T, T (AradPhyLaneStatus::*get)() const>
void writeReading(LaneSa& sa, Zok::AttributeId id, detail::AttrHandle handle, LaneMark mark) {
  if constexpr (std::is_same<T, Zok::String8>::value) {
    sa.zokHandleVgaBiasReducedSerialize();
  } else {
    detail::writeAttribute<T>(
        sa, id, handle, [](AradPhyLaneStatus const& e) { return (e.*get)(); }, mark);
  }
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

#define CORVANE_X(id, name, Name, Type, handle)                                                                      \
  void LaneSa::on##Name() {                                                                                          \
    writeReading<Type, &AradPhyLaneStatus::name>(                                                                    \
        *this, id, detail::handle, [](LaneFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIs##Name##DirtyIs(on); }); \
  }
CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X

// The string in pieces. Outside the scheduled walk one piece at most goes
// out at once, and only into a roomy buffer; the rest waits in the flow-out
// with its position. The walk sends piece after piece while the output
// takes them. A sending under way always goes on where it stopped, with the
// string it started with (the flow-out keeps that string with the position),
// so the peer never gets a piece twice; a value changed meanwhile is marked
// to go out once that string is done.
bool LaneSa::zokHandleVgaBiasReducedSerialize() {
  constexpr Zok::AttributeId id = 262;
  if (isResynchronizing() || (!isActive() && handlingFlowInFor(id))) return false;
  Zok::ClearIsActiveAnchor clearActive(this);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = isOkToSerialize() ? nboAttrLogOut() : Zok::Ptr<Zok::NboAttrLog::Out>();
  if (!out) return true;
  if (isReadOnly() && !convertedToWritable(false)) doThrowReadOnly(detail::attrHandle(detail::hLaneVgaBiasReduced));
  AradPhyLaneStatus* entity = zokRawNotifier();
  if (!entity) return true;
  auto const mark = [](LaneFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsVgaBiasReducedDirtyIs(on); };
  Zok::Ptr<LaneFlowOut> const fo = flowOut();
  bool const inWalk = fo && isHandlingScheduledFlowOut();
  bool const resuming = fo && fo->valueIter();
  Zok::String8 const value = resuming ? Zok::String8() : entity->vgaBiasReduced();
  // A new sending of a string longer than the log carries is refused here,
  // not sent piece after refused piece; nothing of it is left to wait.
  if (value.length() > Zok::NboAttrLog::maxStringBytes) {
    if (fo) mark(*fo, false);
    throw Zok::RangeException(Zok::String8("vgaBiasReduced of ") + entity->fullName() +
                              Zok::format(": a string of %u bytes; at most %u go out",
                                          static_cast<unsigned>(value.length()), Zok::NboAttrLog::maxStringBytes));
  }
  if (fo && !inWalk && !allowsImmediateTransmission()) {
    prepareImmediateTransmission(id, true);
    mark(*fo, true);
    return false;
  }
  // A string the walk owes already goes out there, whole, with the value it
  // then has: that walk may be the resend that brings the element to the
  // peer, and a piece sent before it would reach nothing there.
  if (fo && !inWalk && !resuming && fo->zokDirtyBitSet0().zokIsVgaBiasReducedDirty()) return false;
  Zok::String8::IteratorConst it =
      resuming ? Zok::NboAttrLog::zokFlowOutValueDeq<Zok::String8::IteratorConst>(fo) : value.iter(0);
  bool started = it.key() != 0;
  while (it || !started) {
    if (inWalk) {
      if (!continueFlowOut() || out->writableBytes() < out->minPieceRoom()) {
        Zok::NboAttrLog::zokFlowOutValueEnq(fo, it);
        return false;
      }
    } else if (started || out->writableBytes() < Zok::NboAttrLog::Out::bufferBlockSize()) {
      auto held = detail::deferToNewFlowOut(*this, id, mark);
      held->outstandingKeysIs(1);
      Zok::NboAttrLog::zokFlowOutValueEnq(held, it);
      return false;
    }
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(entityId(), id, true, 0, 0, false));
    out << Zok::Connection::Out::TransactToken(1);
    Zok::Ptr<Zok::Connection::Out>(out) << it;
    out << Zok::Connection::Out::TransactToken(3);
    started = true;
  }
  if (fo && it.string() && *it.string() != entity->vgaBiasReduced()) mark(*fo, true);
  return true;
}

void LaneSa::handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type, unsigned n) {
  detail::transactionFlowIn(*this, aid, type);
  if (aid == 262) {
    // A partly received string ends with its transaction.
    Zok::NboAttrLog::Demuxer* demux = streamDemuxer();
    Zok::Ptr<Zok::NboAttrLog::FlowIn> fi = demux ? demux->flowIn(entityId()) : Zok::Ptr<Zok::NboAttrLog::FlowIn>();
    if (!fi || fi->aid() != 262) return;
    if (type != Zok::StreamAdapter::attrTransactionBegin_) {
      Zok::NboAttrLog::zokFlowInIteratorDel(fi, 262);
      demux->flowInDel(entityId());
    }
  }
  Zok::Entity::ZokNboAttrLogSa::handleAttrTransaction(aid, type, n);
}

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
  static std::array<detail::WalkStep<LaneSa>, 25> const steps = {detail::scalarStep(&LaneSa::onIsNondestructing),
#define CORVANE_X(id, name, Name, Type, handle) readingStep(&LaneSa::on##Name, &AradPhyLaneStatus::name),
                                                                 CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  };
  return steps;
}

void LaneSa::doNotification(Zok::AttributeId id, void*) {
  switch (id) {
    case 6: onIsNondestructing(); return;
#define CORVANE_X(id, name, Name, Type, handle) \
  case id: on##Name(); return;
      CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
    default: return;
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

namespace {

typedef detail::Rows<LaneSa> Rows;
typedef LaneSa::ZokNboAttrLogSaAdapter_ Fwd;

template <class T>
struct ReadingRead;
template <>
struct ReadingRead<int> {
  typedef detail::IntRead type;
};
template <>
struct ReadingRead<bool> {
  typedef detail::BoolRead type;
};
template <>
struct ReadingRead<unsigned short> {
  typedef detail::U16Read type;
};

// A reading's row: applied through its mutator, re-sent by its writer; the
// string in pieces, re-sent through the notifiee.
template <class T, auto Set, auto Write, auto Resend>
detail::ReceiveRow<LaneSa> readingRow(Zok::AttributeId id) {
  if constexpr (std::is_same<T, Zok::String8>::value) return Rows::string<T, Set, Write, Resend>(id);
  else return {id, &Rows::scalar<typename ReadingRead<T>::type, Set, Write>};
}

// The lane (258) is never received as an update; it goes to the base
// handler with every id not listed.
// In line in its one caller: every received message asks for it.
__attribute__((always_inline)) inline detail::ReceiveTable<LaneSa> const& receiveTable() {
  static detail::ReceiveTable<LaneSa> const table(
      {}, {{6, &Rows::scalar<detail::BoolRead, &AradPhyLaneStatus::isNondestructingIs, &LaneSa::onIsNondestructing>},
#define CORVANE_X(id, name, Name, Type, handle) \
  readingRow<Type, &AradPhyLaneStatus::name##Is, &LaneSa::on##Name, &Fwd::on##Name>(id),
           CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
          });
  return table;
}

}  // namespace

void LaneSa::handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options,
                                       unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) {
  detail::receive(*this, receiveTable(), id, options, size, in);
}

LaneSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
