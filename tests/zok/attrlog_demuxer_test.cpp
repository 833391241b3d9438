// The demultiplexer: reactors by entity id, flow-outs and their rounds, two
// connected ends, creation records, and what it does with hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "support/Counted.h"
#include "support/Wire.h"
#include "zok/AttrLog.h"
#include "zok/ZokType.h"

namespace {

using namespace Zok;
using NboAttrLog::Demuxer;
using NboAttrLog::In;
using NboAttrLog::MsgHeader;
using NboAttrLog::Out;
// Written around each value: Token(1) before the first value byte, Token(3) after the last, as
// update() and creationRecord() do.
typedef Connection::Out::TransactToken Token;
using testing_support::Bytes;

// As the start of a flow-out this lies past every framework attribute, so no framework bit is
// marked dirty and the flow-out begins clean.
constexpr AttributeId noStart = 2147483647;
char const crateTypeName[] = "AttrLogDemuxerTest::Crate";

using testing_support::make;

class CrateSa;

// An entity made from its name and a size; its adapter is held by the
// demultiplexer, the entity only knows it.
class Crate : public Entity {
 public:
  Crate(Name const& name, int size) : Entity(name), size(size) {}

  // Both lookups answer for one particular output. An adapter that writes to another output is not
  // returned, even though the crate knows it.
  Ptr<ZokNboAttrLogSa const> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const override;
  Ptr<ZokNboAttrLogSa> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) override;
  ValidPtr<ZokNboAttrLogSa> zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                              PtrInterface* context) override;

  int size;
  // Not owning. The adapter's constructor sets it and its destructor clears it, so it is null
  // while no adapter is recorded.
  CrateSa* sa = nullptr;
};

// Records what arrives and applies it with `apply`, which reads from the
// adapter's reverse log as a receiver does.
class CrateSa : public Entity::ZokNboAttrLogSa {
 public:
  // The crate may be null, as in adapterOn(): the adapter then has no notifier and nothing points
  // back to it.
  CrateSa(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context, Crate* crate)
      : ZokNboAttrLogSa(flags, n, out, context), crate_(crate) {
    if (crate) {
      notifierIs(Ptr<PtrInterface const>(crate));
      // The first adapter stays the recorded one; a later one for another output must not replace
      // it while it lives.
      if (!crate->sa) crate->sa = this;
    }
  }
  // The comparison matters when a crate has had two adapters: the unrecorded one must not clear
  // the pointer to the other.
  ~CrateSa() override {
    if (crate_ && crate_->sa == this) crate_->sa = nullptr;
  }

  // Appends "id:size", the word applying if the adapter is handling flow-in for that id, and a
  // space. An int for attribute 300 gives "300:4 applying ". The trace is written before apply
  // runs, so it stays even if apply throws.
  void handleAttrDeserialization(AttributeId id, DeserializationOptions, unsigned size,
                                 Ptr<NboAttrLog::In> const&) override {
    received += std::to_string(id) + ":" + std::to_string(size) + (handlingFlowInFor(id) ? " applying" : "") + " ";
    if (apply) apply(nboAttrLogOut()->reverseLog());
  }
  // Counts the calls and leaves the making to the base class, so a test can tell a newly made
  // flow-out from one that was handed out again.
  Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc, bool flag,
                                     AttributeId start) override {
    ++flowOutsMade;
    return StreamAdapter::flowOutIs(out, connectDesc, flag, start);
  }
  // The walk hook runs before the base class records its call and may delete the flow-out under
  // it. afterWalk runs before the result goes back to the demultiplexer, early enough to mark the
  // flow-out dirty.
  AttributeId handleAttrFlowOut(AttributeId resume) override {
    if (walk) walk(*this);
    AttributeId const r = StreamAdapter::handleAttrFlowOut(resume);
    if (afterWalk) afterWalk(*this);
    return r;
  }

  // When empty, the value is left unread and the demultiplexer has to step over it.
  std::function<void(Ptr<NboAttrLog::In> const&)> apply;
  // Run before and after the framework's walk.
  std::function<void(CrateSa&)> walk;
  std::function<void(CrateSa&)> afterWalk;
  std::string received;
  unsigned flowOutsMade = 0;

 private:
  // Null for adapters made without an entity; the destructor tests for that.
  Crate* crate_;
};

Ptr<Entity::ZokNboAttrLogSa const> Crate::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa const>(sa) : Ptr<ZokNboAttrLogSa const>();
}

Ptr<Entity::ZokNboAttrLogSa> Crate::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa>(sa) : Ptr<ZokNboAttrLogSa>();
}

ValidPtr<Entity::ZokNboAttrLogSa> Crate::zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                                           PtrInterface* context) {
  // Asking again for the same output returns the adapter already held, so a crate does not get two
  // for one connection.
  if (Ptr<ZokNboAttrLogSa> held = zokNboAttrLogSa(out)) return held;
  // The constructor stores the new adapter in sa, which is how the next lookup finds it.
  return make<CrateSa>(flags, n, out, context, this);
}

// The type object: its constructor arguments are the name and the size.
class CrateType : public ZokType {
 public:
  // The type calls itself Crate, but creation records find it under crateTypeName, the name it is
  // registered with below.
  CrateType() : ZokType(Name("Crate"), nullptr, nullptr, ZokTypeFlags::zokEmpty()) {}
  // Takes the arguments in the order creationRecord() writes them. Each is read in its own
  // statement because C++ leaves the evaluation order of function arguments open, and reading both
  // inside the call could swap them.
  Ptr<Entity> newEntity(Ptr<NboAttrLog::In> const& in, BitSet, unsigned, PtrInterface*) const override {
    String8 name = in->nextString();
    int size = in->nextint();
    return make<Crate>(Name(name), size);
  }
};

