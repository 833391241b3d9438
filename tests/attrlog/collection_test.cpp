// Collections on the attribute log: inserts, deletes and references of
// single keys, whole collections resent by the scheduled walk, and the mark
// and sweep at the receiving end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
using testing_support::Message;
using testing_support::of;
using testing_support::trail;
using testing_support::Trail;
// Most tests drive one end, attach an adapter to an entity and read the messages that each change
// leaves in the output. A change is sent at once when there is room; under shortBuffer() it waits
// in a flow-out until drain() runs the walk, which resends the collection between a begin and an
// end marker. Budgets and entity id limits stop that walk midway to check where it resumes. The
// later tests take the receiving side, where markers from a peer mark the entries and then sweep
// those not resent, and where an insert binds an adapter to the peer's id.
typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;
typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;
typedef AradPhyConfigDir::ZokNboAttrLogSa ConfigDirSa;
typedef AradPhyConfigPtrDir::ZokNboAttrLogSa ConfigPtrDirSa;
typedef AradPhyStatusDir::ZokNboAttrLogSa StatusDirSa;

Zok::Ptr<AradPhyStatus> newStatus(char const* name = "et1") {
  return AradPhyStatus::AradPhyStatusIs(Zok::Name(name), Hardware::Phy::mdioClause45,
                                        Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// With this capacity a collection change is deferred instead of sent. The tests restore the room
// with roomyBuffer() before they drain, so that only the chosen change is held back.
void shortBuffer(AttrLogEnd& end) { end.out()->capacityIs(1000); }
void roomyBuffer(AttrLogEnd& end) { end.out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity); }

// Null when the entity has no adapter on that output, or when the adapter is not of E's own type.
// Some tests rely on the null to show that no adapter was made.
template <class E>
Zok::Ptr<typename E::ZokNboAttrLogSa> adapterOf(Zok::Ptr<E> const& e, Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = e->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
  return Zok::Ptr<typename E::ZokNboAttrLogSa>(dynamic_cast<typename E::ZokNboAttrLogSa*>(sa.ptr()));
}
template <class E>
Zok::Ptr<typename E::ZokNboAttrLogSa> adapterOf(Zok::Ptr<E> const& e, AttrLogEnd const& end) {
  return adapterOf(e, end.out());
}

// The lanes an owner's inserts carried, in order.
std::vector<int> insertedLanes(std::vector<Message> const& sent) {
  std::vector<int> lanes;
  for (Message const& m : sent) {
    // Three conditions single out inserts: markers name the same collection, and a removal carries
    // -387 with record 0. The key is the first byte of the value.
    if (!m.isMarker() && m.attrId == 387 && m.record == 151) lanes.push_back(m.valueIn()->nextU8());
  }
  return lanes;
}

// Left unsorted on purpose of comparison: this is the map's own order, the one the walk follows.
// It can change when lanes are added, so tests take it at the moment they need it.
std::vector<int> laneKeys(AradPhyStatus const& s) {
  std::vector<int> keys;
  for (auto it = s.laneStatusIteratorConst(); it; ++it) keys.push_back(it.key());
  return keys;
}

// Only runs flow-outs and delivers nothing. A walk that cannot complete stops after 100 rounds and
// fails the expectation.
void drain(AttrLogEnd& end) {
  for (int round = 0; end.demux()->scheduledFlowOuts() && round < 100; ++round) end.demux()->runFlowOuts();
  EXPECT_EQ(0u, end.demux()->scheduledFlowOuts());
}

TEST(AttrLogCollection, ALaneInsertCarriesItsKeyAndItsAdaptersIdAndItsRemovalTheKey) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> sa = end.attach<StatusSa>(status);
  status->laneStatusIs(3);
  // The adapter exists as soon as the insert was made, because the message has to carry its id.
  Zok::Ptr<LaneSa> laneSa = adapterOf(status->laneStatus(3), end);
  ASSERT_TRUE(laneSa);
  Message const insert = testing_support::onlyMessage(end.sent());
  EXPECT_EQ(sa->entityId(), insert.entityId);
  EXPECT_EQ(387, insert.attrId);
  EXPECT_TRUE(insert.flag);
  EXPECT_EQ(0u, insert.width);
  EXPECT_EQ(151, insert.record);
  Zok::Ptr<Zok::NboAttrLog::In> in = insert.valueIn();
  // The value is one key byte followed by the adapter's entity id; the empty buffer afterwards
  // shows that nothing else is sent with it.
  EXPECT_EQ(3, in->nextU8());
  EXPECT_EQ(laneSa->entityId(), in->nextEntityId());
  EXPECT_EQ(0u, in->bufferedBytes());

  // The new adapter sends the lane's whole state through the walk.
  end.sentDel();
  status->laneStatus(3)->txMainIs(4);
  drain(end);
  std::set<Zok::AttributeId> ids;
  for (Message const& m : of(laneSa->entityId(), end.sent())) ids.insert(m.attrId);
  EXPECT_EQ(1u, ids.count(6));
  // Though only txMain was changed, a new adapter owes the peer its full state, so ids 259 to 282
  // must each appear, along with 6.
  for (Zok::AttributeId id = 259; id <= 282; ++id) EXPECT_TRUE(ids.count(id)) << id;

  end.sentDel();
  status->laneStatusDel(3);
  Message const del = testing_support::onlyMessage(end.sent());
  // A removal is told from an insert by the negated attribute id, and it carries the key without
  // an entity id.
  EXPECT_EQ(-387, del.attrId);
  EXPECT_EQ(0, del.record);
  EXPECT_EQ(3, del.valueIn()->nextU8());
}

