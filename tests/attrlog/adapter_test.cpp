// State adapters: the entity hooks that find, make and drop them, and the
// frame around them (forwarding, counting, coupling, zombies, sync mode).
#include <gtest/gtest.h>

#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"
#include "model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogEnd;
// Makes several kinds of state adapter on small entities and checks which one a lookup returns and
// how adapter and forwarder act as a pair. A change travels from the entity through its notifiee
// list to a forwarder, on to the adapter that owns it, and ends as a message in the adapter's
// output. The lookup meets the newest adapter first, so the order in which a test creates its
// adapters decides the result. The AttrLogHooks tests go through the entity's find, create and
// delete hooks, while the AttrLogFrame tests mostly call adapter and forwarder directly. Messages
// and recorded framework calls pile up, so tests clear them before the step they measure.
typedef AradPhyLaneStatus::ZokNboAttrLogSa LaneSa;
typedef Zok::Entity::BitSet BitSet;
typedef Zok::NboAttrLog::Out Out;

Zok::Ptr<Out> const noOut;

// Builds an adapter straight from its factory, past the entity's creation hook, so one lane can
// carry several adapters at once. The caller's pointer decides how long the adapter lives.
Zok::Ptr<LaneSa> laneSa(Zok::Ptr<AradPhyLaneStatus> const& lane, Zok::Ptr<Out> const& out, BitSet flags = BitSet()) {
  return Zok::Ptr<LaneSa>(LaneSa::ZokNboAttrLogSaIs(flags, lane, 0, out, nullptr));
}

// The find and delete hooks take a pointer to a const output; this does the conversion.
Zok::Ptr<Out const> key(Zok::Ptr<Out> const& out) { return Zok::Ptr<Out const>(out); }

// An ordinary reactor that counts its callbacks, to show that an attached adapter does not take
// changes away from other listeners.
struct LaneReactor : AradPhyLaneStatus::Notifiee {
  void onTxMain() override { ++changes; }
  int changes = 0;
};

TEST(AttrLogHooks, EveryTypeHasAnAttributeLogInterface) {
  EXPECT_TRUE(AradPhyLaneStatus::AradPhyLaneStatusIs(0)->zokHasAttrLogInterface());
  EXPECT_TRUE(AradPhyConfigDir::AradPhyConfigDirIs("a")->zokHasAttrLogInterface());
  EXPECT_TRUE(AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("b")->zokHasAttrLogInterface());
  EXPECT_TRUE(AradPhyStatusDir::AradPhyStatusDirIs("c")->zokHasAttrLogInterface());
  EXPECT_TRUE(AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("d")->zokHasAttrLogInterface());
}

TEST(AttrLogHooks, CreationPutsTheForwarderAtTheHeadAndLeavesTheAdapterOut) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto reactor = testing_support::make<LaneReactor>();
  // Registered before the adapter, so finding the forwarder at the head below proves insertion at
  // the front and not mere arrival order.
  testing_support::attachWeak(*reactor, lane);
  auto sa = end.attach<LaneSa>(lane);
  ASSERT_TRUE(sa);
  // Two entries: the reactor and the forwarder. The adapter is reached through its forwarder and
  // has no entry of its own.
  EXPECT_EQ(2u, lane->notifiees());
  auto* forwarder = sa->zokNotifieeForReactor();
  ASSERT_TRUE(forwarder);
  EXPECT_EQ(forwarder, lane->notifieeIterator().ptr());
  EXPECT_EQ(sa.ptr(), forwarder->zokRawReactor());
  EXPECT_TRUE(forwarder->isRegisteredNotifiee());
  EXPECT_TRUE(forwarder->isWeakReference());
  EXPECT_FALSE(sa->isRegisteredNotifiee());
  EXPECT_TRUE(sa->hasNotificationActive());
  EXPECT_TRUE(forwarder->hasNotificationActive());
  EXPECT_EQ(lane.ptr(), sa->notifier().ptr());

  // The same search must work on a const entity, hence the second lookup through a const
  // reference.
  EXPECT_EQ(sa.ptr(), lane->zokNboAttrLogSa(key(end.out())).ptr());
  EXPECT_EQ(sa.ptr(), static_cast<AradPhyLaneStatus const&>(*lane).zokNboAttrLogSa(key(end.out())).ptr());
  // The attribute log hears of a change before any other reactor.
  lane->txMainIs(3);
  EXPECT_EQ(1, reactor->changes);
  EXPECT_EQ(1u, end.sent().size());
}

