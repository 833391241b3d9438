// The lane collection, the owning directories and the pointer directories:
// find or create, delete, delete all, iterators and their messages.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "tests/model/Reactors.h"
#include "zok/Exception.h"
#include "zok/ZokType.h"

namespace {

using namespace Corvane;
using testing_support::attach;
using testing_support::attachWeak;
using testing_support::Journal;
using testing_support::make;

Zok::Name name(char const* s) { return Zok::Name(s); }

Zok::Ptr<AradPhyStatus> newStatus(char const* n = "s") {
  return AradPhyStatus::AradPhyStatusIs(name(n), Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                        Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// Records each keyed collection change with the element's parent at that time.
template <class Base>
struct KeyRecorder;

template <>
struct KeyRecorder<AradPhyStatus::Notifiee> : AradPhyStatus::Notifiee {
  Journal keys;
  void onLaneStatus(unsigned char lane) override {
    Zok::Ptr<AradPhyLaneStatus> e = zokRawNotifier()->laneStatus(lane);
    keys.push_back(std::to_string(lane) + (e ? " present" : " absent"));
  }
  void onNotificationException(Zok::AttributeId id) override { keys.push_back("exception " + std::to_string(id)); }
};

struct ConfigDirRecorder : AradPhyConfigDir::Notifiee {
  Journal keys;
  void onPhyConfig(Zok::Name n) override { keys.push_back(n.string().str()); }
};
struct ConfigPtrDirRecorder : AradPhyConfigPtrDir::Notifiee {
  Journal keys;
  void onPhyConfig(Zok::Name n) override { keys.push_back(n.string().str()); }
};

TEST(LaneCollection, CreatesFindsAndDeletesLanes) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  EXPECT_EQ(126, status->phyConfigVersion());
  EXPECT_EQ(0u, status->laneStatusColl().members());
  Zok::Ptr<KeyRecorder<AradPhyStatus::Notifiee>> r = make<KeyRecorder<AradPhyStatus::Notifiee>>();
  attach(*r, status);

  unsigned const v0 = status->laneStatusVersion();
  Zok::Ptr<AradPhyLaneStatus> lane = status->laneStatusIs(2);
  EXPECT_EQ(status.ptr(), lane->parent());
  EXPECT_EQ(387, lane->parentAttrId());
  EXPECT_EQ(lane, status->laneStatusIs(2));
  EXPECT_EQ((Journal{"2 present"}), r->keys);
  EXPECT_NE(v0, status->laneStatusVersion());

  EXPECT_FALSE(status->laneStatusDel(5));
  EXPECT_EQ(lane, status->laneStatusDel(2));
  EXPECT_EQ(nullptr, lane->parent());
  EXPECT_EQ((Journal{"2 present", "2 absent"}), r->keys);
  EXPECT_EQ("laneStatus", status->attributeString(387).str());
}

TEST(LaneCollection, DeletesAllWithOneNotificationEach) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  std::vector<Zok::Ptr<AradPhyLaneStatus>> lanes;
  for (unsigned char l = 0; l < 4; ++l) lanes.push_back(status->laneStatusIs(l));
  Zok::Ptr<KeyRecorder<AradPhyStatus::Notifiee>> r = make<KeyRecorder<AradPhyStatus::Notifiee>>();
  attach(*r, status);
  unsigned const before = status->laneStatusVersion();
  status->laneStatusDelAll();
  EXPECT_EQ(4u, r->keys.size());
  EXPECT_EQ(0u, status->laneStatusColl().members());
  EXPECT_NE(before, status->laneStatusVersion());
  for (auto const& l : lanes) EXPECT_EQ(nullptr, l->parent());
}

TEST(LaneCollection, IteratorsWalkEveryLaneAndOnlyTheMutableOneKeepsTheOwner) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  for (unsigned char l : {1, 3, 7}) status->laneStatusIs(l);
  std::set<int> seen;
  for (auto it = status->laneStatusIteratorConst(); it; ++it) seen.insert(it.key());
  EXPECT_EQ((std::set<int>{1, 3, 7}), seen);
  EXPECT_EQ(1u, status->references());
  {
    AradPhyStatus::LaneStatusIterator it = status->laneStatusIterator();
    EXPECT_EQ(2u, status->references());
    // Deleting under the iterator, then stepping on, visits the rest.
    std::set<int> rest;
    while (it) {
      rest.insert(it.key());
      status->laneStatusDel(it);
      ++it;
    }
    EXPECT_EQ((std::set<int>{1, 3, 7}), rest);
  }
  EXPECT_EQ(1u, status->references());
  EXPECT_EQ(0u, status->laneStatusColl().members());
}

