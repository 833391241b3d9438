// Elements that a peer's inserts make at the receiving end: the entity ids a
// peer may name, what an insert re-sent with an explicit input still does,
// the state that goes with a deleted element, and a receiving entity that a
// reactor drops while its message is applied.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"
#include "attrlog/Replicas.h"
#include "tests/model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::Bytes;
using testing_support::make;
using testing_support::outcome;
using testing_support::Wire;
typedef Zok::NboAttrLog::Demuxer Demuxer;
typedef Zok::Entity::BitSet BitSet;

Zok::Ptr<Hardware::Phy::PhyConfig> noConfig() { return Zok::Ptr<Hardware::Phy::PhyConfig>(); }
Zok::Ptr<Interface::EthPhyIntfStatus> noIntf() { return Zok::Ptr<Interface::EthPhyIntfStatus>(); }

// A status directory at the local end with status "p" and its lane 1, and
// the replica at the peer, whose replicas are weak (mount-remote) when asked.
struct StatusDirPair {
  explicit StatusDirPair(bool weak = false) : local(Demuxer::DemuxerIs("local")), peer(Demuxer::DemuxerIs("peer")) {
    Demuxer::connect(local.ptr(), peer.ptr());
    if (weak) peer->replicaFlagsIs(BitSet::isMountRemote_());
    source = AradPhyStatusDir::AradPhyStatusDirIs("st");
    sa = local->stateAdapterIs(source, BitSet());
    sa->doSerializeOrphan();
    status = source->phyStatusIs("p", Hardware::Phy::mdioClause45, noConfig(), noIntf());
    lane = status->laneStatusIs(1);
    deliver();
    replica = Zok::Ptr<AradPhyStatusDir>(dynamic_cast<AradPhyStatusDir*>(peer->replica(sa->entityId()).ptr()));
  }
  ~StatusDirPair() { source->phyStatusDelAll(); }

  // Moves what both ends wrote until nothing moves.
  void deliver() {
    for (int i = 0; i < 10; ++i) {
      unsigned const moved = local->out()->flush() + peer->out()->flush();
      unsigned const done = peer->dispatch() + local->dispatch();
      if (moved == 0 && done == 0) return;
    }
  }
  // The entity id of a source entity on this connection.
  Zok::EntityId eid(Zok::Entity const* e) const { return local->out()->entityIdFor(e, false); }
  // Bytes fed to the peer as one message; "" when applied, else the error.
  std::string feed(Bytes const& message) {
    testing_support::feed(peer.ptr(), message);
    return outcome([this] { peer->dispatchOne(); });
  }

  Zok::Ptr<Demuxer> local;
  Zok::Ptr<Demuxer> peer;
  Zok::Ptr<AradPhyStatusDir> source;
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa;
  Zok::Ptr<AradPhyStatus> status;
  Zok::Ptr<AradPhyLaneStatus> lane;
  Zok::Ptr<AradPhyStatusDir> replica;
};

Bytes insertMessage(Zok::EntityId owner, Zok::AttributeId attr, Bytes const& payload) {
  return Wire()
      .attrHeader(owner.value(), attr, static_cast<std::uint32_t>(payload.size()), true, 0, 151)
      .raw(payload)
      .bytes;
}
Bytes statusInsert(Zok::EntityId dir, char const* name, std::uint64_t eid) {
  return insertMessage(dir, 258, Wire().text(name).u32(2).u64(0).u64(0).u64(eid).bytes);
}
Bytes laneInsert(Zok::EntityId status, unsigned lane, std::uint64_t eid) {
  return insertMessage(status, 387, Wire().u8(lane).u64(eid).bytes);
}