TEST(AttrLogHooks, FindingWithoutAnOutput) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto end = Zok::NboAttrLog::Demuxer::DemuxerIs("e");
  auto attached = laneSa(lane, end->out());
  // The adapter sits on a real output, so a null output does not match it until two conditions
  // hold: the adapter has a unified entity id, and the input of its demultiplexer is passive. Each
  // is added in turn, and the id alone is not enough.
  EXPECT_FALSE(lane->zokNboAttrLogSa(key(noOut)));
  // Unified id and a passive reverse log.
  attached->hasUnifiedEntityIdIs(true);
  EXPECT_FALSE(lane->zokNboAttrLogSa(key(noOut)));
  end->in()->isPassiveIs(true);
  EXPECT_EQ(attached.ptr(), lane->zokNboAttrLogSa(key(noOut)).ptr());
  // An adapter on no output matches a null output.
  auto lane2 = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  // Here the outputs are equal, both null, so neither the unified id nor a passive input is
  // needed.
  auto unbound = laneSa(lane2, noOut);
  EXPECT_EQ(unbound.ptr(), lane2->zokNboAttrLogSa(key(noOut)).ptr());
}

TEST(AttrLogHooks, AnOutputWithoutDemultiplexerEndsTheSearch) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<Out> lonely = Out::OutIs();
  auto end = Zok::NboAttrLog::Demuxer::DemuxerIs("e");
  auto onLonely = laneSa(lane, lonely);   // older: further down the list
  auto onEnd = laneSa(lane, end->out());  // newer: at the head
  // The walk meets onEnd first, which is on another output. It would next ask the wanted output's
  // demultiplexer, but lonely has none, so the search stops before it reaches onLonely. An adapter
  // on such an output is still found when it is at the head, as the last test shows.
  EXPECT_FALSE(lane->zokNboAttrLogSa(key(lonely)));
  EXPECT_EQ(onEnd.ptr(), lane->zokNboAttrLogSa(key(end->out())).ptr());
}

TEST(AttrLogHooks, TheDemultiplexerMayKnowTheEntityUnderAListedAdaptersId) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto other = Zok::NboAttrLog::Demuxer::DemuxerIs("other");
  auto registered = laneSa(lane, Out::OutIs());
  auto listed = laneSa(lane, Zok::NboAttrLog::Demuxer::DemuxerIs("e")->out());
  // Neither adapter writes to other's output, so a match by output fails. The lookup then asks
  // other for the id of a listed adapter, and gets back registered, which serves the same lane.
  other->reactorIs(listed->entityId(), Zok::Ptr<Zok::StreamAdapter>(registered));
  EXPECT_EQ(registered.ptr(), lane->zokNboAttrLogSa(key(other->out())).ptr());
  // Not when that reactor serves another entity.
  auto stranger = laneSa(AradPhyLaneStatus::AradPhyLaneStatusIs(9), Out::OutIs());
  other->reactorIs(listed->entityId(), Zok::Ptr<Zok::StreamAdapter>(stranger));
  EXPECT_FALSE(lane->zokNboAttrLogSa(key(other->out())));
  other->reactorDel(listed->entityId());
}