void registerCrateType() {
  // A function-local static runs its initializer once, so each test may call this function and the
  // type is still registered a single time. The type object is not deleted here and stays valid
  // for later tests.
  static ZokType* type = [] {
    ZokType* t = new CrateType;
    t->isNondestructingIs(true);
    ZokType::typeNodeIs(t, Name(crateTypeName));
    return t;
  }();
  (void)type;
}

// Makes an adapter without an entity and registers it with d under id. The returned pointer keeps
// the adapter alive for the test even after a move or deletion takes it out of the demultiplexer.
Ptr<CrateSa> adapterOn(Ptr<Demuxer> const& d, EntityId const& id) {
  Ptr<CrateSa> sa = make<CrateSa>(StreamAdapter::BitSet(), 1, d->out(), nullptr, nullptr);
  sa->doEntityIdIs(id, d.ptr(), false);
  return sa;
}

// Sends one int. The header has to come first, since it names the entity and attribute that the
// following value belongs to. The value takes four bytes, so a receiver notes size 4.
void update(Ptr<Out> const& out, EntityId const& id, AttributeId attr, int value) {
  out->nextHeaderIs(MsgHeader(id, attr, true, 0, 0, false));
  out << Token(1) << value << Token(3);
}

// Writes the record in the section order the receiver insists on: 1 for type names, 3 for
// constructor arguments, 4 for the entity id. The type names are candidates, tried from the front.
void creationRecord(Ptr<Out> const& out, std::vector<char const*> const& types, EntityId const& id,
                    char const* name = "c1", int size = 12) {
  out->nextHeaderIs(MsgHeader(EntityId(1), 136, true, 0, 0, false));
  out << Token(1);
  out->currentPayloadSectionIs(1);
  for (char const* t : types) out << TypeId(String8(t));
  out->currentPayloadSectionIs(3);
  // Name before size, matching CrateType::newEntity(); the receiver refuses the record if argument
  // bytes are left over.
  out << String8(name) << size;
  out->currentPayloadSectionIs(4);
  out << id;
  out << Token(3);
}

TEST(DemuxerReactors, AreKeptByIdAndMovedWhenRegisteredAgain) {
  Ptr<Demuxer> a = Demuxer::DemuxerIs("a");
  Ptr<Demuxer> b = Demuxer::DemuxerIs("b");
  Ptr<CrateSa> first = adapterOn(a, EntityId(10));
  Ptr<CrateSa> second = adapterOn(a, EntityId(11));
  EXPECT_EQ(first.ptr(), a->rawReactor(EntityId(10)));
  EXPECT_EQ(first, a->reactor(EntityId(10)));
  EXPECT_EQ(nullptr, a->rawReactor(EntityId(12)));
  EXPECT_EQ(2u, a->reactors());

  // An adapter has one registration at a time, so giving it id 12 takes it away from id 10 and the
  // count stays at two.
  a->reactorIs(EntityId(12), first);  // moves within the demultiplexer
  EXPECT_EQ(nullptr, a->rawReactor(EntityId(10)));
  EXPECT_EQ(first.ptr(), a->rawReactor(EntityId(12)));

  b->reactorIs(EntityId(12), first);  // and across demultiplexers
  EXPECT_EQ(1u, a->reactors());
  EXPECT_EQ(b.ptr(), first->zokRegisteredDemuxer());

  // Two things happen at once. second gives up id 11 in a, which empties a, and takes id 12 in b,
  // which leaves first registered nowhere.
  b->reactorIs(EntityId(12), second);  // displaces the adapter under that id
  EXPECT_EQ(0u, a->reactors());
  EXPECT_EQ(nullptr, first->zokRegisteredDemuxer());
  EXPECT_EQ(second.ptr(), b->rawReactor(EntityId(12)));

  EXPECT_EQ(second, b->reactorDel(EntityId(12)));
  EXPECT_EQ(nullptr, second->zokRegisteredDemuxer());
  // Deleting an id that has no adapter yields null and is not an error.
  EXPECT_FALSE(b->reactorDel(EntityId(12)));

  b->reactorIs(EntityId(13), second);
  b->reactorIs(EntityId(13), Ptr<StreamAdapter>());  // a null adapter deletes
  EXPECT_EQ(0u, b->reactors());

  a->reactorIs(EntityId(14), first);
  a = Ptr<Demuxer>();  // an adapter outliving its demultiplexer is no longer registered
  EXPECT_EQ(nullptr, first->zokRegisteredDemuxer());
}