// An insert may name neither the null id, nor the creation records' id, nor
// an id this end has registered for another entity: the directory's own,
// another element's, or one of an entity this end publishes itself.
TEST(AttrLogReceivedInserts, AnIdOfNoEntityOrOfAnotherIsRefusedAndTheRegistrationKeepsRouting) {
  StatusDirPair p;
  ASSERT_TRUE(p.replica);
  Zok::EntityId const dirId = p.sa->entityId();
  Zok::EntityId const statusId = p.eid(p.status.ptr());
  Zok::EntityId const laneId = p.eid(p.lane.ptr());
  Zok::Ptr<AradPhyConfig> mine = AradPhyConfig::AradPhyConfigIs("mine", nullptr, "api", "1");
  Zok::EntityId const mineId = p.peer->stateAdapterIs(mine, BitSet())->entityId();
  std::string const noEntity = "which names no entity";
  std::string const taken = "which a local adapter is registered under";
  struct Row {
    char const* what;
    std::uint64_t eid;
    std::string const& error;
  };
  Row const rows[] = {{"the null id", 0, noEntity},
                      {"the creation records' id", 1, noEntity},
                      {"the directory's own id", dirId.value(), taken},
                      {"another element's id", laneId.value(), taken},
                      {"an id this end publishes", mineId.value(), taken}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    Zok::EntityId const id(row.eid);
    Zok::Ptr<Zok::StreamAdapter> const before = p.peer->reactor(id);
    Zok::Entity* watched = before ? before->zokNotifierEntity() : nullptr;
    EXPECT_NE(std::string::npos, p.feed(statusInsert(dirId, "q", row.eid)).find(row.error));
    EXPECT_FALSE(p.replica->phyStatus("q"));
    EXPECT_NE(std::string::npos, p.feed(laneInsert(statusId, 5, row.eid)).find(row.error));
    EXPECT_FALSE(p.replica->phyStatus("p")->laneStatus(5));
    EXPECT_EQ(before.ptr(), p.peer->rawReactor(id));
    if (before) {
      EXPECT_EQ(watched, before->zokNotifierEntity());
    }
  }
  // What this end publishes still takes its messages.
  EXPECT_EQ("", p.feed(testing_support::attrMessage(mineId, 386, Wire().u32(3).bytes)));
  EXPECT_EQ(bcm84328, mine->managedPhy());
  // An element named again under its own id is bound to it again.
  EXPECT_EQ("", p.feed(laneInsert(statusId, 1, laneId.value())));
  EXPECT_EQ(p.replica->phyStatus("p")->laneStatus(1).ptr(), p.peer->rawReactor(laneId)->zokNotifierEntity());
  p.peer->reactorDel(mineId);
}

// Re-sent with an explicit input, an insert still counts an unknown
// enumeration number and sets the channel's mode after each reference.
TEST(AttrLogReceivedInserts, AnExplicitInputStillCountsUnknownEnumsAndSetsTheChannelModeOfEachReference) {
  struct Row {
    char const* what;
    std::function<Zok::Ptr<Zok::Entity>()> dir;
    Bytes payload;
    std::vector<unsigned> modes;
    unsigned unknownEnums;
  };
  Row const rows[] = {
      {"status directory",
       [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusDir::AradPhyStatusDirIs("st")); },
       Wire().text("q").u32(99).u64(0).u64(0).u64(5).bytes,
       {1, 1},
       1},
      {"config directory",
       [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigDir::AradPhyConfigDirIs("cfg")); },
       Wire().text("q").u64(0).text("api").text("1").u64(5).bytes,
       {1},
       0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    auto channel = Zok::MsgChannel::MsgChannelIs("ch");
    Zok::Ptr<Demuxer> demux = Demuxer::DemuxerIs("end");
    Zok::Ptr<Zok::Entity> dir = row.dir();
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = demux->stateAdapterIs(dir, BitSet(), 1, channel.ptr());
    demux->out()->committedDel();
    sa->handleAttrDeserialization(258, Zok::StreamAdapter::DeserializationOptions(),
                                  static_cast<unsigned>(row.payload.size()), Zok::NboAttrLog::In::InIs(row.payload));
    EXPECT_EQ(row.modes, channel->zokEntry()->modes());
    EXPECT_EQ(row.unknownEnums, demux->unknownEnums());
    // Nothing is made; the adapter re-sends its own state of the key.
    std::vector<Zok::NboAttrLog::Message> sent = demux->out()->pendingMessages();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(-258, sent[0].attrId);
    demux->reactorDel(sa->entityId());
  }
}

