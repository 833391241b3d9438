// The state adapters of the sibling PHY entities: every writer's message,
// the flow-out's dirty bits and scheduled walk, the link to the entity
// (counting, forwarding, zombie marking) and the entity hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "siblings/PhyConfigSa.h"
#include "siblings/PhyStatusSa.h"
#include "zok/AttrLog.h"

namespace {

using namespace Zok;
using Hardware::Phy::PhyConfig;
using Hardware::Phy::PhyStatus;
using NboAttrLog::Message;
using NboAttrLog::Out;
typedef StreamAdapter::BitSet BitSet;
// The status table names its own enum unqualified.
typedef PhyStatus::PhyState PhyState;

// The descriptor is a null pointer; the tests need only the entity's attributes and its adapter.
Ptr<PhyConfig> newConfig() {
  return Siblings::created(new PhyConfig(Name("phy0"), Ptr<MdioUbex::UbexDesc>(), "api", "1.0"));
}

// Built with a null config and a null interface status, so a reference attribute goes out only
// when a test sets one.
Ptr<PhyStatus> newStatus() {
  return Siblings::created(
      new PhyStatus(Name("phy0"), Hardware::Phy::mdioClause45, Ptr<PhyConfig>(), Ptr<Interface::EthPhyIntfStatus>()));
}

// What the kind column of an attribute table promises on the wire: header
// flag, width code and value bytes (0: a string, in pieces).
struct WireKind {
  bool flag;
  unsigned width;
  // Zero also switches expectMessages from expecting one message to counting the pieces of
  // longText, and makes it skip the size check.
  unsigned bytes;
};

// Bounded integers go out in the width the receiver reads them in: 8 bits
// up to U6, 32 bits for U22. An instantiating attribute's child goes out as
// its key and its entity id.
template <class T>
WireKind wireKind(std::string const& kind, std::size_t childKeyBytes = 0) {
  if (kind == "boolean" || kind == "u8") return {false, 1, 1};
  if (kind == "u16") return {false, 2, 2};
  if (kind == "bounded") {
    // The kind's name does not give the width, so the size of the C++ type decides: a one-byte T
    // goes out as one plain byte, a larger one as four bytes with the flag set.
    if constexpr (sizeof(T) == 1) return {false, 1, 1};
    return {true, 0, 4};
  }
  if (kind == "u32" || kind == "enumeration") return {true, 0, 4};
  if (kind == "seconds" || kind == "reference") return {true, 0, 8};
  // The key's size depends on the attribute, so the caller passes it: a 4-byte interface id gives
  // 4 + 8 = 12 bytes.
  if (kind == "child") return {true, 0, static_cast<unsigned>(childKeyBytes + 8)};
  // An unknown kind fails here but is still handled as a string. EXPECT is needed because the
  // ASSERT macros cannot be used in a function that returns a value.
  EXPECT_EQ("string", kind);
  return {true, 0, 0};
}

// Longer than two pieces of the fixture's piece size.
Zok::String8 const longText("a string that needs three pieces to go");
// longText has 38 characters, so it takes (38 + 15) / 16 = 3 pieces.
unsigned const pieceBytes = 16;

// A value other than the default, per attribute type.
template <class T>
struct Sample {
  static T value() {
    // The integer samples have their top bit set, so a value that is cut or sign-extended on the
    // way shows up. 2.5 is exact in binary and can be compared with ==. A type that matches no
    // branch must be constructible from longText, or this does not compile.
    if constexpr (std::is_enum<T>::value) return T(1);
    else if constexpr (std::is_same<T, bool>::value) return true;
    else if constexpr (std::is_same<T, unsigned char>::value) return 200;
    else if constexpr (std::is_same<T, unsigned short>::value) return 65535;
    else if constexpr (std::is_same<T, unsigned>::value) return 0xfedcba98u;
    else if constexpr (std::is_same<T, double>::value) return 2.5;
    else return longText;
  }
};
template <unsigned Bits>
struct Sample<Bounded<Bits>> {
  // The largest value the type takes, so that a field too narrow for it would lose bits.
  static Bounded<Bits> value() { return Bounded<Bits>(Bounded<Bits>::max); }
};
template <class T>
struct Sample<Ptr<T>> {
  // Each call makes a new entity, which the output under test has not numbered yet.
  static Ptr<T> value() { return Siblings::created(new T(Name("ref"))); }
};

// Feeds the pieces in the order they were sent to one iterator, which collects the text. Its key
// is nonzero while more pieces are due and zero once the string is complete.
String8 joinPieces(std::vector<Message> const& ms) {
  String8Iterator it;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    // The key says nothing before the first piece has been read, so the check starts with the
    // second.
    if (i) {
      EXPECT_NE(0u, it.key()) << "a piece after the string was complete";
    }
    Ptr<Connection::In> in(ms[i].valueIn());
    in >> it;
  }
  // A nonzero key here means that the last piece is missing.
  EXPECT_EQ(0u, it.key());
  return it.string();
}

