// Receiving collection messages: directory and lane replicas across a
// connection create, re-create, reference and delete what the source sends.
#include <gtest/gtest.h>

#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"

namespace {

using namespace Corvane;
// Two demultiplexers joined in one process exchange messages, and each test changes a source
// entity and then inspects its replica. Mirrored sets the pair up: it attaches the source at the
// local end, serializes it, delivers, and finds the replica under the same entity id. A change
// crosses only when deliver() flushes the local output and dispatches the peer; one deferred into
// a flow-out needs runFlowOuts() first. alongside() puts a pointer directory on the same
// connection, so that its references can resolve to elements mirrored there. Output capacity and
// message budget decide whether a change goes at once or waits.
typedef Zok::NboAttrLog::Demuxer Demuxer;

// A source entity attached to one end and its replica at the other.
template <class E>
struct Mirrored {
  // The ends must be connected before the source is serialized, and delivery must come before the
  // lookup, since the replica exists only once the peer has dispatched the message that introduces
  // it.
  explicit Mirrored(Zok::Ptr<E> const& e)
      : local(Demuxer::DemuxerIs("local")), peer(Demuxer::DemuxerIs("peer")), source(e) {
    Demuxer::connect(local.ptr(), peer.ptr());
    sa = local->stateAdapterIs(source, Zok::Entity::BitSet());
    sa->doSerializeOrphan();
    deliver();
    // Null when the peer has nothing under that id or made an entity of another type, which is why
    // the tests assert on replica before using it.
    replica = Zok::Ptr<E>(dynamic_cast<E*>(peer->replica(sa->entityId()).ptr()));
  }
  // Moves messages one way, from local to peer. Anything the peer writes stays in its own output,
  // where a test can check for an echo.
  void deliver() {
    local->out()->flush();
    peer->dispatch();
  }
  // The adapter of a replica's element on the peer's output.
  template <class T>
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> peerAdapter(Zok::Ptr<T> const& e) const {
    return e->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(peer->out()));
  }
  Zok::Ptr<Demuxer> local;
  Zok::Ptr<Demuxer> peer;
  Zok::Ptr<E> source;
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa;
  Zok::Ptr<E> replica;
};

Zok::Ptr<MdioUbex::UbexDesc> noUbex() { return Zok::Ptr<MdioUbex::UbexDesc>(); }

// A pointer directory introduced on the same connection; its replica.
template <class Dir>
Zok::Ptr<AradPhyConfigPtrDir> alongside(Mirrored<Dir>& m, Zok::Ptr<AradPhyConfigPtrDir> const& refs,
                                        Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>& sa) {
  // The caller gets the adapter back through sa because its entity id is the only handle on the
  // peer's copy.
  sa = m.local->stateAdapterIs(refs, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  m.deliver();
  return Zok::Ptr<AradPhyConfigPtrDir>(dynamic_cast<AradPhyConfigPtrDir*>(m.peer->replica(sa->entityId()).ptr()));
}

TEST(AttrLogCollectionReceive, AConfigDirectoryReplicaCreatesRecreatesAndDeletes) {
  Mirrored<AradPhyConfigDir> m(AradPhyConfigDir::AradPhyConfigDirIs("cfg"));
  ASSERT_TRUE(m.replica);
  Zok::Ptr<AradPhyConfig> a = m.source->phyConfigIs("a", noUbex(), "api", "1");
  m.deliver();
  Zok::Ptr<AradPhyConfig> ra = m.replica->phyConfig("a");
  ASSERT_TRUE(ra);
  EXPECT_EQ(Zok::String8("api"), ra->api());
  EXPECT_FALSE(ra->zokMarkedForDeletion());
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> rsa = m.peerAdapter(ra);
  ASSERT_TRUE(rsa);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> asa = a->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(m.local->out()));
  // Both ends register the element under one id: the peer takes the id carried by the insert
  // instead of making its own.
  EXPECT_EQ(asa->entityId(), rsa->entityId());
  EXPECT_TRUE(m.peer->out()->pendingMessages().empty());

  // Its attributes reach the replica element under that id.
  a->managedPhyIs(bcm84328);
  m.deliver();
  EXPECT_EQ(bcm84328, ra->managedPhy());

  // Resent with equal arguments: the element is kept and its adapter bound again.
  asa->wasSerializedIs(false);
  Zok::Name name("a");
  // Notifies the directory's adapter by hand for key "a" of attribute 258. Without clearing
  // wasSerialized first nothing would be sent, as an element already out is not announced again.
  m.sa->doNotification(258, &name);
  m.deliver();
  // Compares addresses, not contents: an insert with equal arguments must not replace the object
  // others may hold.
  EXPECT_EQ(ra.ptr(), m.replica->phyConfig("a").ptr());

  // The same name with other arguments at the source: made anew at the peer.
  m.source->phyConfigDel("a");
  // No delivery between the delete and this insert, so the peer handles both in one go and still
  // has to end with the new arguments.
  m.source->phyConfigIs("a", noUbex(), "other", "1");
  m.deliver();
  ASSERT_TRUE(m.replica->phyConfig("a"));
  EXPECT_EQ(Zok::String8("other"), m.replica->phyConfig("a")->api());

  m.source->phyConfigDel("a");
  m.deliver();
  EXPECT_FALSE(m.replica->phyConfig("a"));
  m.source->phyConfigDelAll();
}

