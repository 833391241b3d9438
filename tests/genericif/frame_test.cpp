// The generic interface frame: creation from an entity and from text, the
// adapter in the entity's notifiee list, reference counts and lifetimes,
// changes passed on at once and deferred, coalescing, type checks, clones and
// marking for deletion.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "tests/genericif/GenericIfFixture.h"
#include "zok/ZokAttr.h"

namespace {

using namespace Corvane;
using testing_support::heard;
using testing_support::logMark;
using testing_support::LoggingReactor;
using testing_support::make;
using Strings = std::vector<std::string>;

using testing_support::genericIf;
using testing_support::onlyNotifiee;
typedef Zok::GenericIf::AttributeOp Op;
typedef Zok::Ptr<Zok::GenericIf> G;

Zok::Ptr<AradPhyConfig> newConfig(char const* name = "c1") {
  return AradPhyConfig::AradPhyConfigIs(Zok::Name(name), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v1");
}
Zok::Ptr<AradPhyStatus> newStatus(char const* name = "s1") {
  return AradPhyStatus::AradPhyStatusIs(Zok::Name(name), Hardware::Phy::mdioClause45,
                                        Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// A generic interface with a logging reactor.
template <class E>
G watched(Zok::Ptr<E> const& e, bool isConst = false) {
  G gi = genericIf(e, isConst);
  gi->reactorIs(make<LoggingReactor>());
  return gi;
}

// The ids that a type's interface has a handler for, in id order: 6 and
// every attribute of the type and its base types above the framework's own.
std::vector<Zok::AttributeId> handlerIds(std::initializer_list<Zok::ZokType*> types) {
  std::vector<Zok::AttributeId> ids{6};
  for (Zok::ZokType* t : types)
    for (Zok::Ptr<Zok::ZokAttr> const& a : t->attributeQIteratorConst())
      if (a->attribId() >= 258 && std::find(ids.begin(), ids.end(), a->attribId()) == ids.end())
        ids.push_back(a->attribId());
  std::sort(ids.begin(), ids.end());
  return ids;
}

class Frame : public testing_support::LiveObjects {};

TEST_F(Frame, AChangeReachesTheGenericReactorsOnceAndAnUnchangedValueNobody) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  G gi = watched(c);
  std::size_t const mark = logMark();
  c->managedPhyIs(bcm84848);
  c->managedPhyIs(bcm84848);
  c->txAlwaysEnabledAt10gIs(true);
  c->modelIs("m");  // inherited
  EXPECT_EQ((Strings{"onAttribute 386", "onAttribute 387", "onAttribute 261"}), heard(mark));
}

TEST_F(Frame, EveryTypeForwardsItsOwnChanges) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<AradPhyStatusPtrDir> ptrDir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("p");
  auto g1 = watched(lane);
  auto g2 = watched(status);
  auto g3 = watched(dir);
  auto g4 = watched(ptrDir);
  std::size_t const mark = logMark();
  lane->analogPLLrawIs(7);
  status->laneStatusIs(3);
  status->phyOuiIs(U22(5));
  status->autonegEnabledIs(true);
  dir->phyConfigIs("et1", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
  ptrDir->phyStatusIs(status);
  EXPECT_EQ((Strings{"onAttribute 282", "onAttribute 387 3", "onAttribute 265", "onAttribute 391",
                     "onAttribute 258 \"et1\"", "onAttribute 258 \"s1\""}),
            heard(mark));
}

TEST_F(Frame, TheKeyOfAConstInterfaceIsConst) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  auto gi = watched(status, true);
  std::size_t const mark = logMark();
  status->laneStatusIs(1);
  EXPECT_EQ((Strings{"onAttribute 387 1 const"}), heard(mark));
}

TEST_F(Frame, IsNondestructingReachesNoGenericReactor) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<Zok::ActivitySm> act = Zok::ActivitySm::ActivitySmIs();
  auto gi = watched(dir);
  std::size_t const mark = logMark();
  dir->isNondestructingIs(true);
  gi->actsmIs(act);
  act->defersIs(true);
  dir->isNondestructingIs(false);
  act->run();
  EXPECT_EQ(Strings{}, heard(mark));
  dir->isNondestructingIs(false);
}

TEST_F(Frame, TheInterfaceHoldsNoCountAndItsAdapterIsTheEntitysLastNotifiee) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  EXPECT_EQ(1u, lane->references());
  ASSERT_EQ(1u, lane->notifiees());
  // The entity's one notifiee is the adapter that hands changes to gi.
  AradPhyLaneStatus::NotifieeConst* adapter = onlyNotifiee(lane);
  EXPECT_EQ(gi.ptr(), adapter->zokRawReactor());
  EXPECT_TRUE(adapter->isWeakReference());
  EXPECT_TRUE(gi->isWeakReference());
  EXPECT_FALSE(gi->isRegisteredNotifiee());
  EXPECT_TRUE(gi->hasNotificationActive());
  EXPECT_TRUE(adapter->hasNotificationActive());
  EXPECT_EQ(static_cast<void*>(lane.ptr()), gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyLaneStatus::_fwkType())));

  gi = nullptr;
  EXPECT_EQ(0u, lane->notifiees());
  EXPECT_EQ(1u, lane->references());
}