// The expectValue overloads are chosen by the type of the attribute's value, and each reads the
// message back with the matching stream call. The output is a parameter of all of them because the
// reference overload has to look up an id on it.
void expectValue(std::vector<Message> const& ms, Ptr<Out> const& out, bool v) {
  EXPECT_EQ(v, ms[0].valueIn()->nextbool());
  (void)out;
}
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, unsigned char v) {
  EXPECT_EQ(v, ms[0].valueIn()->nextU8());
}
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, unsigned short v) {
  EXPECT_EQ(v, ms[0].valueIn()->nextU16());
}
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, unsigned v) {
  EXPECT_EQ(v, ms[0].valueIn()->nextU32());
}
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, double v) {
  EXPECT_EQ(v, ms[0].valueIn()->nextDouble());
}
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, String8 const& v) { EXPECT_EQ(v, joinPieces(ms)); }
template <unsigned Bits>
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, Bounded<Bits> v) {
  // The reads match the widths wireKind expects: a U6 is read back as one byte, a U22 as four.
  if (Bits <= 8) {
    EXPECT_EQ(v.value(), ms[0].valueIn()->nextU8());
  } else {
    EXPECT_EQ(v.value(), ms[0].valueIn()->nextU32());
  }
}
template <class T>
void expectValue(std::vector<Message> const& ms, Ptr<Out> const& out, Ptr<T> const& v) {
  // Sending the reference must have given the entity an id on this output. A null reference goes
  // out as eight zero bytes, so without the check against 0 a lost reference could compare equal
  // to a missing id.
  std::uint64_t ref = out->entityIdFor(v.ptr(), false).value();
  EXPECT_NE(0u, ref);
  EXPECT_EQ(ref, ms[0].valueIn()->nextU64());
}
// The constraint keeps this template to enumerations, which travel as a 32-bit int; other types go
// to the overloads above.
template <class T, class = std::enable_if_t<std::is_enum<T>::value>>
void expectValue(std::vector<Message> const& ms, Ptr<Out> const&, T v) {
  EXPECT_EQ(static_cast<int>(v), ms[0].valueIn()->nextint());
}

// The second parameter is only a tag: callers pass a null pointer of the key's type to choose the
// overload, since the return type alone cannot do it.
Name readKey(Ptr<NboAttrLog::In> const& in, Name*) { return in->nextName(); }
Dovex::IntfId readKey(Ptr<NboAttrLog::In> const& in, Dovex::IntfId*) { return Dovex::IntfId(in.ptr(), StreamBogon()); }