TEST(AttrLogHooks, FindingByMessageChannel) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto passive = Zok::NboAttrLog::Demuxer::DemuxerIs("p");
  passive->in()->isPassiveIs(true);
  auto active = Zok::NboAttrLog::Demuxer::DemuxerIs("a");
  auto channel = Zok::MsgChannel::MsgChannelIs("ch");

  auto asker = laneSa(lane, passive->out());
  // Ruled out by its input, which is not passive; the other adapters here share the passive one.
  auto onActive = laneSa(lane, active->out());
  auto temporary = laneSa(lane, passive->out());
  // A temporary id rules an adapter out even on a passive input, and so does the id 0 given to the
  // next one.
  temporary->doEntityIdIs(Zok::EntityId::temporary(5), nullptr, true);
  auto zero = laneSa(lane, passive->out());
  zero->doEntityIdIs(Zok::EntityId(0), nullptr, true);
  // None of those qualifies, nor the asker itself.
  asker->hasUnifiedEntityIdIs(true);
  EXPECT_FALSE(lane->zokNboAttrLogSaForMsgChannel(Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(asker)));

  // Without a channel: the first with a unified id or without a channel.
  auto candidate = laneSa(lane, passive->out());
  EXPECT_EQ(candidate.ptr(), lane->zokNboAttrLogSaForMsgChannel(Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(asker)).ptr());
  // On a channel: one on the same channel.
  auto onChannel = Zok::Ptr<LaneSa>(LaneSa::ZokNboAttrLogSaIs(BitSet(), lane, 0, passive->out(), channel.ptr()));
  auto askerOnChannel = Zok::Ptr<LaneSa>(LaneSa::ZokNboAttrLogSaIs(BitSet(), lane, 0, passive->out(), channel.ptr()));
  EXPECT_EQ(onChannel.ptr(),
            lane->zokNboAttrLogSaForMsgChannel(Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(askerOnChannel)).ptr());
  (void)onActive;
}

TEST(AttrLogHooks, CreatingTwiceUpdatesOnlyTheFlags) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto first = lane->zokNboAttrLogSaIs(BitSet(), 1, end.out(), nullptr);
  auto* forwarder = dynamic_cast<LaneSa*>(first.ptr())->zokNotifieeForReactor();
  // Both the flags and the number differ from the first call, yet the output is the same, so the
  // hook returns the existing adapter with its forwarder and adds no list entry.
  auto second = lane->zokNboAttrLogSaIs(BitSet::isMountPoint_(), 7, end.out(), nullptr);
  EXPECT_EQ(first.ptr(), second.ptr());
  EXPECT_EQ(BitSet::isMountPoint_(), second->notificationFlags());
  EXPECT_EQ(forwarder, dynamic_cast<LaneSa*>(second.ptr())->zokNotifieeForReactor());
  EXPECT_EQ(1u, lane->notifiees());
  try {
    // A null output is refused by an exception, and the count checked afterwards shows that the
    // failed call left nothing on the entity's list.
    lane->zokNboAttrLogSaIs(BitSet(), 1, noOut, nullptr);
    FAIL() << "a null output was taken";
  } catch (Zok::RangeException const& e) {
    EXPECT_STREQ("null ValidPtr", e.what());
  }
  EXPECT_EQ(1u, lane->notifiees());
}

// An adapter of a class other than the type's own, on the entity's list.
struct ForeignSa : Zok::Entity::ZokNboAttrLogSa {
  ForeignSa(Zok::Ptr<Out> const& out) : Zok::Entity::ZokNboAttrLogSa(BitSet(), 0, out, nullptr) {}
};
// Stands in the lane's list and names the foreign adapter as its reactor, which is how the lookup
// gets from a list entry to an adapter. It owns the adapter through sa.
struct ForeignForwarder : AradPhyLaneStatus::Notifiee {
  Zok::PtrInterface::NotifieeConst* zokRawReactor() const override { return sa.ptr(); }
  Zok::Ptr<Zok::PtrInterface::NotifieeConst> zokReactor() const override {
    return Zok::Ptr<Zok::PtrInterface::NotifieeConst>(sa.ptr());
  }
  Zok::Ptr<ForeignSa> sa;
};

