// The scheduled flow-out: what the walk sends, where it stops and resumes,
// and the resume state it frees, driven by the demultiplexer.
#include <gtest/gtest.h>

#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
using testing_support::Message;
typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;
typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;
typedef AradPhyConfig::ZokNboAttrLogSa ConfigSa;

using testing_support::trail;
using testing_support::Trail;

// The PHY config and the interface status are left null; the walk tests here only set attributes
// of the status itself.
Zok::Ptr<AradPhyStatus> newStatus(char const* name = "et1") {
  return AradPhyStatus::AradPhyStatusIs(Zok::Name(name), Hardware::Phy::mdioClause45,
                                        Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
}

Zok::Ptr<AradPhyConfig> newConfig(char const* name = "et1") {
  return AradPhyConfig::AradPhyConfigIs(Zok::Name(name), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
}

// Leaves every change to a scheduled flow-out: the buffer is short.
void shortBuffer(AttrLogEnd& end) { end.out()->capacityIs(1000); }
// Restoring the capacity sends nothing by itself. What was deferred stays in its flow-out until
// runFlowOuts or handleAttrFlowOut walks it.
void roomyBuffer(AttrLogEnd& end) { end.out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity); }

// A flow-out records which attributes are dirty, not their values: the walk reads each value when
// it sends it. Two writes to one attribute therefore become one message that carries the later
// value.
TEST(AttrLogScheduledWalk, ADeferredChangeGoesOutThroughTheDemultiplexerWithItsValueThen) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  shortBuffer(end);
  lane->txMainIs(1);
  lane->analogPLLrawIs(7);
  lane->txMainIs(2);
  EXPECT_TRUE(end.sent().empty());
  // The three changes share the adapter's single flow-out.
  ASSERT_EQ(1u, end.demux()->scheduledFlowOuts());

  roomyBuffer(end);
  // The result counts the flow-outs that finished in this run; one that pauses is not counted and
  // stays scheduled.
  EXPECT_EQ(1u, end.demux()->runFlowOuts());
  std::vector<Message> const sent = end.sent();
  EXPECT_EQ((Trail{"260", "282"}), trail(sent));
  // Each value is read back with the reader for its attribute's type, and 260 carries 2, since the
  // 1 was overwritten before the walk ran.
  EXPECT_EQ(2, sent[0].valueIn()->nextint());
  EXPECT_EQ(7, sent[1].valueIn()->nextU16());
  EXPECT_FALSE(sa->flowOut());
  EXPECT_EQ(0u, end.demux()->scheduledFlowOuts());
}

// Three dirty attributes, 386, 388 and 391, go out over three runs. Each pause leaves the id at
// which the next run has to begin, and the flow-out is dropped only when the walk reaches its end.
TEST(AttrLogScheduledWalk, StopsWhenTheOutputIsFullAndResumesAtTheNextAttribute) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> sa = end.attach<StatusSa>(status);
  shortBuffer(end);
  status->pllRangeIs(3);
  status->laneIs(255);
  status->autonegEnabledIs(true);
  roomyBuffer(end);

  end.out()->messageBudgetIs(1);
  EXPECT_EQ(0u, end.demux()->runFlowOuts());
  EXPECT_EQ((Trail{"386"}), trail(end.sent()));
  // The resume id is the attribute after the one sent, whether or not it is dirty: 387 has no
  // change here, so the next run passes it and sends 388.
  EXPECT_EQ(387, end.demux()->flowOutResume(sa.ptr()));

  end.sentDel();
  end.out()->messageBudgetIs(1);
  EXPECT_EQ(0u, end.demux()->runFlowOuts());
  EXPECT_EQ((Trail{"388"}), trail(end.sent()));
  EXPECT_EQ(389, end.demux()->flowOutResume(sa.ptr()));

  end.sentDel();
  end.out()->messageBudgetIs(-1);
  EXPECT_EQ(1u, end.demux()->runFlowOuts());
  EXPECT_EQ((Trail{"391"}), trail(end.sent()));
  EXPECT_FALSE(sa->flowOut());
}

// The walk only moves forward, so a bit set again behind its position needs another pass from the
// start. The flow-out has to stay scheduled until that pass is done.
TEST(AttrLogScheduledWalk, AChangeBehindAPausedWalkIsNotLost) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> sa = end.attach<StatusSa>(status);
  shortBuffer(end);
  status->pllRangeIs(3);
  status->autonegEnabledIs(true);
  roomyBuffer(end);
  end.out()->messageBudgetIs(1);
  end.demux()->runFlowOuts();
  EXPECT_EQ(387, end.demux()->flowOutResume(sa.ptr()));

  // Deferred into the flow-out the walk has already passed.
  shortBuffer(end);
  status->pllRangeIs(4);
  roomyBuffer(end);
  // The resumed walk starts at 387, sends 391 and ends; the next pass starts over and finds 386
  // dirty again. Hence the order 391, 386, and a loop rather than a single run.
  end.out()->messageBudgetIs(-1);
  end.sentDel();
  while (end.demux()->scheduledFlowOuts()) end.demux()->runFlowOuts();
  std::vector<Message> const sent = end.sent();
  EXPECT_EQ((Trail{"391", "386"}), trail(sent));
  EXPECT_EQ(4, sent[1].valueIn()->nextint());
}

