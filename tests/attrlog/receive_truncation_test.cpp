// The truncation matrix: every kind of message this side reads, its value
// cut at every byte with the header saying so, is refused whole and the
// message behind it is applied; and every message cut at every byte at the
// end of the input is applied only once the rest has arrived.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogLink;
using testing_support::Bytes;
using testing_support::make;
using testing_support::operator+;
using testing_support::Wire;
// The tests take two messages of each kind, note as text the state each leaves at the peer, and
// then replay them cut short or split in two. kinds() captures messages from the source side or
// builds them by hand, encode() turns a message into bytes, and dispatch() lets the peer handle
// one and reports the outcome. Comparing peerState() before and after reveals a message that was
// applied in part. The two variants must leave different states, or an ignored message could pass
// for an applied one.
typedef Zok::NboAttrLog::Message Message;
typedef Zok::Connection::Out::TransactToken Token;

// The message again, its value cut to its first `keep` bytes and its header
// saying so.
Bytes encode(Message const& m, std::size_t keep) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(m.entityId, m.attrId, m.flag, m.width, m.record, m.final));
  out << Token(1);
  // keep may be at most the size of the value. At 0 no value bytes are written, which gives a
  // message with an empty value.
  if (keep) out->valueBytes(reinterpret_cast<char const*>(m.value.data()), static_cast<unsigned>(keep));
  out << Token(3);
  return out->committed();
}

// For messages built by hand: valueSize is set from the bytes so that the two agree, and the
// width, record and final fields keep their defaults.
Message crafted(Zok::EntityId eid, Zok::AttributeId id, Bytes const& value) {
  Message m;
  m.kind = Zok::NboAttrLog::attrMessageKind;
  m.entityId = eid;
  m.attrId = id;
  m.flag = true;
  m.valueSize = static_cast<unsigned>(value.size());
  m.value = value;
  return m;
}

template <class T>
std::string show(T const& v) {
  std::ostringstream s;
  // Enums go through int because a scoped enum has no stream operator. The unary plus turns an
  // unsigned char into an int, so that 7 prints as a digit and not as a control character.
  if constexpr (std::is_enum<T>::value) s << static_cast<int>(v);
  else s << +v;
  return s.str();
}
std::string show(Zok::String8 const& v) { return v.str(); }
template <unsigned Bits>
std::string show(Bounded<Bits> const& v) {
  return show(v.value());
}
// By name and not by address, so that the text is comparable and the two reference variants, g0
// and g1, differ in it.
template <class T>
std::string show(Zok::Ptr<T> const& v) {
  return v ? v->name().string().str() : "null";
}

// The whole entity is put into the text, not just the attribute under test, so that a bad message
// which touched a different attribute shows too.
std::string state(AradPhyConfig const& e) {
  std::string s;
#define SHOW(id, name, Cap, kind, Type) s += show(e.name()) + ",";
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SHOW)
#undef SHOW
  s += show(e.isNondestructing()) + show(e.managedPhy()) + show(e.txAlwaysEnabledAt10g());
  s += e.overrideEthIntfConfig() ? show(e.overrideEthIntfConfig()->intfId().value()) : "none";
  return s;
}

std::string state(AradPhyStatus const& e) {
  std::string s;
#define SHOW(id, name, Cap, kind, Type) s += show(e.name()) + ",";
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SHOW)
#undef SHOW
#define SHOW(id, name, Cap, Type) s += show(e.name()) + ",";
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SHOW)
#undef SHOW
  s += show(e.pllRange()) + show(e.lane()) + show(e.aradPhyDetailsValid()) + show(e.debugStateSnapshotTimestamp()) +
       show(e.autonegEnabled()) + "lanes";
  // The lanes come last, so inserting lane 2 and deleting it again changes the end of the text
  // from "lanes" to "lanes2" and back.
  for (auto it = e.laneStatusIteratorConst(); it; ++it) s += show(it->lane());
  return s;
}