TEST(AttrLogCollection, AConfigurationInsertCarriesItsConstructorArgumentsInOrder) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<ConfigDirSa> sa = end.attach<ConfigDirSa>(dir);
  Zok::Ptr<AradPhyConfig> config = dir->phyConfigIs("p1", Zok::Ptr<MdioUbex::UbexDesc>(), "bcm-api", "2.1");
  Message const m = testing_support::onlyMessage(end.sent());
  EXPECT_EQ(258, m.attrId);
  EXPECT_EQ(151, m.record);
  Zok::Ptr<Zok::NboAttrLog::In> in = m.valueIn();
  EXPECT_EQ("p1", in->nextString().str());
  // The null descriptor still takes its place among the arguments, as a zero id. Leaving it out
  // would shift the strings that the reader expects next.
  EXPECT_EQ(0u, in->nextU64());
  EXPECT_EQ("bcm-api", in->nextString().str());
  EXPECT_EQ("2.1", in->nextString().str());
  // The adapter's id comes last, after the arguments needed to construct the element.
  EXPECT_EQ(adapterOf(config, end)->entityId(), in->nextEntityId());
  EXPECT_EQ(0u, in->bufferedBytes());

  // An element whose adapter went out already is not announced again.
  end.sentDel();
  adapterOf(config, end)->doThis();
  Zok::Name name("p1");
  sa->doNotification(258, &name);
  // This holds outside a resend. Between markers an element must be repeated even if it went out
  // before, or the peer's sweep would delete it.
  EXPECT_TRUE(end.sent().empty());
}

TEST(AttrLogCollection, APointerDirectorySendsTheConnectionIdOrTheName) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfig> config = AradPhyConfig::AradPhyConfigIs("p1", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "1");
  Zok::Ptr<AradPhyConfigPtrDir> dir = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("refs");
  end.attach<ConfigPtrDirSa>(dir);
  dir->phyConfigIs(config);
  Message const ref = testing_support::onlyMessage(end.sent());
  EXPECT_EQ(258, ref.attrId);
  // Record 0 instead of 151: a reference brings no constructor arguments, since the element is
  // made elsewhere.
  EXPECT_EQ(0, ref.record);
  // An insert sends the id the connection knows the object by, while the removal below sends the
  // key, here the element's name.
  EXPECT_EQ(end.out()->connectionEidFor(config.ptr()), ref.valueIn()->nextU64());
  end.sentDel();
  dir->phyConfigDel("p1");
  Message const del = testing_support::onlyMessage(end.sent());
  EXPECT_EQ(-258, del.attrId);
  EXPECT_EQ("p1", del.valueIn()->nextString().str());
}

