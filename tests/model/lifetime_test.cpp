// Lifetimes where a careless implementation touches freed memory or frees
// twice: reactors outliving their entity, reactors acting from inside a
// destructor's notifications, removal under an iterator, and notifiees that
// are destroyed while marked for deletion. Run under AddressSanitizer these
// fail loudly without the fixes; the live-object count catches double frees
// in the plain build too.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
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
  // 20 removals (one of them the reactor's own) and its insertion; the
  // element inserted during the pass stays.
  EXPECT_EQ(21, r->heard);
  ASSERT_EQ(1u, dir->phyConfigColl().members());
  EXPECT_TRUE(dir->phyConfig(Zok::Name("late")));
  // The removed elements can be inserted again.
  for (int i = 0; i < 20; ++i) dir->phyConfigIs(Zok::Name(("c" + std::to_string(i)).c_str()), nullptr, "a", "1");
  EXPECT_EQ(21u, dir->phyConfigColl().members());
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

// A weak notifiee that names an entity as notifier without being in its
// list: it unregistered, or it never registered. The entity dies first; the
// notifiee then moves on and is destroyed, touching nothing of the dead one.
template <class X>
struct Unlisted : X::Notifiee {};

template <class X>
void checkUnlistedWeakNotifiees(std::function<Zok::Ptr<X>()> const& makeEntity) {
  Zok::Ptr<Unlisted<X>> unregistered = make<Unlisted<X>>();
  Zok::Ptr<Unlisted<X>> neverRegistered = make<Unlisted<X>>();
  {
    Zok::Ptr<X> entity = makeEntity();
    attachWeak(*unregistered, entity);
    unregistered->isRegisteredNotifieeIs(false);
    neverRegistered->isWeakReferenceIs(true);
    neverRegistered->notifierIs(entity);
    EXPECT_EQ(0u, entity->notifiees());
    EXPECT_EQ(1u, entity->references());
  }
  EXPECT_EQ(nullptr, unregistered->zokRawNotifier());
  EXPECT_EQ(nullptr, neverRegistered->zokRawNotifier());
  EXPECT_EQ(Zok::Name(), neverRegistered->name());
  // Registering again without a notifier puts it in no list.
  unregistered->isRegisteredNotifieeIs(true);
  Zok::Ptr<X> next = makeEntity();
  neverRegistered->notifierIs(next);
  EXPECT_EQ(1u, next->references());
  unregistered = nullptr;
  neverRegistered = nullptr;
  EXPECT_EQ(1u, next->references());
}