// An entity attached to the output of a demultiplexer, as the framework
// attaches one.
template <class P>
struct Attached {
  // Builds the demultiplexer first, sets the small piece size on its output, then has it attach
  // the entity. The cast gives null if the entity made an adapter of another type, which is why
  // the tests that walk the tables assert sa first.
  explicit Attached(Ptr<P> const& e) : demux(NboAttrLog::Demuxer::DemuxerIs("local")), entity(e) {
    out()->pieceBytesIs(pieceBytes);
    sa = dynamicPtrCast<typename P::ZokNboAttrLogSa>(demux->stateAdapterIs(entity, BitSet()));
  }
  Ptr<Out> const& out() const { return demux->out(); }
  // Takes the pending messages and clears them, so a call returns what was sent since the last
  // one. Tests also call it just to drop messages they do not care about.
  std::vector<Message> sent() {
    std::vector<Message> ms = out()->pendingMessages();
    out()->committedDel();
    return ms;
  }
  // Makes one change and checks the messages it sent.
  template <class T, class Set>
  void expectUpdate(AttributeId id, char const* name, char const* kind, T const& v, Set const& set) {
    // expectMessages checks the headers and leaves the messages pending, so that sent() on the
    // next line can hand the same ones to the value check.
    expectMessages(id, name, wireKind<T>(kind), set, v);
    expectValue(sent(), out(), v);
  }
  // A child of an instantiating attribute: its key, then its entity id.
  template <class Key, class Child>
  void expectChild(AttributeId id, char const* name, std::size_t keyBytes, Key const& key, Ptr<Child> const& child) {
    // The child already exists here, because the caller creates it while evaluating the arguments.
    // Its own message is dropped when expectMessages clears the output, so the setter ignores its
    // arguments and has the adapter send the attribute again by id.
    expectMessages(
        id, name, wireKind<Child>("child", keyBytes),
        [this, id](P&, Ptr<Child> const&) { sa->doNotification(id, nullptr); }, child);
    std::vector<Message> ms = sent();
    ASSERT_EQ(1u, ms.size());
    Ptr<NboAttrLog::In> in = ms[0].valueIn();
    // The key must be read before the id: both come from one stream, and reading the key moves it
    // on to the id.
    EXPECT_EQ(key, readKey(in, static_cast<Key*>(nullptr)));
    EXPECT_EQ(child->entityId(Ptr<Out const>(out()), false, true, true), in->nextEntityId());
  }
  // The deletion of a child: the negated id, no value.
  template <class Del>
  void expectChildDel(AttributeId id, char const* name, Del const& del) {
    SCOPED_TRACE(name);
    out()->committedDel();
    del();
    std::vector<Message> ms = sent();
    ASSERT_EQ(1u, ms.size());
    // Deleting the child of attribute 297, for instance, goes out as attribute -297.
    EXPECT_EQ(-id, ms[0].attrId);
    EXPECT_EQ(0u, ms[0].valueSize);
  }
  // Applies the change to a cleared output and checks the number and headers of the messages. They
  // stay pending for the caller to decode.
  template <class T, class Set>
  void expectMessages(AttributeId id, char const* name, WireKind w, Set const& set, T const& v) {
    SCOPED_TRACE(name);
    out()->committedDel();
    set(*entity, v);
    std::vector<Message> ms = out()->pendingMessages();
    // Fixed-size kinds take exactly one message. A string takes its length divided by the piece
    // size, rounded up.
    ASSERT_EQ(w.bytes ? 1u : (longText.length() + pieceBytes - 1) / pieceBytes, ms.size());
    // The pieces of a string each repeat the full header, so one set of checks fits them all.
    for (Message const& m : ms) {
      EXPECT_EQ(sa->entityId(), m.entityId);
      EXPECT_EQ(id, m.attrId);
      EXPECT_EQ(w.flag, m.flag);
      EXPECT_EQ(w.width, m.width);
      EXPECT_EQ(0, m.record);
      EXPECT_FALSE(m.final);
      // Pieces differ in size, the last one being shorter, so a string's content is left to
      // joinPieces.
      if (w.bytes) {
        EXPECT_EQ(w.bytes, m.valueSize);
      }
    }
  }

  // Members are destroyed in reverse order: the adapter pointer goes first, then the entity, and
  // the demultiplexer last.
  Ptr<NboAttrLog::Demuxer> demux;
  Ptr<P> entity;
  Ptr<typename P::ZokNboAttrLogSa> sa;
};

// The attribute table drives the test: each row becomes one change through the entity's writer and
// one check of the message. A row added to the table is therefore covered without a change here.
TEST(PhyAttrLogSa, EveryPhyConfigWriterSendsItsValueInItsWireForm) {
  Attached<PhyConfig> a(newConfig());
  ASSERT_TRUE(a.sa);
  // Attribute 6 is not a row of the table, so it is checked by hand.
  a.expectUpdate(6, "isNondestructing", "boolean", true, [](PhyConfig& e, bool v) { e.isNondestructingIs(v); });
// The name column is pasted into the call, so a row named wakeupTime calls wakeupTimeIs, and the
// kind column becomes the text that wireKind compares.
#define SIBLINGS_CHECK(id, name, Cap, kind, Type) \
  a.expectUpdate(id, #name, #kind, Sample<Type>::value(), [](PhyConfig& e, Type const& v) { e.name##Is(v); });
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_CHECK)
#undef SIBLINGS_CHECK
  a.expectChild(297, "overrideEthIntfConfig", 4, Dovex::IntfId(3), a.entity->overrideEthIntfConfigIs(Dovex::IntfId(3)));
  // Needs the child made by the check above; the deletion then sends one message with id -297.
  a.expectChildDel(297, "overrideEthIntfConfig deleted", [&a] { a.entity->overrideEthIntfConfigDel(); });
  a.entity->isNondestructingIs(false);
}

