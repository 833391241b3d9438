// A weak (mount-remote) adapter outlives its entity, registered with its
// demultiplexer and with its flow-out still scheduled. Every path that still
// reaches it afterwards finds it without an entity and does nothing with
// one: a peer's transaction markers for its id, the scheduled walk, its
// first serialization, re-notification by id, the collection set-up of a
// peer without transactions and a remount. Under AddressSanitizer a touch of
// the freed entity fails loudly; in a plain build it is a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::as;
using testing_support::SendingEnds;
typedef Zok::Entity::ZokNboAttrLogSa EntitySa;

Zok::Name nameOf(int n) { return Zok::Name(Zok::String8("p") + Zok::String8(std::to_string(n))); }
Zok::Ptr<AradPhyConfig> newConfig(Zok::Name const& name) {
  return AradPhyConfig::AradPhyConfigIs(name, Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1");
}
Zok::Ptr<AradPhyStatus> newStatus(Zok::Name const& name) {
  return AradPhyStatus::AradPhyStatusIs(name, Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                        Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// One owner of a collection: the entity, an insert into its collection of
// the n-th element, the collection's id and a key of it.
struct OwnerCase {
  std::string type;
  std::function<Zok::Ptr<Zok::Entity>()> make;
  std::function<void(Zok::Entity&, int)> insert;
  Zok::AttributeId id;
  std::function<void*()> key;
};

std::vector<OwnerCase> const& owners() {
  static unsigned char lane = 3;
  static Zok::Name name("p1");
  static std::vector<OwnerCase> const cases = {
      {"AradPhyStatus", [] { return Zok::Ptr<Zok::Entity>(newStatus(Zok::Name("st"))); },
       [](Zok::Entity& e, int n) { as<AradPhyStatus>(e).laneStatusIs(static_cast<unsigned char>(n)); }, 387,
       [] { return (void*)&lane; }},
      {"AradPhyConfigDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigDir::AradPhyConfigDirIs("d")); },
       [](Zok::Entity& e, int n) {
         as<AradPhyConfigDir>(e).phyConfigIs(nameOf(n), Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
       },
       258, [] { return (void*)&name; }},
      {"AradPhyStatusDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusDir::AradPhyStatusDirIs("d")); },
       [](Zok::Entity& e, int n) {
         as<AradPhyStatusDir>(e)
             .phyStatusIs(nameOf(n), Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                          Zok::Ptr<Interface::EthPhyIntfStatus>())
             ->laneStatusIs(1);
       },
       258, [] { return (void*)&name; }},
      {"AradPhyConfigPtrDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("r")); },
       [](Zok::Entity& e, int n) { as<AradPhyConfigPtrDir>(e).phyConfigIs(newConfig(nameOf(n))); }, 258,
       [] { return (void*)&name; }},
      {"AradPhyStatusPtrDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("r")); },
       [](Zok::Entity& e, int n) { as<AradPhyStatusPtrDir>(e).phyStatusIs(newStatus(nameOf(n))); }, 258,
       [] { return (void*)&name; }},
  };
  return cases;
}

class AttrLogWeakAdapter : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(live_, Zok::VFPtrInterface::liveObjects()) << "leaked or freed twice"; }
  long const live_ = Zok::VFPtrInterface::liveObjects();
};

// The adapter with one element announced and another waiting in a
// scheduled flow-out, and then its entity's last user gone.
// With `pausedResend` both wait, and the resend that carries them has sent
// its begin marker and the first before it paused.
struct Orphaned {
  explicit Orphaned(OwnerCase const& c, bool pausedResend = false) {
    Zok::Ptr<Zok::Entity> entity = c.make();
    sa = ends.attach<EntitySa>(entity, Zok::Entity::BitSet::isMountRemote_());
    EXPECT_TRUE(sa->isWeakReference());
    sa->doSerializeOrphan();
    ends.deliver();
    if (pausedResend) ends.shortBuffer();
    c.insert(*entity, 1);
    ends.shortBuffer();
    c.insert(*entity, 2);
    ends.roomyBuffer();
    EXPECT_LT(0u, ends.local()->scheduledFlowOuts());
    if (pausedResend) {
      ends.out()->messageBudgetIs(2);
      ends.local()->runFlowOuts();
      ends.out()->messageBudgetIs(-1);
      deliver();
      EXPECT_EQ(1u, ends.peer()->flowIns());
    }
    entity = nullptr;
    EXPECT_EQ(nullptr, sa->zokNotifierEntity());
    ends.out()->committedDel();
  }
  // The peer refuses a reference to an entity it does not know (the
  // pointer directories' targets here) and takes the rest.
  void deliver() {
    ends.out()->flush();
    for (;;) {
      try {
        ends.peer()->dispatch();
        return;
      } catch (Zok::RangeException const&) {
      }
    }
  }
  SendingEnds ends;
  Zok::Ptr<EntitySa> sa;
};

TEST_F(AttrLogWeakAdapter, APeersTransactionMarkersReachItAndChangeNothing) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c);
    for (unsigned type : {0u, 1u, 0u, 2u}) o.ends.peer()->out()->transactionMarkerIs(o.sa->entityId(), c.id, type, 0);
    o.ends.peer()->out()->flush();
    EXPECT_EQ(4u, o.ends.local()->dispatch());
    EXPECT_EQ(0u, o.ends.local()->flowIns());
    EXPECT_TRUE(o.ends.sent().empty());
  }
}

