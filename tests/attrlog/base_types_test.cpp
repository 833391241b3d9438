// The adapters of the two types derived from imported base types: their own
// writers and dirty bits, and the inherited attributes reaching the base
// adapter's writers through this type's forwarding notifiee.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"
#include "support/Counted.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
using testing_support::checkWriters;
using testing_support::flowOutFrom;
using testing_support::Message;
// Drives the adapters of AradPhyConfig and AradPhyStatus, where each adapter contains a base
// adapter with a forwarder and dirty bits of its own. The entity's list holds this type's
// forwarder alone, and a change of an inherited attribute passes through it to the base's writer.
// Attributes from 386 up belong to the types themselves, and the lower ids used here are
// inherited. The tests follow both groups through direct sending, re-notification and deferral
// into a flow-out, then check the adapters' place in the list.
typedef AradPhyConfig::ZokNboAttrLogSa ConfigSa;
typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;

Zok::Ptr<AradPhyConfig> config(char const* name = "p1") {
  return AradPhyConfig::AradPhyConfigIs(name, Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
}

Zok::Ptr<AradPhyStatus> status(Zok::Ptr<Hardware::Phy::PhyConfig> const& c = Zok::Ptr<Hardware::Phy::PhyConfig>()) {
  return AradPhyStatus::AradPhyStatusIs("s1", Hardware::Phy::mdioClause45, c, Zok::Ptr<Interface::EthPhyIntfStatus>());
}

TEST(AttrLogBaseTypes, TheConfigurationsWriters) {
  auto c = config();
  // Each row gives a change, the id it must be sent under and a reader for the value. Rows marked
  // true carry 0; rows marked false carry the width of the value in bytes, 1 for a bool. The
  // enumerator bcm84848 is read back as the int 4.
  checkWriters<ConfigSa>(c, {{"managedPhy", [c] { c->managedPhyIs(bcm84848); }, 386, true, 0,
                              [](Message const& m) { EXPECT_EQ(4, m.valueIn()->nextint()); }},
                             {"txAlwaysEnabledAt10g", [c] { c->txAlwaysEnabledAt10gIs(true); }, 387, false, 1,
                              [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }},
                             {"isNondestructing", [c] { c->isNondestructingIs(true); }, 6, false, 1,
                              [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }},
                             {"managingMedia", [c] { c->managingMediaIs(true); }, 267, false, 1,
                              [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }},
                             {"linkStatePollInterval", [c] { c->linkStatePollIntervalIs(0.25); }, 268, true, 0,
                              [](Message const& m) { EXPECT_EQ(0.25, m.valueIn()->nextSeconds()); }}});
}

TEST(AttrLogBaseTypes, TheStatusWriters) {
  auto s = status();
  // The values sit at the edges of their types: 255 fills a U8, 65535 fills a U16, and -3 checks
  // that the sign survives. The last row, 345, is inherited and must pass through the base's
  // writer.
  checkWriters<StatusSa>(s, {{"pllRange", [s] { s->pllRangeIs(-3); }, 386, true, 0,
                              [](Message const& m) { EXPECT_EQ(-3, m.valueIn()->nextint()); }},
                             {"lane", [s] { s->laneIs(255); }, 388, false, 1,
                              [](Message const& m) { EXPECT_EQ(255, m.valueIn()->nextU8()); }},
                             {"aradPhyDetailsValid", [s] { s->aradPhyDetailsValidIs(true); }, 389, false, 1,
                              [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }},
                             {"debugStateSnapshotTimestamp", [s] { s->debugStateSnapshotTimestampIs(1.5e9); }, 390,
                              true, 0, [](Message const& m) { EXPECT_EQ(1.5e9, m.valueIn()->nextSeconds()); }},
                             {"autonegEnabled", [s] { s->autonegEnabledIs(true); }, 391, false, 1,
                              [](Message const& m) { EXPECT_TRUE(m.valueIn()->nextbool()); }},
                             {"phyConfigVersionInHw", [s] { s->phyConfigVersionInHwIs(65535); }, 345, false, 2,
                              [](Message const& m) { EXPECT_EQ(65535, m.valueIn()->nextU16()); }}});
}

// The base type's list holds only this type's forwarding notifiee.
template <class SA, class E>
void checkOnlyOwnForwarderRegistered(SA& sa, E const& entity) {
  auto* own = sa.zokNotifieeForReactor();
  // The qualified call reaches the base adapter's own forwarder; unqualified, it would give this
  // type's again. If both were registered, one inherited change would be heard twice.
  auto* base = sa.SA::BaseSa::zokNotifieeForReactor();
  ASSERT_TRUE(own && base);
  EXPECT_TRUE(own->isRegisteredNotifiee());
  EXPECT_FALSE(base->isRegisteredNotifiee());
  EXPECT_FALSE(sa.isRegisteredNotifiee());
  EXPECT_EQ(1u, entity->notifiees());
  EXPECT_EQ(own, entity->notifieeIterator().ptr());
}

TEST(AttrLogBaseTypes, OnlyThisTypesForwarderSitsInTheBaseTypesList) {
  AttrLogEnd end;
  auto c = config();
  auto sa = end.attach<ConfigSa>(c);
  checkOnlyOwnForwarderRegistered(*sa, c);
  auto other = config("p2");
  // Moving to another entity must take the one registered forwarder along, without registering the
  // base's on the way or leaving an entry on the old list.
  sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>(other));
  checkOnlyOwnForwarderRegistered(*sa, other);
  EXPECT_EQ(0u, c->notifiees());
  sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>(c));
  checkOnlyOwnForwarderRegistered(*sa, c);

  // A change of an inherited attribute goes out once, through the base's writer.
  end.sentDel();
  c->modelIs("BCM84848");
  EXPECT_EQ(261, testing_support::onlyMessage(end.sent()).attrId);

  auto s = status();
  auto statusSa = end.attach<StatusSa>(s);
  checkOnlyOwnForwarderRegistered(*statusSa, s);
}