TEST(AttrLogHooks, AnAdapterOfAnotherClassIsReplaced) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto foreign = testing_support::make<ForeignForwarder>();
  foreign->sa = Zok::Ptr<ForeignSa>(new ForeignSa(end.out()));
  // The adapter comes from plain new and not from a factory, so the count it starts with is given
  // back by hand, leaving the pointer in foreign as its owner.
  foreign->sa->referencesDec(1);
  // Keeps the id the adapter already has and gives it the end's demultiplexer, where the
  // replacement is checked under that id.
  foreign->sa->doEntityIdIs(foreign->sa->entityId(), end.demux(), false);
  testing_support::attachWeak(*foreign, lane);
  ASSERT_EQ(foreign->sa.ptr(), lane->zokNboAttrLogSa(key(end.out())).ptr());

  // The lookup by output does find an adapter, but it is not a LaneSa. The hook therefore takes it
  // out of the demultiplexer and makes one of the right class, which later lookups return.
  auto made = lane->zokNboAttrLogSaIs(BitSet(), 1, end.out(), nullptr);
  EXPECT_TRUE(dynamic_cast<LaneSa*>(made.ptr()));
  EXPECT_FALSE(end.demux()->rawReactor(foreign->sa->entityId()));
  EXPECT_EQ(made.ptr(), lane->zokNboAttrLogSa(key(end.out())).ptr());
}

TEST(AttrLogHooks, DeletingRemovesFromTheDemultiplexerOnly) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto sa = end.attach<LaneSa>(lane);
  Zok::Ptr<Out> lonely = Out::OutIs();
  // No adapter matches this output, so the call returns null and the registered adapter stays
  // where it is.
  EXPECT_FALSE(lane->zokNboAttrLogSaDel(key(lonely)));
  EXPECT_EQ(sa.ptr(), end.demux()->rawReactor(sa->entityId()));
  // The hook hands back the adapter it took out, and sa still holds it, so its id can be read for
  // the next check.
  EXPECT_EQ(sa.ptr(), lane->zokNboAttrLogSaDel(key(end.out())).ptr());
  EXPECT_FALSE(end.demux()->rawReactor(sa->entityId()));
}

TEST(AttrLogFrame, AWeakAdapterNeverHoldsItsEntity) {
  Zok::Ptr<Out> out = Out::OutIs();
  auto a = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto b = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  // Taken before any adapter exists, so a later difference comes from the adapters alone.
  unsigned const countA = a->references(), countB = b->references();
  {
    auto sa = laneSa(a, out, BitSet::isMountRemote_());
    EXPECT_TRUE(sa->isWeakReference());
    EXPECT_EQ(countA, a->references());
    // Changing the notifier moves the list entry from a to b, but a weak adapter neither releases
    // a count on a nor takes one on b.
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>(b));
    EXPECT_EQ(countA, a->references());
    EXPECT_EQ(countB, b->references());
    EXPECT_EQ(0u, a->notifiees());
    EXPECT_EQ(1u, b->notifiees());
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
    EXPECT_EQ(countB, b->references());
    // Binds the adapter to a again so that it is destroyed while attached. With a null notifier
    // its end would have no count to get wrong.
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>(a));
  }
  // The adapter's end balanced the count it never took.
  EXPECT_EQ(countA, a->references());
  EXPECT_EQ(0u, a->notifiees());
  {
    // The contrast: without the mount flag the adapter holds exactly one count and returns it at
    // its end.
    auto strong = laneSa(a, out);
    EXPECT_EQ(countA + 1, a->references());
  }
  EXPECT_EQ(countA, a->references());
}

TEST(AttrLogFrame, NotificationIsSwitchedOnBothOrNeither) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto sa = laneSa(lane, Out::OutIs());
  auto* forwarder = sa->zokNotifieeForReactor();
  // The flag is set on one of the pair and read on the other, once in each direction.
  sa->hasNotificationActiveIs(false);
  EXPECT_FALSE(forwarder->hasNotificationActive());
  forwarder->hasNotificationActiveIs(true);
  EXPECT_TRUE(sa->hasNotificationActive());
  // Called by hand on the forwarder, this switches off both and reaches the adapter's record. The
  // record holds that one call, so switching notification leaves no trace in it.
  forwarder->onZeroReferences();
  EXPECT_FALSE(forwarder->hasNotificationActive());
  EXPECT_FALSE(sa->hasNotificationActive());
  EXPECT_EQ(std::vector<std::string>{"onZeroReferences"}, sa->frameworkCalls());
}