// One kind of message: two messages of it (variants 0 and 1) that leave the
// replica in two different states.
struct Kind {
  std::string what;
  // Call it with 0 first and then 1: for several kinds variant 1 deletes what variant 0 created,
  // and both act on the same source entity.
  std::function<Message(int)> make;
  // A string message of no value bytes is the empty string.
  bool emptyIsValue = false;
};

class Truncation : public ::testing::Test {
 protected:
  Truncation() {
    config = link.publish<AradPhyConfig::ZokNboAttrLogSa>(configSource, &configSa);
    status = link.publish<AradPhyStatus::ZokNboAttrLogSa>(statusSource, &statusSa);
  }

  // What the peer holds, in text.
  std::string peerState() const {
    std::string s = state(*config) + "|" + state(*status) + "|";
    // Adapters and flow-in records are counted as well, so a refused message that left one behind
    // is noticed even if no attribute changed.
    s += show(link.peer()->reactors()) + "|" + show(link.peer()->flowIns()) + "|";
    s += show(static_cast<int>(configReplicaSa()->syncMode()));
    // There is no such replica until the creation record kind has run; from then on its name tells
    // rec0 from rec1.
    if (Zok::Ptr<Zok::Entity> r = link.peer()->replica(recordId)) s += "|" + r->name().string().str();
    return s;
  }
  AradPhyConfig::ZokNboAttrLogSa* configReplicaSa() const {
    // Both ends address an entity by the same id, so the source adapter's id finds the replica's
    // adapter.
    return dynamic_cast<AradPhyConfig::ZokNboAttrLogSa*>(link.peer()->rawReactor(configSa->entityId()));
  }

  // A message the source sends for a change.
  std::function<Message(int)> sent(std::function<void(int)> change) {
    return [this, change](int v) {
      // The output is emptied first, so that only this change's message is pending, and again
      // afterwards, so that the message reaches the peer only when a test feeds it. The returned
      // function uses the fixture and must not outlive it.
      link.local()->out()->committedDel();
      change(v);
      std::vector<Message> ms = link.local()->out()->pendingMessages();
      EXPECT_EQ(1u, ms.size());
      link.local()->out()->committedDel();
      return ms.empty() ? Message() : ms.front();
    };
  }