// Dispatch finds a reactor through an index beside the registrations: it must
// follow every registration, move, displacement and deletion, whatever ids
// the peers hand out.
TEST(DemuxerReactors, ManyIdsStayFoundThroughRegistrationsMovesAndDeletions) {
  Ptr<Demuxer> d = Demuxer::DemuxerIs("d");
  // The model the demultiplexer is compared with. It owns the adapters too, so a displaced one
  // lives until its entry here is overwritten or erased.
  std::map<std::uint64_t, Ptr<CrateSa>> expected;
  auto check = [&](char const* phase) {
    EXPECT_EQ(expected.size(), d->reactors()) << phase;
    // Probes 2100 ids, more than are ever registered: the third range and ids 600 to 699 of the
    // first stay unused, so wrong hits show up as well as missing ones.
    for (std::uint64_t range = 0; range < 3; ++range) {
      for (std::uint64_t i = 0; i < 700; ++i) {
        // Ids of different ranges share their low 32 bits, for example 5 and 2^32 + 5. An index
        // that looked at the low half alone would mix them up.
        std::uint64_t const id = (range << 32) + i;
        auto it = expected.find(id);
        StreamAdapter* want = it == expected.end() ? nullptr : it->second.ptr();
        ASSERT_EQ(want, d->rawReactor(EntityId(id))) << phase << " id " << id;
      }
    }
  };
  // Two ranges, as two outputs hand them out, and the null id.
  for (std::uint64_t range = 0; range < 2; ++range) {
    for (std::uint64_t i = 0; i < 600; ++i) {
      std::uint64_t const id = (range << 32) + i;
      expected[id] = adapterOn(d, EntityId(id));
    }
  }
  check("registered");
  // Removes 200 scattered ids, 0 to 597 in steps of three, the null id among them. Their
  // neighbours must still be found afterwards.
  for (std::uint64_t id = 0; id < 600; id += 3) {
    EXPECT_TRUE(d->reactorDel(EntityId(id)));
    expected.erase(id);
  }
  check("deleted");
  // Moved to a new id (their old registration leaves), and displacing others.
  for (std::uint64_t id = 1; id < 600; id += 7) {
    // Ids divisible by three, such as 15, went in the step before and have nothing left to move.
    if (!expected.count(id)) continue;
    // The targets are the 50 ids from 2^32 + 650 on, fewer than the adapters moved, so some
    // collide. Ids 8 and 358 both go to 2^32 + 658, and the later one displaces the earlier.
    std::uint64_t const to = (std::uint64_t(1) << 32) + 650 + id % 50;
    d->reactorIs(EntityId(to), expected[id]);
    expected[to] = expected[id];
    expected.erase(id);
  }
  for (std::uint64_t i = 0; i < 600; i += 5) {
    std::uint64_t const id = (std::uint64_t(1) << 32) + i;
    // adapterOn() registers the new adapter under an id already in use, so the old one is
    // displaced without a reactorDel().
    Ptr<CrateSa> other = adapterOn(d, EntityId(id));
    expected[id] = other;
  }
  check("moved and displaced");
  // Messages reach the reactor of their id.
  Ptr<Demuxer> peer = Demuxer::DemuxerIs("peer");
  Demuxer::connect(peer.ptr(), d.ptr());
  // One update for each id left in the model. Every adapter must end up with exactly one trace,
  // which a message sent to the wrong reactor would spoil twice.
  for (auto const& e : expected) update(peer->out(), EntityId(e.first), 300, 1);
  peer->out()->flush();
  d->dispatch();
  EXPECT_EQ(0u, d->unrouted());
  for (auto const& e : expected) EXPECT_EQ("300:4 applying ", e.second->received) << e.first;
  while (!expected.empty()) {
    d->reactorDel(EntityId(expected.begin()->first));
    expected.erase(expected.begin());
  }
  check("emptied");
  // An index emptied by deletions must still accept and find new registrations.
  Ptr<CrateSa> again = adapterOn(d, EntityId(5));
  expected[5] = again;
  check("used again");
}

TEST(DemuxerFlowOuts, AreMadeByTheAdapterAndKeptUntilTheWalkCompletes) {
  Ptr<Demuxer> d = Demuxer::DemuxerIs("d");
  Ptr<CrateSa> sa = adapterOn(d, EntityId(20));
  Ptr<NboAttrLog::FlowOut> fo = d->createFlowOut(sa, ConnectDesc(), false, 3);
  ASSERT_TRUE(fo);
  EXPECT_EQ(1u, sa->flowOutsMade);
  EXPECT_EQ(fo, sa->flowOut());
  EXPECT_EQ(sa.ptr(), fo->adapter());
  EXPECT_EQ(3, fo->start());
  // The framework attributes end at 5, so a start of 3 marks 3, 4 and 5.
  EXPECT_EQ((1u << 3) | (1u << 4) | (1u << 5), fo->zokFrameworkDirtyBits());
  // The different start is ignored because the flow-out exists already. The call still counts as a
  // request, hence two requests but one flow-out made.
  EXPECT_EQ(fo, d->createFlowOut(sa, ConnectDesc(), false, 0));  // one that has one keeps it
  EXPECT_EQ(1u, d->scheduledFlowOuts());
  EXPECT_EQ(2u, d->flowOutRequests());
  EXPECT_EQ(1u, sa->flowOutsMade);

  // Ends the flow-out before any walk: it leaves the schedule, and the adapter is told through
  // freeResyncState.
  d->flowOutDel(sa.ptr());
  EXPECT_FALSE(sa->flowOut());
  EXPECT_EQ(0u, d->scheduledFlowOuts());
  EXPECT_EQ("freeResyncState", sa->frameworkCalls().back());

  // While flow-outs are not accepted, a request returns null, leaves the adapter without one and
  // puts a line in the log.
  d->acceptsFlowOutsIs(false);
  EXPECT_FALSE(d->createFlowOut(sa, ConnectDesc(), false, 0));
  EXPECT_FALSE(sa->flowOut());
  EXPECT_EQ("createFlowOut refused", d->log().back());

  struct Marking {
    AttributeId start;
    std::uint32_t bits;
  };
  // Bits run from the start up to 5, and there is none for 0: a start of 0 gives 0x3e, bits 1 to
  // 5. A start of 5 leaves one bit; 6, noStart and a negative start leave none.
  Marking const markings[] = {{0, 0x3e}, {5, 1u << 5}, {6, 0}, {noStart, 0}, {-1, 0}};
  for (Marking const& m : markings) {
    // Constructed directly, since d refuses to create flow-outs by this point.
    NboAttrLog::FlowOut marked(d->out(), sa, ConnectDesc(), false, m.start);
    EXPECT_EQ(m.bits, marked.zokFrameworkDirtyBits()) << "start " << m.start;
    EXPECT_EQ(m.bits != 0, marked.hasDirtyAttributes());
  }
}

