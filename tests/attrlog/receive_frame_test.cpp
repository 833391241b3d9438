// The receive frame's rules, case by case, on replicas of AradPhyConfig and
// AradPhyStatus: the checks, apply or re-send, unknown enums, bounded
// integers, envelopes, children, lanes and the sync-mode message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"
#include "attrlog/Replicas.h"
#include "tests/model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogLink;
using testing_support::attrMessage;
using testing_support::Bytes;
using testing_support::ConfigReplica;
using testing_support::make;
using testing_support::outcome;
using testing_support::StatusReplica;
using testing_support::Wire;
using testing_support::operator+;

typedef AradPhyConfig::ZokNboAttrLogSa ConfigSa;

// Counts what the replica's reactors hear.
class ConfigEars : public AradPhyConfig::Notifiee {
 public:
  // Both counters start at 0 and go up by one for each notification, so a test can tell one
  // notification from none or from a repeated one, which comparing the stored value could not
  // show.
  void onManagedPhy() override { ++managedPhy; }
  void onOverrideEthIntfConfig() override { ++override; }
  int managedPhy = 0;
  // The language gives the word override its special meaning only after a member function's
  // declarator, so it is a legal name for a field.
  int override = 0;
};

// Builds the front of an envelope: two 16-bit numbers, then one 32-bit word per candidate id. A
// consistent length is 4 + 4 * candidates, so 8 for one candidate and 16 for three. The length and
// the offset are written as given, not computed, so that tests can also send envelopes whose
// numbers do not fit their bytes.
Bytes envelope(unsigned length, unsigned childOffset, std::vector<Zok::AttributeId> const& candidates) {
  Wire w;
  w.u16(length).u16(childOffset);
  for (Zok::AttributeId c : candidates) w.i32(c);
  return w.bytes;
}

// The null stream must be noticed before the active check: an active adapter answers a normal
// message with an error, yet here the outcome is empty.
TEST(AttrLogReceiveFrame, WithoutASourceStreamAMessageChangesNothingEvenOnAnActiveAdapter) {
  auto config = AradPhyConfig::AradPhyConfigIs("lone", nullptr, "", "");
  // An output whose connection has no input.
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  // The adapter is made on the entity itself and not through a demuxer, so the test must also take
  // it off again by its output at the end.
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = config->zokNboAttrLogSaIs(Zok::Entity::BitSet(), 1, out, nullptr);
  sa->isActiveIs(true);
  EXPECT_EQ("", outcome([&] {
              sa->handleAttrDeserialization(386, Zok::StreamAdapter::DeserializationOptions(), 4,
                                            Zok::Ptr<Zok::NboAttrLog::In>());
            }));
  // The expected value comes from a freshly made config, so the check holds whatever value a
  // config starts with.
  EXPECT_EQ(AradPhyConfig::AradPhyConfigIs("x", nullptr, "", "")->managedPhy(), config->managedPhy());
  EXPECT_TRUE(sa->isActive());
  // The message is dropped altogether: it is not passed on to the base handler as an unknown id
  // would be.
  EXPECT_EQ(0u, sa->baseMessages());
  config->zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
}