  std::vector<Kind> kinds() {
    // Copied into the lambdas by value, since these run after kinds() has returned.
    Zok::EntityId const c = configSa->entityId();
    Zok::EntityId const st = statusSa->entityId();
    // Kept in the fixture because the lambdas read refs[v] later. Each pair is made known as twins
    // up front, so that the peer can resolve the reference.
    refs[0] = link.twin(make<Fru::Gpo>(Zok::Name("g0")), make<Fru::Gpo>(Zok::Name("g0")));
    refs[1] = link.twin(make<Fru::Gpo>(Zok::Name("g1")), make<Fru::Gpo>(Zok::Name("g1")));
    return {
        {"bool", sent([this](int v) { configSource->managingMediaIs(v == 0); })},
        {"u8", sent([this](int v) { configSource->datasheetRegisterBaseIs(static_cast<unsigned char>(7 + v)); })},
        {"u32", sent([this](int v) { configSource->diagsModeEpochIs(70000u + v); })},
        {"seconds", sent([this](int v) { configSource->wakeupTimeIs(0.5 + v); })},
        {"reference", sent([this](int v) { configSource->resetIs(refs[v]); })},
        {"string", sent([this](int v) { configSource->modelIs(v ? "cd" : "ab"); }), true},
        {"sibling enum", sent([this](int v) {
           configSource->driverRunModeIs(v ? Hardware::Phy::driverRunModeDisabled
                                           : Hardware::Phy::driverRunModeStandby);
         })},
        {"own enum",
         sent([this](int v) { configSource->managedPhyIs(v ? AradManagedPhy::bcm84848 : AradManagedPhy::noPhy); })},
        {"own bool", sent([this](int v) { configSource->txAlwaysEnabledAt10gIs(v == 0); })},
        {"child by interface id", sent([this](int v) {
           // Variant 1 removes the child that variant 0 made, so the change sends a message only
           // in that order.
           if (v) configSource->overrideEthIntfConfigDel();
           else configSource->overrideEthIntfConfigIs(Dovex::IntfId(5));
         })},
        {"envelope",
         [c](int v) {
           // The id inside has the same sign as the id outside: 297 under 144, and -297 under
           // -144. The values are 28 and 8 bytes long, so the first test cuts them at 28 and 8
           // places.
           Wire w;
           if (v) w.u16(8).u16(0).i32(-297);
           else w.u16(12).u16(0).i32(1).i32(297).u32(0).u32(6).u64(4000);
           return crafted(c, v ? -144 : 144, w.bytes);
         }},
        {"sync mode", [c](int v) { return crafted(c, 135, Wire().u32(v ? 1 : 2).bytes); }},
        {"int", sent([this](int v) { statusSource->pllRangeIs(-3 - v); })},
        {"u16", sent([this](int v) { statusSource->phyRevIs(static_cast<unsigned short>(500 + v)); })},
        {"U1", sent([this](int v) { statusSource->pcsHighBerIs(U1(v ? 0 : 1)); })},
        {"U22", sent([this](int v) { statusSource->pcsErrBlocksIs(U22(4000000 + v)); })},
        {"own u8", sent([this](int v) { statusSource->laneIs(static_cast<unsigned char>(9 + v)); })},
        {"own seconds", sent([this](int v) { statusSource->debugStateSnapshotTimestampIs(1.0 + v); })},
        {"child by name", sent([this](int v) {
           if (v) statusSource->anegDebugStateDel();
           else statusSource->anegDebugStateIs(Zok::Name("aneg"));
         })},
        {"lane",
         [st](int v) {
           // The insert has nine bytes, one for the lane and eight for the id of its status; the
           // delete needs only the lane byte.
           return v ? crafted(st, -387, Wire().u8(2).bytes) : crafted(st, 387, Wire().u8(2).u64(4100).bytes);
         }},
        {"creation record",
         [this](int v) {
           auto e = AradPhyConfig::AradPhyConfigIs(v ? "rec1" : "rec0", nullptr, "a", "b");
           Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = link.local()->stateAdapterIs(e, Zok::Entity::BitSet());
           // Both variants use the same fixed id, so the second record replaces the replica made
           // by the first.
           sa->doEntityIdIs(recordId, nullptr, false);
           // Drops whatever setting up the adapter has queued, so that the creation record is the
           // only message pending.
           link.local()->out()->committedDel();
           sa->doSerializeOrphan();
           std::vector<Message> ms = link.local()->out()->pendingMessages();
           link.local()->out()->committedDel();
           // The entity was needed for this one message only, so its adapter is taken off again
           // before it goes out of scope.
           e->zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const>(link.local()->out()));
           EXPECT_EQ(1u, ms.size());
           return ms.empty() ? Message() : ms.front();
         }},
    };
  }

  // Turns the three outcomes into text: true is applied, false is waiting for more input, and an
  // exception is a refusal with its reason attached.
  std::string dispatch() {
    try {
      return link.peer()->dispatchOne() ? "applied" : "waiting";
    } catch (std::exception const& e) {
      return std::string("refused: ") + e.what();
    }
  }

  // Declared first, so it is built before the entities and adapters below and destroyed after
  // them.
  AttrLogLink link;
  Zok::Ptr<AradPhyConfig> configSource = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api", "v1");
  Zok::Ptr<AradPhyStatus> statusSource =
      AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, nullptr, nullptr);
  Zok::Ptr<AradPhyConfig::ZokNboAttrLogSa> configSa;
  Zok::Ptr<AradPhyStatus::ZokNboAttrLogSa> statusSa;
  Zok::Ptr<AradPhyConfig> config;
  Zok::Ptr<AradPhyStatus> status;
  Zok::Ptr<Fru::Gpo> refs[2];
  Zok::EntityId const recordId = Zok::EntityId(0x7000);
};