TEST_F(Frame, AnInterfaceWhoseEntityIsGoneRaisesAnErrorAndFreesNothingTwice) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = watched(c);
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gs = watched(s);
  c = nullptr;
  s = nullptr;
  EXPECT_EQ(nullptr, gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  EXPECT_THROW(gi->attributeOp(Op(0, 386), nullptr, nullptr), Zok::RangeException);
  EXPECT_THROW(gi->attributeOp(Op(0, 261), nullptr, nullptr), Zok::RangeException);
  EXPECT_THROW(gs->attributeOp(Op(128, 386), nullptr, testing_support::value(1)), Zok::RangeException);
  EXPECT_THROW(gs->attributeIteratorConst(387), Zok::RangeException);
  EXPECT_EQ(Zok::String8("null"), gi->strRep());
  EXPECT_EQ(nullptr, gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  Zok::Ptr<Zok::GenericIf> clone = gi->genericIfClone();
  EXPECT_THROW(clone->attributeOp(Op(0, 386), nullptr, nullptr), Zok::RangeException);
  // It can watch another entity of its type.
  Zok::Ptr<AradPhyConfig> next = newConfig("c2");
  gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(next.ptr()));
  EXPECT_EQ(1u, next->references());
  std::size_t const mark = logMark();
  next->managedPhyIs(noPhy);
  EXPECT_EQ((Strings{"onAttribute 386"}), heard(mark));
}

TEST_F(Frame, MovingToAnotherEntityLeavesBothCountsAsTheyWere) {
  Zok::Ptr<AradPhyConfigDir> a = AradPhyConfigDir::AradPhyConfigDirIs("a");
  Zok::Ptr<AradPhyConfigDir> b = AradPhyConfigDir::AradPhyConfigDirIs("b");
  auto gi = watched(a);
  gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(b.ptr()));
  EXPECT_EQ(1u, a->references());
  EXPECT_EQ(1u, b->references());
  EXPECT_EQ(0u, a->notifiees());
  EXPECT_EQ(1u, b->notifiees());
  std::size_t const mark = logMark();
  a->phyConfigIs("x", Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
  b->phyConfigIs("y", Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
  EXPECT_EQ((Strings{"onAttribute 258 \"y\""}), heard(mark));
}

TEST_F(Frame, TypeObjectsMakeInterfacesFromAnEntityAndFromItsTextForm) {
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs("top");
  Zok::Ptr<AradPhyStatus> s = dir->phyStatusIs("et1", Hardware::Phy::mdioClause22,
                                               Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                               Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Zok::GenericIf> byEntity = AradPhyStatus::_fwkType()->genericIf_(s.ptr(), true);
  ASSERT_TRUE(byEntity);
  EXPECT_TRUE(byEntity->isConst());
  EXPECT_EQ(AradPhyStatus::_fwkType(), byEntity->genericIfType());
  EXPECT_EQ(static_cast<Zok::Entity*>(s.ptr()),
            byEntity->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));

  Zok::Ptr<Zok::GenericIf> byText = AradPhyStatus::_fwkType()->genericIfFromStrep("'top/et1'", false);
  EXPECT_EQ(static_cast<void*>(s.ptr()),
            byText->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyStatus::_fwkType())));
  EXPECT_FALSE(byText->isConst());
  EXPECT_EQ(Zok::String8("\"top/et1\""), byText->strRep());
  try {
    AradPhyStatus::_fwkType()->genericIfFromStrep("'top/et1' x", false);
    FAIL();
  } catch (Zok::RangeException const& e) {
    EXPECT_STREQ("junk at column 9 deserializing 'top/et1' x", e.what());
  }
  EXPECT_THROW(AradPhyStatus::_fwkType()->genericIfFromStrep("'top/none'", false), Zok::RangeException);

  // An entity of another type gives an interface over none, without error.
  Zok::Ptr<Zok::GenericIf> other = AradPhyConfig::_fwkType()->genericIf_(s.ptr(), false);
  ASSERT_TRUE(other);
  EXPECT_EQ(nullptr, other->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  EXPECT_EQ(2u, s->notifiees());
}

