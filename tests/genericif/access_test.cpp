// Attributes by id and name through generic values: the enum and the value
// type, scalar attributes own and inherited, collections, iterators and the
// generic constructors, with the framework's errors.
#include <gtest/gtest.h>

#include <functional>

#include "genericif/AradManagedPhyGenericIf.h"
#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyConfigVersionConstants.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "siblings/PhyEnums.h"
#include "tests/genericif/GenericIfFixture.h"

namespace {

using namespace Corvane;
using testing_support::genericIf;
using testing_support::held;
using testing_support::list;
using testing_support::nameValue;
using testing_support::value;
typedef Zok::GenericIf::AttributeOp Op;
typedef Zok::Ptr<Zok::GenericIf> G;

Zok::Ptr<Zok::ZokType const> type(Zok::ZokType* t) { return Zok::Ptr<Zok::ZokType const>(t); }

G managed(AradManagedPhy v, bool isConst = false) {
  return _fwkType_AradManagedPhy()->genericIf(static_cast<void const*>(&v), isConst);
}
AradManagedPhy managedOf(G const& g) {
  return *static_cast<AradManagedPhy const*>(g->ptrForType(type(_fwkType_AradManagedPhy())));
}

// valueIs is the one operation of a generic value that no framework operation
// reaches: it is called through the class, a virtual call that needs none of
// its (unexported) symbols. The sanitizer's dynamic-type check would need the
// class's type information, which the module does not export.
__attribute__((no_sanitize("vptr"))) void managedValueIs(G const& g, AradManagedPhy v) {
  static_cast<AradManagedPhy_GenericIf_*>(g.ptr())->valueIs(v);
}

class Access : public testing_support::LiveObjects {
 protected:
  Zok::Ptr<AradPhyConfigDir> configs = AradPhyConfigDir::AradPhyConfigDirIs("configs");
  Zok::Ptr<AradPhyStatusDir> statuses = AradPhyStatusDir::AradPhyStatusDirIs("statuses");
  Zok::Ptr<AradPhyConfig> config = configs->phyConfigIs("et1", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v1");
  Zok::Ptr<AradPhyStatus> status =
      statuses->phyStatusIs("et1", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                            Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<AradPhyLaneStatus> lane = status->laneStatusIs(3);
  G gConfig = genericIf(config);
  G gStatus = genericIf(status);
  G gLane = genericIf(lane);
  G gConfigs = genericIf(configs);
  G gStatuses = genericIf(statuses);

  void TearDown() override {
    gConfig = gStatus = gLane = gConfigs = gStatuses = nullptr;
    lane = nullptr;
    status = nullptr;
    config = nullptr;
    statuses = nullptr;
    configs = nullptr;
    LiveObjects::TearDown();
  }
};

// The error a call raises, as "<class>:<text>".
template <class F>
std::string errorOf(F const& f) {
  try {
    f();
  } catch (Zok::OpNotSupportedException const& e) {
    EXPECT_FALSE(e.flag()) << e.what();
    return "unsupported:" + e.text().str() + ":" + std::to_string(e.opId());
  } catch (Zok::ConstException const& e) {
    return "const:" + e.text().str();
  } catch (Zok::TypeException const& e) {
    return "type:" + e.text().str();
  } catch (Zok::BadIndexException const& e) {
    return "index:" + e.text().str();
  } catch (Zok::UnknownAttrException const& e) {
    return "attribute:" + e.text().str();
  } catch (Zok::UnknownArgException const& e) {
    return "argument:" + e.text().str();
  } catch (Zok::NameInUseException const&) {
    return "nameInUse";
  } catch (Zok::RangeException const&) {
    return "range";
  }
  return "none";
}

TEST_F(Access, TheEnumsGenericValue) {
  G v = managed(bcm84848, true);
  EXPECT_EQ(Zok::String8("'bcm84848'"), v->strRep());
  EXPECT_EQ(unknown, managedOf(_fwkType_AradManagedPhy()->genericIf(static_cast<void const*>(nullptr), false)));
  EXPECT_EQ(noPhy, managedOf(_fwkType_AradManagedPhy()->genericIfFromStrep("'noPhy'", false)));
  EXPECT_EQ("range", errorOf([] { _fwkType_AradManagedPhy()->genericIfFromStrep("'noPhy'x", false); }));
  EXPECT_EQ(1, v->attributeId("value"));
  for (int op : {0, 128, 300}) {
    G copy = v->attributeOp(Op(op, 1), nullptr, nullptr);
    EXPECT_NE(v.ptr(), copy.ptr());
    EXPECT_FALSE(copy->isConst());
    EXPECT_EQ(bcm84848, managedOf(copy));
  }
  EXPECT_EQ("attribute:AradManagedPhy", errorOf([&] { v->attributeOp(Op(0, 2), nullptr, nullptr); }));
  EXPECT_EQ("type:AradManagedPhy", errorOf([&] { v->ptrForType(type(Zok::Builtin<int>::_fwkType())); }));
  managedValueIs(v, noPhy);
  EXPECT_EQ(noPhy, managedOf(v));
  G clone = v->genericIfClone();
  EXPECT_TRUE(clone->isConst());
  EXPECT_EQ(noPhy, managedOf(clone));
}

// "value" is id 1 and so is the enumerator noPhy: the enumerators' names are
// not attributes of the generic value, so id 1 always reads the held value.
TEST_F(Access, TheEnumeratorNamesAreNoAttributesOfTheEnumsValue) {
  G v = managed(bcm84848);
  for (char const* n : {"unknown", "noPhy", "bcm84848"})
    EXPECT_EQ(std::string("attribute:") + n, errorOf([&] { v->attributeId(n); }));
  EXPECT_EQ(bcm84848, managedOf(v->attributeOp(Op(0, v->attributeId("value")), nullptr, nullptr)));
}

TEST_F(Access, TheValueTypesConstantsAndOperators) {
  Zok::ZokType* t = AradPhyConfigVersionConstants::_fwkType();
  G v = t->genericIf(static_cast<void const*>(nullptr), false);
  G c = t->genericIf(static_cast<void const*>(nullptr), true);
  EXPECT_EQ(4, v->attributeId("max"));
  EXPECT_EQ(126, held<unsigned char>(v->attributeOp(Op(0, 4), nullptr, nullptr)));
  EXPECT_EQ(0, held<unsigned char>(v->attributeOp(Op(0, 2), nullptr, nullptr)));
  EXPECT_EQ(1, held<unsigned char>(v->attributeOp(Op(0, 3), nullptr, nullptr)));
  EXPECT_TRUE(c->attributeOp(Op(0, 4), nullptr, nullptr)->isConst());
  EXPECT_EQ("unsupported:max:128", errorOf([&] { v->attributeOp(Op(128, 4), nullptr, nullptr); }));
  EXPECT_EQ("const:attempting to modify a const instance",
            errorOf([&] { c->attributeOp(Op(128, 4), nullptr, nullptr); }));
  EXPECT_EQ("index:min", errorOf([&] { v->attributeOp(Op(0, 3), value(1), nullptr); }));
  EXPECT_TRUE(held<bool>(v->attributeOp(Op(256, 0), c, nullptr)));
  EXPECT_FALSE(held<bool>(v->attributeOp(Op(257, 0), c, nullptr)));
  EXPECT_TRUE(held<bool>(v->attributeOp(Op(262, 0), nullptr, nullptr)));
  EXPECT_EQ("type:zokOpArg", errorOf([&] { v->attributeOp(Op(256, 0), nullptr, nullptr); }));
  EXPECT_EQ("type:AradManagedPhy", errorOf([&] { v->attributeOp(Op(256, 0), managed(noPhy), nullptr); }));
  EXPECT_EQ(Zok::String8(), v->strRep());
  EXPECT_TRUE(c->genericIfClone()->isConst());
  // From arguments: only an empty list, and never const.
  G made = t->genericIf(list({}).ptr(), true);
  EXPECT_FALSE(made->isConst());
  EXPECT_EQ("argument:AradPhyConfigVersionConstants", errorOf([&] { t->genericIf(list({value(1)}).ptr(), false); }));
  EXPECT_EQ("type:Zok::GenericIf::List_", errorOf([&] { t->genericIf(value(1).ptr(), false); }));
}

TEST_F(Access, ScalarAttributesAreReadAndWrittenByIdAndName) {
  EXPECT_EQ(386, gConfig->attributeId("managedPhy"));
  EXPECT_EQ(390, gStatus->attributeId("debugStateSnapshotTimestamp"));
  EXPECT_EQ(262, gLane->attributeId("vgaBiasReduced"));
  EXPECT_EQ(261, gConfig->attributeId("model"));  // inherited
  EXPECT_EQ(280, gStatus->attributeId("pmaPmdRxFault"));

  gConfig->attributeOp(Op(128, 386), nullptr, managed(bcm84328));
  EXPECT_EQ(bcm84328, config->managedPhy());
  EXPECT_EQ(bcm84328, managedOf(gConfig->attributeOp(Op(0, 386), nullptr, nullptr)));
  gLane->attributeOp(Op(128, 260), nullptr, value(-7));
  EXPECT_EQ(-7, lane->txMain());
  gLane->attributeOp(Op(128, 262), nullptr, value(Zok::String8("reduced")));
  EXPECT_EQ(Zok::String8("reduced"), lane->vgaBiasReduced());
  gLane->attributeOp(Op(128, 282), nullptr, value<unsigned short>(513));
  EXPECT_EQ(513, lane->analogPLLraw());
  gStatus->attributeOp(Op(128, 390), nullptr, value(2.5));
  EXPECT_EQ(2.5, status->debugStateSnapshotTimestamp());
  EXPECT_EQ(3, held<unsigned char>(gLane->attributeOp(Op(0, 258), nullptr, nullptr)));
  EXPECT_EQ(126, held<unsigned short>(gStatus->attributeOp(Op(0, 344), nullptr, nullptr)));  // inherited

  // Inherited attributes go to the base type's interface.
  gConfig->attributeOp(Op(128, 261), nullptr, value(Zok::String8("m1")));
  EXPECT_EQ(Zok::String8("m1"), config->model());
  gStatus->attributeOp(Op(128, 265), nullptr,
                       U22::_fwkType()->genericIf(static_cast<void const*>(&static_cast<U22 const&>(U22(9))), false));
  EXPECT_EQ(9u, status->phyOui().value());
}

// Every own scalar attribute by name, id and the type object of the generic
// value that a read gives: the text alone would not tell a `lane` read as an
// int from one read as an unsigned 8-bit value.
TEST_F(Access, EveryOwnScalarReadsAsItsValueType) {
  Zok::ZokType* const u8 = Zok::Builtin<unsigned char>::_fwkType();
  Zok::ZokType* const i32 = Zok::Builtin<int>::_fwkType();
  Zok::ZokType* const b = Zok::Builtin<bool>::_fwkType();
  struct Case {
    Zok::GenericIf* gi;
    Zok::AttributeId id;
    char const* name;
    Zok::ZokType* type;
  } const cases[] = {
      {gConfig.ptr(), 386, "managedPhy", _fwkType_AradManagedPhy()},
      {gConfig.ptr(), 387, "txAlwaysEnabledAt10g", b},
      {gLane.ptr(), 258, "lane", u8},
      {gLane.ptr(), 259, "txPreCursor", i32},
      {gLane.ptr(), 260, "txMain", i32},
      {gLane.ptr(), 261, "txPostCursor", i32},
      {gLane.ptr(), 262, "vgaBiasReduced", Zok::Builtin<Zok::String8>::_fwkType()},
      {gLane.ptr(), 263, "postcMetric", i32},
      {gLane.ptr(), 264, "pfCtrl", i32},
      {gLane.ptr(), 265, "vgaSum", i32},
      {gLane.ptr(), 266, "dfe1Bin", i32},
      {gLane.ptr(), 267, "dfe2Bin", i32},
      {gLane.ptr(), 268, "dfe3Bin", i32},
      {gLane.ptr(), 269, "dfe4Bin", i32},
      {gLane.ptr(), 270, "dfe5Bin", i32},
      {gLane.ptr(), 271, "integReg", i32},
      {gLane.ptr(), 272, "integRegXfer", i32},
      {gLane.ptr(), 273, "clk90Offset", i32},
      {gLane.ptr(), 274, "slicerTarget", i32},
      {gLane.ptr(), 275, "offsetPe", i32},
      {gLane.ptr(), 276, "offsetZe", i32},
      {gLane.ptr(), 277, "offsetMe", i32},
      {gLane.ptr(), 278, "offsetPo", i32},
      {gLane.ptr(), 279, "offsetZo", i32},
      {gLane.ptr(), 280, "offsetMo", i32},
      {gLane.ptr(), 281, "analogPLLlock", b},
      {gLane.ptr(), 282, "analogPLLraw", Zok::Builtin<unsigned short>::_fwkType()},
      {gStatus.ptr(), 386, "pllRange", i32},
      {gStatus.ptr(), 388, "lane", u8},
      {gStatus.ptr(), 389, "aradPhyDetailsValid", b},
      {gStatus.ptr(), 390, "debugStateSnapshotTimestamp", Zok::Builtin<double>::_fwkType()},
      {gStatus.ptr(), 391, "autonegEnabled", b},
  };
  for (Case const& k : cases) {
    EXPECT_EQ(k.id, k.gi->attributeId(k.name)) << k.name;
    G const v = k.gi->attributeOp(Op(0, k.id), nullptr, nullptr);
    ASSERT_TRUE(v) << k.name;
    EXPECT_EQ(k.type, v->genericIfType()) << k.name;
  }
}

TEST_F(Access, ScalarErrors) {
  G c = genericIf(status, true);
  struct Case {
    Zok::GenericIf* gi;
    int op;
    Zok::AttributeId id;
    bool withIndex;
    G value;
    char const* error;
  } const cases[] = {
      {gStatus.ptr(), 128, 386, false, nullptr, "type:pllRange"},
      {gStatus.ptr(), 0, 386, true, nullptr, "index:pllRange"},
      {gStatus.ptr(), 128, 386, true, value(1), "index:pllRange"},
      {gConfig.ptr(), 128, 386, false, gLane, "type:AradPhyLaneStatus"},
      {gStatus.ptr(), 1, 389, false, nullptr, "unsupported:aradPhyDetailsValid:1"},
      {gStatus.ptr(), 2, 389, false, nullptr, "unsupported:aradPhyDetailsValid:2"},
      {gStatus.ptr(), 3, 389, false, nullptr, "unsupported:aradPhyDetailsValid:3"},
      {gStatus.ptr(), 129, 389, false, nullptr, "unsupported:aradPhyDetailsValid:129"},
      {gLane.ptr(), 128, 258, false, value<unsigned char>(4), "unsupported:lane:128"},
      {c.ptr(), 128, 386, false, value(1), "const:attempting to modify a const instance"},
      {c.ptr(), 255, 386, false, value(1), "const:attempting to modify a const instance"},
      {c.ptr(), 128, 261, false, value(1), "const:attempting to modify a const instance"},
      {c.ptr(), 200, 9999, false, nullptr, "const:attempting to modify a const instance"},
      {gLane.ptr(), 0, 9999, false, nullptr, "attribute:attribute 9999"},
  };
  for (Case const& k : cases) {
    Zok::Ptr<Zok::GenericIf const> index = k.withIndex ? Zok::Ptr<Zok::GenericIf const>(value(0)) : nullptr;
    EXPECT_EQ(k.error, errorOf([&] { k.gi->attributeOp(Op(k.op, k.id), index, k.value); })) << k.op << " on " << k.id;
  }
  EXPECT_EQ(unknown, config->managedPhy());
  EXPECT_TRUE(c->attributeOp(Op(0, 386), nullptr, nullptr)->isConst());
}

TEST_F(Access, CollectionsByKeyCountVersionAndMembership) {
  EXPECT_EQ(static_cast<void*>(lane.ptr()), gStatus->attributeOp(Op(0, 387), value<unsigned char>(3), nullptr)
                                                ->ptrForType(type(AradPhyLaneStatus::_fwkType())));
  EXPECT_FALSE(gStatus->attributeOp(Op(0, 387), value<unsigned char>(4), nullptr));
  EXPECT_EQ(1u, held<unsigned>(gConfigs->attributeOp(Op(1, 258), nullptr, nullptr)));
  unsigned const v0 = held<unsigned>(gConfigs->attributeOp(Op(2, 258), nullptr, nullptr));
  EXPECT_TRUE(held<bool>(gConfigs->attributeOp(Op(3, 258), nameValue("et1"), nullptr)));
  EXPECT_FALSE(held<bool>(gConfigs->attributeOp(Op(3, 258), nameValue("et2"), nullptr)));

  G made = gConfigs->attributeOp(Op(128, 258), nullptr,
                                 list({nameValue("et2"), nullptr, value(Zok::String8("a")), value(Zok::String8("b"))}));
  ASSERT_TRUE(configs->phyConfig("et2"));
  EXPECT_EQ(Zok::String8("b"), configs->phyConfig("et2")->minBlobVersion());
  EXPECT_EQ(static_cast<void*>(configs->phyConfig("et2").ptr()), made->ptrForType(type(AradPhyConfig::_fwkType())));
  EXPECT_NE(v0, held<unsigned>(gConfigs->attributeOp(Op(2, 258), nullptr, nullptr)));
  G removed = gConfigs->attributeOp(Op(129, 258), nameValue("et2"), nullptr);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(configs->phyConfig("et2"));
  EXPECT_FALSE(gConfigs->attributeOp(Op(129, 258), nameValue("et2"), nullptr));
  EXPECT_EQ(1u, held<unsigned>(gConfigs->attributeOp(Op(1, 258), nullptr, nullptr)));
}

TEST_F(Access, InsertsCheckEverythingBeforeTheCollectionIsTouched) {
  auto s = [](char const* t) { return value(Zok::String8(t)); };
  G desc = Zok::ZokType::genericIf(MdioUbex::UbexDesc::UbexDescIs("u").ptr(), false);
  Hardware::Phy::MdioClause const c22 = Hardware::Phy::mdioClause22;
  G clause = Hardware::Phy::_fwkType_MdioClause()->genericIf(static_cast<void const*>(&c22), false);
  struct Case {
    Zok::GenericIf* gi;
    Zok::AttributeId id;
    bool withIndex;
    G value;
    char const* error;
  } const cases[] = {
      {gStatus.ptr(), 387, false, list({}), "type:lane"},
      {gStatus.ptr(), 387, false, list({value<unsigned char>(5), value<unsigned char>(6)}), "argument:laneStatus"},
      {gStatus.ptr(), 387, false, value<unsigned char>(5), "type:Zok::GenericIf::List_"},
      {gStatus.ptr(), 387, false, nullptr, "type:Zok::GenericIf::List_"},
      {gStatus.ptr(), 387, true, list({value<unsigned char>(5)}), "index:laneStatus"},
      {gStatus.ptr(), 387, false, list({value(5)}), "type:I32"},
      {gConfigs.ptr(), 258, false, list({nameValue("x")}), "type:api"},
      {gConfigs.ptr(), 258, false, list({nameValue("x"), desc, s("a")}), "type:minBlobVersion"},
      {gConfigs.ptr(), 258, false, list({nameValue("x"), desc, s("a"), s("b"), s("c")}), "argument:phyConfig"},
      {gConfigs.ptr(), 258, false, nameValue("x"), "type:Zok::GenericIf::List_"},
      {gConfigs.ptr(), 258, false, list({nameValue("et1"), desc, s("api"), s("v1")}), "nameInUse"},
      {gStatuses.ptr(), 258, false, list({nameValue("x")}), "type:mdioClause"},
      {gStatuses.ptr(), 258, false, list({nameValue("x"), clause, gConfig, nullptr, s("e")}), "argument:phyStatus"},
      {gConfigs.ptr(), 258, false, list({}), "type:name"},
  };
  for (Case const& k : cases) {
    Zok::Ptr<Zok::GenericIf const> index = k.withIndex ? Zok::Ptr<Zok::GenericIf const>(value(0)) : nullptr;
    EXPECT_EQ(k.error, errorOf([&] { k.gi->attributeOp(Op(128, k.id), index, k.value); })) << k.error;
  }
  EXPECT_EQ(1u, status->laneStatusColl().members());
  EXPECT_EQ(1u, configs->phyConfigColl().members());
  EXPECT_EQ(1u, statuses->phyStatusColl().members());
  EXPECT_EQ("unsupported:phyConfig:4", errorOf([&] { gConfigs->attributeOp(Op(4, 258), nullptr, nullptr); }));
  EXPECT_EQ("type:name", errorOf([&] { gConfigs->attributeOp(Op(0, 258), nullptr, nullptr); }));
  EXPECT_EQ("type:lane", errorOf([&] { gStatus->attributeOp(Op(129, 387), nullptr, nullptr); }));

  // A status with only (name, mdioClause): no configuration, no interface.
  gStatuses->attributeOp(Op(128, 258), nullptr, list({nameValue("et2"), clause}));
  ASSERT_TRUE(statuses->phyStatus("et2"));
  EXPECT_EQ(Hardware::Phy::mdioClause22, statuses->phyStatus("et2")->mdioClause());
  EXPECT_FALSE(statuses->phyStatus("et2")->phyConfig());
  // An existing lane is returned as it is.
  EXPECT_EQ(static_cast<void*>(lane.ptr()), gStatus->attributeOp(Op(128, 387), nullptr, list({value<unsigned char>(3)}))
                                                ->ptrForType(type(AradPhyLaneStatus::_fwkType())));
}

// The optional references of an insert, given, reach the new element.
TEST_F(Access, AnInsertsReferencesReachTheNewElement) {
  Zok::Ptr<MdioUbex::UbexDesc> const desc = MdioUbex::UbexDesc::UbexDescIs("u");
  Zok::Ptr<Interface::EthPhyIntfStatus> const intf = Interface::EthPhyIntfStatus::EthPhyIntfStatusIs("intf");
  auto entity = [](Zok::PtrInterface* e) { return Zok::ZokType::genericIf(e, false); };
  Hardware::Phy::MdioClause const c22 = Hardware::Phy::mdioClause22;
  G const clause = Hardware::Phy::_fwkType_MdioClause()->genericIf(static_cast<void const*>(&c22), false);

  G const c = gConfigs->attributeOp(
      Op(128, 258), nullptr,
      list({nameValue("et2"), entity(desc.ptr()), value(Zok::String8("api2")), value(Zok::String8("v2"))}));
  Zok::Ptr<AradPhyConfig> const madeConfig = configs->phyConfig("et2");
  ASSERT_TRUE(madeConfig);
  EXPECT_EQ(static_cast<void*>(madeConfig.ptr()), c->ptrForType(type(AradPhyConfig::_fwkType())));
  EXPECT_EQ(desc, madeConfig->ubexDesc());
  EXPECT_EQ(Zok::String8("api2"), madeConfig->api());
  EXPECT_EQ(Zok::String8("v2"), madeConfig->minBlobVersion());

  G const st =
      gStatuses->attributeOp(Op(128, 258), nullptr, list({nameValue("et2"), clause, gConfig, entity(intf.ptr())}));
  Zok::Ptr<AradPhyStatus> const madeStatus = statuses->phyStatus("et2");
  ASSERT_TRUE(madeStatus);
  EXPECT_EQ(static_cast<void*>(madeStatus.ptr()), st->ptrForType(type(AradPhyStatus::_fwkType())));
  EXPECT_EQ(Hardware::Phy::mdioClause22, madeStatus->mdioClause());
  EXPECT_EQ(static_cast<Hardware::Phy::PhyConfig*>(config.ptr()), madeStatus->phyConfig().ptr());
  EXPECT_EQ(intf, madeStatus->ethIntfStatus());
}

TEST_F(Access, PointerDirectoriesTakeAnEntitysInterface) {
  Zok::Ptr<AradPhyConfigPtrDir> refs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("refs");
  G g = genericIf(refs);
  EXPECT_FALSE(g->attributeOp(Op(128, 258), nullptr, gConfig));
  EXPECT_EQ(config, refs->phyConfig("et1"));
  EXPECT_EQ("range", errorOf([&] { g->attributeOp(Op(128, 258), nullptr, nullptr); }));
  EXPECT_EQ("type:AradPhyStatus", errorOf([&] { g->attributeOp(Op(128, 258), nullptr, gStatus); }));
  G removed = g->attributeOp(Op(129, 258), nameValue("et1"), nullptr);
  EXPECT_EQ(static_cast<void*>(config.ptr()), removed->ptrForType(type(AradPhyConfig::_fwkType())));
  EXPECT_EQ(0u, refs->phyConfigColl().members());
}

TEST_F(Access, IteratorsVisitEveryElementOnceAndClonesGoOnAlone) {
  status->laneStatusIs(0);
  status->laneStatusIs(7);
  std::vector<int> seen;
  for (Zok::GenericIf::AttributeIteratorConst it = gStatus->attributeIteratorConst(387); it.nonNull(); ++it) {
    Zok::Ptr<Zok::GenericIf const> key = it.key();
    EXPECT_TRUE(key->isConst());
    seen.push_back(*static_cast<unsigned char const*>(key->ptrForType(type(Zok::Builtin<unsigned char>::_fwkType()))));
    EXPECT_TRUE(it.obj());
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ((std::vector<int>{0, 3, 7}), seen);

  Zok::GenericIf::AttributeIteratorConst it = gStatus->attributeIteratorConst(387);
  ++it;
  Zok::GenericIf::AttributeIteratorConst clone = it;
  Zok::String8 const at = it.key()->strRep();
  ++it;
  EXPECT_EQ(at, clone.key()->strRep());

  Zok::GenericIf::AttributeIteratorConst absent = gStatus->attributeIteratorKeyConst(387, value<unsigned char>(5));
  EXPECT_FALSE(absent.nonNull());
  EXPECT_FALSE(absent.obj());
  EXPECT_FALSE(absent.key());
  Zok::GenericIf::AttributeIteratorConst present = gStatus->attributeIteratorKeyConst(387, value<unsigned char>(3));
  EXPECT_EQ(Zok::String8("3"), present.key()->strRep());
  EXPECT_EQ("type:lane", errorOf([&] { gStatus->attributeIteratorKeyConst(387, nullptr); }));
}

// Deleting the wrapped iterator clears the wrapper: a second delete, an
// advance and the wrapper's own clean-up then do nothing.
TEST_F(Access, ADeletedIteratorIsNotDeletedAgain) {
  Zok::GenericIf::AttributeIteratorConst it = gConfigs->attributeIteratorConst(258);
  ASSERT_TRUE(it.nonNull());
  gConfigs->attributeIterator_iterDel(it);
  EXPECT_EQ(nullptr, it.iter());
  gConfigs->attributeIterator_iterDel(it);
  ++it;
  EXPECT_FALSE(it.nonNull());
  Zok::GenericIf::AttributeIteratorConst exhausted = gConfigs->attributeIteratorConst(258);
  ++exhausted;
  ++exhausted;
  EXPECT_FALSE(exhausted.nonNull());
}

// An attribute iterator is worked only by an interface of the type that made
// it. Another type's interface refuses one of its own collection id with its
// type error and passes any other id on to its base, which knows none.
TEST_F(Access, AnotherTypesIteratorIsRefusedOrPassedOn) {
  Zok::Ptr<AradPhyConfigPtrDir> configRefs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("configRefs");
  Zok::Ptr<AradPhyStatusPtrDir> statusRefs = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("statusRefs");
  configRefs->phyConfigIs(config);
  statusRefs->phyStatusIs(status);
  struct Maker {
    char const* type;
    G gi;
    Zok::AttributeId id;
  } const makers[] = {
      {"AradPhyStatus", gStatus, 387},
      {"AradPhyConfigDir", gConfigs, 258},
      {"AradPhyStatusDir", gStatuses, 258},
      {"AradPhyConfigPtrDir", genericIf(configRefs), 258},
      {"AradPhyStatusPtrDir", genericIf(statusRefs), 258},
  };
  for (Maker const& made : makers) {
    for (Maker const& user : makers) {
      if (made.gi == user.gi) continue;
      SCOPED_TRACE(std::string(made.type) + " iterator given to " + user.type);
      Zok::GenericIf::AttributeIteratorConst it = made.gi->attributeIteratorConst(made.id);
      ASSERT_TRUE(it.nonNull());
      Zok::GenericIf* g = user.gi.ptr();
      Zok::GenericIf const* c = g;
      std::vector<std::function<void()>> const ops = {
          [&] { EXPECT_FALSE(g->attributeIterator_nonNull(it)); },
          [&] { EXPECT_FALSE(g->attributeIterator_iterObj(it)); },
          [&] { EXPECT_FALSE(c->attributeIterator_iterObj(it)); },
          [&] { EXPECT_FALSE(g->attributeIterator_iterKey(it)); },
          [&] { EXPECT_FALSE(g->attributeIterator_iterInc(it)); },
          [&] { EXPECT_EQ(nullptr, g->attributeIterator_iterClone(it).iter()); },
          [&] { EXPECT_FALSE(g->attributeIterator_iterDel(it)); },
      };
      std::string const expected = made.id == user.id ? std::string("type:") + user.type : "none";
      for (std::size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(expected, errorOf(ops[i])) << "operation " << i;
      // The iterator is untouched and still its maker's.
      ASSERT_TRUE(it.nonNull());
      ++it;
      EXPECT_FALSE(it.nonNull());
    }
  }
}

TEST_F(Access, DirectoriesAreMadeFromArguments) {
  G made = AradPhyStatusPtrDir::_fwkType()->genericIf(list({nameValue("made")}).ptr(), true);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->isConst());
  EXPECT_EQ(Zok::String8("\"made\""), made->strRep());
  // The new directory lives as long as its interface, or a clone of it.
  Zok::Ptr<Zok::GenericIf> clone = made->genericIfClone();
  made = nullptr;
  EXPECT_EQ(Zok::String8("\"made\""), clone->strRep());
  clone = nullptr;
  EXPECT_EQ("type:name", errorOf([] { AradPhyConfigDir::_fwkType()->genericIf(list({}).ptr(), false); }));
  EXPECT_EQ("argument:AradPhyStatusDir", errorOf([] {
              AradPhyStatusDir::_fwkType()->genericIf(list({nameValue("a"), nameValue("b")}).ptr(), false);
            }));
}

}  // namespace
