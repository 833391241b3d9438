// What the scheduled walk keeps of a change it cannot send: a scalar's,
// collection's or string's dirty bit stays set while the adapter has no
// output and goes out once it has one again; a collection's flow-out that
// raises keeps its bit, and its resend is finished later. Driven through
// two connected ends, their flow-outs run round by round.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::NoOutput;
using testing_support::noOutputs;
using testing_support::SendingEnds;
typedef Zok::Entity::ZokNboAttrLogSa EntitySa;
typedef AradPhyStatusDir::ZokNboAttrLogSa StatusDirSa;

Zok::Ptr<AradPhyStatus> statusOf(AradPhyStatusDir& dir, char const* name) {
  return dir.phyStatusIs(name, Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                         Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// A status directory with one status and its lane, mirrored at the peer.
struct Scene {
  Scene() : dir(AradPhyStatusDir::AradPhyStatusDirIs("d")) {
    replica = ends.mirror<StatusDirSa>(dir, &dirSa);
    status = statusOf(*dir, "p");
    lane = status->laneStatusIs(1);
    EXPECT_TRUE(ends.drain());
    EXPECT_TRUE(replica && replica->phyStatus("p") && replica->phyStatus("p")->laneStatus(1));
  }
  ~Scene() {
    dir->phyStatusDelAll();
    if (replica) replica->phyStatusDelAll();
  }
  template <class E>
  Zok::Ptr<EntitySa> adapterOf(Zok::Ptr<E> const& e) const {
    return e->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(ends.out()));
  }
  // The change is made while the output is short, so that it waits in a
  // flow-out; then `sa` has no output while rounds run; then it has.
  void deferredWhileNoOutput(EntitySa& sa, NoOutput const& no, std::function<void()> const& change) {
    ends.shortBuffer();
    change();
    ends.roomyBuffer();
    no.set(sa, true);
    for (int i = 0; i < 3; ++i) ends.round();
    EXPECT_LT(0u, ends.local()->scheduledFlowOuts()) << "the change was dropped";
    no.set(sa, false);
    EXPECT_TRUE(ends.drain());
  }
  SendingEnds ends;
  Zok::Ptr<AradPhyStatusDir> dir;
  Zok::Ptr<StatusDirSa> dirSa;
  Zok::Ptr<AradPhyStatusDir> replica;
  Zok::Ptr<AradPhyStatus> status;
  Zok::Ptr<AradPhyLaneStatus> lane;
};

TEST(AttrLogWalkDirtyBits, AScalarChangeWaitsWhileItsAdapterHasNoOutput) {
  for (NoOutput const& no : noOutputs()) {
    SCOPED_TRACE(no.how);
    Scene s;
    s.deferredWhileNoOutput(*s.adapterOf(s.status), no, [&] { s.status->pllRangeIs(7); });
    EXPECT_EQ(7, s.replica->phyStatus("p")->pllRange());
    s.deferredWhileNoOutput(*s.adapterOf(s.lane), no, [&] { s.lane->txMainIs(-4); });
    EXPECT_EQ(-4, s.replica->phyStatus("p")->laneStatus(1)->txMain());
  }
}

TEST(AttrLogWalkDirtyBits, AStringChangeWaitsWhileItsAdapterHasNoOutput) {
  for (NoOutput const& no : noOutputs()) {
    SCOPED_TRACE(no.how);
    Scene s;
    std::string const value(2500, 'w');
    s.deferredWhileNoOutput(*s.adapterOf(s.lane), no, [&] { s.lane->vgaBiasReducedIs(Zok::String8(value.c_str())); });
    EXPECT_TRUE(value == s.replica->phyStatus("p")->laneStatus(1)->vgaBiasReduced().str()) << "string lost";
  }
}

TEST(AttrLogWalkDirtyBits, ADeferredDeleteWaitsWhileItsOwnerHasNoOutput) {
  for (NoOutput const& no : noOutputs()) {
    SCOPED_TRACE(no.how);
    Scene s;
    Zok::Ptr<AradPhyStatus> q = statusOf(*s.dir, "q");
    q->laneStatusIs(1);
    ASSERT_TRUE(s.ends.drain());
    s.deferredWhileNoOutput(*s.dirSa, no, [&] { s.dir->phyStatusDel("p"); });
    EXPECT_FALSE(s.replica->phyStatus("p"));
    ASSERT_TRUE(s.replica->phyStatus("q"));
    s.deferredWhileNoOutput(*s.adapterOf(q), no, [&] { q->laneStatusDel(1); });
    EXPECT_FALSE(s.replica->phyStatus("q")->laneStatus(1));
  }
}

TEST(AttrLogWalkDirtyBits, AResendWhoseFlowOutRaisedIsFinishedLater) {
  Scene s;
  for (char const* n : {"a", "b", "c", "d"}) statusOf(*s.dir, n);
  ASSERT_TRUE(s.ends.drain());
  // The delete waits for a resend, which pauses after its begin marker and
  // one insert; then every write raises, more often than a record is
  // started anew.
  s.ends.shortBuffer();
  s.dir->phyStatusDel("a");
  s.ends.roomyBuffer();
  s.ends.out()->messageBudgetIs(2);
  s.ends.round();
  s.ends.out()->messageBudgetIs(-1);
  EXPECT_EQ(1u, s.ends.peer()->flowIns());
  s.ends.out()->faultIs(Zok::Connection::Out::Fault::attrLogRecord, 0, 1000);
  EXPECT_THROW(s.ends.local()->runFlowOuts(), Zok::AttrLogRecordException);
  s.ends.out()->faultsDel();
  EXPECT_TRUE(s.ends.drain());
  EXPECT_FALSE(s.replica->phyStatus("a"));
  EXPECT_EQ(4u, s.replica->phyStatusColl().members());
  // The peer's transaction was ended.
  EXPECT_EQ(0u, s.ends.peer()->flowIns());
}

}  // namespace

namespace {

// An adapter whose walk raises at every round (it owes a change it may not
// write) holds up no other flow-out: the round goes on behind it, and what
// it owes goes out once it is writable again.
TEST(AttrLogWalkDirtyBits, AWalkThatRaisesEveryRoundHoldsUpNoOtherFlowOut) {
  Scene s;
  Zok::Ptr<EntitySa> const stuck = s.adapterOf(s.status);
  s.ends.shortBuffer();
  s.status->pllRangeIs(7);
  s.lane->txMainIs(-4);
  s.ends.roomyBuffer();
  stuck->isReadOnlyIs(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(s.ends.local()->runFlowOuts(), Zok::ReadOnlyException);
    s.ends.deliver();
  }
  EXPECT_EQ(-4, s.replica->phyStatus("p")->laneStatus(1)->txMain());
  EXPECT_EQ(0, s.replica->phyStatus("p")->pllRange());
  stuck->isReadOnlyIs(false);
  EXPECT_TRUE(s.ends.drain());
  EXPECT_EQ(7, s.replica->phyStatus("p")->pllRange());
}

}  // namespace