// Works like the config test, with a second table for the debug states. Those are children keyed
// by a Name: "dbg" takes 4 + 3 = 7 key bytes, or 15 bytes with the entity id.
TEST(PhyAttrLogSa, EveryPhyStatusWriterSendsItsValueInItsWireForm) {
  Attached<PhyStatus> a(newStatus());
  ASSERT_TRUE(a.sa);
  a.expectUpdate(6, "isNondestructing", "boolean", true, [](PhyStatus& e, bool v) { e.isNondestructingIs(v); });
#define SIBLINGS_CHECK(id, name, Cap, kind, Type) \
  a.expectUpdate(id, #name, #kind, Sample<Type>::value(), [](PhyStatus& e, Type const& v) { e.name##Is(v); });
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_CHECK)
#undef SIBLINGS_CHECK
#define SIBLINGS_CHECK(id, name, Cap, Type)                                      \
  a.expectChild(id, #name, 4 + 3, Name("dbg"), a.entity->name##Is(Name("dbg"))); \
  a.expectChildDel(id, #name " deleted", [&a] { a.entity->name##Del(); });
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_CHECK)
#undef SIBLINGS_CHECK
  a.entity->isNondestructingIs(false);
}

TEST(PhyAttrLogSa, RenotificationByIdReachesOnlyTheTypesAttributes) {
  Attached<PhyConfig> config(newConfig());
  // An empty string still goes out, as one piece.
  config.sa->doNotification(261, nullptr);
  std::vector<Message> ms = config.sent();
  ASSERT_EQ(1u, ms.size());
  EXPECT_EQ(261, ms[0].attrId);
  EXPECT_EQ(String8(), joinPieces(ms));
  // None of these is the id of a config attribute. -297 is the deletion form of a real one, and
  // asking for it sends nothing either.
  for (AttributeId id : {0, 5, 269, -297, 386, 999}) {
    config.sa->doNotification(id, nullptr);
    EXPECT_TRUE(config.sent().empty()) << id;
  }
  Attached<PhyStatus> status(newStatus());
  for (AttributeId id : {262, -291, 346, 999}) {
    status.sa->doNotification(id, nullptr);
    EXPECT_TRUE(status.sent().empty()) << id;
  }
  // Nothing was changed on the status, yet asking for 345 sends its current value. Its neighbour
  // 346 above sends nothing.
  status.sa->doNotification(345, nullptr);
  EXPECT_EQ(1u, status.sent().size());
}

// The ids of an adapter type's attributes, in id order.
std::vector<AttributeId> configIds() {
  // Attribute 6 is in neither table, so both id lists start with it by hand.
  std::vector<AttributeId> ids{6};
#define SIBLINGS_ID(id, name, Cap, kind, Type) ids.push_back(id);
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_ID)
#undef SIBLINGS_ID
  ids.push_back(297);
  // The child id 297 is appended last, so the list has to be sorted: expectStartMarking takes
  // ids.back() as the highest id.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The debug states have a table of their own, so unlike in configIds no child id is added by hand.
std::vector<AttributeId> statusIds() {
  std::vector<AttributeId> ids{6};
#define SIBLINGS_ID(id, name, Cap, kind, Type) ids.push_back(id);
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_ID)
#undef SIBLINGS_ID
#define SIBLINGS_ID(id, name, Cap, Type) ids.push_back(id);
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_ID)
#undef SIBLINGS_ID
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Builds flow-outs directly on an adapter without a demultiplexer, so no walk runs and only the
// marking done at construction is seen.
template <class P>
void expectStartMarking(Ptr<P> const& entity, std::vector<AttributeId> const& ids, AttributeId middle) {
  typedef typename P::ZokNboAttrLogSa Sa;
  Ptr<Out> out = Out::OutIs();
  Ptr<Sa> sa = Sa::ZokNboAttrLogSaIs(BitSet(), entity, 1, out, nullptr);
  // Start 0 marks all ids. The middle one marks itself and those above: from 290 on a config, 6
  // and 261 stay clear. The largest int lies above all ids and marks none, and a negative start
  // marks none either.
  for (AttributeId start : {0, middle, 2147483647, -1}) {
    SCOPED_TRACE(start);
    Ptr<typename Sa::FlowOut> fo = Sa::FlowOut::FlowOutIs(out, sa, ConnectDesc(), false, start);
    for (AttributeId id : ids) EXPECT_EQ(start >= 0 && start <= id, fo->dirty(id)) << id;
    EXPECT_EQ(start == 0 || start == middle, fo->hasDirtyAttributes());
  }
  // Dirty framework ids alone make a flow-out dirty, as one own bit does.
  Ptr<typename Sa::FlowOut> fo = Sa::FlowOut::FlowOutIs(out, sa, ConnectDesc(), false, 2147483647);
  // The start at the largest int left all the type's own bits clear, so the answer below comes
  // from the framework bits alone.
  fo->zokFrameworkDirtyBitsIs(1u << 3);
  EXPECT_TRUE(fo->hasDirtyAttributes());
  fo->zokFrameworkDirtyBitsIs(0);
  EXPECT_FALSE(fo->hasDirtyAttributes());
  // The highest id checks the far end of the type's own bits.
  fo->dirtyIs(ids.back(), true);
  EXPECT_TRUE(fo->hasDirtyAttributes());
  // Ids of no attribute of the type carry no bit.
  fo->dirtyIs(7, true);
  // Setting the bit of an unknown id is silently ignored rather than landing on another
  // attribute's bit.
  EXPECT_FALSE(fo->dirty(7));
}