TEST(DemuxerFlowOuts, ARoundEndsAtAPausedWalkWhichResumesWhereItStopped) {
  Ptr<Demuxer> d = Demuxer::DemuxerIs("d");
  Ptr<CrateSa> one = adapterOn(d, EntityId(30));
  Ptr<CrateSa> two = adapterOn(d, EntityId(31));
  Ptr<CrateSa> three = adapterOn(d, EntityId(32));
  for (Ptr<CrateSa> const& sa : {one, two, three}) d->createFlowOut(sa, ConnectDesc(), false, 0);

  // A result other than 0 means the walk paused at that attribute. The round stops there, so the
  // count is 0 and the adapters behind it are not walked.
  one->handleAttrFlowOutResultIs(300);
  EXPECT_EQ(0u, d->runFlowOuts());
  EXPECT_EQ(300, d->flowOutResume(one.ptr()));
  EXPECT_TRUE(two->frameworkCalls().empty());

  // From here the first walk completes. The next round hands it 300, the place where it paused,
  // and then goes on to the others.
  one->handleAttrFlowOutResultIs(0);
  // The second walk ends its own flow-out; the round goes on with the third.
  two->walk = [&d](CrateSa& sa) { d->flowOutDel(&sa); };
  // Counts the first and the third. The second flow-out was deleted from inside its own walk, so
  // the round did not complete it.
  EXPECT_EQ(2u, d->runFlowOuts());
  EXPECT_EQ((std::vector<std::string>{"handleAttrFlowOut 0", "handleAttrFlowOut 300", "freeResyncState"}),
            one->frameworkCalls());
  EXPECT_EQ((std::vector<std::string>{"handleAttrFlowOut 0", "freeResyncState"}), three->frameworkCalls());
  EXPECT_FALSE(one->flowOut());
  EXPECT_FALSE(two->flowOut());
  EXPECT_FALSE(three->flowOut());
  EXPECT_EQ(0u, d->scheduledFlowOuts());
  EXPECT_EQ(0u, d->runFlowOuts());
}

// What the module's walks rely on: a walk that completes (returns 0) while
// its flow-out still has dirty attributes (a change deferred behind the
// walk, or one its adapter could not send) keeps its flow-out; the next
// round walks it again from the start, and only a clean one is freed.
TEST(DemuxerFlowOuts, ACompletedWalkWhoseFlowOutIsStillDirtyIsWalkedAgainNextRound) {
  Ptr<Demuxer> d = Demuxer::DemuxerIs("d");
  Ptr<CrateSa> sa = adapterOn(d, EntityId(33));
  Ptr<CrateSa> other = adapterOn(d, EntityId(34));
  // Both flow-outs start clean, so nothing but the marking in afterWalk can keep one of them.
  d->createFlowOut(sa, ConnectDesc(), false, noStart);
  d->createFlowOut(other, ConnectDesc(), false, noStart);
  int rounds = 0;
  sa->afterWalk = [&rounds](CrateSa& s) {
    // Marks bit 3 after the first and second walks. The third leaves the flow-out clean, so it can
    // be freed.
    if (rounds++ < 2) s.flowOut()->zokFrameworkDirtyBitsIs(1u << 3);
  };
  for (int round = 0; round < 2; ++round) {
    // Walked once a round, and the round goes on behind it.
    EXPECT_EQ(round == 0 ? 1u : 0u, d->runFlowOuts());
    EXPECT_TRUE(sa->flowOut());
    // Zero means the next walk begins at the start, unlike a paused walk, which keeps its
    // attribute.
    EXPECT_EQ(0, d->flowOutResume(sa.ptr()));
    EXPECT_FALSE(other->flowOut());
  }
  EXPECT_EQ(1u, d->runFlowOuts());
  EXPECT_FALSE(sa->flowOut());
  EXPECT_EQ(0u, d->scheduledFlowOuts());
  EXPECT_EQ((std::vector<std::string>{"handleAttrFlowOut 0", "handleAttrFlowOut 0", "handleAttrFlowOut 0",
                                      "freeResyncState"}),
            sa->frameworkCalls());
}

TEST(DemuxerConnection, MessagesPassThroughFlushToTheReactorOfTheirId) {
  Ptr<Demuxer> a = Demuxer::DemuxerIs("a");
  // A ring of 30 bytes is too small for the 56 bytes sent below, so it takes three flushes to pass
  // them on.
  Ptr<Demuxer> b = Demuxer::DemuxerIs("b", 30);
  Demuxer::connect(a.ptr(), b.ptr());
  Ptr<CrateSa> sa = adapterOn(b, EntityId(40));
  sa->apply = [](Ptr<In> const& in) { in->nextint(); };

  for (int i = 0; i < 3; ++i) update(a->out(), EntityId(40), 300 + i, i);
  a->out()->transactionMarkerIs(EntityId(40), 258, 2, 7);
  update(a->out(), EntityId(41), 300, 0);

  // The ring takes what it has room for; a message it holds in part waits for the rest.
  EXPECT_EQ(30u, a->out()->flush());
  EXPECT_EQ(2u, b->dispatch());
  EXPECT_EQ(4u, b->lastDispatched().consumed);
  EXPECT_EQ(0u, sa->zokFlowInAttr());
  EXPECT_EQ(24u, a->out()->flush());
  // The rest of the third update and the marker, 8 bytes long, are now whole. Of the last message
  // 10 of 12 bytes are in, and the final flush brings the other 2.
  EXPECT_EQ(2u, b->dispatch());
  EXPECT_EQ(2u, a->out()->flush());
  EXPECT_EQ(1u, b->dispatch());
  EXPECT_EQ(0u, a->out()->flush());

  EXPECT_EQ("300:4 applying 301:4 applying 302:4 applying ", sa->received);
  EXPECT_EQ("handleAttrTransaction 258 2 7", sa->frameworkCalls().back());
  // Nothing is registered under 41, so that message is stepped over and logged. It still counts
  // among the five dispatched.
  EXPECT_EQ(1ul, b->unrouted());
  EXPECT_EQ(5ul, b->dispatched());
  EXPECT_FALSE(b->lastDispatched().routed);
  EXPECT_EQ("unrouted 41 300", b->log().back());
  EXPECT_EQ(0u, b->in()->bufferedBytes());
}