// The type objects a generic interface accepts, in test order, and the text
// of its type error.
TEST_F(Frame, PtrForTypeAcceptsTheTypeItsImportedBaseEntityAndPtrInterface) {
  Zok::Ptr<AradPhyStatus> s = newStatus();
  Zok::Ptr<AradPhyConfigPtrDir> d = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("d");
  G gs = genericIf(s);
  G gd = genericIf(d);
  auto type = [](Zok::ZokType* t) { return Zok::Ptr<Zok::ZokType const>(t); };
  for (Zok::ZokType* t : {AradPhyStatus::_fwkType(), Hardware::Phy::PhyStatus::_fwkType(), Zok::Entity::_fwkType(),
                          Zok::PtrInterface::_fwkType()})
    EXPECT_NE(nullptr, gs->ptrForType(type(t)));
  for (Zok::ZokType* t : {AradPhyConfigPtrDir::_fwkType(), Zok::Entity::_fwkType(), Zok::PtrInterface::_fwkType()})
    EXPECT_NE(nullptr, gd->ptrForType(type(t)));
  struct Case {
    Zok::GenericIf* gi;
    Zok::ZokType* type;
    char const* text;
  } const refused[] = {
      {gs.ptr(), Hardware::Phy::PhyConfig::_fwkType(), "AradPhyStatus"},
      {gs.ptr(), AradPhyConfig::_fwkType(), "AradPhyStatus"},
      {gd.ptr(), Hardware::Phy::PhyConfig::_fwkType(), "AradPhyConfigPtrDir"},
      {gd.ptr(), Hardware::Phy::PhyStatus::_fwkType(), "AradPhyConfigPtrDir"},
  };
  for (Case const& c : refused) {
    try {
      c.gi->ptrForType(type(c.type));
      ADD_FAILURE() << c.text;
    } catch (Zok::TypeException const& e) {
      EXPECT_EQ(Zok::String8(c.text), e.text());
    }
  }
}

TEST_F(Frame, AConstCloneIsANewConstInterfaceWithItsOwnAdapter) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = watched(c, true);
  Zok::Ptr<Zok::GenericIf> clone = gi->genericIfClone();
  ASSERT_TRUE(clone);
  EXPECT_NE(gi.ptr(), clone.ptr());
  EXPECT_TRUE(clone->isConst());
  clone->reactorIs(make<LoggingReactor>());
  EXPECT_EQ(2u, c->notifiees());
  std::size_t const mark = logMark();
  c->txAlwaysEnabledAt10gIs(true);
  EXPECT_EQ((Strings{"onAttribute 387", "onAttribute 387"}), heard(mark));
}

TEST_F(Frame, MarkingForDeletionSwitchesBothOffAndUnmarkingOnlyTheAdapterOn) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  AradPhyLaneStatus::NotifieeConst* adapter = onlyNotifiee(lane);
  gi->zokDoZombieReactors(true);
  EXPECT_TRUE(gi->zokMarkedForDeletion());
  EXPECT_TRUE(adapter->zokMarkedForDeletion());
  EXPECT_FALSE(gi->hasNotificationActive());
  EXPECT_FALSE(adapter->hasNotificationActive());
  EXPECT_EQ(1u, lane->notifiees());
  gi->zokDoZombieReactors(false);
  EXPECT_FALSE(gi->zokMarkedForDeletion());
  EXPECT_FALSE(adapter->zokMarkedForDeletion());
  EXPECT_FALSE(gi->hasNotificationActive());
  EXPECT_TRUE(adapter->hasNotificationActive());
  gi->zokDoZombieReactors(false);
  EXPECT_FALSE(gi->hasNotificationActive());
  gi->hasNotificationActiveIs(true);
  EXPECT_TRUE(gi->hasNotificationActive());
}