TEST(AttrLogCollectionReceive, AStatusDirectoryReplicaKeepsAnUnknownMdioClauseAndItsLanes) {
  Mirrored<AradPhyStatusDir> m(AradPhyStatusDir::AradPhyStatusDirIs("st"));
  ASSERT_TRUE(m.replica);
  // 99 is no named enumerator here. The replica must keep the number as it came, and the peer
  // counts it once in unknownEnums().
  Zok::Ptr<AradPhyStatus> s =
      m.source->phyStatusIs("p", static_cast<Hardware::Phy::MdioClause>(99), Zok::Ptr<Hardware::Phy::PhyConfig>(),
                            Zok::Ptr<Interface::EthPhyIntfStatus>());
  m.deliver();
  Zok::Ptr<AradPhyStatus> r = m.replica->phyStatus("p");
  ASSERT_TRUE(r);
  EXPECT_EQ(99, static_cast<int>(r->mdioClause()));
  EXPECT_EQ(1u, m.peer->unknownEnums());

  Zok::Ptr<AradPhyLaneStatus> lane = s->laneStatusIs(2);
  lane->txMainIs(-5);
  lane->vgaBiasReducedIs(Zok::String8(std::string(3000, 'v').c_str()));
  m.deliver();
  // Part of the state may be waiting in flow-outs, so walk and deliver alternate. The bound of 20
  // turns a walk that never finishes into a failed expectation instead of a hang.
  for (int i = 0; i < 20 && m.local->scheduledFlowOuts(); ++i) {
    m.local->runFlowOuts();
    m.deliver();
  }
  ASSERT_TRUE(r->laneStatus(2));
  EXPECT_EQ(-5, r->laneStatus(2)->txMain());
  EXPECT_EQ(std::string(3000, 'v'), r->laneStatus(2)->vgaBiasReduced().str());
  s->laneStatusDel(2);
  m.deliver();
  EXPECT_FALSE(r->laneStatus(2));
  m.source->phyStatusDelAll();
}