TEST(AttrLogCollection, FirstSerializationAnnouncesOwnedElementsWithoutMarkers) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  // Inserted before the adapter is attached, so no notification announces them and the first
  // serialization has to find them itself.
  dir->phyConfigIs("a", Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  dir->phyConfigIs("b", Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  Zok::Ptr<ConfigDirSa> sa = end.attach<ConfigDirSa>(dir);
  sa->zokInstantiateSerialize();
  // One 258 for each of the two elements, with no markers around them.
  EXPECT_EQ((Trail{"135", "258", "258"}), trail(of(sa->entityId(), end.sent())));

  Zok::Ptr<AradPhyConfigPtrDir> refs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("r");
  refs->phyConfigIs(dir->phyConfig("a"));
  Zok::Ptr<ConfigPtrDirSa> refsSa = end.attach<ConfigPtrDirSa>(refs);
  end.sentDel();
  refsSa->zokInstantiateSerialize();
  // Unlike an owning directory, the pointer directory does not announce its entry here, although
  // it holds a reference to "a".
  EXPECT_EQ((Trail{"135"}), trail(end.sent()));
}

// A status with lanes whose inserts were all deferred into a flow-out.
struct DeferredLanes {
  // The adapter is attached first so that each insert is a change it must defer. With an empty
  // list nothing is deferred, and a test can make its own changes.
  explicit DeferredLanes(std::vector<int> const& lanes) : status(newStatus()) {
    sa = end.attach<StatusSa>(status);
    shortBuffer(end);
    for (int lane : lanes) status->laneStatusIs(static_cast<unsigned char>(lane));
    roomyBuffer(end);
  }
  // Leaves out the messages of the lanes' own adapters, so a trail shows only what the owner sent:
  // markers, inserts and removals.
  std::vector<Message> mine() const { return of(sa->entityId(), end.sent()); }
  // Declared first, so it is built before the entity is attached and outlives sa and status on
  // destruction.
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status;
  Zok::Ptr<StatusSa> sa;
};

TEST(AttrLogCollection, AResendPausesAtItsBookmarkAndResumesThere) {
  DeferredLanes d({0, 1, 2, 3, 4});
  EXPECT_TRUE(d.mine().empty());
  std::vector<int> const order = laneKeys(*d.status);
  // Begin marker and two inserts.
  d.end.out()->messageBudgetIs(3);
  // Of the five lanes two go out in this round, which leaves three for the resumed walk.
  d.end.demux()->runFlowOuts();
  EXPECT_EQ((Trail{"begin 387", "387", "387"}), trail(d.mine()));
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 2), insertedLanes(d.mine()));
  auto fo = d.sa->flowOut();
  ASSERT_TRUE(fo && fo->bookmark());
  // A paused collection stays dirty; clearing the bit at the pause would make the walk skip the
  // three remaining lanes.
  EXPECT_TRUE(fo->zokDirtyBitSet1().zokIsLaneStatusDirty());
  // The demultiplexer also remembers the attribute at which this adapter's walk goes on.
  EXPECT_EQ(387, d.end.demux()->flowOutResume(d.sa.ptr()));

  d.end.sentDel();
  d.end.out()->messageBudgetIs(-1);
  drain(d.end);
  // Three inserts and the end marker, with no second begin: 2 + 3 covers the five lanes, each sent
  // once.
  EXPECT_EQ((Trail{"387", "387", "387", "end 387"}), trail(d.mine()));
  EXPECT_EQ(std::vector<int>(order.begin() + 2, order.end()), insertedLanes(d.mine()));
}

TEST(AttrLogCollection, APauseAfterTheLastElementEndsTheResend) {
  DeferredLanes d({7, 8});
  // The begin marker and lanes 7 and 8 use up the budget of 3, yet the end marker follows in the
  // same round. With no element left to resume at, the resend is ended instead of paused.
  d.end.out()->messageBudgetIs(3);
  d.end.demux()->runFlowOuts();
  EXPECT_EQ((Trail{"begin 387", "387", "387", "end 387"}), trail(d.mine()));
  // Nothing else was dirty: the walk completed and its flow-out is gone.
  EXPECT_FALSE(d.sa->flowOut());
}