TEST(PhyAttrLogSa, FlowOutMarksTheAttributesFromItsStartOn) {
  expectStartMarking(newConfig(), configIds(), 290);
  expectStartMarking(newStatus(), statusIds(), 330);

  // The named bits are the bits of their ids.
  Ptr<PhyStatus> status = newStatus();
  Ptr<PhyStatus::ZokNboAttrLogSa> sa =
      PhyStatus::ZokNboAttrLogSa::ZokNboAttrLogSaIs(BitSet(), status, 1, Out::OutIs(), nullptr);
  Ptr<PhyStatus::ZokNboAttrLogSa::FlowOut> fo =
      PhyStatus::ZokNboAttrLogSa::FlowOut::FlowOutIs(sa->nboAttrLogOut(), sa, ConnectDesc(), false, -1);
  // The start of -1 left all bits clear, so the two set here must be the only ones found: 329 for
  // the debug state and 345 for the version.
  fo->zokIsAnegDebugStateDirtyIs(true);
  fo->zokIsPhyConfigVersionInHwDirtyIs(true);
  for (AttributeId id : statusIds()) EXPECT_EQ(id == 329 || id == 345, fo->dirty(id)) << id;
  EXPECT_TRUE(fo->zokIsAnegDebugStateDirty());
  EXPECT_FALSE(fo->zokIsIsNondestructingDirty());
}

// Keeps the sending order and lists an id once per message, so a string in several pieces would
// appear several times. The walk test therefore uses a model name that fits in one piece.
std::vector<AttributeId> idsOf(std::vector<Message> const& ms) {
  std::vector<AttributeId> ids;
  for (Message const& m : ms) ids.push_back(m.attrId);
  return ids;
}

// Covers one scheduled flow-out from start to end: changes only set bits, a first walk stops when
// its budget is used up, and a second one resumes there and finishes.
TEST(PhyAttrLogSa, ScheduledWalkSendsDeferredChangesInIdOrderAndResumes) {
  Attached<PhyConfig> a(newConfig());
  EXPECT_FALSE(a.sa->flowOut());
  // Every change is left to a scheduled flow-out.
  a.sa->forceScheduledAttrLogIs(true);
  // The changes are made in the order 303, 290, 6, 261, so a walk in id order cannot be mistaken
  // for one in order of change.
  a.entity->configReadyIs(true);
  a.entity->wakeupTimeIs(1.5);
  a.entity->isNondestructingIs(true);
  a.entity->modelIs("m1");
  EXPECT_TRUE(a.sent().empty());
  Ptr<PhyConfig::ZokNboAttrLogSa::FlowOut> fo = a.sa->flowOut();
  ASSERT_TRUE(fo);
  for (AttributeId id : configIds()) EXPECT_EQ(id == 6 || id == 261 || id == 290 || id == 303, fo->dirty(id)) << id;

  // The value going out is the entity's when the walk reaches it.
  a.entity->wakeupTimeIs(2.5);
  // With room for two messages the walk sends 6 and 261 and stops before 290. It returns 0 because
  // the one flow-out is not finished.
  a.out()->messageBudgetIs(2);
  EXPECT_EQ(0u, a.demux->runFlowOuts());
  EXPECT_EQ((std::vector<AttributeId>{6, 261}), idsOf(a.sent()));
  EXPECT_EQ(290, a.demux->flowOutResume(a.sa.ptr()));
  // A bit is cleared once its attribute has gone out, so the model is clean while the wakeup time,
  // where the walk stopped, is still dirty.
  EXPECT_TRUE(fo->zokIsWakeupTimeDirty());
  EXPECT_FALSE(fo->zokIsModelDirty());

  // A budget of -1 lifts the limit, so the rest goes out in one walk and the flow-out counts as
  // finished.
  a.out()->messageBudgetIs(-1);
  EXPECT_EQ(1u, a.demux->runFlowOuts());
  std::vector<Message> rest = a.sent();
  EXPECT_EQ((std::vector<AttributeId>{290, 303}), idsOf(rest));
  EXPECT_EQ(2.5, rest[0].valueIn()->nextDouble());
  EXPECT_FALSE(fo->hasDirtyAttributes());
  // The adapter lets go of a finished flow-out. The pointer held by the test keeps the object
  // alive for the check above.
  EXPECT_FALSE(a.sa->flowOut());
  a.entity->isNondestructingIs(false);
}

