// The attribute writers: every path of one writer, then every writer once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AttrLogFixture.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
using testing_support::checkWriters;
using testing_support::Message;
using testing_support::WriterCase;
typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;

enum class Bit { noFlowOut, clear, set };
enum class Raises { nothing, readOnly, internal };

struct WriterPath {
  char const* name;
  std::function<void(LaneSa&, AttrLogEnd&)> setUp;
  unsigned messages;
  Bit bit;  // txMain's dirty bit afterwards
  bool flowOutRequested;
  Raises raises;
  bool activeAfter;
};

// Gives the adapter a flow-out whose walk is at `at` (0: not started), with
// txMain's bit as `dirty`.
void giveFlowOut(LaneSa& sa, AttrLogEnd& end, Zok::AttributeId at, bool dirty) {
  end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(&sa), Zok::ConnectDesc(), false, 2147483647);
  sa.flowOut()->attrIdIs(at);
  sa.flowOut()->zokDirtyBitSet0().zokIsTxMainDirtyIs(dirty);
}

void shortBuffer(AttrLogEnd& end) { end.out()->capacityIs(1000); }

TEST(AttrLogWriter, EveryPathOfOneWriter) {
  std::vector<WriterPath> const paths = {
      {"immediate, room, nothing forced", [](LaneSa&, AttrLogEnd&) {}, 1, Bit::noFlowOut, false, Raises::nothing,
       false},
      {"resynchronising keeps even a set active flag",
       [](LaneSa& sa, AttrLogEnd&) {
         sa.isResynchronizingIs(true);
         sa.isActiveIs(true);
       },
       0, Bit::noFlowOut, false, Raises::nothing, true},
      {"active: nothing sent, active ends", [](LaneSa& sa, AttrLogEnd&) { sa.isActiveIs(true); }, 0, Bit::noFlowOut,
       false, Raises::nothing, false},
      {"applying a received value of this attribute", [](LaneSa& sa, AttrLogEnd&) { sa.zokFlowInAttrIs(260); }, 0,
       Bit::noFlowOut, false, Raises::nothing, false},
      {"applying a received value of another attribute", [](LaneSa& sa, AttrLogEnd&) { sa.zokFlowInAttrIs(259); }, 1,
       Bit::noFlowOut, false, Raises::nothing, false},
      {"disabled", [](LaneSa& sa, AttrLogEnd&) { sa.isDisabledIs(true); }, 0, Bit::noFlowOut, false, Raises::nothing,
       false},
      {"non-serializing", [](LaneSa& sa, AttrLogEnd&) { sa.isNonSerializingIs(true); }, 0, Bit::noFlowOut, false,
       Raises::nothing, false},
      {"read-only, not convertible", [](LaneSa& sa, AttrLogEnd&) { sa.isReadOnlyIs(true); }, 0, Bit::noFlowOut, false,
       Raises::readOnly, false},
      {"read-only, convertible",
       [](LaneSa& sa, AttrLogEnd&) {
         sa.isReadOnlyIs(true);
         sa.convertibleToWritableIs(true);
       },
       1, Bit::noFlowOut, false, Raises::nothing, false},
      {"read-only report that returns",
       [](LaneSa& sa, AttrLogEnd&) {
         sa.isReadOnlyIs(true);
         sa.readOnlyRaisesIs(false);
       },
       1, Bit::noFlowOut, false, Raises::nothing, false},
      {"buffer short: deferred to a new flow-out", [](LaneSa&, AttrLogEnd& end) { shortBuffer(end); }, 0, Bit::set,
       true, Raises::nothing, false},
      {"scheduled log forced", [](LaneSa& sa, AttrLogEnd&) { sa.forceScheduledAttrLogIs(true); }, 0, Bit::set, true,
       Raises::nothing, false},
      {"inside a scheduled flow-out a short buffer still takes it",
       [](LaneSa& sa, AttrLogEnd& end) {
         shortBuffer(end);
         sa.isHandlingScheduledFlowOutIs(true);
       },
       1, Bit::noFlowOut, false, Raises::nothing, false},
      {"not immediate, prepared: bit cleared and sent",
       [](LaneSa& sa, AttrLogEnd& end) {
         sa.allowsImmediateTransmissionIs(false);
         giveFlowOut(sa, end, 300, true);
       },
       1, Bit::clear, false, Raises::nothing, false},
      {"not immediate, not prepared: bit set, nothing sent",
       [](LaneSa& sa, AttrLogEnd& end) {
         sa.allowsImmediateTransmissionIs(false);
         giveFlowOut(sa, end, 0, false);
       },
       0, Bit::set, false, Raises::nothing, false},
      {"not immediate, short buffer: not prepared",
       [](LaneSa& sa, AttrLogEnd& end) {
         sa.allowsImmediateTransmissionIs(false);
         giveFlowOut(sa, end, 300, false);
         shortBuffer(end);
       },
       0, Bit::set, false, Raises::nothing, false},
      {"not immediate without a flow-out: one is requested",
       [](LaneSa& sa, AttrLogEnd&) { sa.allowsImmediateTransmissionIs(false); }, 0, Bit::set, true, Raises::nothing,
       false},
      {"no flow-out can be had: the change is not lost silently",
       [](LaneSa&, AttrLogEnd& end) {
         shortBuffer(end);
         end.demux()->acceptsFlowOutsIs(false);
       },
       0, Bit::noFlowOut, true, Raises::internal, false},
  };
  for (WriterPath const& p : paths) {
    SCOPED_TRACE(p.name);
    AttrLogEnd end;
    Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
    Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
    lane->txMainIs(-42);
    end.sentDel();
    p.setUp(*sa, end);
    unsigned const requestsBefore = end.demux()->flowOutRequests();

    switch (p.raises) {
      case Raises::nothing: EXPECT_NO_THROW(sa->onTxMain()); break;
      case Raises::readOnly: EXPECT_THROW(sa->onTxMain(), Zok::ReadOnlyException); break;
      case Raises::internal: EXPECT_THROW(sa->onTxMain(), Zok::InternalException); break;
    }

    std::vector<Message> const sent = end.sent();
    ASSERT_EQ(p.messages, sent.size());
    if (p.messages) {
      EXPECT_EQ(sa->entityId(), sent[0].entityId);
      EXPECT_EQ(260, sent[0].attrId);
      EXPECT_EQ(-42, sent[0].valueIn()->nextint());
    }
    auto fo = sa->flowOut();
    if (p.bit == Bit::noFlowOut) {
      EXPECT_FALSE(fo);
    } else {
      ASSERT_TRUE(fo);
      EXPECT_EQ(p.bit == Bit::set, fo->zokDirtyBitSet0().zokIsTxMainDirty());
    }
    EXPECT_EQ(p.flowOutRequested, end.demux()->flowOutRequests() > requestsBefore);
    if (p.flowOutRequested && fo) {
      EXPECT_EQ(2147483647, end.demux()->lastFlowOutStart());
      EXPECT_EQ(260, fo->attrId());
      // The request's start marks nothing but the writer's own bit.
      EXPECT_EQ(1u << 2, fo->zokDirtyBitSet0().value());
    }
    EXPECT_EQ(p.activeAfter, sa->isActive());
  }
}