TEST(DemuxerCreationRecord, MakesAReplicaThroughTheFirstKnownTypeAndRoutesToIt) {
  registerCrateType();
  Ptr<Demuxer> a = Demuxer::DemuxerIs("a");
  Ptr<Demuxer> b = Demuxer::DemuxerIs("b");
  Demuxer::connect(a.ptr(), b.ptr());
  // These flags are given to the adapter the demultiplexer makes for a replica, as its
  // notificationFlags() show below.
  b->replicaFlagsIs(StreamAdapter::BitSet::isMountRemote_());
  // The sender chooses the id, and the receiver registers the replica under the same one. The
  // update can therefore follow the record without waiting for an answer.
  EntityId id = a->out()->newEntityId();

  // The first name is registered nowhere and is passed over; the second makes the replica.
  creationRecord(a->out(), {"AttrLogDemuxerTest::Unknown", crateTypeName}, id, "c7", 99);
  update(a->out(), id, 300, 5);
  a->out()->flush();
  EXPECT_EQ(2u, b->dispatch());

  Ptr<Crate> replica = dynamicPtrCast<Crate>(b->replica(id));
  ASSERT_TRUE(replica);
  EXPECT_EQ(Name("c7"), replica->name());
  EXPECT_EQ(99, replica->size);
  EXPECT_EQ(replica.ptr(), b->entity(id));
  ASSERT_TRUE(replica->sa);
  // The adapter made through zokNboAttrLogSaIs() is the one registered, so the update behind the
  // record reaches the new entity.
  EXPECT_EQ(replica->sa, b->rawReactor(id));
  EXPECT_EQ(id, replica->sa->entityId());
  EXPECT_TRUE(replica->sa->hasUnifiedEntityId());
  EXPECT_EQ(StreamAdapter::BitSet::isMountRemote_(), replica->sa->notificationFlags());
  EXPECT_EQ("300:4 applying ", replica->sa->received);
  EXPECT_EQ("replica " + std::to_string(id.value()) + " " + crateTypeName, b->log().back());
}

using testing_support::Wire;

// The id the hand-made messages are addressed to; tests register their adapter under it.
constexpr std::uint64_t target = 9;

// The length is given apart from the value so that a header can claim more bytes than follow. The
// shorter overload states the true size.
Bytes attrMessage(AttributeId attr, Bytes const& value, std::uint32_t length) {
  return Wire().attrHeader(target, attr, length).raw(value).bytes;
}
Bytes attrMessage(AttributeId attr, Bytes const& value) {
  return attrMessage(attr, value, static_cast<std::uint32_t>(value.size()));
}
Bytes marker(unsigned type) { return Wire().markerHeader(target, 258, type).bytes; }
// A creation record around the sections given.
Bytes creation(Bytes const& sections) {
  // The same entity id and attribute that creationRecord() uses, but built from raw bytes so that
  // the sections may be damaged, missing or out of order.
  return Wire().attrHeader(1, 136, static_cast<std::uint32_t>(sections.size())).raw(sections).bytes;
}
// A section is its number in one byte, a 32-bit length and the content. As with attrMessage(), the
// length may differ from the content.
Bytes section(unsigned n, Bytes const& content, std::uint32_t length) {
  return Wire().u8(n).u32(length).raw(content).bytes;
}
Bytes section(unsigned n, Bytes const& content) {
  return section(n, content, static_cast<std::uint32_t>(content.size()));
}
// Together with args() and idSection() this makes a well-formed record; the cases replace or
// reorder one part.
Bytes types() { return section(1, Wire().text(crateTypeName).bytes); }
Bytes args() { return section(3, Wire().text("c1").u32(3).bytes); }
Bytes idSection(std::uint64_t id) { return section(4, Wire().u64(id).bytes); }
using testing_support::operator+;

// notReady means that dispatchOne() returned false because the message is not whole. strayError is
// expected by no case; it gives an unforeseen exception a value to fail the comparison with.
enum class Reaction { handled, notReady, rangeError, internalError, ownError, strayError };

// An empty apply leaves the value unread. rest is filled for the two messages that are merely cut
// short, and lets the test check that they go through once complete.
struct Hostile {
  char const* input;
  Bytes bytes;
  Reaction reaction;
  // What the adapter reads of the value.
  std::function<void(Ptr<In> const&)> apply;
  // The bytes that complete a message cut short.
  Bytes rest;
};

// Turns each outcome into a value, so that one loop can compare them all. The handlers are tried
// in order, so std::runtime_error has to stand before its base std::exception.
Reaction dispatchOne(Demuxer* d, bool* dispatched) {
  try {
    *dispatched = d->dispatchOne();
    return *dispatched ? Reaction::handled : Reaction::notReady;
  } catch (RangeException const&) {
    return Reaction::rangeError;
  } catch (InternalException const&) {
    return Reaction::internalError;
  } catch (std::runtime_error const&) {
    return Reaction::ownError;
  } catch (std::exception const&) {
    return Reaction::strayError;
  }
}

