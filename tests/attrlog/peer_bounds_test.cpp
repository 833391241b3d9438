// What one peer can make this end keep, each structure grown by a peer
// that sends only valid messages: past the connection's cap the message is
// refused with the range error and changes nothing, the connection goes on,
// and dropping the connection frees all the peer made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/HostilePeer.h"
#include "zok/Text.h"

namespace {

using namespace Corvane;
using testing_support::HostilePeer;
typedef Zok::NboAttrLog::Demuxer Demuxer;
typedef Zok::StreamAdapter SA;

std::string name(char const* stem, unsigned i) { return stem + std::to_string(i); }

template <class It>
unsigned members(It it) {
  unsigned n = 0;
  for (; it; ++it) ++n;
  return n;
}

// One end of a connection facing a hostile peer, with small caps; the live
// objects are back where they were once both are gone.
class AttrLogPeerBounds : public ::testing::Test {
 protected:
  AttrLogPeerBounds() : end(Demuxer::DemuxerIs("end")), hostile(new HostilePeer(end.ptr())), peer(*hostile) {
    Demuxer::Caps caps;
    caps.peerObjects = 40;
    caps.flowIns = 6;
    caps.partialBytes = 10000;
    end->capsIs(caps);
  }
  void TearDown() override {
    hostile.reset();
    end = nullptr;
    EXPECT_EQ(live_, Zok::VFPtrInterface::liveObjects()) << "the connection left objects behind";
  }
  AradPhyConfig* config(std::uint64_t id) const {
    return dynamic_cast<AradPhyConfig*>(end->replica(Zok::EntityId(id)).ptr());
  }