TEST(AttrLogCollectionReceive, APointerDirectoryReplicaHoldsTheReferencedReplica) {
  Zok::Ptr<AradPhyConfigDir> owner = AradPhyConfigDir::AradPhyConfigDirIs("cfg");
  Mirrored<AradPhyConfigDir> dir(owner);
  Zok::Ptr<AradPhyConfigPtrDir> refs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("refs");
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> refsSa;
  // The pointer directory is still empty here; the reference made below has to arrive as a change
  // of its own.
  Zok::Ptr<AradPhyConfigPtrDir> replica = alongside(dir, refs, refsSa);
  ASSERT_TRUE(replica);
  Zok::Ptr<AradPhyConfig> a = owner->phyConfigIs("a", noUbex(), "x", "1");
  refs->phyConfigIs(a);
  dir.deliver();
  ASSERT_TRUE(replica->phyConfig("a"));
  // The reference resolves to the very object the owning directory's replica holds, not to a
  // second element with the same name.
  EXPECT_EQ(dir.replica->phyConfig("a").ptr(), replica->phyConfig("a").ptr());
  EXPECT_FALSE(replica->zokPhyConfig("a")->zokMarkedForDeletion());
  refs->phyConfigDel("a");
  dir.deliver();
  EXPECT_FALSE(replica->phyConfig("a"));
  // The envelope ids are the base handler's on a pointer directory.
  Zok::Ptr<Zok::StreamAdapter> peerSa = dir.peer->reactor(refsSa->entityId());
  // Read just before the handmade message, so the check is for exactly one more, whatever the base
  // handler counted earlier.
  unsigned const base = peerSa->baseMessages();
  dir.local->out()->nextHeaderIs(Zok::NboAttrLog::MsgHeader(refsSa->entityId(), 144, true, 0, 0, false));
  dir.local->out() << Zok::Connection::Out::TransactToken(1);
  dir.local->out() << 8u;
  dir.local->out() << Zok::Connection::Out::TransactToken(3);
  dir.deliver();
  EXPECT_EQ(base + 1, peerSa->baseMessages());
  owner->phyConfigDelAll();
}

TEST(AttrLogCollectionReceive, AReferenceWaitsForItsTargetsDeferredInsert) {
  Zok::Ptr<AradPhyConfigDir> owner = AradPhyConfigDir::AradPhyConfigDirIs("cfg");
  Mirrored<AradPhyConfigDir> dir(owner);
  Zok::Ptr<AradPhyConfigPtrDir> refs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("refs");
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> refsSa;
  Zok::Ptr<AradPhyConfigPtrDir> replica = alongside(dir, refs, refsSa);
  ASSERT_TRUE(replica);
  // The target's insert waits for the walk; the reference is made with room.
  dir.local->out()->capacityIs(1000);
  Zok::Ptr<AradPhyConfig> a = owner->phyConfigIs("a", noUbex(), "x", "1");
  dir.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
  refs->phyConfigIs(a);
  // A reference sent ahead of its target would name an id unknown to the peer. The delivery must
  // not throw, neither here nor in the rounds below.
  EXPECT_NO_THROW(dir.deliver());
  for (int i = 0; i < 20 && dir.local->scheduledFlowOuts(); ++i) {
    dir.local->runFlowOuts();
    EXPECT_NO_THROW(dir.deliver());
  }
  ASSERT_TRUE(dir.replica->phyConfig("a"));
  ASSERT_TRUE(replica->phyConfig("a"));
  EXPECT_EQ(dir.replica->phyConfig("a").ptr(), replica->phyConfig("a").ptr());
  owner->phyConfigDelAll();
}