TEST(DemuxerHostileInput, IsRefusedWithAClearErrorAndNeverLeavesTheReaderInsideAMessage) {
  registerCrateType();
  Bytes const good = attrMessage(300, {0, 0, 0, 1});
  auto readInt = [](Ptr<In> const& in) { in->nextint(); };
  std::vector<Hostile> const cases = {
      {"a header cut short inside a number", Bytes(good.begin(), good.begin() + 3), Reaction::notReady, readInt,
       Bytes(good.begin() + 3, good.end())},
      {"a value cut short", Bytes(good.begin(), good.end() - 2), Reaction::notReady, readInt,
       Bytes(good.end() - 2, good.end())},
      {"a length beyond the largest message",
       attrMessage(300, {0, 0, 0, 1}, 0xffff),
       Reaction::rangeError,
       nullptr,
       {}},
      {"a length beyond the input", attrMessage(300, {0, 0, 0, 1}, 1000), Reaction::rangeError, nullptr, {}},
      {"an unknown kind", Wire().u8(7).raw(Bytes(30, 0)).bytes, Reaction::rangeError, nullptr, {}},
      {"a zero kind", Bytes(30, 0), Reaction::rangeError, nullptr, {}},
      {"flag bits the kind does not have", Wire().u8(0x41).raw(Bytes(30, 0)).bytes, Reaction::rangeError, nullptr, {}},
      {"an entity id of more than ten bytes",
       Wire().u8(0x11).raw(Bytes(10, 0xff)).raw(Bytes(20, 0)).bytes,
       Reaction::rangeError,
       nullptr,
       {}},
      {"an attribute id past 32 bits",
       Wire().u8(0x11).var(target).raw({0xff, 0xff, 0xff, 0xff, 0x1f}).raw(Bytes(20, 0)).bytes,
       Reaction::rangeError,
       nullptr,
       {}},
      {"a marker count past 32 bits",
       Wire().u8(2).var(target).svar(258).u8(0).raw({0x80, 0x80, 0x80, 0x80, 0x10}).u16(0).bytes,
       Reaction::rangeError,
       nullptr,
       {}},
      {"a bad bool", attrMessage(300, {2}), Reaction::rangeError, [](Ptr<In> const& in) { in->nextbool(); }, {}},
      {"a read past the value", attrMessage(300, {0, 1}), Reaction::rangeError, readInt, {}},
      {"a value left unread", good, Reaction::handled, nullptr, {}},
      {"a peek that restores the reader",
       good,
       Reaction::handled,
       [](Ptr<In> const& in) {
         // Restoring the pointer makes the value look unread although it was consumed. The
         // demultiplexer must still end up behind the message.
         char const* at = in->readPtr();
         in->nextint();
         in->readPtrIs(at);
       },
       {}},
      {"a handler that fails",
       good,
       Reaction::ownError,
       [](Ptr<In> const& in) {
         // Throws after one of four bytes, which leaves the reader in the middle of the value.
         in->nextU8();
         throw std::runtime_error("cannot apply");
       },
       {}},
      {"a string longer than the value",
       attrMessage(300, Wire().u32(0xffffffff).u8('a').u8('b').bytes),
       Reaction::rangeError,
       [](Ptr<In> const& in) { in->nextString(); },
       {}},
      {"a string piece longer than the value",
       attrMessage(262, Wire().u32(0xfffffff0).u32(0).u32(0xfffffff0).u8('a').bytes),
       Reaction::rangeError,
       [](Ptr<In> const& in) {
         // The value holds 13 bytes, while two of its numbers claim 0xfffffff0. The extraction has
         // to compare them with what is left before using them.
         String8Iterator it;
         Ptr<Connection::In>(in) >> it;
       },
       {}},
      {"a marker of unknown type", marker(9), Reaction::rangeError, nullptr, {}},
      {"a creation record", creation(types() + args() + idSection(77)), Reaction::handled, nullptr, {}},
      {"a type section running past the message",
       creation(section(1, Wire().text(crateTypeName).bytes, 200)),
       Reaction::rangeError,
       nullptr,
       {}},
      {"a type name cut by its section's end",
       creation(section(1, Wire().text(crateTypeName).bytes, 6) + args() + idSection(77)),
       Reaction::rangeError,
       nullptr,
       {}},
      {"a type name longer than the value",
       creation(section(1, Wire().u32(0xfffffffe).bytes)),
       Reaction::rangeError,
       nullptr,
       {}},
      {"no type known",
       creation(section(1, Wire().text("AttrLogDemuxerTest::Unknown").bytes) + args()),
       Reaction::internalError,
       nullptr,
       {}},
      {"arguments left unread",
       creation(types() + section(3, Wire().text("c1").u32(3).u32(4).bytes) + idSection(77)),
       Reaction::internalError,
       nullptr,
       {}},
      {"sections out of order", creation(types() + idSection(77) + args()), Reaction::internalError, nullptr, {}},
      {"a creation record without entity id",
       creation(types() + args() + idSection(0)),
       Reaction::rangeError,
       nullptr,
       {}},
      {"an entity id section that claims 3 bytes",
       creation(types() + args() + section(4, Wire().u64(77).bytes, 3)),
       Reaction::rangeError,
       nullptr,
       {}},
      {"an entity id section that claims 20 bytes",
       creation(types() + args() + section(4, Wire().u64(77).bytes, 20)),
       Reaction::rangeError,
       nullptr,
       {}},
  };
  Bytes const filler = Wire().attrHeader(1000, 5, 16, false, 1).raw(Bytes(16, 0)).bytes;
  // Its attribute, 301, differs from those of the cases, so finding it dispatched shows that
  // reading resumed at the right byte.
  Bytes const sentinel = attrMessage(301, {0, 0, 0, 2});
  for (Hostile const& c : cases) {
    SCOPED_TRACE(c.input);
    // Each case gets its own demultiplexer, because lost framing breaks one for good.
    Ptr<Demuxer> d = Demuxer::DemuxerIs("hostile", 256);
    Ptr<CrateSa> sa = adapterOn(d, EntityId(target));
    sa->apply = c.apply;
    // Unrouted messages first, so that the case straddles the end of the ring.
    for (int i = 0; i < 10; ++i) d->in()->bytesIs(filler.data(), static_cast<unsigned>(filler.size()));
    // The count of ten is the baseline: if dispatched() is still ten after the case, its message
    // was refused before it started.
    ASSERT_EQ(10u, d->dispatch());
    std::uint64_t start = d->in()->readPosition();

    // The whole case must fit into the ring, otherwise a short write would look like a message cut
    // short.
    ASSERT_EQ(c.bytes.size(), d->in()->bytesIs(c.bytes.data(), static_cast<unsigned>(c.bytes.size())));
    bool dispatched = false;
    EXPECT_EQ(static_cast<int>(c.reaction), static_cast<int>(dispatchOne(d.ptr(), &dispatched)));
    // Limits set while reading a message or section must be gone again even when an exception left
    // the handler early.
    EXPECT_EQ(0u, d->in()->limits());
    // Refused input makes no replica.
    if (c.reaction != Reaction::handled) {
      // 77 is the id the creation cases name. A record that fails late, after its arguments were
      // read, must not leave an entity behind.
      EXPECT_FALSE(d->replica(EntityId(77)));
    }
    if (d->dispatched() == 10) {
      // Refused before it started: the framing is lost for good (or the
      // message is not whole yet); the reader stays at the message, which is
      // refused again rather than skipped in part.
      EXPECT_EQ(c.reaction == Reaction::rangeError, d->isBroken());
      EXPECT_EQ(start, d->in()->readPosition());
      EXPECT_EQ(static_cast<int>(c.reaction), static_cast<int>(dispatchOne(d.ptr(), &dispatched)));
      EXPECT_EQ(start, d->in()->readPosition());
      // Reading directly throws in both situations, also where dispatchOne() just returns false,
      // and leaves the position unchanged.
      EXPECT_THROW(d->in()->nextMessage(), RangeException);
      EXPECT_EQ(start, d->in()->readPosition());
      // Refused headers end here. Only the two messages cut short go on, get their missing bytes
      // and must then be handled as one message.
      if (c.rest.empty()) continue;
      d->in()->bytesIs(c.rest.data(), static_cast<unsigned>(c.rest.size()));
      EXPECT_EQ(static_cast<int>(Reaction::handled), static_cast<int>(dispatchOne(d.ptr(), &dispatched)));
      EXPECT_EQ(start + c.bytes.size() + c.rest.size(), d->in()->readPosition());
      continue;
    }
    // Once a message has started, the reader ends behind it whatever the handler did: read all,
    // read nothing or threw halfway.
    EXPECT_EQ(start + c.bytes.size(), d->in()->readPosition());
    // The next message is read from its first byte.
    d->in()->bytesIs(sentinel.data(), static_cast<unsigned>(sentinel.size()));
    // Replaces the case's handler, which might throw or read something else, before the sentinel
    // arrives.
    sa->apply = readInt;
    EXPECT_EQ(static_cast<int>(Reaction::handled), static_cast<int>(dispatchOne(d.ptr(), &dispatched)));
    EXPECT_EQ(301, d->lastDispatched().attrId);
    EXPECT_EQ(4u, d->lastDispatched().consumed);
    EXPECT_EQ(0u, d->in()->bufferedBytes());
  }
}

