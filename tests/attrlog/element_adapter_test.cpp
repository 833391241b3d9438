// The adapters an owner makes for its elements on its own output: what
// becomes of them when an element is deleted while the owner cannot send,
// and when the owner is remounted.
#include <gtest/gtest.h>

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
using testing_support::NoOutput;
using testing_support::noOutputs;
using testing_support::SendingEnds;
typedef Zok::Entity::ZokNboAttrLogSa EntitySa;
typedef Zok::NboAttrLog::Demuxer Demuxer;

Zok::Name nameOf(int n) { return Zok::Name(Zok::String8("p") + Zok::String8(std::to_string(n))); }

// One owning collection: the owner, and its n-th element made or deleted.
struct OwnerCase {
  std::string type;
  std::function<Zok::Ptr<Zok::Entity>()> make;
  std::function<Zok::Ptr<Zok::Entity>(Zok::Entity&, int)> insert;
  std::function<void(Zok::Entity&, int)> del;
};

std::vector<OwnerCase> const& owners() {
  static std::vector<OwnerCase> const cases = {
      {"AradPhyStatus",
       [] {
         return Zok::Ptr<Zok::Entity>(
             AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, nullptr, nullptr));
       },
       [](Zok::Entity& e, int n) {
         return Zok::Ptr<Zok::Entity>(as<AradPhyStatus>(e).laneStatusIs(static_cast<unsigned char>(n)));
       },
       [](Zok::Entity& e, int n) { as<AradPhyStatus>(e).laneStatusDel(static_cast<unsigned char>(n)); }},
      {"AradPhyConfigDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigDir::AradPhyConfigDirIs("d")); },
       [](Zok::Entity& e, int n) {
         return Zok::Ptr<Zok::Entity>(
             as<AradPhyConfigDir>(e).phyConfigIs(nameOf(n), Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1"));
       },
       [](Zok::Entity& e, int n) { as<AradPhyConfigDir>(e).phyConfigDel(nameOf(n)); }},
      {"AradPhyStatusDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusDir::AradPhyStatusDirIs("d")); },
       [](Zok::Entity& e, int n) {
         Zok::Ptr<AradPhyStatus> s = as<AradPhyStatusDir>(e).phyStatusIs(nameOf(n), Hardware::Phy::mdioClause22,
                                                                         Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                                                         Zok::Ptr<Interface::EthPhyIntfStatus>());
         s->laneStatusIs(1);
         return Zok::Ptr<Zok::Entity>(s);
       },
       [](Zok::Entity& e, int n) { as<AradPhyStatusDir>(e).phyStatusDel(nameOf(n)); }},
  };
  return cases;
}

TEST(AttrLogElementAdapter, AnElementDeletedWhileItsOwnerCannotSendTakesItsAdapterAlong) {
  for (OwnerCase const& c : owners()) {
    for (NoOutput const& no : noOutputs()) {
      if (!no.hearsChanges) continue;
      SCOPED_TRACE(c.type + ", " + no.how);
      SendingEnds ends;
      Zok::Ptr<Zok::Entity> owner = c.make();
      Zok::Ptr<EntitySa> sa = ends.attach<EntitySa>(owner);
      ends.drain();
      long const live = Zok::VFPtrInterface::liveObjects();
      unsigned const reactors = ends.local()->reactors();
      for (int i = 0; i < 20; ++i) c.insert(*owner, i);
      ASSERT_TRUE(ends.drain());
      EXPECT_LT(reactors, ends.local()->reactors());

      no.set(*sa, true);
      for (int i = 0; i < 20; ++i) c.del(*owner, i);
      // Nothing holds the deleted elements for the connection any more.
      EXPECT_EQ(reactors, ends.local()->reactors());
      EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
      no.set(*sa, false);
    }
  }
}

// The framework moved the adapter the owner keeps for an element away and
// made the element a new one on the owner's output. The element deleted
// then takes that one along too.
TEST(AttrLogElementAdapter, AnElementDeletedTakesAlongTheAdapterTheFrameworkMadeItAnew) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    SendingEnds ends;
    Zok::Ptr<Zok::Entity> owner = c.make();
    ends.attach<EntitySa>(owner);
    ends.drain();
    long const live = Zok::VFPtrInterface::liveObjects();
    unsigned const reactors = ends.local()->reactors();
    {
      Zok::Ptr<Zok::Entity> element = c.insert(*owner, 1);
      ASSERT_TRUE(ends.drain());
      Zok::Ptr<Zok::NboAttrLog::Out const> const here(ends.out());
      Zok::Ptr<EntitySa> kept = element->zokNboAttrLogSa(here);
      ASSERT_TRUE(kept);
      kept->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
      Zok::Ptr<EntitySa> anew = ends.local()->stateAdapterIs(element, Zok::Entity::BitSet());
      EXPECT_NE(kept.ptr(), anew.ptr());
    }
    c.del(*owner, 1);
    EXPECT_EQ(reactors, ends.local()->reactors());
    EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
  }
}

TEST(AttrLogElementAdapter, ARemountDropsTheOwnersElementAdaptersAndNoOther) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    SendingEnds ends;
    Zok::Ptr<Zok::Entity> owner = c.make();
    Zok::Ptr<EntitySa> sa = ends.attach<EntitySa>(owner);
    Zok::Ptr<Zok::Entity> element = c.insert(*owner, 1);
    ends.drain();
    Zok::Ptr<Zok::NboAttrLog::Out const> const here(ends.out());
    Zok::Ptr<EntitySa> const mine = element->zokNboAttrLogSa(here);
    ASSERT_TRUE(mine);

    // The element has an adapter of its own on another connection, and the
    // owner moves to that connection.
    Zok::Ptr<Demuxer> other = Demuxer::DemuxerIs("other");
    Zok::Ptr<EntitySa> elsewhere = other->stateAdapterIs(element, Zok::Entity::BitSet());
    sa->doRemountSelf(other->out());

    EXPECT_EQ(other->out(), sa->nboAttrLogOut());
    EXPECT_EQ(other->out(), elsewhere->nboAttrLogOut());
    EXPECT_EQ(elsewhere.ptr(), other->rawReactor(elsewhere->entityId()));
    EXPECT_FALSE(mine->nboAttrLogOut());
    EXPECT_EQ(nullptr, ends.local()->rawReactor(mine->entityId()));
    EXPECT_FALSE(element->zokNboAttrLogSa(here));
    // Nor when it leaves that output again.
    sa->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
    EXPECT_EQ(other->out(), elsewhere->nboAttrLogOut());
    EXPECT_EQ(elsewhere.ptr(), other->rawReactor(elsewhere->entityId()));
    other->reactorDel(elsewhere->entityId());
  }
}

}  // namespace