TEST_F(Truncation, AValueCutAtAnyByteIsRefusedWholeAndTheMessageBehindItIsApplied) {
  for (Kind const& k : kinds()) {
    SCOPED_TRACE(k.what);
    // A braced list is evaluated from left to right, so variant 0 is made before variant 1, as the
    // deleting variants need.
    Message const whole[2] = {k.make(0), k.make(1)};
    // The state each variant leaves.
    std::string after[2];
    for (int v = 0; v < 2; ++v) {
      testing_support::feed(link.peer(), encode(whole[v], whole[v].value.size()));
      ASSERT_EQ("applied", dispatch());
      after[v] = peerState();
    }
    // Were the two states equal, the comparisons below would prove nothing.
    ASSERT_NE(after[0], after[1]);
    for (int v = 0; v < 2; ++v) {
      Message const& m = whole[v];
      // For a string, zero bytes are a valid empty value and not a cut, so the cuts start at 1. A
      // value of four bytes is otherwise tried with 0, 1, 2 and 3.
      for (std::size_t keep = k.emptyIsValue ? 1 : 0; keep < m.value.size(); ++keep) {
        SCOPED_TRACE(keep);
        std::string const before = peerState();
        // The whole message goes in right behind the cut one, so a refusal that consumed too few
        // or too many bytes would spoil the reading of it.
        testing_support::feed(link.peer(), encode(m, keep) + encode(m, m.value.size()));
        EXPECT_EQ("refused", dispatch().substr(0, 7));
        EXPECT_EQ(before, peerState());
        EXPECT_EQ("applied", dispatch());
        EXPECT_EQ(after[v], peerState());
        // Both messages must be used up to the last byte, or the next round would start in the
        // middle of one.
        EXPECT_EQ(0u, link.peer()->in()->bufferedBytes());
      }
    }
  }
}

TEST_F(Truncation, AMessageCutAtAnyByteAtTheEndOfTheInputWaitsAndIsThenAppliedWhole) {
  for (Kind const& k : kinds()) {
    SCOPED_TRACE(k.what);
    Message const m0 = k.make(0);
    Message const m1 = k.make(1);
    Bytes const whole[2] = {encode(m0, m0.value.size()), encode(m1, m1.value.size())};
    std::string after[2];
    for (int v = 0; v < 2; ++v) {
      testing_support::feed(link.peer(), whole[v]);
      ASSERT_EQ("applied", dispatch());
      after[v] = peerState();
    }
    for (std::size_t cut = 1; cut < whole[0].size() + whole[1].size(); ++cut) {
      // Odd cuts take variant 1 and even cuts variant 0, so that successive rounds move the peer
      // between the two states while both are long enough.
      int const v = static_cast<int>(cut % 2);
      Bytes const& m = whole[v];
      // The bound of the loop covers both messages together; with sizes 20 and 12, cut 13 is
      // skipped for variant 1 while cut 14 still runs for variant 0.
      if (cut >= m.size()) continue;
      SCOPED_TRACE(cut);
      std::string const before = peerState();
      testing_support::feed(link.peer(), Bytes(m.begin(), m.begin() + cut));
      // An incomplete message is no error: it must neither throw nor change anything.
      EXPECT_EQ("waiting", dispatch());
      EXPECT_EQ(before, peerState());
      // Only the remaining bytes are fed, so the peer must have kept the first part.
      testing_support::feed(link.peer(), Bytes(m.begin() + cut, m.end()));
      EXPECT_EQ("applied", dispatch());
      EXPECT_EQ(after[v], peerState());
    }
  }
}

}  // namespace
