// The 114 attributes that AradPhyConfig and AradPhyStatus inherit, reached by
// name through the module's interfaces and served by the base types'.
#include <gtest/gtest.h>

#include "model/AradPhyConfig.h"
#include "model/AradPhyStatus.h"
#include "tests/genericif/GenericIfFixture.h"

namespace {

using namespace Corvane;
typedef Zok::GenericIf::AttributeOp Op;

// Reads every attribute of the base type by its name and writes the value
// read back; returns how many there were.
unsigned roundTrip(Zok::GenericIf& gi, Zok::ZokType* base) {
  unsigned n = 0;
  for (Zok::Ptr<Zok::ZokAttr> const& a : base->attributeQIteratorConst()) {
    if (a->attribId() < 258) continue;  // the framework's own
    ++n;
    std::string const name = a->name().string().str();
    EXPECT_EQ(a->attribId(), gi.attributeId(a->name().string())) << name;
    Zok::Ptr<Zok::GenericIf> v = gi.attributeOp(Op(0, a->attribId()), nullptr, nullptr);
    if (!v) continue;  // a reference to no entity
    // Entities made by their key: 297 is read only, 291 and 329 are written
    // with a name (below).
    if (a->attribId() == 297 || a->attribId() == 291 || a->attribId() == 329) continue;
    gi.attributeOp(Op(128, a->attribId()), nullptr, v);
    Zok::Ptr<Zok::GenericIf> again = gi.attributeOp(Op(0, a->attribId()), nullptr, nullptr);
    EXPECT_EQ(v->strRep(), again->strRep()) << name;
  }
  return n;
}

TEST(Inherited, EveryInheritedAttributeIsFoundByNameReadAndWritten) {
  Zok::Ptr<AradPhyConfig> c = AradPhyConfig::AradPhyConfigIs("c", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v1");
  Zok::Ptr<AradPhyStatus> s =
      AradPhyStatus::AradPhyStatusIs("s", Hardware::Phy::mdioClause45, c, Zok::Ptr<Interface::EthPhyIntfStatus>());
  s->tenGBaseTDebugStateIs("t");
  Zok::Ptr<Zok::GenericIf> gc = testing_support::genericIf(c);
  Zok::Ptr<Zok::GenericIf> gs = testing_support::genericIf(s);
  unsigned const config = roundTrip(*gc, Hardware::Phy::PhyConfig::_fwkType());
  unsigned const status = roundTrip(*gs, Hardware::Phy::PhyStatus::_fwkType());
  EXPECT_EQ(30u, config);
  EXPECT_EQ(84u, status);
}

TEST(Inherited, WritesReachTheEntityAndItsReactors) {
  Zok::Ptr<AradPhyStatus> s = AradPhyStatus::AradPhyStatusIs(
      "s", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Zok::GenericIf> gs = testing_support::genericIf(s);
  gs->reactorIs(testing_support::make<testing_support::LoggingReactor>());
  std::size_t const mark = testing_support::logMark();
  Zok::ZokType* linkType = HalClause45::_fwkType_LinkUpDown();
  Zok::Ptr<Zok::GenericIf> up = linkType->genericIfFromStrep("'linkUp'", false);
  gs->attributeOp(Op(128, gs->attributeId("pcsRxLinkStatus")), nullptr, up);
  EXPECT_EQ(HalClause45::linkUp, s->pcsRxLinkStatus());
  gs->attributeOp(Op(128, 291), nullptr, testing_support::nameValue("dbg"));
  ASSERT_TRUE(s->tenGBaseTDebugState());
  EXPECT_EQ(Zok::Name("dbg"), s->tenGBaseTDebugState()->name());
  EXPECT_EQ((std::vector<std::string>{"onAttribute 292", "onAttribute 291"}), testing_support::heard(mark));
  // The base type's errors.
  EXPECT_THROW(gs->attributeOp(Op(128, 265), nullptr, testing_support::value(3)), Zok::TypeException);
  EXPECT_THROW(gs->attributeOp(Op(0, 265), testing_support::value(3), nullptr), Zok::BadIndexException);
  EXPECT_THROW(gs->attributeOp(Op(1, 265), nullptr, nullptr), Zok::OpNotSupportedException);
}

}  // namespace