TEST(AttrLogCollection, EntityIdsRunningOutStopTheWalkAtTheKeyAndResumeThere) {
  DeferredLanes d({0, 1, 2, 3});
  std::vector<int> const order = laneKeys(*d.status);
  // Each new lane adapter needs an id, so two ids allow two inserts and the third lane stops the
  // walk.
  d.end.out()->entityIdsLeftIs(2);
  d.end.demux()->runFlowOuts();
  EXPECT_EQ((Trail{"begin 387", "387", "387"}), trail(d.mine()));
  auto fo = d.sa->flowOut();
  ASSERT_TRUE(fo);
  EXPECT_TRUE(fo->eidsExhausted());
  EXPECT_TRUE(fo->zokDirtyBitSet1().zokIsLaneStatusDirty());
  EXPECT_EQ(387, d.end.demux()->flowOutResume(d.sa.ptr()));
  // The lane that got no id has no adapter either, so the resumed walk can start with it afresh.
  EXPECT_FALSE(adapterOf(d.status->laneStatus(static_cast<unsigned char>(order[2])), d.end));

  d.end.sentDel();
  // Once ids are available again the same flow-out carries on from the third lane, without
  // repeating the first two.
  d.end.out()->entityIdsLeftIs(100);
  drain(d.end);
  EXPECT_EQ(std::vector<int>(order.begin() + 2, order.end()), insertedLanes(d.mine()));
  EXPECT_EQ("end 387", trail(d.mine()).back());
}

// Every lane present at the end marker was inserted between the markers, so
// the peer's sweep keeps it.
void expectCompleteResend(DeferredLanes& d, std::vector<Message> const& sent) {
  Trail const t = trail(sent);
  auto begin = std::find(t.begin(), t.end(), "begin 387");
  auto endMarker = std::find(t.begin(), t.end(), "end 387");
  // A failed ASSERT leaves this helper only, not the calling test. It has to come before the
  // subtraction below, which needs both markers to be found.
  ASSERT_NE(t.end(), begin);
  ASSERT_NE(t.end(), endMarker);
  // Offsets in the trail are used as offsets in sent, which relies on trail() giving one entry per
  // message in the same order.
  std::vector<Message> const between(sent.begin() + (begin - t.begin()), sent.begin() + (endMarker - t.begin()));
  std::vector<int> inserted = insertedLanes(between);
  // The set drops duplicates: a lane announced twice is accepted, one never announced is not. The
  // comparison runs against the lanes present at the call, so removed ones are not expected.
  std::set<int> const got(inserted.begin(), inserted.end());
  for (int lane : laneKeys(*d.status)) EXPECT_EQ(1u, got.count(lane)) << "lane " << lane;
}

TEST(AttrLogCollection, AResumeAfterTheCollectionChangedMissesNoElement) {
  // The lanes added rehash the map; sent at once they go out between the
  // markers by themselves, left to the resend it finds them wherever the
  // rehash put them.
  enum Change { removeBookmarked, addLanes, addLanesShort };
  for (Change change : {removeBookmarked, addLanes, addLanesShort}) {
    SCOPED_TRACE(change == removeBookmarked ? "bookmarked lane removed"
                 : change == addLanes       ? "map rehashed"
                                            : "map rehashed, inserts left to the resend");
    DeferredLanes d({0, 1, 2, 3, 4, 5});
    // Stops after the begin marker and two inserts, which leaves the bookmark at the third lane,
    // order[2].
    d.end.out()->messageBudgetIs(3);
    d.end.demux()->runFlowOuts();
    // The begin marker is in this part and the end marker may come only after the pause, so both
    // parts are joined before the check.
    std::vector<Message> sent = d.mine();
    d.end.sentDel();
    d.end.out()->messageBudgetIs(-1);
    if (change == removeBookmarked) {
      std::vector<int> const order = laneKeys(*d.status);
      d.status->laneStatusDel(static_cast<unsigned char>(order[2]));
    } else {
      if (change == addLanesShort) shortBuffer(d.end);
      // Seventy lanes, 10 to 79, on top of six make the map move its elements, so a position
      // remembered from before the pause no longer says which were sent.
      for (int lane = 10; lane < 80; ++lane) d.status->laneStatusIs(static_cast<unsigned char>(lane));
      roomyBuffer(d.end);
    }
    drain(d.end);
    std::vector<Message> const rest = d.mine();
    sent.insert(sent.end(), rest.begin(), rest.end());
    expectCompleteResend(d, sent);
  }
}