TEST(AttrLogWriter, AFailingWriterIsReportedAndTheMutatorReturns) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  end.demux()->acceptsFlowOutsIs(false);
  sa->forceScheduledAttrLogIs(true);
  lane->txMainIs(5);
  EXPECT_EQ(5, lane->txMain());
  EXPECT_EQ(std::vector<Zok::AttributeId>{260}, sa->notificationExceptions());
  EXPECT_TRUE(end.sent().empty());
}

TEST(AttrLogWriter, ADeferredChangeGoesOutWithTheValueHeldWhenItIsWritten) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  sa->forceScheduledAttrLogIs(true);
  lane->txMainIs(1);
  lane->txMainIs(2);
  EXPECT_TRUE(end.sent().empty());
  sa->forceScheduledAttrLogIs(false);
  EXPECT_EQ(1u, end.demux()->runFlowOuts());
  EXPECT_EQ(2, testing_support::onlyMessage(end.sent()).valueIn()->nextint());
  EXPECT_FALSE(sa->flowOut());
}

template <class E>
WriterCase nondestructing(E const& entity) {
  return {"isNondestructing",
          [entity] { entity->isNondestructingIs(true); },
          6,
          false,
          1,
          [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }};
}

typedef std::vector<WriterCase> Cases;

void addReading(Cases& cases, Zok::Ptr<AradPhyLaneStatus> const& lane, char const* name, Zok::AttributeId id,
                void (AradPhyLaneStatus::*set)(int)) {
  int const v = -1000 + id;
  cases.push_back({name, [=] { (lane.ptr()->*set)(v); }, id, true, 0,
                   [v](Message const& m) { EXPECT_EQ(v, m.valueIn()->nextint()); }});
}
void addReading(Cases& cases, Zok::Ptr<AradPhyLaneStatus> const& lane, char const* name, Zok::AttributeId id,
                void (AradPhyLaneStatus::*set)(bool)) {
  cases.push_back({name, [=] { (lane.ptr()->*set)(true); }, id, false, 1,
                   [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }});
}
void addReading(Cases& cases, Zok::Ptr<AradPhyLaneStatus> const& lane, char const* name, Zok::AttributeId id,
                void (AradPhyLaneStatus::*set)(unsigned short)) {
  cases.push_back({name, [=] { (lane.ptr()->*set)(65535); }, id, false, 2,
                   [](Message const& m) { EXPECT_EQ(65535, m.valueIn()->nextU16()); }});
}
// The string goes out in pieces, through its own serializer.
void addReading(Cases&, Zok::Ptr<AradPhyLaneStatus> const&, char const*, Zok::AttributeId,
                void (AradPhyLaneStatus::*)(Zok::String8)) {}

TEST(AttrLogWriter, EveryWriterOfTheLaneStatusOnce) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  Cases cases = {nondestructing(lane)};
#define CORVANE_X(id, name, Name, Type, handle) addReading(cases, lane, #name, id, &AradPhyLaneStatus::name##Is);
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  EXPECT_EQ(24u, cases.size());
  checkWriters<AradPhyLaneStatus::ZokNboAttrLogSa>(lane, cases);
}

TEST(AttrLogWriter, TheDirectoriesSendIsNondestructing) {
  auto configDir = AradPhyConfigDir::AradPhyConfigDirIs("c");
  checkWriters<AradPhyConfigDir::ZokNboAttrLogSa>(configDir, {nondestructing(configDir)});
  auto configPtrDir = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("cp");
  checkWriters<AradPhyConfigPtrDir::ZokNboAttrLogSa>(configPtrDir, {nondestructing(configPtrDir)});
  auto statusDir = AradPhyStatusDir::AradPhyStatusDirIs("s");
  checkWriters<AradPhyStatusDir::ZokNboAttrLogSa>(statusDir, {nondestructing(statusDir)});
  auto statusPtrDir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("sp");
  checkWriters<AradPhyStatusPtrDir::ZokNboAttrLogSa>(statusPtrDir, {nondestructing(statusPtrDir)});
}

}  // namespace