TEST_F(Lifetime, AnUnlistedWeakNotifieeForgetsAnEntityThatDies) {
  {
    SCOPED_TRACE("AradPhyLaneStatus");
    checkUnlistedWeakNotifiees<AradPhyLaneStatus>([] { return AradPhyLaneStatus::AradPhyLaneStatusIs(3); });
  }
  {
    SCOPED_TRACE("AradPhyConfig");
    checkUnlistedWeakNotifiees<AradPhyConfig>(
        [] { return AradPhyConfig::AradPhyConfigIs(name("c"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1"); });
  }
  {
    SCOPED_TRACE("AradPhyStatus");
    checkUnlistedWeakNotifiees<AradPhyStatus>(
        [] { return AradPhyStatus::AradPhyStatusIs(name("s"), Hardware::Phy::mdioClause45, nullptr, nullptr); });
  }
  {
    SCOPED_TRACE("AradPhyConfigPtrDir");
    checkUnlistedWeakNotifiees<AradPhyConfigPtrDir>(
        [] { return AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("p")); });
  }
}

// Takes a reference to its entity while it hears that the entity has none.
template <class X>
struct ZeroReferenceGrabber : X::Notifiee {
  int heard = 0;
  void onZeroReferences() override {
    ++heard;
    if (heard > 5) return;  // a recursion stops here rather than in the stack
    Zok::Ptr<X> keep = this->notifier();
  }
};

template <class X>
void checkZeroReferencesOnce(Zok::Ptr<X> entity) {
  Zok::Ptr<ZeroReferenceGrabber<X>> r = make<ZeroReferenceGrabber<X>>();
  entity->isNondestructingIs(true);
  attachWeak(*r, entity);
  X* raw = entity.ptr();
  entity = nullptr;
  EXPECT_EQ(1, r->heard);
  EXPECT_EQ(0u, raw->references());
  // A later drop to zero is a change of its own.
  { Zok::Ptr<X> again(raw); }
  EXPECT_EQ(2, r->heard);
  Zok::Ptr<X> last(raw);
  r = nullptr;
  last->isNondestructingIs(false);
}

TEST_F(Lifetime, ZeroReferencesIsToldOncePerDropAlsoToAReactorThatTakesAReference) {
  {
    SCOPED_TRACE("AradPhyLaneStatus");
    checkZeroReferencesOnce(Zok::Ptr<AradPhyLaneStatus>(AradPhyLaneStatus::AradPhyLaneStatusIs(1)));
  }
  {
    SCOPED_TRACE("AradPhyConfigDir");
    checkZeroReferencesOnce(Zok::Ptr<AradPhyConfigDir>(AradPhyConfigDir::AradPhyConfigDirIs(name("d"))));
  }
  {
    SCOPED_TRACE("AradPhyConfig");
    checkZeroReferencesOnce(
        Zok::Ptr<AradPhyConfig>(AradPhyConfig::AradPhyConfigIs(name("c"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1")));
  }
}

// Re-creates every element it is told was removed, keeping what it made;
// it gives up after `budget` re-creations, so an endless removal shows as a
// count rather than a hang.
struct PhoenixDirReactor : AradPhyConfigDir::Notifiee {
  int removals = 0;
  int budget = 1000;
  std::vector<Zok::Ptr<AradPhyConfig>> made;
  void onPhyConfig(Zok::Name n) override {
    AradPhyConfigDir* dir = zokRawNotifier();
    if (dir->phyConfig(n)) return;  // an insertion
    ++removals;
    if (budget-- > 0) made.push_back(dir->phyConfigIs(n, nullptr, "a", "1"));
  }
};

struct PhoenixLaneReactor : AradPhyStatus::Notifiee {
  int removals = 0;
  int budget = 1000;
  std::vector<Zok::Ptr<AradPhyLaneStatus>> made;
  void onLaneStatus(unsigned char lane) override {
    AradPhyStatus* status = zokRawNotifier();
    if (status->laneStatus(lane)) return;
    ++removals;
    if (budget-- > 0) made.push_back(status->laneStatusIs(lane));
  }
};

struct PhoenixPtrDirReactor : AradPhyConfigPtrDir::Notifiee {
  int removals = 0;
  int budget = 1000;
  std::map<std::string, Zok::Ptr<AradPhyConfig>> targets;
  void onPhyConfig(Zok::Name n) override {
    AradPhyConfigPtrDir* dir = zokRawNotifier();
    if (dir->phyConfig(n)) return;
    ++removals;
    if (budget-- > 0) dir->phyConfigIs(targets[n.string().str()]);
  }
};

Zok::Name nth(int i) { return Zok::Name(("c" + std::to_string(i)).c_str()); }

TEST_F(Lifetime, DeleteAllRemovesWhatWasThereOnceAndLeavesWhatReactorsMakeMeanwhile) {
  {
    SCOPED_TRACE("AradPhyConfigDir");
    Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
    for (int i = 0; i < 20; ++i) dir->phyConfigIs(nth(i), nullptr, "a", "1");
    Zok::Ptr<PhoenixDirReactor> r = make<PhoenixDirReactor>();
    attach(*r, dir);
    dir->phyConfigDelAll();
    EXPECT_EQ(20, r->removals);
    EXPECT_EQ(20u, dir->phyConfigColl().members());
    for (Zok::Ptr<AradPhyConfig> const& e : r->made) EXPECT_EQ(dir.ptr(), e->parent());
  }
  {
    SCOPED_TRACE("AradPhyStatus");
    Zok::Ptr<AradPhyStatus> status =
        AradPhyStatus::AradPhyStatusIs(name("s"), Hardware::Phy::mdioClause45, nullptr, nullptr);
    for (unsigned char l = 0; l < 8; ++l) status->laneStatusIs(l);
    Zok::Ptr<PhoenixLaneReactor> r = make<PhoenixLaneReactor>();
    attach(*r, status);
    status->laneStatusDelAll();
    EXPECT_EQ(8, r->removals);
    EXPECT_EQ(8u, status->laneStatusColl().members());
  }
  {
    SCOPED_TRACE("AradPhyConfigPtrDir");
    Zok::Ptr<AradPhyConfigPtrDir> dir = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("p"));
    Zok::Ptr<PhoenixPtrDirReactor> r = make<PhoenixPtrDirReactor>();
    for (int i = 0; i < 20; ++i) {
      Zok::Ptr<AradPhyConfig> t = AradPhyConfig::AradPhyConfigIs(nth(i), nullptr, "a", "1");
      r->targets[t->name().string().str()] = t;
      dir->phyConfigIs(t);
    }
    attach(*r, dir);
    dir->phyConfigDelAll();
    EXPECT_EQ(20, r->removals);
    EXPECT_EQ(20u, dir->phyConfigColl().members());
  }
}

TEST_F(Lifetime, DestructionRemovesWhatWasThereOnceAndReleasesWhatReactorsMakeWithoutAParent) {
  Zok::Ptr<PhoenixDirReactor> dirReactor = make<PhoenixDirReactor>();
  Zok::Ptr<PhoenixLaneReactor> laneReactor = make<PhoenixLaneReactor>();
  {
    Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
    for (int i = 0; i < 20; ++i) dir->phyConfigIs(nth(i), nullptr, "a", "1");
    attachWeak(*dirReactor, dir);
    Zok::Ptr<AradPhyStatus> status =
        AradPhyStatus::AradPhyStatusIs(name("s"), Hardware::Phy::mdioClause45, nullptr, nullptr);
    for (unsigned char l = 0; l < 8; ++l) status->laneStatusIs(l);
    attachWeak(*laneReactor, status);
  }
  EXPECT_EQ(20, dirReactor->removals);
  EXPECT_EQ(8, laneReactor->removals);
  ASSERT_EQ(20u, dirReactor->made.size());
  for (Zok::Ptr<AradPhyConfig> const& e : dirReactor->made) EXPECT_EQ(nullptr, e->parent());
  ASSERT_EQ(8u, laneReactor->made.size());
  for (Zok::Ptr<AradPhyLaneStatus> const& e : laneReactor->made) EXPECT_EQ(nullptr, e->parent());
}

}  // namespace