TEST(AttrLogFrame, ZombieMarkingMarksBothAndWakesOnlyTheForwarder) {
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto sa = laneSa(lane, Out::OutIs());
  auto* forwarder = sa->zokNotifieeForReactor();
  sa->zokDoZombieReactors(true);
  EXPECT_TRUE(sa->zokMarkedForDeletion());
  EXPECT_TRUE(forwarder->zokMarkedForDeletion());
  EXPECT_FALSE(sa->hasNotificationActive());
  EXPECT_FALSE(forwarder->hasNotificationActive());
  // Revival is not the mirror of marking: both marks are cleared, but the adapter's own
  // notification flag stays off while the forwarder's comes back on.
  sa->zokDoZombieReactors(false);
  EXPECT_FALSE(sa->zokMarkedForDeletion());
  EXPECT_FALSE(forwarder->zokMarkedForDeletion());
  EXPECT_TRUE(forwarder->hasNotificationActive());
  EXPECT_FALSE(sa->hasNotificationActive());
}

TEST(AttrLogFrame, AForwarderOutlivingItsAdapterForwardsNothing) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  Zok::Ptr<LaneSa::ZokNboAttrLogSaAdapter_> forwarder;
  {
    // Made by laneSa and not attached to the end, so the adapter goes away with this block while
    // the outer pointer keeps the forwarder.
    auto sa = laneSa(lane, end.out());
    forwarder = sa->zokNotifieeForReactor();
  }
  EXPECT_FALSE(forwarder->zokRawReactorAdapter());
  EXPECT_FALSE(forwarder->zokRawNotifier());
  EXPECT_EQ(0u, lane->notifiees());
  // The forwarder has lost its adapter and its notifier, so each of these direct calls has to end
  // in the forwarder without following either pointer.
  forwarder->onTxMain();
  forwarder->onNotificationException(260);
  forwarder->onZeroReferences();
  lane->txMainIs(8);
  EXPECT_TRUE(end.sent().empty());
}

TEST(AttrLogFrame, ReNotificationById) {
  AttrLogEnd end;
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  auto sa = end.attach<LaneSa>(lane);
  lane->txMainIs(4);
  // Drops the message that the change itself caused, so the next check sees just the one from
  // doNotification.
  end.sentDel();
  sa->doNotification(260, nullptr);
  EXPECT_EQ(260, testing_support::onlyMessage(end.sent()).attrId);
  end.sentDel();
  sa->doNotification(6, nullptr);
  EXPECT_EQ(6, testing_support::onlyMessage(end.sent()).attrId);
  end.sentDel();
  // An unknown id and the negative of a plain attribute's id are ignored without an error. A
  // negative id has a meaning for collections, as the directory below shows.
  sa->doNotification(999, nullptr);
  sa->doNotification(-260, nullptr);
  EXPECT_TRUE(end.sent().empty());

  auto dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  auto dirSa = end.attach<AradPhyConfigDir::ZokNboAttrLogSa>(dir);
  Zok::Name name("p1");
  dirSa->doNotification(6, nullptr);
  // For a collection id the second argument points to the member's key, a Zok::Name here and an
  // unsigned char for the lanes of a status. What goes out depends on whether the member exists
  // now, not on the sign of the id.
  dirSa->doNotification(258, &name);
  dirSa->doNotification(-258, &name);
  dirSa->doNotification(999, nullptr);
  // The directory does not hold p1: both collection ids send its delete.
  std::vector<testing_support::Message> const sent = end.sent();
  ASSERT_EQ(3u, sent.size());
  EXPECT_EQ(6, sent[0].attrId);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(-258, sent[i].attrId);
    EXPECT_EQ("p1", sent[i].valueIn()->nextString().str());
  }
}