  long const live_ = Zok::VFPtrInterface::liveObjects();
  Zok::Ptr<Demuxer> end;
  std::unique_ptr<HostilePeer> hostile;
  HostilePeer& peer;
};

TEST_F(AttrLogPeerBounds, CreationRecordsUnderNewIdsStopAtTheObjectCap) {
  for (unsigned i = 0; i < 100; ++i) peer.directoryRecord("Corvane::AradPhyConfigDir", name("d", i), 100 + i);
  EXPECT_EQ(60u, peer.deliver());
  EXPECT_NE(std::string::npos, peer.lastRefusal().find("the cap")) << peer.lastRefusal();
  EXPECT_EQ(40u, end->replicaIds().size());
  EXPECT_EQ(40u, end->peerObjects());
  EXPECT_EQ(40u, end->reactors());
  // At the cap even a replacement is refused; the replica it names stays.
  long const live = Zok::VFPtrInterface::liveObjects();
  peer.directoryRecord("Corvane::AradPhyConfigDir", "again", 100);
  EXPECT_EQ(1u, peer.deliver());
  EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
  EXPECT_EQ(Zok::Name("d0"), end->replica(Zok::EntityId(100))->name());
  EXPECT_FALSE(end->isBroken());
}

TEST_F(AttrLogPeerBounds, InsertsWithoutEndStopAtTheObjectCapAndADeleteMakesRoom) {
  peer.directoryRecord("Corvane::AradPhyConfigDir", "d", 2);
  peer.statusRecord("s", 3);
  for (unsigned i = 0; i < 30; ++i) peer.configInsert(2, name("e", i), 100 + i);
  for (unsigned lane = 0; lane < 20; ++lane) peer.laneInsert(3, static_cast<unsigned char>(lane), 200 + lane);
  EXPECT_EQ(12u, peer.deliver());
  AradPhyConfigDir* dir = dynamic_cast<AradPhyConfigDir*>(end->replica(Zok::EntityId(2)).ptr());
  AradPhyStatus* status = dynamic_cast<AradPhyStatus*>(end->replica(Zok::EntityId(3)).ptr());
  ASSERT_TRUE(dir && status);
  EXPECT_EQ(30u, members(dir->phyConfigIteratorConst()));
  EXPECT_EQ(8u, members(status->laneStatusIteratorConst()));
  EXPECT_EQ(40u, end->peerObjects());
  // A refused insert made nothing; an insert of an element that exists is
  // not refused.
  long const live = Zok::VFPtrInterface::liveObjects();
  peer.configInsert(2, "more", 300);
  peer.configInsert(2, "e0", 100);
  EXPECT_EQ(1u, peer.deliver());
  EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
  EXPECT_FALSE(dir->phyConfig(Zok::Name("more")));
  // A delete frees its element, and with it the room for one more.
  peer.remove(2, "e5");
  peer.configInsert(2, "more", 300);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_TRUE(dir->phyConfig(Zok::Name("more")));
  EXPECT_EQ(40u, end->peerObjects());
}

TEST_F(AttrLogPeerBounds, ReferencesCountAsObjectsOfThePeer) {
  for (unsigned i = 0; i < 4; ++i) peer.configRecord(name("c", i), 100 + i);
  for (unsigned d = 0; d < 4; ++d) peer.directoryRecord("Corvane::AradPhyConfigPtrDir", name("p", d), 200 + d);
  // Every configuration from every pointer directory: 16 references, and
  // only 40 - 8 = 32 fit; the same reference twice is no new one.
  for (unsigned round = 0; round < 3; ++round) {
    for (unsigned d = 0; d < 4; ++d)
      for (unsigned i = 0; i < 4; ++i) peer.reference(200 + d, 100 + i);
  }
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_EQ(24u, end->peerObjects());
  for (unsigned i = 4; i < 30; ++i) peer.configRecord(name("c", i), 100 + i);
  EXPECT_EQ(10u, peer.deliver());
  peer.reference(200, 104);
  EXPECT_EQ(1u, peer.deliver());
  AradPhyConfigPtrDir* p0 = dynamic_cast<AradPhyConfigPtrDir*>(end->replica(Zok::EntityId(200)).ptr());
  ASSERT_TRUE(p0);
  EXPECT_EQ(4u, members(p0->phyConfigIteratorConst()));
}

TEST_F(AttrLogPeerBounds, PiecesNeverFinishedStopAtTheByteCap) {
  for (unsigned i = 0; i < 5; ++i) peer.configRecord(name("c", i), 100 + i);
  // The three strings of every configuration begun with 1,000 of 3,000 bytes.
  std::string const piece(1000, 'x');
  for (unsigned i = 0; i < 5; ++i) {
    for (Zok::AttributeId a : {261, 262, 292}) peer.piece(100 + i, a, 3000, 0, piece);
  }
  EXPECT_EQ(5u, peer.deliver());
  EXPECT_NE(std::string::npos, peer.lastRefusal().find("the cap")) << peer.lastRefusal();
  EXPECT_EQ(10000u, end->partialBytes());
  // A refused piece left no record behind: the fifth configuration's
  // strings were all refused.
  EXPECT_EQ(4u, end->flowIns());
  // A held string that would grow is refused too, and keeps what it held.
  peer.piece(100, 261, 3000, 1000, piece);
  EXPECT_EQ(1u, peer.deliver());
  EXPECT_EQ(10000u, end->partialBytes());
  // A string finished frees its bytes for another.
  peer.piece(100, 262, 3000, 1000, std::string(2000, 'y'));
  peer.piece(104, 261, 3000, 0, piece);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_EQ(Zok::String8(piece + std::string(2000, 'y')), config(100)->hwRev());
  EXPECT_EQ(10000u, end->partialBytes());
  EXPECT_EQ(5u, end->flowIns());
  peer.update(100, 386, 2);
  EXPECT_EQ(0u, peer.deliver());
  EXPECT_EQ(AradManagedPhy(2), config(100)->managedPhy());
}

TEST_F(AttrLogPeerBounds, StringsInPiecesStillArriveUnderTheCap) {
  peer.configRecord("c", 100);
  std::string const a(4000, 'a'), b(4000, 'b');
  peer.piece(100, 261, 8000, 0, a);
  peer.piece(100, 261, 8000, 4000, b);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_EQ(Zok::String8(a + b), config(100)->model());
  EXPECT_EQ(0u, end->partialBytes());
  EXPECT_EQ(0u, end->flowIns());
}

TEST_F(AttrLogPeerBounds, BeginMarkersNeverEndedStopAtTheFlowInCap) {
  for (unsigned i = 0; i < 10; ++i) peer.directoryRecord("Corvane::AradPhyConfigDir", name("d", i), 100 + i);
  for (unsigned i = 0; i < 10; ++i) peer.marker(100 + i, 258, SA::attrTransactionBegin_);
  EXPECT_EQ(4u, peer.deliver());
  EXPECT_EQ(6u, end->flowIns());
  // An end marker closes its transaction and frees its record.
  peer.marker(100, 258, SA::attrTransactionEnd_);
  peer.marker(106, 258, SA::attrTransactionBegin_);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_EQ(6u, end->flowIns());
  // Strings take records from the same cap.
  peer.configRecord("c", 200);
  peer.piece(200, 261, 30000, 0, "x");
  EXPECT_EQ(1u, peer.deliver());
  EXPECT_EQ(6u, end->flowIns());
}

// A peer may make what it made nondestructing; that lasts as long as the
// connection: then each goes with its last user, one that has none at once.
TEST_F(AttrLogPeerBounds, WhatThePeerMadeNondestructingGoesWithTheConnection) {
  peer.directoryRecord("Corvane::AradPhyConfigDir", "d", 2);
  peer.configInsert(2, "e0", 100);
  peer.configInsert(2, "e1", 101);
  peer.statusRecord("s", 3);
  peer.laneInsert(3, 0, 200);
  peer.directoryRecord("Corvane::AradPhyStatusDir", "sd", 4);
  peer.statusInsert(4, "s1", 300);
  peer.laneInsert(300, 1, 301);
  for (std::uint64_t id : {2, 100, 101, 3, 200, 4, 300, 301}) peer.update(id, 6, true);
  // Deleted once nondestructing: an element with no user left.
  peer.remove(2, "e0");
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  AradPhyConfigDir* dir = dynamic_cast<AradPhyConfigDir*>(end->replica(Zok::EntityId(2)).ptr());
  AradPhyStatusDir* sdir = dynamic_cast<AradPhyStatusDir*>(end->replica(Zok::EntityId(4)).ptr());
  Zok::Ptr<AradPhyStatus> kept(dynamic_cast<AradPhyStatus*>(end->replica(Zok::EntityId(3)).ptr()));
  ASSERT_TRUE(dir && sdir && kept);
  ASSERT_TRUE(sdir->phyStatus(Zok::Name("s1")));
  ASSERT_TRUE(dir->phyConfig(Zok::Name("e1")) && kept->laneStatus(0) &&
              sdir->phyStatus(Zok::Name("s1"))->laneStatus(1));
  EXPECT_FALSE(dir->phyConfig(Zok::Name("e0")));
  EXPECT_TRUE(dir->isNondestructing() && dir->phyConfig(Zok::Name("e1"))->isNondestructing());
  EXPECT_TRUE(kept->isNondestructing() && kept->laneStatus(0)->isNondestructing());
  EXPECT_TRUE(sdir->phyStatus(Zok::Name("s1"))->laneStatus(1)->isNondestructing());
  // The application keeps one replica past the connection; its lane stays
  // with it.
  hostile.reset();
  end = nullptr;
  EXPECT_FALSE(Zok::entityAtPath("d"));
  EXPECT_FALSE(kept->isNondestructing());
  ASSERT_TRUE(kept->laneStatus(0));
  EXPECT_FALSE(kept->laneStatus(0)->isNondestructing());
  kept = nullptr;
}

TEST_F(AttrLogPeerBounds, AReplacedReplicaLosesThePeersNondestructingMark) {
  peer.directoryRecord("Corvane::AradPhyConfigDir", "d0", 2);
  peer.update(2, 6, true);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  long const one = Zok::VFPtrInterface::liveObjects();
  peer.directoryRecord("Corvane::AradPhyConfigDir", "d1", 2);
  peer.update(2, 6, true);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_FALSE(Zok::entityAtPath("d0"));
  EXPECT_EQ(one, Zok::VFPtrInterface::liveObjects());
  // One the application holds goes when it lets go.
  Zok::Ptr<Zok::Entity> kept = end->replica(Zok::EntityId(2));
  peer.directoryRecord("Corvane::AradPhyConfigDir", "d2", 2);
  EXPECT_EQ(0u, peer.deliver()) << peer.lastRefusal();
  EXPECT_EQ(Zok::Name("d1"), kept->name());
  EXPECT_FALSE(kept->isNondestructing());
  kept = nullptr;
  EXPECT_FALSE(Zok::entityAtPath("d1"));
  EXPECT_EQ(one, Zok::VFPtrInterface::liveObjects());
}

// The mark this end's own code set stays past the connection, whatever the
// peer sent before or after.
TEST_F(AttrLogPeerBounds, ANondestructingMarkThisEndSetOutlivesTheConnection) {
  typedef std::function<void(HostilePeer&, Zok::Entity&)> Step;
  Step const peerSets = [](HostilePeer& p, Zok::Entity&) {
    p.update(2, 6, true);
    EXPECT_EQ(0u, p.deliver()) << p.lastRefusal();
  };
  Step const peerClears = [](HostilePeer& p, Zok::Entity&) {
    p.update(2, 6, false);
    EXPECT_EQ(0u, p.deliver()) << p.lastRefusal();
  };
  Step const endSets = [](HostilePeer&, Zok::Entity& e) { e.isNondestructingIs(true); };
  Step const endClears = [](HostilePeer&, Zok::Entity& e) { e.isNondestructingIs(false); };
  struct Case {
    char const* what;
    std::vector<Step> steps;
    bool stays;
  };
  std::vector<Case> const cases = {
      {"the peer's", {peerSets}, false},
      {"this end's", {endSets}, true},
      {"this end's, then the peer's", {endSets, peerSets}, true},
      {"the peer's, then this end's", {peerSets, endSets}, true},
      {"the peer's cleared, then this end's", {peerSets, peerClears, endSets}, true},
      {"this end's cleared, then the peer's", {endSets, endClears, peerSets}, false},
      {"the peer's cleared by this end", {peerSets, endClears}, false},
  };
  for (unsigned i = 0; i < cases.size(); ++i) {
    Case const& c = cases[i];
    SCOPED_TRACE(c.what);
    long const live = Zok::VFPtrInterface::liveObjects();
    {
      Zok::Ptr<Demuxer> other = Demuxer::DemuxerIs("other");
      HostilePeer p(other.ptr());
      p.directoryRecord("Corvane::AradPhyConfigDir", name("mine", i), 2);
      EXPECT_EQ(0u, p.deliver()) << p.lastRefusal();
      Zok::Entity* replica = other->replica(Zok::EntityId(2)).ptr();
      for (Step const& step : c.steps) step(p, *replica);
    }
    if (Zok::Entity* const left = Zok::entityAtPath(name("mine", i).c_str())) {
      EXPECT_TRUE(c.stays) << "the replica outlived the connection";
      EXPECT_TRUE(left->isNondestructing());
      Zok::Ptr<Zok::Entity> last(left);
      last->isNondestructingIs(false);
    } else {
      EXPECT_FALSE(c.stays) << "the replica went with the connection";
    }
    EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
  }
}

}  // namespace