TEST(AttrLogBaseTypes, ReNotificationReachesOwnAndInheritedWriters) {
  AttrLogEnd end;
  auto s = status();
  auto sa = end.attach<StatusSa>(s);
  // Pairs of the id asked for and the id expected: 6, 261 and 345 are inherited, the rest are this
  // type's own.
  std::vector<std::pair<Zok::AttributeId, Zok::AttributeId>> const sends = {{6, 6},     {261, 261}, {345, 345},
                                                                            {386, 386}, {388, 388}, {391, 391}};
  for (auto const& p : sends) {
    SCOPED_TRACE(p.first);
    end.sentDel();
    sa->doNotification(p.first, nullptr);
    EXPECT_EQ(p.second, testing_support::onlyMessage(end.sent()).attrId);
  }
  end.sentDel();
  unsigned char lane = 3;
  // Ids with no writer send nothing, even those that lie between known ones, such as 262 and 385.
  for (Zok::AttributeId id : {262, 346, 385, 999}) sa->doNotification(id, nullptr);
  EXPECT_TRUE(end.sent().empty());
  // Lane 3 is absent: both collection ids send its delete.
  sa->doNotification(387, &lane);
  // The key is passed by address as an unsigned char, the type the lanes are keyed by.
  sa->doNotification(-387, &lane);
  std::vector<testing_support::Message> const sent = end.sent();
  ASSERT_EQ(2u, sent.size());
  for (testing_support::Message const& m : sent) {
    EXPECT_EQ(-387, m.attrId);
    EXPECT_EQ(3, m.valueIn()->nextU8());
  }
}

TEST(AttrLogBaseTypes, AWeakAdapterLeavesTheCountAsItFoundIt) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  auto c = config();
  unsigned const count = c->references();
  {
    auto sa = ConfigSa::ZokNboAttrLogSaIs(Zok::Entity::BitSet::isMountRemote_(), c, 0, out, nullptr);
    EXPECT_TRUE(sa->isWeakReference());
    EXPECT_EQ(count, c->references());
  }
  EXPECT_EQ(count, c->references());
  EXPECT_EQ(0u, c->notifiees());
  {
    auto sa = ConfigSa::ZokNboAttrLogSaIs(Zok::Entity::BitSet(), c, 0, out, nullptr);
    // One count, not two, although a base adapter is part of the object.
    EXPECT_EQ(count + 1, c->references());
  }
  EXPECT_EQ(count, c->references());
}

TEST(AttrLogBaseTypes, FlowOutsMarkOwnAndInheritedAttributes) {
  struct Case {
    Zok::AttributeId start;
    unsigned config;
    unsigned status;
  };
  // Bits follow the ids from 386 up, and a flow-out marks those at or above its start. From 387
  // the status loses bit 0, so 0x3f becomes 0x3e; from 390 just bits 4 and 5 remain, 0x30. The
  // configuration has two bits, so 387 leaves 2 and 390 leaves none. Start 0 marks all of them,
  // but -1 marks none.
  for (Case c : std::vector<Case>{{0, 3, 0x3f}, {387, 2, 0x3e}, {390, 0, 0x30}, {2147483647, 0, 0}, {-1, 0, 0}}) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(c.config, flowOutFrom<ConfigSa::FlowOut>(c.start)->zokDirtyBitSet1().value());
    EXPECT_EQ(c.status, flowOutFrom<StatusSa::FlowOut>(c.start)->zokDirtyBitSet1().value());
  }
  // Own bits clear, the base's set: dirty all the same.
  auto fo = flowOutFrom<ConfigSa::FlowOut>(300);
  // Start 300 lies below 386, so both own bits were set along with inherited ones. Clearing this
  // set leaves the base's bits, which hasDirtyAttributes must also look at, or inherited changes
  // would be lost.
  fo->zokDirtyBitSet1().valueIs(0);
  EXPECT_TRUE(fo->zokIsLoopbackDirty());
  EXPECT_FALSE(fo->zokIsModelDirty());
  EXPECT_TRUE(fo->hasDirtyAttributes());
  // Clears the bits of both levels; a single own bit is then enough to make the flow-out dirty
  // again.
  fo->zokDirtyBitsDel();
  EXPECT_FALSE(fo->hasDirtyAttributes());
  fo->zokDirtyBitSet1().zokIsTxAlwaysEnabledAt10gDirtyIs(true);
  EXPECT_TRUE(fo->hasDirtyAttributes());
}