// The element adapters it kept (weak too) lose their entities with it: they
// leave their registrations rather than stay, entityless, for as long as
// the connection lives.
TEST_F(AttrLogWeakAdapter, TheElementAdaptersItKeptLeaveWithItsEntity) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c);
    std::vector<Zok::EntityId> left;
    for (Zok::EntityId const& id : o.ends.local()->reactorIds())
      if (id != o.sa->entityId()) left.push_back(id);
    EXPECT_TRUE(left.empty()) << left.size() << " element adapters still registered";
    o.ends.local()->runFlowOuts();
    EXPECT_EQ(0u, o.ends.local()->scheduledFlowOuts());
  }
}

TEST_F(AttrLogWeakAdapter, ItsScheduledWalkEndsWithoutSendingAndItsFlowOutLeaves) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c);
    o.ends.local()->runFlowOuts();
    EXPECT_TRUE(o.ends.sent().empty());
    EXPECT_EQ(0u, o.ends.local()->scheduledFlowOuts());
    EXPECT_FALSE(o.sa->flowOut());
  }
}

// Its resend can never end: the peer is told with an abort marker, so that
// it does not keep the transaction open.
TEST_F(AttrLogWeakAdapter, AResendItCanNoLongerEndIsAbortedAtThePeer) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c, true);
    o.ends.local()->runFlowOuts();
    EXPECT_EQ(testing_support::Trail{"abort " + std::to_string(c.id)},
              testing_support::trail(testing_support::of(o.sa->entityId(), o.ends.sent())));
    o.deliver();
    EXPECT_EQ(0u, o.ends.peer()->flowIns());
    EXPECT_EQ(0u, o.ends.local()->scheduledFlowOuts());
  }
}

TEST_F(AttrLogWeakAdapter, RenotificationFirstSerializationAndCollectionSetUpDoNothing) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c);
    o.sa->doNotification(c.id, c.key());
    o.sa->doNotification(-c.id, c.key());
    o.sa->doNotification(6, nullptr);
    o.sa->zokInstantiateSerialize();
    // A peer without transaction markers: an active adapter opens and closes
    // the resynchronisation of its collection itself.
    o.ends.local()->protocolVersionIs(Zok::NboAttrLog::ProtocolVersion(1));
    for (auto mode : {Zok::StreamAdapter::syncModeResync_, Zok::StreamAdapter::syncModeNone_}) {
      o.sa->isActiveIs(true);
      o.sa->syncModeIs(mode);
      o.sa->isActiveIs(false);
    }
    testing_support::Trail const t = testing_support::trail(o.ends.sent());
    // Only the framework's own sync-mode announcement.
    EXPECT_EQ((testing_support::Trail{"135"}), t);
  }
}

TEST_F(AttrLogWeakAdapter, ARemountMovesItAndDropsItsElementsAdapters) {
  for (OwnerCase const& c : owners()) {
    SCOPED_TRACE(c.type);
    Orphaned o(c);
    Zok::Ptr<Zok::NboAttrLog::Demuxer> other = Zok::NboAttrLog::Demuxer::DemuxerIs("other");
    o.sa->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>(other->out()));
    EXPECT_EQ(other->out(), o.sa->nboAttrLogOut());
    o.sa->doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out>());
    EXPECT_FALSE(o.sa->nboAttrLogOut());
    EXPECT_EQ(0u, o.ends.local()->scheduledFlowOuts());
    // The owner left, and so did the adapters of its elements.
    EXPECT_EQ(0u, o.ends.local()->reactors());
  }
}

}  // namespace