TEST(AttrLogReceiveFrame, AnActiveAdapterOrAReadOnlyProxyRefusesBeforeReadingAnything) {
  ConfigReplica r;
  ConfigSa* sa = r.replicaSa();
  ASSERT_TRUE(sa);
  // Set by hand to put the adapter in the state it has while a message is being applied.
  sa->isActiveIs(true);
  EXPECT_EQ("entity reactor is already active", r.deliver(386, Wire().u32(3).bytes));
  EXPECT_EQ(AradManagedPhy::unknown, r.replica->managedPhy());
  // Must be cleared before the proxy cases, or they would be stopped by the active check and say
  // nothing about the read-only one.
  sa->isActiveIs(false);

  sa->isReadOnlyRemoteIs(true);
  sa->isReadOnlyIs(true);
  std::string const refused = "write-update from readonly proxy: " + r.replica->fullName().str();
  EXPECT_EQ(refused, r.deliver(386, Wire().u32(3).bytes));
  EXPECT_EQ(AradManagedPhy::unknown, r.replica->managedPhy());
  // The refusal must leave the adapter inactive. Otherwise the next message would fail with the
  // active error even though its id is accepted.
  EXPECT_FALSE(sa->isActive());
  // An id the proxy accepts goes through.
  sa->readOnlyRemoteOkIs(386, true);
  EXPECT_EQ("", r.deliver(386, Wire().u32(3).bytes));
  EXPECT_EQ(AradManagedPhy::bcm84328, r.replica->managedPhy());
  // An envelope the proxy accepts does not carry an id it refuses.
  sa->readOnlyRemoteOkIs(144, true);
  Bytes const child = envelope(8, 0, {297}) + Wire().u32(0).u32(5).u64(77).bytes;
  // Both ids count: the header 144 is accepted by now, but the candidate it resolves to, 297, is
  // not, so the child is refused with the same text as a direct message.
  EXPECT_EQ(refused, r.deliver(144, child));
  EXPECT_FALSE(r.replica->overrideEthIntfConfig());
  sa->readOnlyRemoteOkIs(297, true);
  EXPECT_EQ("", r.deliver(144, child));
  EXPECT_TRUE(r.replica->overrideEthIntfConfig());
  // A proxy that can be made writable takes everything.
  sa->readOnlyRemoteOkIs(386, false);
  // Id 386 has just been taken off the accepted ones, so it is this flag alone that lets the next
  // message through.
  sa->convertibleToWritableIs(true);
  EXPECT_EQ("", r.deliver(386, Wire().u32(4).bytes));
  EXPECT_EQ(AradManagedPhy::bcm84848, r.replica->managedPhy());
}

// With an explicit input the message serves as a request: the adapter answers with its own state
// of that attribute and does not store the received value.
TEST(AttrLogReceiveFrame, AnExplicitInputReSendsTheAdaptersOwnValueAndChangesNothing) {
  ConfigReplica r;
  r.replica->managedPhyIs(AradManagedPhy::noPhy);  // the replica's own value, not sent while it is passive
  // Empties the list of what was sent so far, so that each row below finds exactly the one message
  // it caused.
  r.resent();
  struct Row {
    Zok::AttributeId id;
    Bytes value;
    Zok::AttributeId sent;
  };
  // The id sent back equals the id received, except for the child: the replica has no override, so
  // its own state of 297 is an absence, which is sent as the deletion -297. A received -297 gives
  // the same answer.
  std::vector<Row> const rows = {
      {386, Wire().u32(4).bytes, 386},
      {387, Wire().u8(1).bytes, 387},
      {263, Wire().u8(9).bytes, 263},
      {268, Wire().f64(2.0).bytes, 268},
      {261, Wire().piece(3, 0, "abc").bytes, 261},
      {297, Wire().u32(5).u64(99).bytes, -297},
      {-297, Bytes(), -297},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ("", r.resend(row.id, row.value));
    std::vector<Zok::NboAttrLog::Message> ms = r.resent();
    ASSERT_EQ(1u, ms.size());
    EXPECT_EQ(row.sent, ms[0].attrId);
  }
  // Still the replica's own value, not the 4 that the first row carried.
  EXPECT_EQ(AradManagedPhy::noPhy, r.replica->managedPhy());
  EXPECT_FALSE(r.replica->txAlwaysEnabledAt10g());
  EXPECT_EQ(Zok::String8(), r.replica->model());
  EXPECT_FALSE(r.replica->overrideEthIntfConfig());
}

TEST(AttrLogReceiveFrame, AnUnknownEnumNumberIsCountedAndStoredAndHeard) {
  ConfigReplica r;
  auto ears = make<ConfigEars>();
  testing_support::attach(*ears, r.replica);
  EXPECT_EQ("", r.deliver(386, Wire().u32(7).bytes));
  // Compared as a number because 7 has no enumerator; the raw value is kept and not replaced by a
  // default.
  EXPECT_EQ(7, static_cast<int>(r.replica->managedPhy()));
  EXPECT_EQ(1u, r.link.peer()->unknownEnums());
  EXPECT_EQ(1, ears->managedPhy);
  // The base's enums are counted the same way.
  EXPECT_EQ("", r.deliver(294, Wire().u32(9).bytes));
  EXPECT_EQ(9, static_cast<int>(r.replica->diagsMode()));
  EXPECT_EQ(2u, r.link.peer()->unknownEnums());
}