TEST(ConfigDir, FindsOrCreatesByNameAndNotifiesOnlyChanges) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
  Zok::Ptr<ConfigDirRecorder> r = make<ConfigDirRecorder>();
  attach(*r, dir);
  Zok::Ptr<MdioUbex::UbexDesc> ubex = MdioUbex::UbexDesc::UbexDescIs(name("ubex"));

  Zok::Ptr<AradPhyConfig> c = dir->phyConfigIs(name("c1"), ubex, "api", "1.0");
  EXPECT_EQ(dir.ptr(), c->parent());
  EXPECT_EQ(258, c->parentAttrId());
  EXPECT_EQ(c, dir->phyConfigIs(name("c1"), ubex, "api", "1.0"));
  EXPECT_EQ(c, dir->phyConfig(name("c1")));
  EXPECT_FALSE(dir->phyConfig(name("c2")));
  EXPECT_EQ((Journal{"c1"}), r->keys);

  EXPECT_FALSE(dir->phyConfigDel(name("c2")));
  EXPECT_EQ(c, dir->phyConfigDel(name("c1")));
  EXPECT_EQ(nullptr, c->parent());
  EXPECT_EQ((Journal{"c1", "c1"}), r->keys);
  EXPECT_EQ("phyConfig", dir->attributeString(258).str());
}

TEST(ConfigDir, RefusesReinstantiationWithTheFirstDifferingArgument) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
  Zok::Ptr<MdioUbex::UbexDesc> ubex = MdioUbex::UbexDesc::UbexDescIs(name("ubex"));
  Zok::Ptr<MdioUbex::UbexDesc> twin = MdioUbex::UbexDesc::UbexDescIs(name("ubex"));
  Zok::Ptr<AradPhyConfig> c = dir->phyConfigIs(name("c1"), ubex, "api", "1.0");
  struct Case {
    Zok::Ptr<MdioUbex::UbexDesc> ubex;
    char const* api;
    char const* version;
    char const* message;
  } const cases[] = {
      {ubex, "api2", "1.0",
       "Reinstantiating the entity with name \"c1\" where constructor parameter attribute _api has a different "
       "value of \"api2\" than the current value of \"api\" not allowed"},
      {ubex, "api", "2.0",
       "Reinstantiating the entity with name \"c1\" where constructor parameter attribute _minBlobVersion has a "
       "different value of \"2.0\" than the current value of \"1.0\" not allowed"},
      // Another object with the same name differs: identity counts. It also
      // comes first in argument order.
      {twin, "api2", "1.0",
       "Reinstantiating the entity with name \"c1\" where constructor parameter attribute _ubexDesc has a "
       "different value of \"ubex\" than the current value of \"ubex\" not allowed"},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.message);
    try {
      dir->phyConfigIs(name("c1"), k.ubex, k.api, k.version);
      ADD_FAILURE() << "no error";
    } catch (Zok::NameInUseException const& e) {
      EXPECT_STREQ(k.message, e.what());
    }
  }
  EXPECT_EQ("api", c->api().str());
  EXPECT_EQ(1u, dir->phyConfigColl().members());
}

TEST(StatusDir, ComparesTheClauseByValueAndReferencesByIdentity) {
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs(name("dir"));
  Zok::Ptr<Hardware::Phy::PhyConfig> config = AradPhyConfig::AradPhyConfigIs(name("c"), nullptr, "a", "1");
  Zok::Ptr<Hardware::Phy::PhyConfig> other = AradPhyConfig::AradPhyConfigIs(name("c"), nullptr, "a", "1");
  Zok::Ptr<AradPhyStatus> s = dir->phyStatusIs(name("s"), Hardware::Phy::mdioClause45, config, nullptr);
  EXPECT_EQ(s, dir->phyStatusIs(name("s"), Hardware::Phy::mdioClause45, config, nullptr));
  try {
    dir->phyStatusIs(name("s"), Hardware::Phy::mdioClause45, other, nullptr);
    ADD_FAILURE() << "no error";
  } catch (Zok::NameInUseException const& e) {
    EXPECT_STREQ("Reinstantiating the entity with name \"s\" where constructor parameter attribute _phyConfig has a "
                 "different value of \"c\" than the current value of \"c\" not allowed",
                 e.what());
  }
  try {
    dir->phyStatusIs(name("s"), Hardware::Phy::mdioClause22, config, nullptr);
    ADD_FAILURE() << "no error";
  } catch (Zok::NameInUseException const& e) {
    EXPECT_STREQ("Reinstantiating the entity with name \"s\" where constructor parameter attribute _mdioClause has "
                 "a different value of 'mdioClause22' than the current value of 'mdioClause45' not allowed",
                 e.what());
  }
}