TEST(AttrLogCollection, AResendAnnouncesElementsThatWentOutBefore) {
  DeferredLanes d({1, 2});
  drain(d.end);
  ASSERT_TRUE(adapterOf(d.status->laneStatus(1), d.end)->wasSerialized());
  shortBuffer(d.end);
  // A single deferred insert makes the whole collection dirty. Lanes 1 and 2 must then go out
  // again beside lane 3, because the begin marker puts them up for deletion at the peer.
  d.status->laneStatusIs(3);
  roomyBuffer(d.end);
  d.end.sentDel();
  drain(d.end);
  expectCompleteResend(d, d.mine());
}

TEST(AttrLogCollection, ChangesMadeBeforeADeferredInsertWentOutAreNotLost) {
  DeferredLanes d({});
  shortBuffer(d.end);
  // The value changes while the peer does not yet know the lane, so the change can reach it only
  // with the state sent after the insert.
  d.status->laneStatusIs(5)->txMainIs(-9);
  roomyBuffer(d.end);
  drain(d.end);
  Zok::Ptr<LaneSa> laneSa = adapterOf(d.status->laneStatus(5), d.end);
  ASSERT_TRUE(laneSa);
  bool sent = false;
  for (Message const& m : of(laneSa->entityId(), d.end.sent())) {
    // Overwritten by each message with id 260, so the last value sent for txMain decides.
    if (m.attrId == 260) sent = m.valueIn()->nextint() == -9;
  }
  EXPECT_TRUE(sent);
}

TEST(AttrLogCollection, ADeferredDirectoryChangeIsResentBetweenMarkers) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs("s");
  Zok::Ptr<StatusDirSa> sa = end.attach<StatusDirSa>(dir);
  shortBuffer(end);
  dir->phyStatusIs("a", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                   Zok::Ptr<Interface::EthPhyIntfStatus>());
  EXPECT_TRUE(end.sent().empty());
  roomyBuffer(end);
  drain(end);
  EXPECT_EQ((Trail{"begin 258", "258", "end 258"}), trail(of(sa->entityId(), end.sent())));
  // The element's own walk resends its lanes, an empty collection.
  Zok::Ptr<StatusSa> element = adapterOf(dir->phyStatus("a"), end);
  ASSERT_TRUE(element);
  Trail const elementTrail = trail(of(element->entityId(), end.sent()));
  EXPECT_NE(elementTrail.end(), std::find(elementTrail.begin(), elementTrail.end(), "begin 387"));
}

TEST(AttrLogCollection, AChangeWithNoFlowOutToWaitInIsAnInternalError) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<StatusSa> sa = end.attach<StatusSa>(status);
  shortBuffer(end);
  // With no room to send and no flow-out to wait in, the change has nowhere to go.
  end.demux()->acceptsFlowOutsIs(false);
  status->laneStatusIs(1);
  // The failure is recorded on the adapter under the collection's attribute id; laneStatusIs
  // itself returns normally.
  EXPECT_EQ(std::vector<Zok::AttributeId>{387}, sa->notificationExceptions());
  EXPECT_TRUE(end.sent().empty());
}