// An element deleted from an owning collection, by a delete sent at once or
// by the sweep of a deferred resend, keeps no adapter at either end: it dies
// when its last user drops it, and the demultiplexers register only the
// live elements, whatever number were made and deleted under the same key.
TEST(AttrLogCollectionReceive, ADeletedElementDiesWithItsLastUserAtBothEnds) {
  Mirrored<AradPhyStatusDir> m(AradPhyStatusDir::AradPhyStatusDirIs("st"));
  ASSERT_TRUE(m.replica);
  // Baselines include what the directory itself registers, so the counts below speak only of the
  // status and its lanes.
  unsigned const localBase = m.local->reactors();
  unsigned const peerBase = m.peer->reactors();
  auto drain = [&m] {
    m.deliver();
    for (int i = 0; i < 20 && m.local->scheduledFlowOuts(); ++i) {
      m.local->runFlowOuts();
      m.deliver();
    }
  };
  // Six rounds reuse the key "p", three per way of deleting. An adapter left behind in one round
  // would show as a wrong count in that round or the next.
  for (bool deferred : {false, true}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(deferred ? "deferred, round " : "at once, round ") + std::to_string(round));
      Zok::Ptr<AradPhyStatus> s =
          m.source->phyStatusIs("p", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                Zok::Ptr<Interface::EthPhyIntfStatus>());
      Zok::Ptr<AradPhyLaneStatus> lane = s->laneStatusIs(1);
      s->laneStatusIs(2);
      drain();
      Zok::Ptr<AradPhyStatus> r = m.replica->phyStatus("p");
      ASSERT_TRUE(r);
      Zok::Ptr<AradPhyLaneStatus> rlane = r->laneStatus(1);
      ASSERT_TRUE(rlane);
      // Three more than the baseline: the status, lane 1 and lane 2.
      EXPECT_EQ(localBase + 3, m.local->reactors());
      EXPECT_EQ(peerBase + 3, m.peer->reactors());

      if (deferred) m.local->out()->capacityIs(1000);
      s->laneStatusDel(1);
      if (deferred) {
        // Proves that the delete really was deferred; otherwise this half of the loop would only
        // repeat the first.
        EXPECT_LT(0u, m.local->scheduledFlowOuts());
        m.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
      }
      drain();
      EXPECT_FALSE(r->laneStatus(1));
      // The one reference left is the local variable itself, so neither the collection nor an
      // adapter still holds the lane.
      EXPECT_EQ(1u, lane->references());
      EXPECT_EQ(1u, rlane->references());
      EXPECT_EQ(localBase + 2, m.local->reactors());
      EXPECT_EQ(peerBase + 2, m.peer->reactors());

      if (deferred) m.local->out()->capacityIs(1000);
      // Lane 2 is still in the status, so its adapter has to go together with its owner's for the
      // counts to fall back to the baseline.
      m.source->phyStatusDel("p");
      if (deferred) {
        EXPECT_LT(0u, m.local->scheduledFlowOuts());
        m.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
      }
      drain();
      EXPECT_FALSE(m.replica->phyStatus("p"));
      EXPECT_EQ(1u, s->references());
      EXPECT_EQ(1u, r->references());
      EXPECT_EQ(localBase, m.local->reactors());
      EXPECT_EQ(peerBase, m.peer->reactors());
    }
  }
}

// A paused resend whose collection changed starts its transaction over: a
// key the peer already took as resent, deleted during the pause, is swept.
TEST(AttrLogCollectionReceive, AKeyResentThenDeletedDuringThePauseIsSwept) {
  Mirrored<AradPhyConfigDir> m(AradPhyConfigDir::AradPhyConfigDirIs("cfg"));
  ASSERT_TRUE(m.replica);
  m.local->out()->capacityIs(1000);
  for (int i = 0; i < 6; ++i)
    m.source->phyConfigIs(Zok::Name(Zok::String8("c") + Zok::String8(std::to_string(i))), noUbex(), "x", "1");
  m.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
  // Lets only the start of the resend out; the two assertions below confirm that the peer has the
  // first key but not yet all six.
  m.local->out()->messageBudgetIs(3);
  m.local->runFlowOuts();
  m.local->out()->messageBudgetIs(-1);
  m.deliver();
  // The walk follows the map's order, which need not be c0, c1 and so on, so the key is taken from
  // the iterator.
  Zok::Name const first = m.source->phyConfigIteratorConst().key();
  ASSERT_TRUE(m.replica->phyConfig(first));
  ASSERT_LT(m.replica->phyConfigColl().members(), 6u);
  // With the output short, no separate delete message goes out for the key. Only the sweep at the
  // end of the resend can remove it from the peer.
  m.local->out()->capacityIs(1000);
  m.source->phyConfigDel(first);
  m.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
  for (int i = 0; i < 40 && m.local->scheduledFlowOuts(); ++i) {
    m.local->runFlowOuts();
    m.deliver();
  }
  EXPECT_EQ(0u, m.local->scheduledFlowOuts());
  EXPECT_FALSE(m.replica->phyConfig(first));
  // Six inserted less the one deleted: the restart loses none of the others.
  EXPECT_EQ(5u, m.replica->phyConfigColl().members());
  m.source->phyConfigDelAll();
}

}  // namespace