// The rows come in pairs at the upper bound of each width, 2^n - 1: 1 for one bit, 15 for four, 63
// for six and 4194303 for twenty-two. One more is refused. The three narrow types travel in a
// byte, the widest in a 32-bit word, so the wire could carry values the type cannot hold.
TEST(AttrLogReceiveFrame, ABoundedIntegerOutOfItsRangeIsRefusedWithItsMessage) {
  StatusReplica r;
  struct Row {
    Zok::AttributeId id;
    Bytes value;
    std::string error;
  };
  std::vector<Row> const rows = {
      {280, Wire().u8(1).bytes, ""},
      {280, Wire().u8(2).bytes, "U1::value < 0 or > 0x01 not allowed"},
      {322, Wire().u8(15).bytes, ""},
      {322, Wire().u8(16).bytes, "U4::value < 0 or > 0x0f not allowed"},
      {266, Wire().u8(63).bytes, ""},
      {266, Wire().u8(64).bytes, "U6::value < 0 or > 0x3f not allowed"},
      {303, Wire().u32(4194303).bytes, ""},
      {303, Wire().u32(4194304).bytes, "U22::value < 0 or > 0x003fffff not allowed"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(row.error, r.deliver(row.id, row.value));
  }
  // In each pair the refused value came after the accepted one, so finding the accepted one here
  // shows that a refusal does not overwrite, clip or wrap the stored value.
  EXPECT_EQ(U1(1), r.replica->pmaPmdRxFault());
  EXPECT_EQ(U4(15), r.replica->phyXsLane0To3Sync());
  EXPECT_EQ(U6(63), r.replica->phyModel());
  EXPECT_EQ(U22(4194303), r.replica->pcsBer());
  EXPECT_FALSE(r.replicaSa()->isActive());
}

TEST(AttrLogReceiveFrame, AReferenceOfTheWrongTypeIsRefusedAndNullIsApplied) {
  StatusReplica r;
  auto xcvr = make<Xcvr::XcvrStatus>(Zok::Name("x"));
  // Two entities are registered under ids picked by the test: 500 has the type the attribute
  // expects, 501 has another.
  r.link.peer()->entityIs(Zok::EntityId(500), xcvr);
  r.link.peer()->entityIs(Zok::EntityId(501), make<Xcvr::XcvrConfig>(Zok::Name("c")));
  EXPECT_EQ("", r.deliver(261, Wire().u64(500).bytes));
  EXPECT_EQ(xcvr, r.replica->xcvrStatus());
  EXPECT_EQ("Entity is the wrong type", r.deliver(261, Wire().u64(501).bytes));
  // The refused reference leaves the earlier one in place, unlike the unknown id below, which
  // replaces it with null.
  EXPECT_EQ(xcvr, r.replica->xcvrStatus());
  // An id this end does not know is no entity.
  EXPECT_EQ("", r.deliver(261, Wire().u64(502).bytes));
  EXPECT_FALSE(r.replica->xcvrStatus());
  r.link.peer()->entityIs(Zok::EntityId(500), Zok::Ptr<Zok::Entity>());
  r.link.peer()->entityIs(Zok::EntityId(501), Zok::Ptr<Zok::Entity>());
}

TEST(AttrLogReceiveFrame, EnvelopesResolveToTheFirstAcceptedCandidateOrGoToTheBaseHandler) {
  ConfigReplica r;
  ConfigSa* sa = r.replicaSa();
  struct Row {
    char const* what;
    Zok::AttributeId header;
    Bytes value;
    std::string error;
    bool child;     // the override exists afterwards
    unsigned base;  // messages the base handler has had
  };
  Bytes const key = Wire().u32(0).u32(5).u64(77).bytes;  // trailing word, key, entity id
  // Offsets count from the start of the value. In the row with offset 20 the envelope fills bytes
  // 0 to 7, the trailing word 8 to 11, the key 6 bytes 12 to 15 and an unknown argument 16 to 19,
  // so the entity id is read at 20. Offset 0 means that the id follows the key directly. Offset 6
  // would lie before the end of the key, at 16, and 90 lies beyond the 24 bytes sent.
  std::vector<Row> const rows = {
      {"candidates 5, 297, 8", 144, envelope(16, 0, {5, 297, 8}) + key, "", true, 0},
      {"-297 first deletes", -144, envelope(12, 0, {-297, 297}), "", false, 0},
      {"297 first wins over -297", 144, envelope(12, 0, {297, -297}) + key, "", true, 0},
      {"no known candidate", 144, envelope(8, 0, {5}) + Wire().u32(0).bytes, "", true, 1},
      {"no candidate at all", -144, envelope(4, 0, {}), "", true, 2},
      {"a child offset past unknown arguments", 144,
       envelope(8, 20, {297}) + Wire().u32(0).u32(6).u32(0xdead).u64(78).bytes, "", true, 2},
      {"a length not 4 + 4k", 144, envelope(6, 0, {297}) + key, "envelope of 6 bytes", true, 2},
      {"a length below 4", 144, envelope(2, 0, {}), "envelope of 2 bytes", true, 2},
      {"a length past the message", 144, envelope(40, 0, {297}), "envelope of 40 bytes", true, 2},
      {"a child offset behind the key", 144, envelope(8, 6, {297}) + key, "child offset 6 behind", true, 2},
      {"a child offset past the message", 144, envelope(8, 90, {297}) + key, "child offset 90 in", true, 2},
      {"an entity id cut", 144, envelope(8, 0, {297}) + Wire().u32(0).u32(9).u32(1).bytes, "", true, 2},
      {"the smallest int as a candidate", -144, envelope(8, 0, {-2147483647 - 1}), "", true, 3},
  };
  // The rows share one replica, so their order matters: the first makes the child, the second
  // deletes it, the third makes it again and it stays from then on. The base count is a running
  // total as well.
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    std::string const got = r.deliver(row.header, row.value);
    // The row with the cut entity id must fail, but its wording is left open, so its error text is
    // empty and it has to be singled out by name. Searching for an empty text succeeds at once;
    // for this row the check that the outcome is not empty does the work.
    if (row.error.empty() && std::string(row.what) != "an entity id cut") {
      EXPECT_EQ("", got);
    } else {
      EXPECT_NE(std::string::npos, got.find(row.error)) << got;
      EXPECT_NE("", got);
    }
    EXPECT_EQ(row.child, static_cast<bool>(r.replica->overrideEthIntfConfig()));
    // Negating the smallest 32-bit int does not fit an int, so the last row's candidate has no
    // positive counterpart. It must end like an unknown candidate, at the base handler, which
    // brings the total to 3.
    EXPECT_EQ(row.base, sa->baseMessages());
    EXPECT_FALSE(sa->isActive());
  }
  // The child of the offset row, not of a refused one.
  EXPECT_EQ(Dovex::IntfId(6), r.replica->overrideEthIntfConfig()->intfId());
}