TEST(AttrLogCollection, TheTypeObjectMakesAnElementsAdapterThroughItsOwner) {
  AttrLogEnd end;
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  // Inserted before the directory is attached, so the element has no adapter until the type object
  // is asked for one.
  Zok::Ptr<AradPhyConfig> config = dir->phyConfigIs("p", Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  Zok::Ptr<ConfigDirSa> sa = end.attach<ConfigDirSa>(dir);
  Zok::Ptr<Zok::ZokAttr const> attr;
  for (Zok::Ptr<Zok::ZokAttr> const& a : AradPhyConfigDir::_fwkType()->attributeQIteratorConst()) {
    if (a->name() == Zok::Name("phyConfig")) attr = a;
  }
  ASSERT_TRUE(attr);
  // Making the child's adapter this way also announces it: the owner's insert, 258 with record
  // 151, is the one message sent.
  AradPhyConfigDir::_fwkType()->childAttrLogIs(attr, Zok::Ptr<Zok::PtrInterface>(config), end.out());
  Zok::Ptr<AradPhyConfig::ZokNboAttrLogSa> child = adapterOf(config, end);
  ASSERT_TRUE(child);
  Message const m = testing_support::onlyMessage(end.sent());
  EXPECT_EQ(258, m.attrId);
  EXPECT_EQ(151, m.record);
}

// ---------------------------------------------------------------------------
// The receiving end of a resend.

// A directory whose elements have adapters on this end's output, and markers
// for it arriving from a peer.
struct SweptDirectory {
  SweptDirectory() : peer(Zok::NboAttrLog::Demuxer::DemuxerIs("peer")), dir(AradPhyConfigDir::AradPhyConfigDirIs("d")) {
    Zok::NboAttrLog::Demuxer::connect(peer.ptr(), end.demux());
    sa = end.attach<ConfigDirSa>(dir);
    // The adapter is already attached, so each of these inserts gives its element an adapter,
    // which is where the deletion mark is kept. The messages are then dropped so that later output
    // can only come from the sweep.
    for (char const* n : {"a", "b", "c", "d"}) dir->phyConfigIs(n, Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
    end.sentDel();
  }
  ~SweptDirectory() { dir->phyConfigDelAll(); }
  // As the tests show, type 0 marks the entries, type 1 deletes none of them, and type 2 deletes
  // those still marked. Exactly one message must be dispatched for each marker.
  void marker(unsigned type) {
    peer->out()->transactionMarkerIs(sa->entityId(), 258, type, 0);
    peer->out()->flush();
    EXPECT_EQ(1u, end.demux()->dispatch());
  }
  // Sorted, as the map's order is not part of what the tests check.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (auto it = dir->phyConfigIteratorConst(); it; ++it) n.push_back(it.key().string().str());
    std::sort(n.begin(), n.end());
    return n;
  }
  AttrLogEnd end;
  Zok::Ptr<Zok::NboAttrLog::Demuxer> peer;
  Zok::Ptr<AradPhyConfigDir> dir;
  Zok::Ptr<ConfigDirSa> sa;
};

TEST(AttrLogCollection, TheSweepDeletesWhatThePeerDidNotResendAndEchoesNothing) {
  SweptDirectory s;
  s.marker(0);
  for (char const* n : {"a", "b", "c", "d"}) EXPECT_TRUE(adapterOf(s.dir->phyConfig(n), s.end)->isMarkedForDeletion());
  // What a received insert of "b" does to its adapter.
  adapterOf(s.dir->phyConfig("b"), s.end)->isMarkedForDeletionIs(false);
  s.marker(1);
  // Type 1 leaves the collection whole. It does not clear the marks either: a, c and d still go at
  // the type 2 marker below.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), s.names());
  s.marker(2);
  EXPECT_EQ(std::vector<std::string>{"b"}, s.names());
  // The deletes come from the peer's own resend, so sending them back as -258 would only echo
  // them.
  EXPECT_TRUE(s.end.sent().empty());
  EXPECT_FALSE(s.sa->isActive());
  EXPECT_EQ(0u, s.end.demux()->flowIns());
}

TEST(AttrLogCollection, TheSweepDeletesElementsWithoutAnAdapterHere) {
  SweptDirectory s;
  s.marker(0);
  // Taking the adapter away after the marking removes the place where the mark was. The sweep must
  // count such an element as not resent, otherwise "c" would stay for good.
  s.dir->phyConfig("c")->zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const>(s.end.out()));
  for (char const* n : {"a", "b", "d"}) adapterOf(s.dir->phyConfig(n), s.end)->isMarkedForDeletionIs(false);
  s.marker(2);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), s.names());
}

