// One table per kind of operation across the types: get and set of a scalar
// attribute of each of the seven entity types, and the collection operations
// (element by key, count, version, membership, insert, delete, iteration) of
// the five collections.
#include <gtest/gtest.h>

#include <functional>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "tests/genericif/GenericIfFixture.h"

namespace {

using namespace Corvane;
using testing_support::held;
using testing_support::list;
using testing_support::nameValue;
using testing_support::value;
typedef Zok::GenericIf::AttributeOp Op;
typedef Zok::Ptr<Zok::GenericIf> G;

G managed(AradManagedPhy v) { return _fwkType_AradManagedPhy()->genericIf(static_cast<void const*>(&v), false); }

struct Scene {
  Zok::Ptr<AradPhyConfigDir> configs = AradPhyConfigDir::AradPhyConfigDirIs("configs");
  Zok::Ptr<AradPhyStatusDir> statuses = AradPhyStatusDir::AradPhyStatusDirIs("statuses");
  Zok::Ptr<AradPhyConfigPtrDir> configRefs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("configRefs");
  Zok::Ptr<AradPhyStatusPtrDir> statusRefs = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("statusRefs");
  Zok::Ptr<AradPhyConfig> config = AradPhyConfig::AradPhyConfigIs("c1", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
  Zok::Ptr<AradPhyStatus> status = AradPhyStatus::AradPhyStatusIs(
      "s1", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  template <class X>
  G gi(Zok::Ptr<X> const& x) {
    return testing_support::genericIf(x);
  }
};

class Tables : public testing_support::LiveObjects {};

TEST_F(Tables, GetAndSetOfEachType) {
  Scene s;
  struct Case {
    G gi;
    char const* attribute;
    G written;
    char const* read;
  } const cases[] = {
      {s.gi(s.config), "managedPhy", managed(externallyManagedPhy), "'externallyManagedPhy'"},
      {s.gi(s.config), "txAlwaysEnabledAt10g", value(true), "true"},
      {s.gi(s.config), "datasheetRegisterBase", value<unsigned char>(17), "17"},
      {s.gi(s.lane), "txPostCursor", value(-3), "-3"},
      {s.gi(s.lane), "vgaBiasReduced", value(Zok::String8("x")), "\"x\""},
      {s.gi(s.lane), "analogPLLlock", value(true), "true"},
      {s.gi(s.status), "lane", value<unsigned char>(2), "2"},
      {s.gi(s.status), "debugStateSnapshotTimestamp", value(0.25), "0.25"},
      {s.gi(s.status), "resetCount", value(7u), "7"},
      {s.gi(s.configs), "isNondestructing", value(true), "true"},
      {s.gi(s.statuses), "isNondestructing", value(true), "true"},
      {s.gi(s.configRefs), "isNondestructing", value(true), "true"},
      {s.gi(s.statusRefs), "isNondestructing", value(true), "true"},
  };
  for (Case const& c : cases) {
    Zok::AttributeId const id = c.gi->attributeId(c.attribute);
    EXPECT_FALSE(c.gi->attributeOp(Op(128, id), nullptr, c.written)) << c.attribute;
    G const v = c.gi->attributeOp(Op(0, id), nullptr, nullptr);
    ASSERT_TRUE(v) << c.attribute;
    EXPECT_EQ(Zok::String8(c.read), v->strRep()) << c.attribute;
  }
  for (Zok::Entity* e : {static_cast<Zok::Entity*>(s.configs.ptr()), static_cast<Zok::Entity*>(s.statuses.ptr()),
                         static_cast<Zok::Entity*>(s.configRefs.ptr()), static_cast<Zok::Entity*>(s.statusRefs.ptr())})
    e->isNondestructingIs(false);
}

// What one collection needs in the table: its interface and id, a key that
// will be inserted, and the insert's value.
struct Collection {
  char const* label;
  G gi;
  Zok::AttributeId id;
  G key;
  G insertValue;
  bool insertReturnsElement;
};

TEST_F(Tables, CollectionOperationsOfEachCollection) {
  Scene s;
  Hardware::Phy::MdioClause const c45 = Hardware::Phy::mdioClause45;
  G const clause = Hardware::Phy::_fwkType_MdioClause()->genericIf(static_cast<void const*>(&c45), false);
  Collection const cases[] = {
      {"laneStatus", s.gi(s.status), 387, value<unsigned char>(4), list({value<unsigned char>(4)}), true},
      {"phyConfig", s.gi(s.configs), 258, nameValue("et1"),
       list({nameValue("et1"), nullptr, value(Zok::String8("a")), value(Zok::String8("b"))}), true},
      {"phyStatus", s.gi(s.statuses), 258, nameValue("et1"), list({nameValue("et1"), clause}), true},
      {"phyConfig refs", s.gi(s.configRefs), 258, nameValue("c1"), s.gi(s.config), false},
      {"phyStatus refs", s.gi(s.statusRefs), 258, nameValue("s1"), s.gi(s.status), false},
  };
  for (Collection const& c : cases) {
    SCOPED_TRACE(c.label);
    auto count = [&] { return held<unsigned>(c.gi->attributeOp(Op(1, c.id), nullptr, nullptr)); };
    auto version = [&] { return held<unsigned>(c.gi->attributeOp(Op(2, c.id), nullptr, nullptr)); };
    auto member = [&] { return held<bool>(c.gi->attributeOp(Op(3, c.id), c.key, nullptr)); };
    EXPECT_EQ(0u, count());
    EXPECT_FALSE(member());
    EXPECT_FALSE(c.gi->attributeOp(Op(0, c.id), c.key, nullptr));
    EXPECT_FALSE(c.gi->attributeIteratorConst(c.id).nonNull());
    unsigned const v0 = version();

    G const inserted = c.gi->attributeOp(Op(128, c.id), nullptr, c.insertValue);
    EXPECT_EQ(c.insertReturnsElement, static_cast<bool>(inserted));
    EXPECT_EQ(1u, count());
    EXPECT_TRUE(member());
    unsigned const v1 = version();
    EXPECT_NE(v0, v1);
    G const element = c.gi->attributeOp(Op(0, c.id), c.key, nullptr);
    ASSERT_TRUE(element);
    Zok::Entity* const e =
        static_cast<Zok::Entity*>(element->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));
    Zok::GenericIf::AttributeIteratorConst it = c.gi->attributeIteratorConst(c.id);
    ASSERT_TRUE(it.nonNull());
    EXPECT_EQ(c.key->strRep(), it.key()->strRep());
    EXPECT_EQ(e, it.obj()->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));
    ++it;
    EXPECT_FALSE(it.nonNull());
    EXPECT_TRUE(c.gi->attributeIteratorKeyConst(c.id, c.key).nonNull());

    G const removed = c.gi->attributeOp(Op(129, c.id), c.key, nullptr);
    ASSERT_TRUE(removed);
    EXPECT_EQ(e, removed->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));
    EXPECT_EQ(0u, count());
    EXPECT_FALSE(member());
    EXPECT_NE(v1, version());
    EXPECT_FALSE(c.gi->attributeOp(Op(129, c.id), c.key, nullptr));
  }
}

