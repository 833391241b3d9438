// The lane status's string in pieces: sent at once, deferred, resumed by the
// scheduled walk; and the transaction markers that end a partly received one.
#include <gtest/gtest.h>

#include <string>

#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"
#include "attrlog/AttrLogFixture.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
using testing_support::Message;
typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;

struct Piece {
  unsigned total;
  unsigned offset;
  std::string bytes;
};

std::vector<Piece> pieces(std::vector<Message> const& sent) {
  std::vector<Piece> p;
  for (Message const& m : sent) {
    if (m.isMarker() || m.attrId != 262) continue;
    EXPECT_TRUE(m.flag);
    EXPECT_EQ(0u, m.width);
    Zok::Ptr<Zok::NboAttrLog::In> in = m.valueIn();
    Piece piece;
    piece.total = in->nextU32();
    piece.offset = in->nextU32();
    unsigned const count = in->nextU32();
    piece.bytes.resize(count);
    if (count) in->nextBytesTo(&piece.bytes[0], count);
    p.push_back(piece);
  }
  return p;
}

// The strings the pieces make, checking that each piece comes at the offset
// the receiver expects.
std::vector<std::string> strings(std::vector<Piece> const& ps) {
  std::vector<std::string> done;
  std::string partial;
  for (Piece const& p : ps) {
    EXPECT_EQ(partial.size(), p.offset) << "piece out of order";
    partial += p.bytes;
    if (partial.size() == p.total) {
      done.push_back(partial);
      partial.clear();
    }
  }
  EXPECT_TRUE(partial.empty()) << "a string left unfinished";
  return done;
}

std::string text(std::size_t n, char c) { return std::string(n, c); }

struct Lane {
  Lane() : lane(AradPhyLaneStatus::AradPhyLaneStatusIs(1)) {
    sa = end.attach<LaneSa>(lane);
    end.out()->pieceBytesIs(1024);
  }
  void drain() {
    for (int round = 0; end.demux()->scheduledFlowOuts() && round < 100; ++round) end.demux()->runFlowOuts();
    EXPECT_EQ(0u, end.demux()->scheduledFlowOuts());
  }
  AttrLogEnd end;
  Zok::Ptr<AradPhyLaneStatus> lane;
  Zok::Ptr<LaneSa> sa;
};

TEST(AttrLogLaneString, AShortStringGoesOutAtOnceIntoARoomyBuffer) {
  for (std::string const& v : {std::string("vga"), std::string()}) {
    SCOPED_TRACE(v);
    Lane l;
    l.lane->vgaBiasReducedIs("x");
    l.end.sentDel();
    l.lane->vgaBiasReducedIs(v);
    EXPECT_EQ(std::vector<std::string>{v}, strings(pieces(l.end.sent())));
    EXPECT_EQ(1u, l.end.sent().size());
    EXPECT_FALSE(l.sa->flowOut());
    EXPECT_TRUE(l.sa->zokHandleVgaBiasReducedSerialize());
  }
}

TEST(AttrLogLaneString, IntoAShorterBufferItWaitsInANewFlowOut) {
  Lane l;
  l.end.out()->capacityIs(40000);
  l.lane->vgaBiasReducedIs("abc");
  EXPECT_TRUE(l.end.sent().empty());
  auto fo = l.sa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_EQ(2147483647, l.end.demux()->lastFlowOutStart());
  EXPECT_EQ(262, fo->attrId());
  EXPECT_TRUE(fo->zokDirtyBitSet0().zokIsVgaBiasReducedDirty());
  EXPECT_EQ(1u, fo->outstandingKeys());
  ASSERT_TRUE(fo->valueIter());
  EXPECT_EQ(0u, fo->valueIter()->index());
  l.drain();
  EXPECT_EQ(std::vector<std::string>{"abc"}, strings(pieces(l.end.sent())));
}

TEST(AttrLogLaneString, WithoutImmediateTransmissionOnlyTheWalkSendsIt) {
  Lane l;
  l.sa->allowsImmediateTransmissionIs(false);
  l.end.demux()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(l.sa), Zok::ConnectDesc(), false, 2147483647);
  l.sa->frameworkCallsDel();
  l.lane->vgaBiasReducedIs(text(3000, 'q'));
  EXPECT_TRUE(l.end.sent().empty());
  EXPECT_EQ(std::vector<std::string>{"prepareImmediateTransmission 262 short -> false"}, l.sa->frameworkCalls());
  EXPECT_TRUE(l.sa->flowOut()->zokDirtyBitSet0().zokIsVgaBiasReducedDirty());

  // Two pieces, then the output takes no more: the position waits.
  l.end.out()->messageBudgetIs(2);
  l.end.demux()->runFlowOuts();
  std::vector<Piece> first = pieces(l.end.sent());
  ASSERT_EQ(2u, first.size());
  EXPECT_EQ(262, l.end.demux()->flowOutResume(l.sa.ptr()));
  ASSERT_TRUE(l.sa->flowOut()->valueIter());
  EXPECT_EQ(2048u, l.sa->flowOut()->valueIter()->index());
  l.end.sentDel();
  l.end.out()->messageBudgetIs(-1);
  l.drain();
  std::vector<Piece> rest = pieces(l.end.sent());
  first.insert(first.end(), rest.begin(), rest.end());
  EXPECT_EQ(std::vector<std::string>{text(3000, 'q')}, strings(first));
}