TEST(AttrLogCollection, APointerDirectorySweepsItsEntries) {
  AttrLogEnd end;
  Zok::Ptr<Zok::NboAttrLog::Demuxer> peer = Zok::NboAttrLog::Demuxer::DemuxerIs("peer");
  Zok::NboAttrLog::Demuxer::connect(peer.ptr(), end.demux());
  Zok::Ptr<AradPhyConfigPtrDir> refs = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("r");
  Zok::Ptr<ConfigPtrDirSa> sa = end.attach<ConfigPtrDirSa>(refs);
  for (char const* n : {"a", "b", "c"})
    refs->phyConfigIs(AradPhyConfig::AradPhyConfigIs(n, Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1"));
  end.sentDel();
  auto marker = [&](unsigned type) {
    peer->out()->transactionMarkerIs(sa->entityId(), 258, type, 0);
    peer->out()->flush();
    end.demux()->dispatch();
  };
  marker(0);
  // In a pointer directory the mark sits on the entry, not on the element's adapter, since the
  // directory refers to elements it does not own.
  refs->zokPhyConfig("a")->zokMarkedForDeletionIs(false);
  marker(2);
  EXPECT_TRUE(refs->phyConfig("a"));
  EXPECT_FALSE(refs->phyConfig("b"));
  EXPECT_FALSE(refs->phyConfig("c"));
  EXPECT_TRUE(end.sent().empty());
}

TEST(AttrLogCollection, AReceivedInsertBindsTheElementsAdapterToThePeersId) {
  // The input is a small ring, so the peer's id lies across its end.
  Zok::Ptr<Zok::NboAttrLog::Demuxer> local = Zok::NboAttrLog::Demuxer::DemuxerIs("local", 16);
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> base = local->stateAdapterIs(dir, Zok::Entity::BitSet());
  Zok::Ptr<ConfigDirSa> sa(dynamic_cast<ConfigDirSa*>(base.ptr()));
  ASSERT_TRUE(sa);
  Zok::EntityId const owner = Zok::EntityId::temporary(0x0102030405060708ull);
  sa->doEntityIdIs(owner, local.ptr(), false);
  Zok::Ptr<Zok::NboAttrLog::In> in = local->in();
  std::vector<std::uint8_t> const filler(12, 0);
  // Twelve bytes written and read move the position on in the 16-byte ring, so the eight id bytes
  // that follow fill places 12 to 15 and then 0 to 3.
  in->bytesIs(filler.data(), 12);
  in->nextBytes(12);
  std::uint8_t const peerId[8] = {0, 0, 0, 9, 0, 0, 0, 7};
  in->bytesIs(peerId, 8);

  // Puts the adapter in the state of handling a received message. The insert below then reads the
  // element's id from the input instead of sending one, and the flag is down again afterwards.
  sa->isActiveIs(true);
  Zok::Ptr<AradPhyConfig> config = dir->phyConfigIs("p", Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  Zok::Ptr<AradPhyConfig::ZokNboAttrLogSa> child = adapterOf(config, Zok::Ptr<Zok::NboAttrLog::Out>(local->out()));
  EXPECT_FALSE(sa->isActive());
  EXPECT_TRUE(local->out()->pendingMessages().empty());
  ASSERT_TRUE(child);
  // The eight bytes are read most significant first: 0, 0, 0, 9 gives the upper half and 0, 0, 0,
  // 7 the lower.
  EXPECT_EQ(Zok::EntityId(0x0000000900000007ull), child->entityId());
  EXPECT_EQ(child.ptr(), local->rawReactor(child->entityId()));
  EXPECT_FALSE(child->isMarkedForDeletion());
  // The owner's temporary id now stands where the peer's id was, wrapped as
  // it was read.
  std::uint64_t v = 0;
  // Rebuilds the value in the same byte order. Indexes 12 to 19 run past the ring's size of 16, so
  // byteAt() has to wrap as the read did.
  for (unsigned i = 0; i < 8; ++i) v = (v << 8) | in->byteAt(12 + i);
  EXPECT_EQ(owner.value(), v);
  // The child was registered under the peer's id, so it is taken out under that id, before its
  // owner and before the directory is emptied.
  local->reactorDel(child->entityId());
  local->reactorDel(sa->entityId());
  dir->phyConfigDelAll();
}

}  // namespace