// A const interface refuses to insert into or delete from a collection and
// changes nothing; what it reads (element, count, version, membership, and
// an iterator's element and key) is const.
TEST_F(Tables, AConstInterfaceRefusesInsertAndDeleteAndReadsConst) {
  Scene s;
  s.status->laneStatusIs(4);
  s.configs->phyConfigIs("et1", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
  s.statuses->phyStatusIs("et1", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                          Zok::Ptr<Interface::EthPhyIntfStatus>());
  s.configRefs->phyConfigIs(s.config);
  s.statusRefs->phyStatusIs(s.status);
  auto constIf = [](auto const& x) { return testing_support::genericIf(x, true); };
  Collection const cases[] = {
      {"laneStatus", constIf(s.status), 387, value<unsigned char>(4), list({value<unsigned char>(5)}), true},
      {"phyConfig", constIf(s.configs), 258, nameValue("et1"),
       list({nameValue("et2"), nullptr, value(Zok::String8("a")), value(Zok::String8("b"))}), true},
      {"phyStatus", constIf(s.statuses), 258, nameValue("et1"), list({nameValue("et2"), nullptr}), true},
      {"phyConfig refs", constIf(s.configRefs), 258, nameValue("c1"), s.gi(s.config), false},
      {"phyStatus refs", constIf(s.statusRefs), 258, nameValue("s1"), s.gi(s.status), false},
  };
  for (Collection const& c : cases) {
    SCOPED_TRACE(c.label);
    unsigned const v0 = held<unsigned>(c.gi->attributeOp(Op(2, c.id), nullptr, nullptr));
    for (Zok::Ptr<Zok::GenericIf const> index :
         {Zok::Ptr<Zok::GenericIf const>(), Zok::Ptr<Zok::GenericIf const>(c.key)}) {
      for (int op : {128, 129}) {
        try {
          c.gi->attributeOp(Op(op, c.id), index, op == 128 ? c.insertValue : nullptr);
          ADD_FAILURE() << op;
        } catch (Zok::ConstException const& e) {
          EXPECT_EQ(Zok::String8("attempting to modify a const instance"), e.text());
        }
      }
    }
    EXPECT_EQ(v0, held<unsigned>(c.gi->attributeOp(Op(2, c.id), nullptr, nullptr)));
    EXPECT_EQ(1u, held<unsigned>(c.gi->attributeOp(Op(1, c.id), nullptr, nullptr)));
    for (int op : {0, 1, 2, 3}) {
      G const r = c.gi->attributeOp(Op(op, c.id), op == 0 || op == 3 ? c.key : nullptr, nullptr);
      ASSERT_TRUE(r) << op;
      EXPECT_TRUE(r->isConst()) << op;
    }
    for (Zok::GenericIf::AttributeIteratorConst const& it :
         {c.gi->attributeIteratorConst(c.id), c.gi->attributeIteratorKeyConst(c.id, c.key)}) {
      ASSERT_TRUE(it.nonNull());
      EXPECT_TRUE(it.obj()->isConst());
      EXPECT_TRUE(it.key()->isConst());
    }
  }
}

// Interfaces that hold their entity, one of each of the seven types: an
// element deleted through its collection, or a directory made from generic
// arguments. Nothing but the interface holds the entity. `made` is filled by
// the owning directories, each with one element inserted generically.
struct Holding {
  char const* label;
  G gi;
};

std::vector<Holding> holdingInterfaces(Scene& s) {
  G const gStatus = s.gi(s.status);
  G const gConfigs = s.gi(s.configs);
  G const gStatuses = s.gi(s.statuses);
  s.status->laneStatusIs(6);
  s.configs->phyConfigIs("held", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
  s.statuses->phyStatusIs("held", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                          Zok::Ptr<Interface::EthPhyIntfStatus>());
  Hardware::Phy::MdioClause const c45 = Hardware::Phy::mdioClause45;
  G const clause = Hardware::Phy::_fwkType_MdioClause()->genericIf(static_cast<void const*>(&c45), false);
  auto made = [](Zok::ZokType* t) { return t->genericIf(list({nameValue("made")}).ptr(), false); };
  std::vector<Holding> h = {
      {"AradPhyLaneStatus", gStatus->attributeOp(Op(129, 387), value<unsigned char>(6), nullptr)},
      {"AradPhyConfig", gConfigs->attributeOp(Op(129, 258), nameValue("held"), nullptr)},
      {"AradPhyStatus", gStatuses->attributeOp(Op(129, 258), nameValue("held"), nullptr)},
      {"AradPhyConfigDir", made(AradPhyConfigDir::_fwkType())},
      {"AradPhyStatusDir", made(AradPhyStatusDir::_fwkType())},
      {"AradPhyConfigPtrDir", made(AradPhyConfigPtrDir::_fwkType())},
      {"AradPhyStatusPtrDir", made(AradPhyStatusPtrDir::_fwkType())},
  };
  h[3].gi->attributeOp(Op(128, 258), nullptr,
                       list({nameValue("et1"), nullptr, value(Zok::String8("a")), value(Zok::String8("b"))}));
  h[4].gi->attributeOp(Op(128, 258), nullptr, list({nameValue("et1"), clause}));
  h[5].gi->attributeOp(Op(128, 258), nullptr, s.gi(s.config));
  h[6].gi->attributeOp(Op(128, 258), nullptr, s.gi(s.status));
  return h;
}

Zok::PtrInterface* entityOf(G const& gi) {
  return static_cast<Zok::PtrInterface*>(gi->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::PtrInterface::_fwkType())));
}