// A lane insert carries the lane number in one byte and then the entity id; a delete carries the
// number alone.
TEST(AttrLogReceiveFrame, ALaneInsertMakesOrKeepsTheLaneAndADeleteRemovesIt) {
  StatusReplica r;
  EXPECT_EQ("", r.deliver(387, Wire().u8(3).u64(900).bytes));
  auto lane = r.replica->laneStatus(3);
  ASSERT_TRUE(lane);
  // An existing lane is kept, its mark for deletion cleared.
  lane->zokMarkedForDeletionIs(true);
  EXPECT_EQ("", r.deliver(387, Wire().u8(3).u64(900).bytes));
  // Compares the objects, not their contents: a repeated insert must not swap the lane for a new
  // one, or holders of the old one would be left with a detached object.
  EXPECT_EQ(lane, r.replica->laneStatus(3));
  EXPECT_FALSE(lane->zokMarkedForDeletion());
  EXPECT_FALSE(r.replicaSa()->isActive());
  // Through an envelope: the trailing word, then the lane.
  EXPECT_EQ("", r.deliver(144, envelope(8, 0, {387}) + Wire().u32(0).u8(4).u64(901).bytes));
  EXPECT_TRUE(r.replica->laneStatus(4));
  // A lane without its entity id makes nothing.
  EXPECT_NE("", r.deliver(387, Wire().u8(5).bytes));
  EXPECT_FALSE(r.replica->laneStatus(5));
  EXPECT_EQ("", r.deliver(-387, Wire().u8(3).bytes));
  EXPECT_FALSE(r.replica->laneStatus(3));
  // An absent lane: nothing to delete.
  EXPECT_EQ("", r.deliver(-387, Wire().u8(9).bytes));
  // Deleting lane 3 and the absent lane 9 leaves the other lane alone.
  EXPECT_TRUE(r.replica->laneStatus(4));
}