TEST(PhyAttrLogSa, ScheduledWalkOfAStatusCoversItsWholeTable) {
  Attached<PhyStatus> a(newStatus());
  a.sa->forceScheduledAttrLogIs(true);
  a.entity->phyConfigVersionInHwIs(7);
  a.entity->tenGBaseTDebugStateIs(Name("dbg"));
  a.entity->xcvrStatusIs(Sample<Ptr<Xcvr::XcvrStatus>>::value());
  ASSERT_TRUE(a.sent().empty());
  Ptr<PhyStatus::ZokNboAttrLogSa::FlowOut> fo = a.sa->flowOut();
  ASSERT_TRUE(fo);
  // A walk resumed in the middle starts there.
  EXPECT_EQ(0, a.sa->handleAttrFlowOut(262));
  // Of the three changes only 291 and 345 lie at or above the start of 262. The transceiver status
  // has a lower id, so it is not sent and keeps its bit.
  EXPECT_EQ((std::vector<AttributeId>{291, 345}), idsOf(a.sent()));
  EXPECT_TRUE(fo->zokIsXcvrStatusDirty());
  // Drops what is still waiting, so the bit the walk left behind is cleared without a message.
  a.sa->freeResyncState(Ptr<NboAttrLog::FlowOut>(fo));
  EXPECT_FALSE(fo->hasDirtyAttributes());
}

// Compares reference counts and notifiee lists before, during and after an adapter's life, once
// for a weak and once for a counting adapter. The second entity serves to move the adapter away
// and back.
template <class P>
void expectWeakAdapterHoldsNoCount(Ptr<P> const& entity, Ptr<P> const& other) {
  typedef typename P::ZokNboAttrLogSa Sa;
  Ptr<Out> out = Out::OutIs();
  for (bool weak : {true, false}) {
    SCOPED_TRACE(weak ? "mount-remote" : "plain");
    // Taken anew each round. The checks after the block make sure that the first adapter left
    // nothing behind that would shift the second round's numbers.
    unsigned const before = entity->references();
    {
      Ptr<Sa> sa = Sa::ZokNboAttrLogSaIs(weak ? BitSet::isMountRemote_() : BitSet(), entity, 1, out, nullptr);
      EXPECT_EQ(weak, sa->isWeakReference());
      EXPECT_EQ(before + (weak ? 0 : 1), entity->references());
      // Only the forwarding notifiee is listed, at the head; both are active.
      ASSERT_EQ(1u, entity->notifiees());
      EXPECT_EQ(sa.ptr(), entity->notifieeIterator()->zokRawReactor());
      EXPECT_EQ(sa.ptr(), sa->zokNotifieeForReactor()->zokReactorAdapter().ptr());
      // The adapter is not in the entity's list itself: the forwarding notifiee is listed and
      // names the adapter as its reactor.
      EXPECT_FALSE(sa->isRegisteredNotifiee());
      EXPECT_TRUE(sa->hasNotificationActive());
      EXPECT_TRUE(sa->zokNotifieeForReactor()->hasNotificationActive());
      EXPECT_EQ(sa, entity->zokNboAttrLogSa(Ptr<Out const>(out)));

      unsigned const otherBefore = other->references();
      // Moving the adapter has to move both things together: the count, if it holds one, and the
      // place in the notifiee list.
      sa->notifierIs(other);
      EXPECT_EQ(before, entity->references());
      EXPECT_EQ(otherBefore + (weak ? 0 : 1), other->references());
      EXPECT_EQ(0u, entity->notifiees());
      EXPECT_EQ(1u, other->notifiees());
      // Moved back so that destruction at the end of the block detaches it from the entity whose
      // counts are checked next.
      sa->notifierIs(entity);
      EXPECT_EQ(otherBefore, other->references());
    }
    EXPECT_EQ(before, entity->references());
    EXPECT_EQ(0u, entity->notifiees());
  }
}

TEST(PhyAttrLogSa, AMountRemoteAdapterHoldsNoCountOnItsEntity) {
  expectWeakAdapterHoldsNoCount(newConfig(), newConfig());
  expectWeakAdapterHoldsNoCount(newStatus(), newStatus());

  // A weak adapter may outlive its entity.
  Ptr<PhyConfig> config = newConfig();
  Ptr<PhyConfig::ZokNboAttrLogSa> sa =
      PhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaIs(BitSet::isMountRemote_(), config, 1, Out::OutIs(), nullptr);
  // The order matters: the weak adapter holds no count, so dropping this pointer destroys the
  // entity first, and the adapter's destructor must then manage without it.
  config = nullptr;
  sa = nullptr;
}