TEST(AttrLogLaneString, ALongStringGoesOnWhereItStoppedAndIsNeverSentTwice) {
  Lane l;
  l.lane->vgaBiasReducedIs(text(2500, 'a'));
  // The first piece at once, the rest through the walk.
  ASSERT_EQ(1u, pieces(l.end.sent()).size());
  ASSERT_TRUE(l.sa->flowOut());
  l.drain();
  EXPECT_EQ(std::vector<std::string>{text(2500, 'a')}, strings(pieces(l.end.sent())));
}

TEST(AttrLogLaneString, AValueChangedWhileItsSendingIsPausedGoesOutAfterIt) {
  Lane l;
  l.lane->vgaBiasReducedIs(text(2500, 'a'));
  // Paused after one more piece; the entity's value changes meanwhile and
  // the string the sending started with is gone from the entity.
  l.end.out()->messageBudgetIs(1);
  l.end.demux()->runFlowOuts();
  l.lane->vgaBiasReducedIs(text(1500, 'b'));
  l.lane->vgaBiasReducedIs(text(1200, 'c'));
  l.end.out()->messageBudgetIs(-1);
  l.drain();
  EXPECT_EQ((std::vector<std::string>{text(2500, 'a'), text(1200, 'c')}), strings(pieces(l.end.sent())));
  EXPECT_FALSE(l.sa->flowOut());
}

TEST(AttrLogLaneString, AnEndOrAbortDropsAPartlyReceivedString) {
  struct Case {
    char const* name;
    bool partial;
    unsigned type;
    bool recordAfter;
    bool reachesBase;
  };
  Case const cases[] = {
      {"abort drops it", true, 1, false, true},         {"end drops it", true, 2, false, true},
      {"begin keeps it", true, 0, true, true},          {"abort without a record", false, 1, false, false},
      {"end without a record", false, 2, false, false}, {"begin without a record opens one", false, 0, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Lane l;
    Zok::NboAttrLog::Demuxer* d = l.end.demux();
    if (c.partial) {
      Zok::Ptr<Zok::NboAttrLog::FlowIn> fi = d->flowInIs(l.sa->entityId());
      Zok::String8Iterator part;
      part.append("ab", 2);
      part.keyIs(5);
      Zok::NboAttrLog::zokFlowInIteratorIs(fi, 262, part);
    }
    l.sa->frameworkCallsDel();
    l.sa->handleAttrTransaction(262, static_cast<Zok::StreamAdapter::AttrTransactionType>(c.type), 0);
    Zok::Ptr<Zok::NboAttrLog::FlowIn> fi = d->flowIn(l.sa->entityId());
    EXPECT_EQ(c.recordAfter, static_cast<bool>(fi));
    if (fi) {
      EXPECT_EQ(262, fi->aid());
      EXPECT_EQ(c.partial ? 1u : 0u, fi->partials());
    }
    EXPECT_EQ(c.reachesBase, !l.sa->frameworkCalls().empty());
  }
}

// A lane at the local end of a connection and its replica at the peer; what
// the peer refused is kept, one text per message.
struct LinkedLane {
  LinkedLane() : lane(AradPhyLaneStatus::AradPhyLaneStatusIs(1)) { replica = link.publish<LaneSa>(lane, &sa); }
  // Runs the flow-outs and delivers what they wrote until nothing moves.
  void deliver() {
    for (int round = 0; round < 40; ++round) {
      link.local()->runFlowOuts();
      unsigned const moved = link.local()->out()->flush();
      for (;;) {
        try {
          if (!link.peer()->dispatchOne()) break;
        } catch (std::exception const& e) {
          errors.push_back(e.what());
        }
      }
      if (moved == 0 && link.local()->scheduledFlowOuts() == 0) return;
    }
  }
  testing_support::AttrLogLink link;
  Zok::Ptr<AradPhyLaneStatus> lane;
  Zok::Ptr<LaneSa> sa;
  Zok::Ptr<AradPhyLaneStatus> replica;
  std::vector<std::string> errors;
};

// The framework may end a flow-out that holds a paused sending
// (freeResyncState drops its position): the peer keeps the part it has, and
// the next sending starts again at offset 0. The peer starts again with it.
TEST(AttrLogLaneString, ASendingDroppedHalfWayIsFollowedWholeByTheNext) {
  LinkedLane l;
  ASSERT_TRUE(l.replica);
  l.link.local()->out()->pieceBytesIs(4);
  // The first piece goes out at once; the rest waits in a flow-out, which
  // the framework ends before the walk sends it.
  l.lane->vgaBiasReducedIs("abcdefgh");
  l.link.local()->out()->flush();
  l.link.peer()->dispatch();
  ASSERT_TRUE(l.link.peer()->flowIn(l.sa->entityId()));
  l.link.local()->flowOutDel(l.sa.ptr());
  l.lane->vgaBiasReducedIs("a longer value, in pieces");
  l.deliver();
  EXPECT_EQ(std::vector<std::string>{}, l.errors);
  EXPECT_EQ(Zok::String8("a longer value, in pieces"), l.replica->vgaBiasReduced());
  EXPECT_FALSE(l.link.peer()->flowIn(l.sa->entityId()));
}

// The log's bound on strings is one figure at both ends: a string of the
// bound arrives whole; a longer one is refused by its writer, with the
// range error, and nothing of it goes out.
TEST(AttrLogLaneString, AStringOfTheBoundArrivesAndALongerOneIsRefusedByItsWriter) {
  unsigned const bound = 65536;
  LinkedLane l;
  ASSERT_TRUE(l.replica);
  l.link.local()->out()->pieceBytesIs(16000);
  l.lane->vgaBiasReducedIs(text(bound, 'a'));
  l.deliver();
  EXPECT_TRUE(text(bound, 'a') == l.replica->vgaBiasReduced().str());
  l.lane->vgaBiasReducedIs(text(bound + 1, 'b'));
  l.deliver();
  EXPECT_EQ(std::vector<std::string>{}, l.errors);
  EXPECT_TRUE(text(bound, 'a') == l.replica->vgaBiasReduced().str());
  ASSERT_FALSE(l.sa->notificationExceptions().empty());
  EXPECT_EQ(262, l.sa->notificationExceptions().back());
  EXPECT_NE(std::string::npos, l.sa->frameworkCalls().back().find("at most 65536 go out"));
  EXPECT_FALSE(l.sa->flowOut());
  EXPECT_FALSE(l.link.peer()->flowIn(l.sa->entityId()));
  // A change that would wait for the walk is refused as well, and nothing waits.
  l.sa->allowsImmediateTransmissionIs(false);
  l.link.local()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(l.sa), Zok::ConnectDesc(), false, 2147483647);
  l.sa->frameworkCallsDel();
  l.lane->vgaBiasReducedIs(text(bound + 2, 'c'));
  EXPECT_NE(std::string::npos, l.sa->frameworkCalls().back().find("at most 65536 go out"));
  EXPECT_FALSE(l.sa->flowOut()->hasDirtyAttributes());
  l.deliver();
  EXPECT_EQ(std::vector<std::string>{}, l.errors);
  EXPECT_TRUE(text(bound, 'a') == l.replica->vgaBiasReduced().str());
}