TEST(DemuxerHostileInput, LostFramingBreaksTheConnectionForGoodAndSaysSo) {
  registerCrateType();
  struct Case {
    char const* what;
    Bytes bytes;
    // A part of the text expected in both the exception and brokenReason().
    char const* reason;
  };
  // The two length cases differ in their reason: 0xffff, or 65535, exceeds the largest message as
  // such, while 1000 would be allowed but cannot fit a ring of 256 bytes.
  std::vector<Case> const cases = {
      {"an unknown kind", Wire().u8(7).raw(Bytes(30, 0)).bytes, "unknown kind 0x07"},
      {"a length beyond the largest message", attrMessage(300, {0, 0, 0, 1}, 0xffff), "65535 value bytes"},
      {"an entity id longer than its bounds", Wire().u8(0x11).raw(Bytes(10, 0x80)).raw(Bytes(20, 0)).bytes,
       "header number of more than its bytes"},
      {"a length beyond the ring", attrMessage(300, {0, 0, 0, 1}, 1000), "does not fit an input of 256"},
  };
  Bytes const good = attrMessage(301, {0, 0, 0, 2});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Ptr<Demuxer> d = Demuxer::DemuxerIs("broken", 256);
    Ptr<CrateSa> sa = adapterOn(d, EntityId(target));
    sa->apply = [](Ptr<In> const& in) { in->nextint(); };
    // A good message goes in before and after the bad one. The first must be handled, the last
    // must stay unreachable although its own bytes are fine.
    d->in()->bytesIs(good.data(), static_cast<unsigned>(good.size()));
    d->in()->bytesIs(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
    d->in()->bytesIs(good.data(), static_cast<unsigned>(good.size()));
    EXPECT_TRUE(d->dispatchOne());
    EXPECT_FALSE(d->isBroken());
    // Repeated because the break is lasting: later attempts must throw with the original reason
    // and not resynchronize on the good message.
    for (int attempt = 0; attempt < 3; ++attempt) {
      try {
        d->dispatchOne();
        ADD_FAILURE() << "a message behind lost framing was dispatched";
      } catch (RangeException const& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("attribute-log connection broken: ")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find(c.reason)) << e.what();
      }
      EXPECT_TRUE(d->isBroken());
      EXPECT_NE(std::string::npos, d->in()->brokenReason().str().find(c.reason));
    }
    EXPECT_EQ(1ul, d->dispatched());
    EXPECT_EQ("301:4 applying ", sa->received);
  }
}

