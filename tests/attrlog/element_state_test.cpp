// A new element's whole state reaches the peer however its insert was
// interrupted and retried: values set on the element before its insert went
// out have nowhere else to wait than the whole-state flow-out its adapter
// asks for once the insert is written. Driven through two connected ends,
// with the output's fault knob striking one writing step of the resend, and
// with entity ids running out while a record is written.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::as;
using testing_support::SendingEnds;
typedef Zok::Connection::Out::Fault Fault;

Zok::Ptr<AradPhyStatus> newStatus(Zok::Name const& name) {
  return AradPhyStatus::AradPhyStatusIs(name, Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                        Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// An owner mirrored at the peer; `insert` adds an element while the output
// is short and sets a value on it, `arrived` tells whether the peer's
// replica of the owner has the element with that value.
struct OwnerCase {
  std::string type;
  std::function<Zok::Ptr<Zok::Entity>()> make;
  std::function<void(Zok::Entity&)> insert;
  std::function<bool(Zok::Entity&)> arrived;
};

std::vector<OwnerCase> const& owners() {
  static std::vector<OwnerCase> const cases = {
      {"AradPhyStatus", [] { return Zok::Ptr<Zok::Entity>(newStatus(Zok::Name("st"))); },
       [](Zok::Entity& o) { as<AradPhyStatus>(o).laneStatusIs(5)->txMainIs(-9); },
       [](Zok::Entity& r) {
         Zok::Ptr<AradPhyLaneStatus> lane = as<AradPhyStatus>(r).laneStatus(5);
         return lane && lane->txMain() == -9;
       }},
      {"AradPhyConfigDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigDir::AradPhyConfigDirIs("d")); },
       [](Zok::Entity& o) {
         as<AradPhyConfigDir>(o).phyConfigIs("c", Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1")->managedPhyIs(bcm84328);
       },
       [](Zok::Entity& r) {
         Zok::Ptr<AradPhyConfig> c = as<AradPhyConfigDir>(r).phyConfig("c");
         return c && c->managedPhy() == bcm84328;
       }},
      {"AradPhyStatusDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusDir::AradPhyStatusDirIs("d")); },
       [](Zok::Entity& o) {
         as<AradPhyStatusDir>(o)
             .phyStatusIs("p", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                          Zok::Ptr<Interface::EthPhyIntfStatus>())
             ->pllRangeIs(5);
       },
       [](Zok::Entity& r) {
         Zok::Ptr<AradPhyStatus> s = as<AradPhyStatusDir>(r).phyStatus("p");
         return s && s->pllRange() == 5;
       }},
  };
  return cases;
}

// Rounds until the connection drains; the framework's exceptions that a
// struck write raises out of a walk are taken as they come.
void drainThroughFaults(SendingEnds& ends) {
  for (int i = 0; i < 30 && ends.local()->scheduledFlowOuts(); ++i) {
    try {
      ends.round();
    } catch (Zok::AttrLogRecordException const&) {
    } catch (Zok::EntityIdUnavailableException const&) {
    }
  }
  ends.out()->faultsDel();
  EXPECT_TRUE(ends.drain());
}

TEST(AttrLogElementState, AnInsertInterruptedAtAnyStepStillBringsTheElementsState) {
  for (OwnerCase const& c : owners()) {
    for (Fault fault : {Fault::attrLogRecord, Fault::entityIdUnavailable}) {
      // The resend's begin marker, then the insert: header, token, arguments,
      // entity id, token; then the end marker.
      for (unsigned step = 0; step < 10; ++step) {
        SCOPED_TRACE(c.type + (fault == Fault::attrLogRecord ? ", record" : ", entity ids") + ", step " +
                     std::to_string(step));
        SendingEnds ends;
        Zok::Ptr<Zok::Entity> owner = c.make();
        Zok::Ptr<Zok::Entity> replica = ends.mirror<Zok::Entity::ZokNboAttrLogSa>(owner);
        ASSERT_TRUE(replica);
        ends.shortBuffer();
        c.insert(*owner);
        ends.roomyBuffer();
        ends.out()->faultIs(fault, step);
        drainThroughFaults(ends);
        EXPECT_TRUE(c.arrived(*replica));
      }
    }
  }
}

TEST(AttrLogElementState, AConfigurationWhoseRecordRanOutOfEntityIdsStillBringsItsState) {
  SendingEnds ends;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<AradPhyConfigDir> replica = ends.mirror<AradPhyConfigDir::ZokNboAttrLogSa>(dir);
  ASSERT_TRUE(replica);
  Zok::Ptr<MdioUbex::UbexDesc> ubex = MdioUbex::UbexDesc::UbexDescIs(Zok::Name("ubex"));
  ends.shortBuffer();
  dir->phyConfigIs("c", ubex, "x", "1")->managedPhyIs(bcm84328);
  ends.roomyBuffer();
  // The element's new adapter takes the last entity id; the reference its
  // record carries finds none.
  ends.out()->entityIdsLeftIs(1);
  ends.round();
  EXPECT_FALSE(replica->phyConfig("c"));
  ends.out()->entityIdsLeftIs(100);
  ASSERT_TRUE(ends.drain());
  ASSERT_TRUE(replica->phyConfig("c"));
  EXPECT_EQ(bcm84328, replica->phyConfig("c")->managedPhy());
  dir->phyConfigDelAll();
}

// A status whose insert ran out of entity ids after its adapter was made:
// meanwhile its adapter sent a lane's insert and a reading, to an id the
// peer did not know yet. Once the status's insert goes out, its lanes'
// state goes out again with its own.
TEST(AttrLogElementState, AnElementsOwnElementsBringTheirStateWhenItsInsertWentOutLate) {
  SendingEnds ends;
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs("d");
  Zok::Ptr<AradPhyStatusDir> replica = ends.mirror<AradPhyStatusDir::ZokNboAttrLogSa>(dir);
  ASSERT_TRUE(replica);
  Zok::Ptr<AradPhyConfig> config =
      AradPhyConfig::AradPhyConfigIs(Zok::Name("cfg"), Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  // The status's new adapter takes the last entity id; the reference to its
  // configuration in its insert finds none.
  ends.out()->entityIdsLeftIs(1);
  Zok::Ptr<AradPhyStatus> status =
      dir->phyStatusIs("p", Hardware::Phy::mdioClause45, config, Zok::Ptr<Interface::EthPhyIntfStatus>());
  ends.out()->entityIdsLeftIs(100);
  status->laneStatusIs(5)->txMainIs(-9);
  ASSERT_TRUE(ends.drain());
  ASSERT_TRUE(replica->phyStatus("p"));
  Zok::Ptr<AradPhyLaneStatus> lane = replica->phyStatus("p")->laneStatus(5);
  ASSERT_TRUE(lane);
  EXPECT_EQ(-9, lane->txMain());
  dir->phyStatusDelAll();
  replica->phyStatusDelAll();
}

// After a break the peer's replica is made anew, without the lanes it had.
// The status's resend cannot go out yet (its adapter is read-only), so the
// framework runs its lane's flow-out first: the lane's values reach an id
// the peer does not know. Once the status's resend inserts the lane, the
// lane's whole state goes out again behind the insert.
TEST(AttrLogElementState, AnElementsStateWalkedBeforeItsOwnersResendGoesOutAgainBehindTheInsert) {
  SendingEnds ends;
  Zok::Ptr<AradPhyStatus> status = newStatus("st");
  Zok::Ptr<AradPhyStatus::ZokNboAttrLogSa> ssa;
  ASSERT_TRUE(ends.mirror<AradPhyStatus::ZokNboAttrLogSa>(status, &ssa));
  status->laneStatusIs(1)->txMainIs(-9);
  ASSERT_TRUE(ends.drain());
  ends.local()->connectionReset();
  ends.peer()->connectionReset();
  // The replica made anew, as a resynchronisation that replaces replicas does.
  ssa->doSerializeOrphan();
  ends.deliver();
  Zok::Ptr<AradPhyStatus> replica(dynamic_cast<AradPhyStatus*>(ends.peer()->replica(ssa->entityId()).ptr()));
  ASSERT_TRUE(replica);
  ASSERT_FALSE(replica->laneStatus(1));
  Zok::Ptr<Zok::StreamAdapter> lsa(
      status->laneStatus(1)->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(ends.out())));
  ASSERT_TRUE(lsa);
  ssa->isReadOnlyIs(true);
  ends.local()->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(ssa), Zok::ConnectDesc(), false, 0);
  ends.local()->createFlowOut(lsa, Zok::ConnectDesc(), false, 0);
  for (int i = 0; i < 3; ++i) {
    try {
      ends.local()->runFlowOuts();
    } catch (Zok::ReadOnlyException const&) {
    }
    ends.deliver();
  }
  ssa->isReadOnlyIs(false);
  ASSERT_TRUE(ends.drain());
  Zok::Ptr<AradPhyLaneStatus> lane = replica->laneStatus(1);
  ASSERT_TRUE(lane);
  EXPECT_EQ(-9, lane->txMain());
  status->laneStatusDelAll();
}

}  // namespace