// A deleted element takes with it what arrived for it in several messages:
// a partly received string, an open transaction.
TEST(AttrLogReceivedInserts, AnElementsFlowInRecordGoesWithIt) {
  struct Row {
    char const* what;
    bool onLane;
    Bytes value;
    bool deleteStatus;
  };
  Row const rows[] = {
      {"half a string of a deleted lane", true, Wire().piece(10, 0, "abcd").bytes, false},
      {"half a string of a lane whose status is deleted", true, Wire().piece(10, 0, "abcd").bytes, true},
      {"half a string of a deleted status", false, Wire().piece(10, 0, "abcd").bytes, true},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    StatusDirPair p;
    for (int round = 0; round < 3; ++round) {
      Zok::EntityId const target = p.eid(row.onLane ? static_cast<Zok::Entity*>(p.lane.ptr()) : p.status.ptr());
      EXPECT_EQ("", p.feed(testing_support::attrMessage(target, row.onLane ? 262 : 337, row.value)));
      ASSERT_TRUE(p.peer->flowIn(target));
      if (row.deleteStatus) {
        p.source->phyStatusDel("p");
        p.deliver();
        EXPECT_FALSE(p.replica->phyStatus("p"));
        p.status = p.source->phyStatusIs("p", Hardware::Phy::mdioClause45, noConfig(), noIntf());
      } else {
        p.status->laneStatusDel(1);
        p.deliver();
        EXPECT_FALSE(p.replica->phyStatus("p")->laneStatus(1));
      }
      EXPECT_FALSE(p.peer->flowIn(target));
      EXPECT_EQ(0u, p.peer->flowIns());
      p.lane = p.status->laneStatusIs(1);
      p.deliver();
    }
  }
  // A begin marker opens a record that goes with its element too.
  for (bool statusMarker : {false, true}) {
    SCOPED_TRACE(statusMarker ? "begin marker of the status's lanes" : "begin marker of a lane");
    StatusDirPair p;
    Zok::EntityId const target = p.eid(statusMarker ? static_cast<Zok::Entity*>(p.status.ptr()) : p.lane.ptr());
    EXPECT_EQ("", p.feed(Wire().markerHeader(target.value(), statusMarker ? 387 : 262, 0).bytes));
    ASSERT_TRUE(p.peer->flowIn(target));
    if (statusMarker) p.source->phyStatusDel("p");
    else p.status->laneStatusDel(1);
    p.deliver();
    EXPECT_EQ(0u, p.peer->flowIns());
  }
}

// An insert that names a new id for an element that exists binds its adapter
// there; what arrived under the old id (a begin marker, half a string) goes,
// so no record is left that no message can reach, nor one that an element
// bound to the old id later would find.
TEST(AttrLogReceivedInserts, AnElementBoundToANewIdLeavesNoFlowInRecordUnderTheOld) {
  for (bool onLane : {false, true}) {
    SCOPED_TRACE(onLane ? "a lane" : "a status");
    StatusDirPair p;
    Zok::EntityId const old = p.eid(onLane ? static_cast<Zok::Entity*>(p.lane.ptr()) : p.status.ptr());
    EXPECT_EQ("", p.feed(Wire().markerHeader(old.value(), onLane ? 262 : 387, 0).bytes));
    EXPECT_EQ("", p.feed(testing_support::attrMessage(old, onLane ? 262 : 337, Wire().piece(10, 0, "abcd").bytes)));
    ASSERT_TRUE(p.peer->flowIn(old));
    std::uint64_t const renamed = 0x7000;
    EXPECT_EQ("", p.feed(onLane ? laneInsert(p.eid(p.status.ptr()), 1, renamed)
                                : statusInsert(p.eid(p.source.ptr()), "p", renamed)));
    Zok::StreamAdapter* moved = p.peer->rawReactor(Zok::EntityId(renamed));
    ASSERT_TRUE(moved);
    EXPECT_FALSE(p.peer->rawReactor(old));
    EXPECT_FALSE(p.peer->flowIn(old));
    EXPECT_EQ(0u, p.peer->flowIns());
  }
}