TEST(OwningDirectories, DeleteAllNotifiesEachAndDestructionOrphansTheElements) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("dir"));
  Zok::Ptr<ConfigDirRecorder> r = make<ConfigDirRecorder>();
  attachWeak(*r, dir);
  std::vector<Zok::Ptr<AradPhyConfig>> kept;
  for (char const* n : {"a", "b", "c"}) kept.push_back(dir->phyConfigIs(name(n), nullptr, "api", "1"));
  r->keys.clear();
  dir->phyConfigDelAll();
  EXPECT_EQ(3u, r->keys.size());

  for (char const* n : {"a", "b", "c"}) kept.push_back(dir->phyConfigIs(name(n), nullptr, "api", "1"));
  r->keys.clear();
  dir = nullptr;
  EXPECT_EQ((std::multiset<std::string>{"a", "b", "c"}), std::multiset<std::string>(r->keys.begin(), r->keys.end()));
  for (auto const& c : kept) EXPECT_EQ(nullptr, c->parent());
  EXPECT_EQ(nullptr, r->zokRawNotifier());
}

TEST(OwningDirectories, FactoriesAndTypeObjectsMakeDistinctDirectories) {
  Zok::Ptr<AradPhyConfigDir> a = aradPhyConfigDirFactory(name("d"));
  Zok::Ptr<AradPhyConfigDir> b = aradPhyConfigDirFactory(name("d"));
  EXPECT_NE(a, b);
  EXPECT_EQ(1u, a->references());
  for (Zok::ZokType* t : {AradPhyConfigDir::_fwkType(), AradPhyStatusDir::_fwkType(), AradPhyConfigPtrDir::_fwkType(),
                          AradPhyStatusPtrDir::_fwkType()}) {
    Zok::Ptr<Zok::Entity> e = t->newEntity(name("made"), nullptr);
    ASSERT_TRUE(e);
    EXPECT_EQ(t, e->fwkType());
    EXPECT_EQ(name("made"), e->name());
    EXPECT_EQ(1u, e->references());
  }
}

TEST(PointerDirectory, InsertsReplacesAndDeletesReferences) {
  Zok::Ptr<AradPhyConfigPtrDir> dir = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("ptrs"));
  Zok::Ptr<ConfigPtrDirRecorder> r = make<ConfigPtrDirRecorder>();
  attach(*r, dir);
  Zok::Ptr<AradPhyConfigDir> owner = AradPhyConfigDir::AradPhyConfigDirIs(name("owner"));
  Zok::Ptr<AradPhyConfig> t = owner->phyConfigIs(name("t"), nullptr, "a", "1");
  Zok::Ptr<AradPhyConfig> twin = AradPhyConfig::AradPhyConfigIs(name("t"), nullptr, "a", "1");

  dir->phyConfigIs(t);
  dir->phyConfigIs(t);
  EXPECT_EQ(t, dir->phyConfig(name("t")));
  EXPECT_EQ(t, dir->zokPhyConfig(name("t"))->phyConfig());
  EXPECT_EQ(owner.ptr(), t->parent());
  dir->phyConfigIs(twin);
  EXPECT_EQ(twin, dir->phyConfig(name("t")));
  EXPECT_EQ((Journal{"t", "t"}), r->keys);

  // A target deleted from its owner stays referenced here.
  dir->phyConfigIs(t);
  owner->phyConfigDel(name("t"));
  EXPECT_EQ(t, dir->phyConfig(name("t")));
  EXPECT_EQ(t, dir->phyConfigDel(name("t")));
  EXPECT_FALSE(dir->phyConfigDel(name("t")));
  EXPECT_EQ(4u, r->keys.size());
}