TEST_F(Frame, AFailingReactorIsReportedToTheInterfaceAndTheWalkGoesOn) {
  struct Throwing : Zok::GenericIf::Reactor {
    void onAttribute(Zok::AttributeId) override { throw Zok::RangeException("boom"); }
  };
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  gi->reactorIs(make<Throwing>());
  auto other = watched(lane);
  std::size_t const mark = logMark();
  lane->txMainIs(3);
  EXPECT_EQ(1u, gi->notificationExceptions());
  EXPECT_EQ(260, gi->lastExceptionAttribute());
  EXPECT_EQ((Strings{"onAttribute 260"}), heard(mark));
}

// Deferred delivery.
class Deferred : public testing_support::LiveObjects {
 protected:
  void TearDown() override {
    act = nullptr;
    LiveObjects::TearDown();
  }
  template <class E>
  G deferred(Zok::Ptr<E> const& e) {
    G gi = watched(e);
    gi->actsmIs(act);
    act->defersIs(true);
    return gi;
  }
  Zok::Ptr<Zok::ActivitySm> act = Zok::ActivitySm::ActivitySmIs();
};

TEST_F(Deferred, OnePendingAttributeDeliversOnlyItsHandler) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  std::size_t const mark = logMark();
  c->managedPhyIs(noPhy);
  c->managedPhyIs(bcm84328);
  EXPECT_EQ(Strings{}, heard(mark));
  EXPECT_EQ(386, gi->notificationAttribute());
  act->run();
  EXPECT_EQ((Strings{"onAttribute 386"}), heard(mark));
  EXPECT_EQ(0, gi->notificationAttribute());
  EXPECT_EQ(0u, act->redispatches());
}

TEST_F(Deferred, SeveralAttributesRunTheBaseHandlingThenEveryHandlerInIdOrder) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  c->managedPhyIs(noPhy);
  c->txAlwaysEnabledAt10gIs(true);
  EXPECT_EQ(-1, gi->notificationAttribute());
  std::size_t const mark = logMark();
  act->run();
  Strings expected{"handleNotification -1", "redispatch"};
  std::vector<Zok::AttributeId> const ids = handlerIds({AradPhyConfig::_fwkType(), Hardware::Phy::PhyConfig::_fwkType()});
  ASSERT_EQ(33u, ids.size());
  for (std::size_t i = 1; i < ids.size(); ++i) {  // 6 first, told to nobody
    expected.push_back("redispatch");
    expected.push_back("onAttribute " + std::to_string(ids[i]));
  }
  EXPECT_EQ(expected, heard(mark));
  EXPECT_EQ(33u, act->redispatches());
  EXPECT_EQ(261, ids[1]);
  EXPECT_EQ(387, ids.back());

  // -2 does the same on a type without a collection. (The framework calls
  // handleNotification while it delivers, when nothing is deferred.)
  act->defersIs(false);
  std::size_t const again = logMark();
  gi->notificationAttributeIs(-2);
  Zok::ActivityConfig config;
  gi->handleNotification(&config);
  expected[0] = "handleNotification -2";
  EXPECT_EQ(expected, heard(again));
}

TEST_F(Deferred, AttributesWithoutAHandlerGoToTheBaseHandlingOnly) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gc = deferred(c);
  auto gs = deferred(s);
  Zok::ActivityConfig config;
  struct Case {
    Zok::GenericIf* gi;
    Zok::AttributeId pending;
  } const cases[] = {{gc.ptr(), 5}, {gc.ptr(), 0}, {gc.ptr(), 299}, {gs.ptr(), 262}, {gs.ptr(), 346}};
  for (Case const& k : cases) {
    std::size_t const mark = logMark();
    k.gi->notificationAttributeIs(k.pending);
    k.gi->handleNotification(&config);
    EXPECT_EQ((Strings{"handleNotification " + std::to_string(k.pending)}), heard(mark)) << k.pending;
  }
}