TEST(AttrLogBaseTypes, AShortBufferDefersAnOwnAttributeIntoTheFlowOut) {
  AttrLogEnd end;
  auto c = config();
  auto sa = end.attach<ConfigSa>(c);
  // Shortened after attaching, so the limit bears on the change alone.
  end.out()->capacityIs(100);
  c->txAlwaysEnabledAt10gIs(true);
  EXPECT_TRUE(end.sent().empty());
  auto fo = sa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_EQ(387, fo->attrId());
  // Attribute 387 is bit 1, which gives the value 2. The bit of 386 stays clear, since deferring
  // marks the changed attribute and not its neighbours.
  EXPECT_EQ(2u, fo->zokDirtyBitSet1().value());
  EXPECT_FALSE(fo->zokDirtyBitSet1().zokIsManagedPhyDirty());
}

// Ordinary reactors of a type that uses its base type's list, registered
// before any adapter: the adapters' forwarders go to the head (the newest
// first), so the log has sent the change before a reactor hears of it.
template <class X>
struct SentWatcher : X::Notifiee {
  // Not owned, and must be set before the first change, because hear reads through it.
  AttrLogEnd const* end = nullptr;
  // One entry for each callback: the number of messages the end held at that moment.
  std::vector<std::size_t> sentWhenHeard;
  void hear() { sentWhenHeard.push_back(end->sent().size()); }
};
struct ConfigWatcher : SentWatcher<AradPhyConfig> {
  void onManagedPhy() override { hear(); }
};
struct StatusWatcher : SentWatcher<AradPhyStatus> {
  void onPllRange() override { hear(); }
};

// Registers two reactors, then attaches two adapters on separate ends, and checks both the list
// order and what each reactor finds already sent. The change must be one that W listens to, or
// sentWhenHeard stays empty.
template <class SA, class W, class E>
void checkAdaptersAtTheHead(E const& entity, std::function<void()> const& change) {
  AttrLogEnd first, second;
  Zok::Ptr<W> r1 = testing_support::make<W>(), r2 = testing_support::make<W>();
  for (W* r : {r1.ptr(), r2.ptr()}) {
    r->end = &first;
    r->notifierIs(entity);
    r->isRegisteredNotifieeIs(true);
  }
  Zok::Ptr<SA> older = first.attach<SA>(entity);
  Zok::Ptr<SA> newer = second.attach<SA>(entity);
  std::vector<Zok::PtrInterface::NotifieeConst*> order;
  for (auto it = entity->notifieeIterator(); it; ++it) order.push_back(it.ptr());
  // Reactors keep the order of their registration, while each adapter's forwarder goes in front of
  // everything, so the list reads newer, older, r1, r2.
  EXPECT_EQ((std::vector<Zok::PtrInterface::NotifieeConst*>{newer->zokNotifieeForReactor(),
                                                            older->zokNotifieeForReactor(), r1.ptr(), r2.ptr()}),
            order);
  change();
  EXPECT_EQ(1u, first.sent().size());
  EXPECT_EQ(1u, second.sent().size());
  // A single entry of 1 means the reactor was called once, with the message already in the first
  // end. Had it heard before the adapter, the entry would be 0.
  EXPECT_EQ(std::vector<std::size_t>{1}, r1->sentWhenHeard);
  EXPECT_EQ(std::vector<std::size_t>{1}, r2->sentWhenHeard);
}

TEST(AttrLogBaseTypes, AdaptersHearBeforeReactorsRegisteredEarlierInTheBaseTypesList) {
  auto c = config();
  // Each change is to the one attribute its watcher overrides, managedPhy here and pllRange for
  // the status.
  checkAdaptersAtTheHead<ConfigSa, ConfigWatcher>(c, [c] { c->managedPhyIs(bcm84328); });
  auto s = status();
  checkAdaptersAtTheHead<StatusSa, StatusWatcher>(s, [s] { s->pllRangeIs(9); });
}

}  // namespace