// Returns what the adapter recorded for one change of sync mode. The protocol version is set
// before attaching, and the record is cleared after isActiveIs, so calls from the setup do not
// show.
template <class SA, class E>
std::vector<std::string> setUpCalls(E const& entity, bool active, unsigned protocol,
                                    Zok::StreamAdapter::SyncMode mode) {
  AttrLogEnd end;
  end.demux()->protocolVersionIs(Zok::NboAttrLog::ProtocolVersion(protocol));
  auto sa = end.attach<SA>(entity);
  sa->isActiveIs(active);
  sa->frameworkCallsDel();
  sa->syncModeIs(mode);
  return sa->frameworkCalls();
}

TEST(AttrLogFrame, AnActiveAdapterWithoutTransactionsMarksItsCollectionItself) {
  typedef std::vector<std::string> Calls;
  auto dir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("d");
  typedef AradPhyStatusPtrDir::ZokNboAttrLogSa DirSa;
  // Resync is recorded as mode 2 and followed by transaction value 0 for collection 258; mount is
  // recorded as mode 1 and followed by value 2. Being inactive, or using protocol version 2,
  // leaves the mode change alone, and so does a lane status even when active on version 1.
  EXPECT_EQ((Calls{"syncModeIs 2", "handleAttrTransaction 258 0 0"}),
            setUpCalls<DirSa>(dir, true, 1, Zok::StreamAdapter::syncModeResync_));
  EXPECT_EQ((Calls{"syncModeIs 1", "handleAttrTransaction 258 2 0"}),
            setUpCalls<DirSa>(dir, true, 1, Zok::StreamAdapter::syncModeMount_));
  EXPECT_EQ(Calls{"syncModeIs 2"}, setUpCalls<DirSa>(dir, false, 1, Zok::StreamAdapter::syncModeResync_));
  EXPECT_EQ(Calls{"syncModeIs 2"}, setUpCalls<DirSa>(dir, true, 2, Zok::StreamAdapter::syncModeResync_));
  auto lane = AradPhyLaneStatus::AradPhyLaneStatusIs(1);
  EXPECT_EQ(Calls{"syncModeIs 2"}, setUpCalls<LaneSa>(lane, true, 1, Zok::StreamAdapter::syncModeResync_));

  // The status marks its lanes (387) the same way.
  typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;
  auto status = AradPhyStatus::AradPhyStatusIs("s", Hardware::Phy::mdioClause45, nullptr, nullptr);
  std::vector<std::string> begun = setUpCalls<StatusSa>(status, true, 1, Zok::StreamAdapter::syncModeResync_);
  // Guards front and back, which need a non-empty record. Just the two ends are compared, so calls
  // between them are allowed.
  ASSERT_FALSE(begun.empty());
  EXPECT_EQ("syncModeIs 2", begun.front());
  EXPECT_EQ("handleAttrTransaction 387 0 0", begun.back());
  std::vector<std::string> ended = setUpCalls<StatusSa>(status, true, 1, Zok::StreamAdapter::syncModeMount_);
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ("handleAttrTransaction 387 2 0", ended.back());
  EXPECT_EQ(Calls{"syncModeIs 2"}, setUpCalls<StatusSa>(status, true, 2, Zok::StreamAdapter::syncModeResync_));

  // Made through the hook on an output without a demultiplexer: nothing to mark.
  Zok::Ptr<Out> lonely = Out::OutIs();
  auto sa = Zok::Ptr<StatusSa>(dynamic_cast<StatusSa*>(status->zokNboAttrLogSaIs(BitSet(), 0, lonely, nullptr).ptr()));
  ASSERT_TRUE(sa);
  EXPECT_EQ(nullptr, sa->streamDemuxer());
  sa->isActiveIs(true);
  sa->frameworkCallsDel();
  sa->syncModeIs(Zok::StreamAdapter::syncModeResync_);
  EXPECT_EQ(Calls{"syncModeIs 2"}, sa->frameworkCalls());
  EXPECT_EQ(sa.ptr(), status->zokNboAttrLogSa(key(lonely)).ptr());
  // The lookup finds this adapter by its output, but deleting works through a demultiplexer, and
  // without one the hook returns null.
  EXPECT_FALSE(status->zokNboAttrLogSaDel(key(lonely)));
}

}  // namespace