TEST(PointerDirectory, RefusesANullTargetWithTheExactMessage) {
  Zok::Ptr<AradPhyConfigPtrDir> configs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("c"));
  Zok::Ptr<AradPhyStatusPtrDir> statuses = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name("s"));
  try {
    configs->phyConfigIs(nullptr);
    ADD_FAILURE();
  } catch (Zok::RangeException const& e) {
    EXPECT_STREQ("null _phyConfig parameter to mutator for Corvane::AradPhyConfigPtrDir::phyConfig not allowed\"",
                 e.what());
  }
  try {
    statuses->phyStatusIs(nullptr);
    ADD_FAILURE();
  } catch (Zok::RangeException const& e) {
    EXPECT_STREQ("null _phyStatus parameter to mutator for Corvane::AradPhyStatusPtrDir::phyStatus not allowed\"",
                 e.what());
  }
  // The entry creators refuse it too, so no entry without a key enters the map.
  EXPECT_THROW(configs->newPhyConfig(nullptr), Zok::RangeException);
  EXPECT_THROW(AradPhyConfigPtrDir::ZokPhyConfig::ZokPhyConfigIs(nullptr), Zok::RangeException);
  EXPECT_THROW(statuses->newPhyStatus(nullptr), Zok::RangeException);
  EXPECT_THROW(AradPhyStatusPtrDir::ZokPhyStatus::ZokPhyStatusIs(nullptr), Zok::RangeException);
  EXPECT_EQ(0u, configs->phyConfigColl().members());
  EXPECT_EQ(0u, statuses->phyStatusColl().members());
  EXPECT_FALSE(configs->phyConfig(name("x")));
  EXPECT_FALSE(statuses->phyStatus(name("x")));
}

TEST(PointerDirectory, DestructionTellsNobodyAndReleasesTheTargets) {
  Zok::Ptr<AradPhyStatusPtrDir> dir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name("ptrs"));
  Zok::Ptr<AradPhyStatus> a = newStatus("a");
  Zok::Ptr<AradPhyStatus> b = newStatus("b");
  dir->phyStatusIs(a);
  dir->phyStatusIs(b);
  EXPECT_EQ(2u, a->references());
  struct R : AradPhyStatusPtrDir::Notifiee {
    int heard = 0;
    void onPhyStatus(Zok::Name) override { ++heard; }
  };
  Zok::Ptr<R> r = make<R>();
  attachWeak(*r, dir);
  dir = nullptr;
  EXPECT_EQ(0, r->heard);
  EXPECT_EQ(nullptr, r->zokRawNotifier());
  EXPECT_EQ(1u, a->references());
  EXPECT_EQ(1u, b->references());
}

// An entry takes another target only under the same name: a null one or one
// of another name would leave the entry under a key it no longer has.
template <class Dir, class Target, class Entry>
void checkEntryTargets(Zok::Ptr<Dir> const& dir, std::function<Zok::Ptr<Target>(char const*)> const& target,
                       std::function<void(Dir&, Zok::Ptr<Target> const&)> const& insert,
                       std::function<Zok::Ptr<Entry>(Dir&, Zok::Name)> const& entryOf,
                       std::function<Zok::Ptr<Target>(Dir&, Zok::Name)> const& lookup,
                       std::function<void(Entry&, Zok::Ptr<Target> const&)> const& retarget,
                       std::string const& nullMessage, std::string const& collection) {
  Zok::Ptr<Target> t = target("t");
  insert(*dir, t);
  Zok::Ptr<Entry> entry = entryOf(*dir, name("t"));
  try {
    retarget(*entry, nullptr);
    ADD_FAILURE() << "a null target was taken";
  } catch (Zok::RangeException const& e) {
    EXPECT_EQ(nullMessage, e.what());
  }
  try {
    retarget(*entry, target("u"));
    ADD_FAILURE() << "a target of another name was taken";
  } catch (Zok::RangeException const& e) {
    EXPECT_EQ("target named \"u\" for the entry of \"t\" in " + collection + " not allowed", e.what());
  }
  EXPECT_EQ(t, lookup(*dir, name("t")));
  Zok::Ptr<Target> twin = target("t");
  retarget(*entry, twin);
  EXPECT_EQ(twin, lookup(*dir, name("t")));
  EXPECT_FALSE(lookup(*dir, name("u")));
}

