// Replicas and the connection: a creation record repeated for one entity id
// replaces the replica it made before, which is released with the adapters
// of its elements; a connection dropped takes its replicas and their
// elements with it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AttrLogConnection.h"
#include "attrlog/HostilePeer.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogLink;
using testing_support::HostilePeer;
typedef Zok::NboAttrLog::Demuxer Demuxer;

TEST(AttrLogReplicas, ARepeatedCreationRecordReleasesTheReplicaItReplaces) {
  AttrLogLink link;
  auto source = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api", "v1");
  Zok::Ptr<AradPhyConfig::ZokNboAttrLogSa> sa;
  Zok::Ptr<AradPhyConfig> first = link.publish(source, &sa);
  ASSERT_TRUE(first);
  sa->doSerializeOrphan();
  link.pump();
  Zok::Ptr<AradPhyConfig> second(dynamic_cast<AradPhyConfig*>(link.peer()->replica(sa->entityId()).ptr()));
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // Nothing of the connection holds the first replica any more.
  EXPECT_EQ(1u, first->references());
  source->managedPhyIs(AradManagedPhy::bcm84848);
  link.pump();
  EXPECT_EQ(AradManagedPhy::bcm84848, second->managedPhy());
  EXPECT_EQ(AradManagedPhy::unknown, first->managedPhy());
  first = nullptr;
  source->managedPhyIs(AradManagedPhy::noPhy);
  link.pump();
  EXPECT_EQ(AradManagedPhy::noPhy, second->managedPhy());
}

// A directory and its elements as a peer makes them, each cycle under the
// directory's one id and fresh ids for the elements.
struct ReplicaCycle {
  char const* what;
  bool weak;
  bool statuses;  // a status directory whose status has a lane; else configurations
};

void PrintTo(ReplicaCycle const& k, std::ostream* os) { *os << k.what; }

void sendCycle(HostilePeer& peer, ReplicaCycle const& k, std::uint64_t dir, std::uint64_t ids) {
  if (k.statuses) {
    peer.directoryRecord("Corvane::AradPhyStatusDir", "d", dir);
    peer.statusInsert(dir, "s", ids);
    peer.laneInsert(ids, 3, ids + 1);
  } else {
    peer.directoryRecord("Corvane::AradPhyConfigDir", "d", dir);
    peer.configInsert(dir, "e", ids);
  }
}

class AttrLogReplicaRelease : public ::testing::TestWithParam<ReplicaCycle> {};

TEST_P(AttrLogReplicaRelease, AReplacedReplicaTakesItsElementsAdaptersWithIt) {
  ReplicaCycle const k = GetParam();
  long const live = Zok::VFPtrInterface::liveObjects();
  {
    Zok::Ptr<Demuxer> end = Demuxer::DemuxerIs("end");
    if (k.weak) end->replicaFlagsIs(Zok::Entity::BitSet::isMountRemote_());
    HostilePeer peer(end.ptr());
    std::uint64_t const dir = 0x500000002;
    unsigned const registered = k.statuses ? 3 : 2;
    long afterFirst = 0;
    for (std::uint64_t cycle = 0; cycle < 50; ++cycle) {
      sendCycle(peer, k, dir, 0x500000010 + 2 * cycle);
      ASSERT_EQ(0u, peer.deliver()) << peer.lastRefusal();
      ASSERT_EQ(registered, end->reactors()) << "cycle " << cycle;
      if (cycle == 0) afterFirst = Zok::VFPtrInterface::liveObjects();
      ASSERT_EQ(afterFirst, Zok::VFPtrInterface::liveObjects()) << "cycle " << cycle;
    }
    // The first cycle's element is no longer addressed by its id.
    unsigned long const unrouted = end->unrouted();
    peer.update(0x500000010, 5, 1);
    peer.deliver();
    EXPECT_EQ(unrouted + 1, end->unrouted());
  }
  // The connection dropped takes the last replica and its elements.
  EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
}

INSTANTIATE_TEST_SUITE_P(, AttrLogReplicaRelease,
                         ::testing::Values(ReplicaCycle{"ordinaryConfigs", false, false},
                                           ReplicaCycle{"weakConfigs", true, false},
                                           ReplicaCycle{"ordinaryStatusesWithLanes", false, true},
                                           ReplicaCycle{"weakStatusesWithLanes", true, true}),
                         [](::testing::TestParamInfo<ReplicaCycle> const& i) { return std::string(i.param.what); });

}  // namespace