TEST(DemuxerCreationRecord, NeverTakesOverALocalRegistration) {
  registerCrateType();
  Ptr<Demuxer> a = Demuxer::DemuxerIs("a");
  Ptr<Demuxer> b = Demuxer::DemuxerIs("b");
  Demuxer::connect(a.ptr(), b.ptr());
  // Holds id 9 before the peer sends a creation record for the same id.
  Ptr<CrateSa> local = adapterOn(b, EntityId(target));
  creationRecord(a->out(), {crateTypeName}, EntityId(target), "intruder");
  update(a->out(), EntityId(target), 300, 5);
  a->out()->flush();
  try {
    b->dispatchOne();
    ADD_FAILURE() << "a creation record took over a local registration";
  } catch (InternalException const& e) {
    EXPECT_EQ("creation record for entity id 9, which a local adapter is registered under", std::string(e.what()));
  }
  // The refused record left the registration as it was and made no replica.
  EXPECT_EQ(local.ptr(), b->rawReactor(EntityId(target)));
  EXPECT_FALSE(b->replica(EntityId(target)));
  // The update behind it still reaches the local adapter.
  local->apply = [](Ptr<In> const& in) { in->nextint(); };
  // The record was consumed when it was refused, so the next dispatch finds the update and not the
  // record again.
  EXPECT_TRUE(b->dispatchOne());
  EXPECT_EQ("300:4 applying ", local->received);
}

// A long-lived connection: every message leaves a trace in a log, and the
// logs keep the newest traces only.
TEST(DemuxerLogs, KeepTheNewestEntriesOnlyHoweverManyMessagesArrive) {
  Ptr<Demuxer> d = Demuxer::DemuxerIs("long-lived");
  // The plain base adapter, not CrateSa, because its own message handler is what writes the trace
  // and counts baseMessages().
  Ptr<Entity::ZokNboAttrLogSa> sa = make<Entity::ZokNboAttrLogSa>(StreamAdapter::BitSet(), 1, d->out(), nullptr);
  sa->doEntityIdIs(EntityId(target), d.ptr(), false);
  Bytes const routed = attrMessage(300, {0, 0, 0, 1});
  // Addressed to id 10, where nobody is registered, so each round also adds a line to the
  // demultiplexer's log.
  Bytes const unrouted = Wire().attrHeader(target + 1, 301, 0).bytes;
  long const messages = 20000;
  std::size_t most = 0;
  for (long i = 0; i < messages; ++i) {
    d->in()->bytesIs(routed.data(), static_cast<unsigned>(routed.size()));
    d->in()->bytesIs(unrouted.data(), static_cast<unsigned>(unrouted.size()));
    ASSERT_EQ(2u, d->dispatch());
    // The largest size is sampled in every round, since a log that grew and was trimmed again
    // would not show at the end.
    most = std::max({most, sa->frameworkCalls().size(), d->log().size()});
  }
  EXPECT_EQ(static_cast<unsigned>(messages), sa->baseMessages());
  EXPECT_EQ(static_cast<unsigned long>(messages), d->unrouted());
  // A log may run past kept() before it is trimmed but stays under twice that number, and the
  // newest kept() entries remain.
  EXPECT_LT(most, 2 * RecentLog<std::string>::kept());
  EXPECT_LE(RecentLog<std::string>::kept(), sa->frameworkCalls().size());
  EXPECT_EQ("doBaseZokNboAttrLogSaMsg 300 size 4 null", sa->frameworkCalls().back());
  EXPECT_EQ("unrouted " + std::to_string(target + 1) + " 301", d->log().back());
  d->reactorDel(EntityId(target));
}

}  // namespace

namespace {

TEST(DemuxerConnection, DispatchSurvivesAReactorThatDropsTheLastPointerToTheDemultiplexer) {
  Ptr<Demuxer> a = Demuxer::DemuxerIs("a");
  Ptr<Demuxer> b = Demuxer::DemuxerIs("b");
  Demuxer::connect(a.ptr(), b.ptr());
  Ptr<CrateSa> sa = adapterOn(b, EntityId(60));
  // The connection is torn down from the first message's handler.
  sa->apply = [&b](Ptr<In> const& in) {
    in->nextint();
    // Runs inside dispatch(), for the first of three messages. For the other two b is already null
    // and the assignment changes nothing.
    b = Ptr<Demuxer>();
  };
  for (int i = 0; i < 3; ++i) update(a->out(), EntityId(60), 300 + i, i);
  a->out()->flush();
  // Taken beforehand because b becomes null during the call. The pointer must not be used after
  // dispatch() returns, when the demultiplexer is gone.
  Demuxer* end = b.ptr();
  // The loop holds its end: what was in the input is handled, then the end goes.
  EXPECT_EQ(3u, end->dispatch());
  EXPECT_FALSE(b);
  EXPECT_EQ("300:4 applying 301:4 applying 302:4 applying ", sa->received);
  // The test's own pointer keeps the adapter alive, and the departing demultiplexer has cleared
  // its registration.
  EXPECT_EQ(nullptr, sa->zokRegisteredDemuxer());
}

}  // namespace