// A clone holds the entity as its original did: the entity outlives the
// original and dies with the clone (the fixture finds any leak).
TEST_F(Tables, AHoldingInterfacesCloneHoldsTheEntity) {
  Scene s;
  for (Holding& h : holdingInterfaces(s)) {
    SCOPED_TRACE(h.label);
    Zok::PtrInterface* const e = entityOf(h.gi);
    ASSERT_TRUE(e);
    EXPECT_EQ(1u, e->references());
    Zok::String8 const text = h.gi->strRep();
    G clone = h.gi->genericIfClone();
    EXPECT_EQ(2u, e->references());
    h.gi = nullptr;
    EXPECT_EQ(text, clone->strRep());
    EXPECT_EQ(e, entityOf(clone));
    G const flag = clone->attributeOp(Op(0, clone->attributeId("isNondestructing")), nullptr, nullptr);
    EXPECT_EQ(Zok::String8("false"), flag->strRep());
  }
  // A clone of a weak interface stays weak.
  G clone = s.gi(s.lane)->genericIfClone();
  EXPECT_EQ(1u, s.lane->references());
}

// Moved to an entity of another type, a holding interface watches none and
// gives back the count it held; the other entity's count is as it was.
TEST_F(Tables, AHoldingInterfaceMovedToAnotherTypeReleasesWhatItHeld) {
  Scene s;
  for (Holding& h : holdingInterfaces(s)) {
    SCOPED_TRACE(h.label);
    Zok::Ptr<Zok::Entity> other =
        h.label == std::string("AradPhyLaneStatus") ? Zok::Ptr<Zok::Entity>(s.configs) : Zok::Ptr<Zok::Entity>(s.lane);
    unsigned const before = other->references();
    h.gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(other.ptr()));
    EXPECT_EQ(before, other->references());
    EXPECT_EQ(nullptr, entityOf(h.gi));
    h.gi = nullptr;
    EXPECT_EQ(before, other->references());
  }
}

