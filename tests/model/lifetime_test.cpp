// Lifetimes where a careless implementation touches freed memory or frees
// twice: reactors outliving their entity, reactors acting from inside a
// destructor's notifications, removal under an iterator, and notifiees that
// are destroyed while marked for deletion. Run under AddressSanitizer these
// fail loudly without the fixes; the live-object count catches double frees
// in the plain build too.
#include <gtest/gtest.h>

#include "model/AradPhyConfigDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "tests/model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::attach;
using testing_support::attachWeak;
using testing_support::make;

Zok::Name name(char const* s) { return Zok::Name(s); }

class Lifetime : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(live_, Zok::VFPtrInterface::liveObjects()) << "leaked or freed twice"; }
  long const live_ = Zok::VFPtrInterface::liveObjects();
};

struct LaneCounter : AradPhyLaneStatus::Notifiee {
  int heard = 0;
  void onTxMain() override { ++heard; }
};

TEST_F(Lifetime, AWeakReactorForgetsAnEntityThatDiesAndCanMoveOn) {
  Zok::Ptr<LaneCounter> r = make<LaneCounter>();
  {
    Zok::Ptr<AradPhyLaneStatus> first = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
    attachWeak(*r, first);
  }
  EXPECT_EQ(nullptr, r->zokRawNotifier());
  EXPECT_FALSE(r->notifier());
  EXPECT_EQ(Zok::Name(), r->name());

  Zok::Ptr<AradPhyLaneStatus> second = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  r->notifierIs(second);
  EXPECT_EQ(1u, second->notifiees());
  EXPECT_EQ(1u, second->references());
  second->txMainIs(4);
  EXPECT_EQ(1, r->heard);
  r = nullptr;
  EXPECT_EQ(0u, second->notifiees());
  EXPECT_EQ(1u, second->references());
}

// Takes a counted pointer to its notifier from every lane removal.
struct GrabbingStatusReactor : AradPhyStatus::Notifiee {
  int heard = 0;
  void onLaneStatus(unsigned char lane) override {
    ++heard;
    Zok::Ptr<AradPhyStatus> owner = notifier();
    if (owner) owner->laneStatus(lane);
  }
};

struct GrabbingDirReactor : AradPhyStatusDir::Notifiee {
  int heard = 0;
  void onPhyStatus(Zok::Name n) override {
    ++heard;
    Zok::Ptr<AradPhyStatusDir> owner = notifier();
    if (owner) owner->phyStatus(n);
  }
};

TEST_F(Lifetime, ADestructorNotifiesEachRemovalWithoutBeingDestroyedTwice) {
  Zok::Ptr<GrabbingStatusReactor> laneReactor = make<GrabbingStatusReactor>();
  Zok::Ptr<GrabbingDirReactor> dirReactor = make<GrabbingDirReactor>();
  {
    Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs(name("dir"));
    attachWeak(*dirReactor, dir);
    for (char const* n : {"a", "b", "c"}) {
      Zok::Ptr<AradPhyStatus> s = dir->phyStatusIs(name(n), Hardware::Phy::mdioClause45, nullptr, nullptr);
      if (n[0] == 'a') {
        attachWeak(*laneReactor, s);
        for (unsigned char l = 0; l < 4; ++l) s->laneStatusIs(l);
      }
    }
    dirReactor->heard = laneReactor->heard = 0;
  }
  EXPECT_EQ(3, dirReactor->heard);
  EXPECT_EQ(4, laneReactor->heard);
  EXPECT_EQ(nullptr, dirReactor->zokRawNotifier());
  EXPECT_EQ(nullptr, laneReactor->zokRawNotifier());
}

// Deletes one other element and inserts a new one from the first removal it
// hears of.
struct MeddlingDirReactor : AradPhyConfigDir::Notifiee {
  int heard = 0;
  bool meddled = false;
  void onPhyConfig(Zok::Name) override {
    ++heard;
    if (meddled) return;
    meddled = true;
    AradPhyConfigDir* dir = zokRawNotifier();
    for (auto it = dir->phyConfigIteratorConst(); it; ++it) {
      dir->phyConfigDel(it.key());
      break;
    }
    dir->phyConfigIs(Zok::Name("late"), nullptr, "a", "1");
  }
};

TEST_F(Lifetime, DeleteAllSurvivesReactorsThatInsertAndDelete) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
  for (int i = 0; i < 20; ++i) dir->phyConfigIs(Zok::Name(("c" + std::to_string(i)).c_str()), nullptr, "a", "1");
  Zok::Ptr<MeddlingDirReactor> r = make<MeddlingDirReactor>();
  attach(*r, dir);
  dir->phyConfigDelAll();
  EXPECT_EQ(0u, dir->phyConfigColl().members());
  // 20 removals (one of them the reactor's own), its insertion, and the
  // removal of the inserted element.
  EXPECT_EQ(22, r->heard);
  // Elements removed under the iterator can be inserted again.
  for (int i = 0; i < 20; ++i) dir->phyConfigIs(Zok::Name(("c" + std::to_string(i)).c_str()), nullptr, "a", "1");
  EXPECT_EQ(20u, dir->phyConfigColl().members());
}

TEST_F(Lifetime, DeletingUnderTheMutableIteratorThenSteppingOnVisitsEveryElement) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
  for (int i = 0; i < 50; ++i) dir->phyConfigIs(Zok::Name(("c" + std::to_string(i)).c_str()), nullptr, "a", "1");
  int visited = 0;
  for (AradPhyConfigDir::PhyConfigIterator it = dir->phyConfigIterator(); it; ++it) {
    ++visited;
    dir->phyConfigDel(it);  // the only reference to the element goes here
  }
  EXPECT_EQ(50, visited);
  EXPECT_EQ(0u, dir->phyConfigColl().members());
}

TEST_F(Lifetime, ANotifieeDestroyedWhileMarkedForDeletionLeavesTheList) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  Zok::Ptr<LaneCounter> r = make<LaneCounter>();
  attach(*r, lane);
  r->zokMarkedForDeletionIs(true);
  r = nullptr;
  EXPECT_EQ(0u, lane->notifiees());
  lane->txMainIs(1);
  EXPECT_EQ(1u, lane->references());
}

}  // namespace
