// The sibling model stand-ins: bounded integers, enums and the PHY entities'
// table-driven attributes.
#include <gtest/gtest.h>

#include "siblings/PhyConfig.h"
#include "siblings/PhyStatus.h"
#include "zok/Exception.h"

namespace {

// Returns the text of the range error that f throws, or "(no error)" when f returns normally, so
// one EXPECT_EQ checks both that the refusal happened and how it is worded. An exception of
// another type passes through and fails the test.
template <class F>
std::string rangeError(F f) {
  try {
    f();
  } catch (Zok::RangeException const& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Bounded, RefusesValuesOutsideItsBitsWithTheExactMessage) {
  EXPECT_EQ("U1::value < 0 or > 0x01 not allowed", rangeError([] { U1(2); }));
  EXPECT_EQ("U4::value < 0 or > 0x0f not allowed", rangeError([] { U4(-1); }));
  EXPECT_EQ("U6::value < 0 or > 0x3f not allowed", rangeError([] { U6(64); }));
  // 0x400000 is 2 to the 22nd, the first number that needs a 23rd bit. The line below takes
  // 0x3fffff, the largest that fits, so the two pin the limit from both sides.
  EXPECT_EQ("U22::value < 0 or > 0x003fffff not allowed", rangeError([] { U22(0x400000); }));
  EXPECT_EQ(0x3fffffu, U22(0x3fffff).value());
}

TEST(SiblingEnums, ConvertKnownNumbersAndRefuseOthers) {
  EXPECT_EQ(Hardware::Phy::mdioClause45, Hardware::Phy::MdioClauseInstance(2));
  EXPECT_EQ("MdioClause", rangeError([] { Hardware::Phy::MdioClauseInstance(99); }));
  EXPECT_EQ("'mdioClause45'", Hardware::Phy::valueToStrep(Hardware::Phy::mdioClause45).str());
  EXPECT_EQ("PhyState", rangeError([] { Hardware::Phy::PhyStatus::PhyStateInstance(17); }));
}

struct ConfigReactor : Hardware::Phy::PhyConfig::Notifiee {
  int changes = 0;
  void onLinkStatePollInterval() override { ++changes; }
  void onOverrideEthIntfConfig() override { ++changes; }
};

TEST(PhyConfig, NotifiesChangesOfItsTableDrivenAttributes) {
  Zok::Ptr<Hardware::Phy::PhyConfig> config(
      new Hardware::Phy::PhyConfig(Zok::Name("phy0"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0"));
  // The new object starts with a reference of its own besides the one config takes. Giving it back
  // leaves config the sole owner, which the count of 1 below and the release at the end depend on.
  config->referencesDec(1);
  Zok::Ptr<ConfigReactor> reactor(new ConfigReactor);
  reactor->referencesDec(1);
  // Set before the reactor is attached, so that attaching it adds no reference to the entity:
  // references() still reads 1 afterwards.
  reactor->isWeakReferenceIs(true);
  reactor->notifierIs(config);
  reactor->isRegisteredNotifieeIs(true);
  EXPECT_EQ(1u, config->notifiees());
  EXPECT_EQ(1u, config->references());

  config->linkStatePollIntervalIs(0.5);
  config->linkStatePollIntervalIs(0.5);
  // The second call sets the value already held and tells nobody, so two calls count as one
  // change.
  EXPECT_EQ(1, reactor->changes);
  EXPECT_EQ("intf7", config->overrideEthIntfConfigIs(Dovex::IntfId(7))->name().string().str());
  config->overrideEthIntfConfigIs(Dovex::IntfId(7));
  config->overrideEthIntfConfigDel();
  // One change from the interval, one from making intf7, none from asking for interface 7 again,
  // and one from the delete: 3.
  EXPECT_EQ(3, reactor->changes);
  EXPECT_EQ("linkStatePollInterval", config->attributeString(268).str());

  // A weak reactor outlives the entity and forgets it.
  config = nullptr;
  EXPECT_EQ(nullptr, reactor->zokRawNotifier());
}

TEST(PhyStatus, InstantiatesDebugStatesByName) {
  Zok::Ptr<Hardware::Phy::PhyStatus> status(new Hardware::Phy::PhyStatus(Zok::Name("phy0"), Hardware::Phy::mdioClause45,
                                                                         Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                                                         Zok::Ptr<Interface::EthPhyIntfStatus>()));
  status->referencesDec(1);
  Zok::Ptr<Hardware::Phy::TenGBaseTDebugState> s = status->tenGBaseTDebugStateIs(Zok::Name("a"));
  EXPECT_EQ(s, status->tenGBaseTDebugStateIs(Zok::Name("a")));
  EXPECT_EQ(status.ptr(), s->parent());
  EXPECT_EQ(291, s->parentAttrId());
  status->tenGBaseTDebugStateDel();
  EXPECT_FALSE(status->tenGBaseTDebugState());
  // s still owns the deleted debug state, so it can be asked for its parent, which the delete has
  // cleared.
  EXPECT_EQ(nullptr, s->parent());
  status->phyOuiIs(U22(0x123456));
  EXPECT_EQ(0x123456u, status->phyOui().value());
}

// Drops the last pointer to the entity it watches on hearing of a new child.
template <class E>
struct DroppingReactor : E::Notifiee {
  // The address of the test's own pointer, not an owner itself. Nulling through it releases the
  // entity while the entity is still notifying.
  Zok::Ptr<E>* held = nullptr;
  void drop() { *held = nullptr; }
};
struct StatusDropper : DroppingReactor<Hardware::Phy::PhyStatus> {
  void onAnegDebugState() override { drop(); }
  void onTenGBaseTDebugState() override { drop(); }
};
struct ConfigDropper : DroppingReactor<Hardware::Phy::PhyConfig> {
  void onOverrideEthIntfConfig() override { drop(); }
};

// Makes a child of a fresh entity whose last pointer a reactor drops while
// the new child is told; the child made must still be handed back.
template <class E, class R, class Make, class Create>
void childOfADroppedEntity(Make const& make, Create const& create) {
  Zok::Ptr<E> entity(make());
  entity->referencesDec(1);
  Zok::Ptr<R> reactor(new R);
  reactor->referencesDec(1);
  reactor->held = &entity;
  reactor->isWeakReferenceIs(true);
  reactor->notifierIs(entity);
  reactor->isRegisteredNotifieeIs(true);
  Zok::Ptr<Zok::Entity> made = create(*entity);
  // A null entity proves that the reactor ran during create; without this the checks after it
  // could pass without the drop having happened.
  EXPECT_FALSE(entity);
  ASSERT_TRUE(made);
  // The child outlives its parent, and its link to the parent must have been cleared rather than
  // left dangling.
  EXPECT_EQ(nullptr, made->parent());
}

TEST(PhyEntities, AChildCreatorSurvivesAReactorThatDropsItsEntity) {
  auto status = [] {
    return new Hardware::Phy::PhyStatus(Zok::Name("phy0"), Hardware::Phy::mdioClause45,
                                        Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
  };
  childOfADroppedEntity<Hardware::Phy::PhyStatus, StatusDropper>(status, [](Hardware::Phy::PhyStatus& s) {
    return Zok::Ptr<Zok::Entity>(s.tenGBaseTDebugStateIs(Zok::Name("t")));
  });
  childOfADroppedEntity<Hardware::Phy::PhyStatus, StatusDropper>(
      status, [](Hardware::Phy::PhyStatus& s) { return Zok::Ptr<Zok::Entity>(s.anegDebugStateIs(Zok::Name("a"))); });
  childOfADroppedEntity<Hardware::Phy::PhyConfig, ConfigDropper>(
      [] { return new Hardware::Phy::PhyConfig(Zok::Name("phy0"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0"); },
      [](Hardware::Phy::PhyConfig& c) { return Zok::Ptr<Zok::Entity>(c.overrideEthIntfConfigIs(Dovex::IntfId(7))); });
}

}  // namespace