// A nondestructing entity that reaches zero references tells its notifiees:
// the adapter hands it to the interface's framework handling and switches
// both off.
TEST_F(Tables, ZeroReferencesReachTheInterfaceThroughItsAdapter) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  AradPhyConfigDir* const raw = dir.ptr();
  G gi = testing_support::genericIf(dir);
  AradPhyConfigDir::NotifieeConst* const adapter = testing_support::onlyNotifiee(dir);
  dir->isNondestructingIs(true);
  dir = nullptr;
  EXPECT_EQ(1u, gi->zeroReferences());
  EXPECT_FALSE(gi->hasNotificationActive());
  EXPECT_FALSE(adapter->hasNotificationActive());
  Zok::Ptr<AradPhyConfigDir> again(raw);
  again->isNondestructingIs(false);
}

// An attribute iterator keeps its interface, not the entity: when the entity
// dies under it, the iterator is past the end and is still deleted once.
TEST_F(Tables, AnIteratorOutlivesItsEntity) {
  Zok::Ptr<AradPhyStatus> status = AradPhyStatus::AradPhyStatusIs(
      "s", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
  status->laneStatusIs(0);
  status->laneStatusIs(1);
  G gi = testing_support::genericIf(status);
  Zok::GenericIf::AttributeIteratorConst it = gi->attributeIteratorConst(387);
  Zok::GenericIf::AttributeIteratorConst clone = it;
  ASSERT_TRUE(it.nonNull());
  gi = nullptr;  // the iterators keep the interface
  status = nullptr;
  EXPECT_FALSE(it.nonNull());
  EXPECT_FALSE(it.obj());
  EXPECT_FALSE(it.key());
  ++it;
  EXPECT_FALSE(clone.nonNull());
}

}  // namespace