TEST(AttrLogReceiveFrame, ADebugStateChildIsMadeByNameAndDeletedByTheNegatedId) {
  StatusReplica r;
  EXPECT_EQ("", r.deliver(329, Wire().text("aneg").u64(910).bytes));
  ASSERT_TRUE(r.replica->anegDebugState());
  EXPECT_EQ(Zok::Name("aneg"), r.replica->anegDebugState()->name());
  // The sign of the candidate decides between making and deleting, not that of the header, which
  // is positive here. The envelope ends after its candidate, as deleting a single child needs no
  // key.
  EXPECT_EQ("", r.deliver(144, envelope(8, 0, {-329})));
  EXPECT_FALSE(r.replica->anegDebugState());
  // The name is complete but the entity id is absent, so the message fails and no child may
  // remain.
  EXPECT_NE("", r.deliver(291, Wire().text("ten").bytes));
  EXPECT_FALSE(r.replica->tenGBaseTDebugState());
  // The deletion of a single child has an empty value, so even one extra byte is an error.
  EXPECT_NE("", r.deliver(-291, Wire().u8(0).bytes));
}

TEST(AttrLogReceiveFrame, AMessageLongerThanItsValueIsRefusedWhole) {
  ConfigReplica r;
  // The first four bytes are a valid value, yet one byte is left over. The length must be checked
  // before the value is stored, or the replica would change although the message is refused.
  EXPECT_NE("", r.deliver(386, Wire().u32(3).u8(0).bytes));
  EXPECT_EQ(AradManagedPhy::unknown, r.replica->managedPhy());
  EXPECT_NE("", r.deliver(-297, Wire().u8(0).bytes));
  // The connection stays usable after a refusal: the bytes of the two refused messages are gone,
  // and this one is read from its own start.
  EXPECT_EQ("", r.deliver(386, Wire().u32(3).bytes));
  EXPECT_EQ(AradManagedPhy::bcm84328, r.replica->managedPhy());
  EXPECT_EQ(0u, r.link.peer()->in()->bufferedBytes());
}

// A reactor of the same entity whose sync-mode change fails once.
class FailingSyncSa : public Zok::Entity::ZokNboAttrLogSa {
 public:
  FailingSyncSa(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Entity* e)
      : ZokNboAttrLogSa(BitSet(), 1, out, nullptr) {
    // Attaches the adapter to the entity as one of its reactors, which is how a sync-mode message
    // delivered to another adapter can reach it.
    notifierIs(Zok::Ptr<Zok::PtrInterface const>(e));
  }
  void syncModeIs(SyncMode mode) override {
    // Records the flag at the moment of the call, before a possible throw, so the test can see a
    // flag that is raised only while the mode changes.
    seen.push_back(isResynchronizing());
    // Throws ahead of the base call, so a failing change leaves the old mode in place.
    if (fails) throw std::runtime_error("cannot change sync mode");
    ZokNboAttrLogSa::syncModeIs(mode);
  }
  std::vector<bool> seen;
  bool fails = false;
};