// Deferred changes of a directory's collection reach the reactors as at most
// one notification: keyed for exactly one change, unkeyed for more, whatever
// their number.
TEST_F(Deferred, CollectionChangesAreCoalesced) {
  struct Case {
    int changes;
    Strings expected;
  } const cases[] = {
      {1, {"onAttribute 258 \"et0\""}},
      {2, {"onAttribute 258"}},
      {255, {"onAttribute 258"}},
      {256, {"onAttribute 258"}},
      {257, {"onAttribute 258"}},
      {300, {"onAttribute 258"}},
  };
  for (Case const& k : cases) {
    Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
    auto gi = deferred(dir);
    for (int i = 0; i < k.changes; ++i)
      dir->phyConfigIs(Zok::Name(Zok::format("et%d", i)), Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
    std::size_t const mark = logMark();
    act->run();
    EXPECT_EQ(k.expected, heard(mark)) << k.changes << " changes";
    EXPECT_EQ(0u, onlyNotifiee(dir)->zokPhyConfigChanges());
  }
}

// The framework counts a deferred collection change in the adapter's own
// change counter: the address it is given lies in the adapter.
TEST_F(Deferred, CollectionChangesAreCountedInTheAdapter) {
  Zok::Ptr<AradPhyConfig> config = newConfig();
  Zok::Ptr<AradPhyStatus> status = newStatus();
  auto inAdapter = [this](auto const& entity, auto const& change, char const* label) {
    typedef typename std::decay_t<decltype(*entity)>::NotifieeConst Adapter;
    auto gi = deferred(entity);
    change(*entity);
    Adapter const* a = dynamic_cast<Adapter const*>(entity->notifieeIterator().ptr());
    ASSERT_TRUE(a) << label;
    char const* const begin = reinterpret_cast<char const*>(a);
    char const* const counter = reinterpret_cast<char const*>(act->lastChangeCounter());
    EXPECT_TRUE(counter >= begin && counter < begin + sizeof(Adapter)) << label;
    act->run();
  };
  inAdapter(newStatus("s2"), [](AradPhyStatus& s) { s.laneStatusIs(2); }, "AradPhyStatus");
  inAdapter(AradPhyConfigDir::AradPhyConfigDirIs("d"),
            [](AradPhyConfigDir& d) { d.phyConfigIs("x", Zok::Ptr<MdioUbex::UbexDesc>(), "", ""); }, "AradPhyConfigDir");
  inAdapter(AradPhyStatusDir::AradPhyStatusDirIs("d"),
            [](AradPhyStatusDir& d) {
              d.phyStatusIs("x", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                            Zok::Ptr<Interface::EthPhyIntfStatus>());
            },
            "AradPhyStatusDir");
  inAdapter(AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("d"), [&](AradPhyConfigPtrDir& d) { d.phyConfigIs(config); },
            "AradPhyConfigPtrDir");
  inAdapter(AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("d"), [&](AradPhyStatusPtrDir& d) { d.phyStatusIs(status); },
            "AradPhyStatusPtrDir");
}

TEST_F(Deferred, TheWholeCollectionIsDeliveredWithoutAKey) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  auto gi = deferred(dir);
  Zok::ActivityConfig config;
  for (unsigned char n : {0, 1}) {
    onlyNotifiee(dir)->zokPhyConfigChangesIs(n);
    std::size_t const mark = logMark();
    gi->notificationAttributeIs(-2);
    gi->handleNotification(&config);
    EXPECT_EQ((Strings{"handleNotification -2", "redispatch", "redispatch", "onAttribute 258"}), heard(mark));
  }
  // -1 with nothing counted: only isNondestructing, told to nobody.
  std::size_t const mark = logMark();
  gi->notificationAttributeIs(-1);
  gi->handleNotification(&config);
  EXPECT_EQ((Strings{"handleNotification -1", "redispatch", "redispatch"}), heard(mark));
}

TEST_F(Deferred, AKeyedLaneChangeComesBetweenTheHandlersOf386And388) {
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gi = deferred(s);
  s->pllRangeIs(4);
  s->laneStatusIs(3);
  EXPECT_EQ(-1, gi->notificationAttribute());
  std::size_t const mark = logMark();
  act->run();
  Strings got = support::logEntries({"onAttribute 386", "onAttribute 387", "onAttribute 388"}, mark);
  EXPECT_EQ((Strings{"onAttribute 386", "onAttribute 387 3", "onAttribute 388"}), got);
  EXPECT_EQ(91u, act->redispatches());
}

TEST_F(Deferred, AnInterfaceReleasedWhileWaitingIsNotDelivered) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  c->managedPhyIs(noPhy);
  EXPECT_EQ(1u, act->waiting());
  gi = nullptr;
  EXPECT_EQ(0u, act->waiting());
  act->run();
}

}  // namespace