TEST(AttrLogScheduledWalk, PendingAbortsAreFlushedFirstOnEveryCall) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  auto sa = end.attach<AradPhyConfigDir::ZokNboAttrLogSa>(dir);
  shortBuffer(end);
  // The deferred change is what gives the adapter a flow-out; without it there would be nothing to
  // hang the aborts on.
  dir->isNondestructingIs(true);
  roomyBuffer(end);
  auto fo = sa->flowOut();
  ASSERT_TRUE(fo);
  fo->pendingAbortIs(258);
  fo->pendingAbortIs(387);
  end.out()->messageBudgetIs(0);
  // With a budget of zero the walk stops at 6, its first attribute, yet both aborts have gone out:
  // they do not depend on the budget.
  EXPECT_EQ(6, sa->handleAttrFlowOut(0));
  EXPECT_EQ((Trail{"abort 258", "abort 387"}), trail(end.sent()));
  EXPECT_EQ(0u, fo->pendingAborts());

  // Also when resuming, and past the last own attribute.
  end.sentDel();
  fo->pendingAbortIs(258);
  end.out()->messageBudgetIs(-1);
  // A resume id of 400 lies past every attribute of the directory, so the change to
  // isNondestructing is not sent. The result 0 means that the walk is complete.
  EXPECT_EQ(0, sa->handleAttrFlowOut(400));
  EXPECT_EQ((Trail{"abort 258"}), trail(end.sent()));
  EXPECT_EQ(0u, fo->pendingAborts());
  dir->isNondestructingIs(false);
}

TEST(AttrLogScheduledWalk, TheBaseWalkComesFirstAndAPauseThereIsReturned) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> sa = end.attach<StatusSa>(status);
  shortBuffer(end);
  status->phyRevIs(5);      // 267
  status->resetCountIs(6);  // 272
  status->pllRangeIs(3);    // 386
  roomyBuffer(end);

  end.out()->messageBudgetIs(1);
  // Called directly, the walk returns its resume id instead of leaving it with the demultiplexer.
  // 272 is still unsent, so passing it back sends 272 first and then goes on to 386.
  EXPECT_EQ(272, sa->handleAttrFlowOut(0));
  EXPECT_EQ((Trail{"267"}), trail(end.sent()));
  end.sentDel();
  end.out()->messageBudgetIs(-1);
  EXPECT_EQ(0, sa->handleAttrFlowOut(272));
  EXPECT_EQ((Trail{"272", "386"}), trail(end.sent()));
}

TEST(AttrLogScheduledWalk, AResumeIdSkipsWhatComesBeforeIt) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfig> config = newConfig();
  Zok::Ptr<ConfigSa> sa = end.attach<ConfigSa>(config);
  shortBuffer(end);
  config->managedPhyIs(bcm84848);
  config->txAlwaysEnabledAt10gIs(true);
  roomyBuffer(end);
  // 387 is visited without asking the output first.
  end.out()->messageBudgetIs(0);
  EXPECT_EQ(0, sa->handleAttrFlowOut(387));
  EXPECT_EQ((Trail{"387"}), trail(end.sent()));
  // The walk started behind managedPhy, so its bit must stay set; clearing it unsent would lose
  // the change.
  EXPECT_TRUE(sa->flowOut()->zokDirtyBitSet1().zokIsManagedPhyDirty());
  // Nothing is left to visit from 400, so the walk reports completion even with no budget and a
  // bit still dirty.
  EXPECT_EQ(0, sa->handleAttrFlowOut(400));

  // The lane status: resume 6 skips the framework's walk, 5 runs it.
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa> laneSa = end.attach<LaneSa>(lane);
  end.out()->messageBudgetIs(-1);
  laneSa->frameworkCallsDel();
  EXPECT_EQ(0, laneSa->handleAttrFlowOut(6));
  EXPECT_TRUE(laneSa->frameworkCalls().empty());
  EXPECT_EQ(0, laneSa->handleAttrFlowOut(5));
  EXPECT_EQ((std::vector<std::string>{"handleAttrFlowOut 5"}), laneSa->frameworkCalls());
}