// An insert whose element this end cannot bind (its adapter takes an entity
// id of this end's output, and none is left) is refused whole: the element
// it made goes again, nothing counts against the peer's objects, and the
// same insert is applied once ids are back.
TEST(AttrLogReceivedInserts, AnInsertThisEndCannotBindIsRefusedWhole) {
  for (bool onLane : {true, false}) {
    SCOPED_TRACE(onLane ? "a lane" : "a status");
    StatusDirPair p;
    std::uint64_t const fresh = (std::uint64_t(0x7777) << 32) + 2;
    Bytes const insert =
        onLane ? laneInsert(p.eid(p.status.ptr()), 5, fresh) : statusInsert(p.eid(p.source.ptr()), "q", fresh);
    auto made = [&p, onLane] {
      return onLane ? static_cast<bool>(p.replica->phyStatus("p")->laneStatus(5))
                    : static_cast<bool>(p.replica->phyStatus("q"));
    };
    unsigned const objects = p.peer->peerObjects();
    p.peer->out()->entityIdsLeftIs(0);
    EXPECT_NE("", p.feed(insert));
    EXPECT_FALSE(made());
    EXPECT_FALSE(p.peer->rawReactor(Zok::EntityId(fresh)));
    EXPECT_EQ(objects, p.peer->peerObjects());
    EXPECT_TRUE(p.peer->out()->pendingMessages().empty()) << "the refusal went back to the peer";
    p.peer->out()->entityIdsLeftIs(~std::uint64_t(0));
    EXPECT_EQ("", p.feed(insert));
    EXPECT_TRUE(made());
    ASSERT_TRUE(p.peer->rawReactor(Zok::EntityId(fresh)));
    EXPECT_EQ(objects + 1, p.peer->peerObjects());
  }
}

// Drops the replica status it watches from its directory on hearing `when`.
class StatusDropper : public AradPhyStatus::Notifiee {
 public:
  enum When { laneInserted, laneRemoved, debugState };
  StatusDropper(When when, Zok::Ptr<AradPhyStatusDir> const& dir) : when_(when), dir_(dir) {}
  void onLaneStatus(unsigned char lane) override {
    AradPhyStatus const* s = zokRawNotifier();
    bool const present = s && s->laneStatus(lane);
    if ((when_ == laneInserted && present) || (when_ == laneRemoved && !present)) drop();
  }
  void onAnegDebugState() override {
    if (when_ == debugState) drop();
  }
  bool dropped = false;

 private:
  void drop() {
    if (dropped) return;
    dropped = true;
    dir_->phyStatusDel("p");
  }
  When when_;
  Zok::Ptr<AradPhyStatusDir> dir_;
};

// With weak replicas the directory alone holds a status: a reactor that
// deletes it from there while a message of the status is applied must not
// free it under the receiver.
TEST(AttrLogReceivedInserts, AStatusDroppedByAReactorLivesUntilItsMessageIsApplied) {
  struct Row {
    char const* what;
    StatusDropper::When when;
    std::function<void(StatusDirPair&)> send;
  };
  Row const rows[] = {
      {"a lane insert", StatusDropper::laneInserted, [](StatusDirPair& p) { p.status->laneStatusIs(3); }},
      {"a debug state", StatusDropper::debugState, [](StatusDirPair& p) { p.status->anegDebugStateIs("a"); }},
      {"a sweep", StatusDropper::laneRemoved,
       [](StatusDirPair& p) {
         Zok::EntityId const s = p.eid(p.status.ptr());
         EXPECT_EQ("", p.feed(Wire().markerHeader(s.value(), 387, 0).bytes));
         EXPECT_EQ("", p.feed(Wire().markerHeader(s.value(), 387, 2).bytes));
       }},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    StatusDirPair p(true);
    ASSERT_TRUE(p.replica);
    Zok::Ptr<StatusDropper> reactor = make<StatusDropper>(row.when, p.replica);
    testing_support::attachWeak(*reactor, p.replica->phyStatus("p"));
    row.send(p);
    p.deliver();
    EXPECT_TRUE(reactor->dropped);
    EXPECT_FALSE(p.replica->phyStatus("p"));
    EXPECT_EQ(nullptr, reactor->zokRawNotifier());
  }
}

}  // namespace