TEST(PointerDirectory, AnEntryRefusesANullTargetAndOneOfAnotherName) {
  checkEntryTargets<AradPhyConfigPtrDir, AradPhyConfig, AradPhyConfigPtrDir::ZokPhyConfig>(
      AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("c")),
      [](char const* n) { return Zok::Ptr<AradPhyConfig>(AradPhyConfig::AradPhyConfigIs(name(n), nullptr, "a", "1")); },
      [](AradPhyConfigPtrDir& d, Zok::Ptr<AradPhyConfig> const& t) { d.phyConfigIs(t); },
      [](AradPhyConfigPtrDir& d, Zok::Name n) { return d.zokPhyConfig(n); },
      [](AradPhyConfigPtrDir& d, Zok::Name n) { return d.phyConfig(n); },
      [](AradPhyConfigPtrDir::ZokPhyConfig& e, Zok::Ptr<AradPhyConfig> const& t) { e.phyConfigIs(t); },
      "null _phyConfig parameter to mutator for Corvane::AradPhyConfigPtrDir::phyConfig not allowed\"",
      "Corvane::AradPhyConfigPtrDir::phyConfig");
  checkEntryTargets<AradPhyStatusPtrDir, AradPhyStatus, AradPhyStatusPtrDir::ZokPhyStatus>(
      AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name("s")), [](char const* n) { return newStatus(n); },
      [](AradPhyStatusPtrDir& d, Zok::Ptr<AradPhyStatus> const& t) { d.phyStatusIs(t); },
      [](AradPhyStatusPtrDir& d, Zok::Name n) { return d.zokPhyStatus(n); },
      [](AradPhyStatusPtrDir& d, Zok::Name n) { return d.phyStatus(n); },
      [](AradPhyStatusPtrDir::ZokPhyStatus& e, Zok::Ptr<AradPhyStatus> const& t) { e.phyStatusIs(t); },
      "null _phyStatus parameter to mutator for Corvane::AradPhyStatusPtrDir::phyStatus not allowed\"",
      "Corvane::AradPhyStatusPtrDir::phyStatus");
}

// A const iterator made at a key stands at that element, or, for an absent
// key, where the framework's map places it; walking on from there gives the
// rest of the full walk.
template <class It, class Key, class Make>
void checkPositioning(It from, std::vector<Key> const& present, Key absent, Make const& at,
                      typename It::Map const& map) {
  std::vector<Key> all;
  for (; from; ++from) all.push_back(from.key());
  ASSERT_EQ(present.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::vector<Key> rest;
    for (It it = at(all[i]); it; ++it) rest.push_back(it.key());
    EXPECT_EQ(std::vector<Key>(all.begin() + i, all.end()), rest);
  }
  It it = at(absent);
  typename It::Map::IteratorConst expected(map, absent);
  EXPECT_EQ(expected.ptr() ? expected.ptr()->fwkKey() : Key(), it ? it.key() : Key());
  EXPECT_EQ(static_cast<bool>(expected), static_cast<bool>(it));
}

TEST(Collections, ConstIteratorsPositionedAtAKey) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  std::vector<unsigned char> lanes;
  for (unsigned char l : {0, 3, 7, 12, 200}) {
    status->laneStatusIs(l);
    lanes.push_back(l);
  }
  AradPhyStatus const& cs = *status;
  checkPositioning(
      cs.laneStatusIteratorConst(), lanes, static_cast<unsigned char>(5),
      [&cs](unsigned char l) { return cs.laneStatusIteratorConst(l); }, cs.laneStatusColl());

  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(name("d"));
  Zok::Ptr<AradPhyConfigPtrDir> ptrs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("p"));
  std::vector<Zok::Name> names;
  for (char const* n : {"a", "b", "c", "d", "e", "f"}) {
    ptrs->phyConfigIs(dir->phyConfigIs(name(n), nullptr, "a", "1"));
    names.push_back(name(n));
  }
  AradPhyConfigDir const& cd = *dir;
  checkPositioning(
      cd.phyConfigIteratorConst(), names, name("zz"), [&cd](Zok::Name n) { return cd.phyConfigIteratorConst(n); },
      cd.phyConfigColl());
  AradPhyConfigPtrDir const& cp = *ptrs;
  checkPositioning(
      cp.phyConfigIteratorConst(), names, name("zz"), [&cp](Zok::Name n) { return cp.phyConfigIteratorConst(n); },
      cp.phyConfigColl());
  // A pointer directory's iterator hands out the target, as the owner's does.
  EXPECT_EQ(dir->phyConfig(name("c")).ptr(), cp.phyConfigIteratorConst(name("c")).ptr());
}

}  // namespace