TEST(AttrLogScheduledWalk, WithNothingDirtyEveryAttributeIsVisitedAndNothingSent) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  // The last argument is the id from which state is owed. The largest 32-bit int is above every
  // attribute id, so this flow-out starts with nothing to send, while 0 would owe everything.
  end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(sa), Zok::ConnectDesc(), false, 2147483647);
  EXPECT_EQ(0, sa->handleAttrFlowOut(0));
  EXPECT_TRUE(end.sent().empty());
  // The flow-out's current attribute is left at the last one visited, which shows that the walk
  // went to the end and did not return early.
  EXPECT_EQ(282, sa->flowOut()->attrId());
  EXPECT_FALSE(sa->isHandlingScheduledFlowOut());
}

TEST(AttrLogScheduledWalk, AFlowOutFromTheStartSendsTheWholeStateInIdOrder) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  lane->txPreCursorIs(-3);
  // The buffer is roomy, so the change went out at once; it is dropped here so that only the
  // walk's messages are compared.
  end.sentDel();
  end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(sa), Zok::ConnectDesc(), false, 0);
  EXPECT_EQ(1u, end.demux()->runFlowOuts());
  std::vector<Message> const sent = end.sent();
  Trail expected = {"6"};
  // The ids 259 to 282 are 24 messages, 25 with the leading 6. This puts txPreCursor, 259, at
  // index 1.
  for (int id = 259; id <= 282; ++id) expected.push_back(std::to_string(id));
  EXPECT_EQ(expected, trail(sent));
  EXPECT_EQ(-3, sent[1].valueIn()->nextint());
}

TEST(AttrLogScheduledWalk, NotImmediateTransmissionTheWalkStillSends) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa> sa = end.attach<LaneSa>(lane);
  sa->allowsImmediateTransmissionIs(false);
  // The buffer is not short here: the adapter's own setting is what defers the change.
  lane->txMainIs(9);
  EXPECT_TRUE(end.sent().empty());
  ASSERT_TRUE(sa->flowOut());
  EXPECT_EQ(1u, end.demux()->runFlowOuts());
  EXPECT_EQ((Trail{"260"}), trail(end.sent()));
}

// A paused flow-out may hold a bookmark into a collection or an iterator into a string. Which of
// them is freed depends on the flow-out's current attribute id, so each case sets that id by hand.
TEST(AttrLogScheduledWalk, FreeResyncStateDropsOnlyWhatIsHeldAtTheCurrentAttribute) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  auto sa = end.attach<AradPhyConfigDir::ZokNboAttrLogSa>(dir);
  Zok::Ptr<Zok::NboAttrLog::FlowOut> fo =
      end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(sa), Zok::ConnectDesc(), false, 2147483647);
  Zok::NboAttrLog::zokFlowOutBookmarkEnq(fo, Zok::Name("k"));
  // At attribute 0 nothing is touched.
  sa->freeResyncState(fo);
  EXPECT_TRUE(fo->bookmark());
  fo->attrIdIs(258);
  sa->freeResyncState(fo);
  EXPECT_FALSE(fo->bookmark());
  // A second call finds no bookmark and leaves it at that.
  EXPECT_NO_THROW(sa->freeResyncState(fo));

  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> statusSa = end.attach<StatusSa>(status);
  Zok::Ptr<Zok::NboAttrLog::FlowOut> sfo =
      end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(statusSa), Zok::ConnectDesc(), false, 2147483647);
  // The cast gives the bookmark the key type of the lane collection, unsigned char; a plain 3
  // would be an int.
  Zok::NboAttrLog::zokFlowOutBookmarkEnq(sfo, static_cast<unsigned char>(3));
  // 388 is not the collection's id, so the bookmark must survive; at 387 it is freed.
  sfo->attrIdIs(388);
  statusSa->freeResyncState(sfo);
  EXPECT_TRUE(sfo->bookmark());
  sfo->attrIdIs(387);
  statusSa->freeResyncState(sfo);
  EXPECT_FALSE(sfo->bookmark());
  EXPECT_NO_THROW(statusSa->freeResyncState(sfo));
  statusSa->frameworkCallsDel();
  // 300 is below the status's own attributes, which begin at 386, so the call is passed on to the
  // framework.
  sfo->attrIdIs(300);
  statusSa->freeResyncState(sfo);
  EXPECT_EQ((std::vector<std::string>{"freeResyncState"}), statusSa->frameworkCalls());

  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa> laneSa = end.attach<LaneSa>(lane);
  Zok::Ptr<Zok::NboAttrLog::FlowOut> lfo =
      end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(laneSa), Zok::ConnectDesc(), false, 2147483647);
  Zok::String8 const s("abc");
  // At 262 the held state is a string iterator, not a bookmark, and freeing it twice is harmless
  // as well.
  Zok::NboAttrLog::zokFlowOutValueEnq(lfo, s.iter(0));
  lfo->attrIdIs(262);
  laneSa->freeResyncState(lfo);
  EXPECT_FALSE(lfo->valueIter());
  EXPECT_NO_THROW(laneSa->freeResyncState(lfo));
}

}  // namespace