// While the mode changes, each reactor is marked as resynchronizing; afterwards it gets back the
// flag it had before, whether that was set or not and whether or not the change threw.
TEST(AttrLogReceiveFrame, TheSyncModeMessageChangesEveryReactorOfTheEntityAndRestoresItsResyncFlag) {
  ConfigReplica r;
  ConfigSa* sa = r.replicaSa();
  // A second end of the process with a reactor of the same replica under the same id.
  auto other = Zok::NboAttrLog::Demuxer::DemuxerIs("other");
  auto watcher = make<FailingSyncSa>(other->out(), r.replica.ptr());
  other->reactorIs(r.eid(), watcher);
  EXPECT_EQ("", r.deliver(135, Wire().u32(2).bytes));
  EXPECT_EQ(Zok::StreamAdapter::syncModeResync_, sa->syncMode());
  EXPECT_EQ(Zok::StreamAdapter::syncModeResync_, watcher->syncMode());
  // One element means one call, and true means the flag was up during it; the next line finds it
  // down again.
  EXPECT_EQ(std::vector<bool>{true}, watcher->seen);
  EXPECT_FALSE(watcher->isResynchronizing());
  EXPECT_FALSE(sa->isResynchronizing());
  // A reactor that was resynchronising stays so, and a failure leaves no flag behind.
  watcher->isResynchronizingIs(true);
  watcher->fails = true;
  EXPECT_EQ("cannot change sync mode", r.deliver(135, Wire().u32(1).bytes));
  // The flag was true before the message and is true after the failure, so it is restored to its
  // former value and not just cleared.
  EXPECT_TRUE(watcher->isResynchronizing());
  EXPECT_FALSE(sa->isResynchronizing());
  EXPECT_FALSE(sa->isActive());
  // A number that is no sync mode changes no reactor.
  watcher->fails = false;
  // The number is checked before it is used as a mode, so the watcher keeps the mode from the
  // first message.
  EXPECT_EQ("7 is no sync mode", r.deliver(135, Wire().u32(7).bytes));
  EXPECT_EQ(Zok::StreamAdapter::syncModeResync_, watcher->syncMode());
  other->reactorDel(r.eid());
}

TEST(AttrLogReceiveFrame, AMountUnderAFrameworkDirectoryGivesTheEntitysOwnEntryTheValueThree) {
  struct Case {
    char const* what;
    unsigned mode;
    bool entered;       // the replica has an entry of its name
    bool otherInEntry;  // the entry of its name refers to another entity
    unsigned expected;  // the value of the entry of its name
  };
  // The value 3 needs both conditions: the mode is 1, and the entry under the replica's name
  // refers to the replica itself. An entry that merely has the right name keeps its 0.
  for (Case const& k : std::vector<Case>{{"mount, own entry", 1, true, false, 3},
                                         {"resynchronisation", 2, true, false, 0},
                                         {"no sync mode", 0, true, false, 0},
                                         {"mount, entry of another entity", 1, false, true, 0},
                                         {"mount, no entry", 1, false, false, 0}}) {
    SCOPED_TRACE(k.what);
    ConfigReplica r;
    auto dir = make<Zok::Dir>(Zok::Name("fwk"));
    auto other = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "other", "v1");
    if (k.entered) dir->entryIs(r.replica->name(), r.replica);
    if (k.otherInEntry) dir->entryIs(r.replica->name(), other);
    r.replica->parentIs(dir.ptr());
    EXPECT_EQ("", r.deliver(135, Wire().u32(k.mode).bytes));
    Zok::Ptr<Zok::Dir::Entry> entry = dir->entry(r.replica->name());
    // A missing entry counts as 0, so the last case also passes when nothing was made for it.
    EXPECT_EQ(k.expected, entry ? entry->value() : 0u);
    EXPECT_FALSE(r.replicaSa()->isActive());
    // The directory is declared after the replica and so is released first; the parent is taken
    // off before that happens.
    r.replica->parentIs(nullptr);
  }
}