// A lane made while the connection was down is unknown to the peer until
// the resend of its status brings its insert; its own resend then brings its
// state. A string set in between, while that resend waits, goes out whole
// in it: a first piece sent at once would reach no element at the peer, and
// the rest would follow a piece the peer never had.
TEST(AttrLogLaneString, AStringSetWhileTheLanesResendWaitsGoesOutWholeInIt) {
  testing_support::SendingEnds ends;
  Zok::Ptr<AradPhyStatus> status =
      AradPhyStatus::AradPhyStatusIs(Zok::Name("st"), Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                     Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<AradPhyStatus::ZokNboAttrLogSa> ssa;
  Zok::Ptr<AradPhyStatus> replica = ends.mirror<AradPhyStatus::ZokNboAttrLogSa>(status, &ssa);
  ASSERT_TRUE(replica);
  ends.out()->pieceBytesIs(64);
  // The lane's insert is lost with the connection.
  Zok::Ptr<AradPhyLaneStatus> lane = status->laneStatusIs(1);
  ends.local()->connectionReset();
  ends.peer()->connectionReset();
  // Everything is resent, the status first.
  Zok::Ptr<Zok::StreamAdapter> lsa(lane->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(ends.out())));
  ASSERT_TRUE(lsa);
  ends.local()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(ssa), Zok::ConnectDesc(), false, 0);
  ends.local()->createFlowOut(lsa, Zok::ConnectDesc(), false, 0);
  lane->vgaBiasReducedIs(text(200, 'v'));
  std::vector<std::string> errors;
  for (int round = 0; round < 40 && ends.local()->scheduledFlowOuts(); ++round) {
    ends.local()->runFlowOuts();
    ends.out()->flush();
    for (;;) {
      try {
        if (!ends.peer()->dispatchOne()) break;
      } catch (std::exception const& e) {
        errors.push_back(e.what());
      }
    }
  }
  EXPECT_EQ(std::vector<std::string>{}, errors);
  Zok::Ptr<AradPhyLaneStatus> arrived = replica->laneStatus(1);
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(text(200, 'v') == arrived->vgaBiasReduced().str());
  EXPECT_FALSE(ends.peer()->flowIn(lsa->entityId()));
  status->laneStatusDelAll();
}

}  // namespace