TEST(PhyAttrLogSa, DestructionCutsTheForwarding) {
  Ptr<PhyConfig> config = newConfig();
  Ptr<Out> out = Out::OutIs();
  Ptr<PhyConfig::ZokNboAttrLogSa> sa = PhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaIs(BitSet(), config, 1, out, nullptr);
  // A reference of its own keeps the forwarding notifiee alive after the adapter is gone, so that
  // its cut links can be inspected.
  Ptr<PhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> fwd(sa->zokNotifieeForReactor());
  config->hwRevIs("A");
  EXPECT_EQ(1u, out->pendingMessages().size());
  sa = nullptr;
  EXPECT_EQ(nullptr, fwd->zokRawReactor());
  EXPECT_EQ(nullptr, fwd->zokRawNotifier());
  EXPECT_FALSE(fwd->isRegisteredNotifiee());
  EXPECT_EQ(0u, config->notifiees());
  // Neither a change on the entity nor a direct call of the handler may reach the output any more.
  // The one message pending is still the "A" from before the destruction.
  config->hwRevIs("B");
  fwd->onHwRev();
  EXPECT_EQ(1u, out->pendingMessages().size());
}

// The coupling is not symmetric: marking switches both objects off, but unmarking switches only
// the forwarding notifiee back on.
TEST(PhyAttrLogSa, ZombieMarkingAndNotificationActiveAreCoupled) {
  Attached<PhyStatus> a(newStatus());
  PhyStatus::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_* fwd = a.sa->zokNotifieeForReactor();
  a.sa->zokDoZombieReactors(true);
  EXPECT_TRUE(a.sa->zokMarkedForDeletion());
  EXPECT_TRUE(fwd->zokMarkedForDeletion());
  EXPECT_FALSE(a.sa->hasNotificationActive());
  EXPECT_FALSE(fwd->hasNotificationActive());
  // A change made while the adapter is marked is dropped, not kept for later.
  a.entity->resetCountIs(1);
  EXPECT_TRUE(a.sent().empty());

  a.sa->zokDoZombieReactors(false);
  EXPECT_FALSE(a.sa->zokMarkedForDeletion());
  EXPECT_FALSE(fwd->zokMarkedForDeletion());
  EXPECT_TRUE(fwd->hasNotificationActive());
  // The adapter's own flag stays off after unmarking, yet the next change is sent: the forwarding
  // notifiee's flag is the one that lets it through.
  EXPECT_FALSE(a.sa->hasNotificationActive());
  a.entity->resetCountIs(2);
  EXPECT_EQ(1u, a.sent().size());

  // Switched on first so that the next line has something to undo: switching the forwarding
  // notifiee off takes the adapter's flag with it.
  a.sa->hasNotificationActiveIs(true);
  fwd->hasNotificationActiveIs(false);
  EXPECT_FALSE(a.sa->hasNotificationActive());
}

TEST(PhyAttrLogSa, EntityHooksFindCreateAndDeleteTheAdapter) {
  Attached<PhyConfig> a(newConfig());
  Ptr<Out const> out(a.out());
  EXPECT_TRUE(a.entity->zokHasAttrLogInterface());
  EXPECT_EQ(a.sa, a.entity->zokNboAttrLogSa(out));
  // The cast to const selects the const overload, which must find the same adapter.
  EXPECT_EQ(a.sa, static_cast<PhyConfig const&>(*a.entity).zokNboAttrLogSa(out));
  // An adapter belongs to one output, so asking with another finds none.
  EXPECT_FALSE(a.entity->zokNboAttrLogSa(Ptr<Out const>(Out::OutIs())));

  // Asked again, the entity keeps its adapter and takes the new flags.
  EXPECT_EQ(a.sa, a.entity->zokNboAttrLogSaIs(BitSet::isMountPoint_(), 1, a.out(), nullptr));
  EXPECT_EQ(BitSet::isMountPoint_(), a.sa->notificationFlags());
  EXPECT_EQ(1u, a.entity->notifiees());
  // Written out by hand rather than with a throw macro so that the message text can be checked
  // too.
  try {
    a.entity->zokNboAttrLogSaIs(BitSet(), 1, Ptr<Out>(), nullptr);
    ADD_FAILURE() << "no error for a null output";
  } catch (RangeException const& e) {
    EXPECT_STREQ("null ValidPtr", e.what());
  }

  // An output without a demultiplexer has nothing to delete from.
  EXPECT_FALSE(a.entity->zokNboAttrLogSaDel(Ptr<Out const>(Out::OutIs())));
  // Read before the deletion, which must remove exactly one reactor and leave the adapter's id
  // unknown to the demultiplexer.
  unsigned const reactors = a.demux->reactors();
  EXPECT_EQ(a.sa, a.entity->zokNboAttrLogSaDel(out));
  EXPECT_EQ(reactors - 1, a.demux->reactors());
  EXPECT_FALSE(a.demux->reactor(a.sa->entityId()));
}