TEST(AttrLogReceiveFrame, ReferencesStringsAndChildrenLeaveTheChannelInModeOneAndSyncModeInThree) {
  auto channel = Zok::MsgChannel::MsgChannelIs("ch");
  auto demux = Zok::NboAttrLog::Demuxer::DemuxerIs("peer");
  auto config = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "", "");
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = demux->stateAdapterIs(config, Zok::Entity::BitSet(), 1, channel.ptr());
  // Feeds and dispatches one message on the demuxer built here, because the adapter under test
  // needs the channel it was given above.
  auto deliver = [&](Zok::AttributeId id, Bytes const& value) {
    testing_support::feed(demux.ptr(), attrMessage(sa->entityId(), id, value));
    return outcome([&] { demux->dispatchOne(); });
  };
  EXPECT_EQ("", deliver(264, Wire().u64(0).bytes));
  EXPECT_EQ("", deliver(135, Wire().u32(2).bytes));
  EXPECT_EQ("", deliver(261, Wire().piece(1, 0, "m").bytes));
  EXPECT_EQ("", deliver(386, Wire().u32(1).bytes));
  EXPECT_EQ("", deliver(297, Wire().u32(1).u64(5).bytes));
  // Five messages leave four modes: the null reference 1, the sync mode 3, the string 1 and the
  // child 1. The plain enumeration, 386, sets none.
  EXPECT_EQ((std::vector<unsigned>{1, 3, 1, 1}), channel->zokEntry()->modes());
  EXPECT_EQ(Zok::String8("m"), config->model());
  demux->reactorDel(sa->entityId());
}

// An id without an entry in the adapter's table is no error: the message goes to the base handler
// with its value unread, so four bytes are accepted whatever the id.
TEST(AttrLogReceiveFrame, IdsOutsideTheTablesGoToTheBaseHandlerUnread) {
  ConfigReplica config;
  for (Zok::AttributeId id : {269, 299, 385, 5}) {
    SCOPED_TRACE(id);
    EXPECT_EQ("", config.deliver(id, Wire().u32(1).bytes));
  }
  EXPECT_EQ(4u, config.replicaSa()->baseMessages());
  StatusReplica status;
  for (Zok::AttributeId id : {262, 346, 385, -388}) {
    SCOPED_TRACE(id);
    EXPECT_EQ("", status.deliver(id, Wire().u32(1).bytes));
  }
  EXPECT_EQ(4u, status.replicaSa()->baseMessages());
  // The last id, -388, is the negation of a number just past 387, which this adapter knows.
  // Negated ids outside the table are handed on in the same way, with sign and size intact.
  EXPECT_NE(std::string::npos,
            status.replicaSa()->frameworkCalls().back().find("doBaseZokNboAttrLogSaMsg -388 size 4 null"));
}

TEST(AttrLogReceiveFrame, ALaneInsertWithAnExplicitInputOnlyReSends) {
  StatusReplica r;
  r.resent();
  // The message is complete, so delivered in the ordinary way it would make lane 6; the explicit
  // input is what keeps it from doing so.
  EXPECT_EQ("", r.resend(387, Wire().u8(6).u64(950).bytes));
  EXPECT_FALSE(r.replica->laneStatus(6));
  EXPECT_EQ("", r.resend(-387, Wire().u8(6).bytes));
  EXPECT_EQ("", r.resend(291, Wire().text("ten").u64(951).bytes));
  EXPECT_FALSE(r.replica->tenGBaseTDebugState());
  // The lane is absent here, so the adapter re-sends its deletion; so is the child.
  std::vector<Zok::AttributeId> sent;
  for (auto const& m : r.resent()) sent.push_back(m.attrId);
  // One answer per message, in the order received: the insert and the delete of lane 6 both give
  // -387, and the child's insert gives -291.
  EXPECT_EQ((std::vector<Zok::AttributeId>{-387, -387, -291}), sent);
}

}  // namespace