// A string longer than the log carries is refused by its writer, with the
// range error, rather than sent to a peer that refuses it; a string of the
// bound goes out.
TEST(PhyAttrLogSa, AStringLongerThanTheLogCarriesIsRefusedByItsWriter) {
  unsigned const bound = 65536;
  Attached<PhyStatus> a(newStatus());
  // With pieces of 30000 bytes the longest string takes three messages; with the fixture's 16 it
  // would take 4096.
  a.out()->pieceBytesIs(30000);
  a.sent();
  // One character too many. The error does not reach the caller of the entity's writer: the
  // adapter records it under attribute 337, and no piece is sent.
  a.entity->nextPhyEntityFullNameIs(String8(std::string(bound + 1, 'x').c_str()));
  EXPECT_TRUE(a.sent().empty());
  ASSERT_FALSE(a.sa->notificationExceptions().empty());
  EXPECT_EQ(337, a.sa->notificationExceptions().back());
  EXPECT_NE(std::string::npos, a.sa->frameworkCalls().back().find("at most 65536 go out"));
  a.entity->nextPhyEntityFullNameIs(String8(std::string(bound, 'y').c_str()));
  EXPECT_EQ(bound, joinPieces(a.sent()).length());
  // A change waiting for the walk is refused as well, and nothing waits.
  a.sa->allowsImmediateTransmissionIs(false);
  // Starting at the largest int marks nothing, so a bit found later could only come from the
  // change below.
  a.demux->createFlowOut(Ptr<StreamAdapter>(a.sa), ConnectDesc(), false, 2147483647);
  a.entity->nextPhyEntityFullNameIs(String8(std::string(bound + 2, 'z').c_str()));
  EXPECT_EQ(337, a.sa->notificationExceptions().back());
  // The length is checked when the change is made, not when the walk arrives, so no bit is set
  // that a walk would fail on.
  EXPECT_FALSE(a.sa->flowOut()->hasDirtyAttributes());
  a.demux->runFlowOuts();
  EXPECT_TRUE(a.sent().empty());
  a.entity->isNondestructingIs(false);
}

// A change whose value names an entity that has no id on the output yet
// (a child, a reference) waits while the output has no entity id left, and
// goes out once it has one again.
TEST(PhyAttrLogSa, AChangeThatNeedsAnEntityIdWaitsWhileTheOutputHasNone) {
  struct Case {
    char const* name;
    AttributeId id;
    // Takes both entities so that all cases share one signature; onStatus tells which of the two
    // is changed and checked.
    std::function<void(PhyConfig&, PhyStatus&)> change;
    bool onStatus;
  };
  // Shared by the cases, but each case has new outputs, so the entity is without an id on them
  // when the change is made.
  Ptr<Fru::Gpo> const gpo = Siblings::created(new Fru::Gpo(Name("gpo")));
  std::vector<Case> const cases = {
      {"a config's interface override", 297,
       [](PhyConfig& c, PhyStatus&) { c.overrideEthIntfConfigIs(Dovex::IntfId(3)); }, false},
      {"a reference to an entity the output has not numbered", 264,
       [&gpo](PhyConfig& c, PhyStatus&) { c.resetIs(gpo); }, false},
      {"a status's debug state", 329, [](PhyConfig&, PhyStatus& s) { s.anegDebugStateIs(Name("dbg")); }, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Attached<PhyConfig> config(newConfig());
    Attached<PhyStatus> status(newStatus());
    // A generic lambda because the two fixtures differ in type. A failed ASSERT in it ends only
    // this case.
    auto run = [&](auto& a) {
      a.sent();
      a.out()->entityIdsLeftIs(0);
      c.change(*config.entity, *status.entity);
      EXPECT_TRUE(a.sent().empty());
      // Running out of ids is not an error: nothing is recorded, and the change is kept as a dirty
      // bit.
      EXPECT_TRUE(a.sa->notificationExceptions().empty());
      ASSERT_TRUE(a.sa->flowOut());
      EXPECT_TRUE(a.sa->flowOut()->dirty(c.id));
      // Still none on the walk: it waits on.
      a.demux->runFlowOuts();
      EXPECT_TRUE(a.sent().empty());
      // All bits set gives the output more ids than the test can use, so the next walk sends the
      // waiting change and finishes.
      a.out()->entityIdsLeftIs(~std::uint64_t(0));
      a.demux->runFlowOuts();
      std::vector<Message> const ms = a.sent();
      ASSERT_EQ(1u, ms.size());
      EXPECT_EQ(c.id, ms[0].attrId);
      EXPECT_FALSE(a.sa->flowOut());
    };
    if (c.onStatus) run(status);
    else run(config);
  }
}

}  // namespace
