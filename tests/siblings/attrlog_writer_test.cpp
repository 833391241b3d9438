// The writer steps of the sibling libraries' adapters: every path of one
// writer, and the wire form of each type of value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "siblings/AttrWriter.h"
#include "support/AttrLogGauge.h"

namespace {

using namespace testing_support::gauge;
using NboAttrLog::Message;
typedef Siblings::AttrWrite Write;

// Runs the shared writer on the gauge's value attribute with a getter of the caller's choice. The
// callback stores the dirty bit and logs each change as "set " or "clear ", so a test sees how
// often and in what order the writer touched it.
template <class Get>
Write write(GaugeSa& sa, Get const& get) {
  return Siblings::writeAttribute(sa, valueAttr, sa.handle(), get, [&sa](NboAttrLog::FlowOut& fo, bool on) {
    static_cast<GaugeSa::FlowOut&>(fo).valueDirty = on;
    sa.dirtyChanges += on ? "set " : "clear ";
  });
}

// The writer of the gauge's value.
Write onValue(GaugeSa& sa) {
  return write(sa, [&sa] {
    // The getter runs inside the writer, so this raises the active flag after the writer has
    // started. The test can then see that the flag is cleared again.
    if (sa.activateOnRead) sa.isActiveIs(true);
    return sa.gauge()->value;
  });
}

// The writer's results plus the two errors it can raise, so that one table column covers both.
enum class Outcome { skipped, noOutput, deferred, flowOutRequested, written, readOnlyError, internalError };

Outcome outcomeOf(Write w) {
  switch (w) {
    case Write::skipped: return Outcome::skipped;
    case Write::noOutput: return Outcome::noOutput;
    case Write::deferred: return Outcome::deferred;
    case Write::flowOutRequested: return Outcome::flowOutRequested;
    case Write::written: break;
  }
  return Outcome::written;
}

struct WriterPath {
  char const* path;
  std::function<void(Scene&)> setup;
  Outcome outcome;
  // The expected log of the callback; empty means that the writer did not touch the dirty bit.
  char const* dirtyChanges;
  bool activeAfter;
};

// Each row prepares a new scene, runs the writer once and compares its result, the dirty-bit log,
// the active flag and the messages sent.
TEST(SiblingsAttrWriter, EachPathSendsDefersOrDropsTheChangeAsItShould) {
  std::vector<WriterPath> const paths = {
      {"immediate, room, nothing forced", [](Scene&) {}, Outcome::written, "", false},
      {"the active flag set meanwhile is cleared", [](Scene& s) { s.sa->activateOnRead = true; }, Outcome::written, "",
       false},
      {"resynchronising: even the active flag stays",
       [](Scene& s) {
         s.sa->isResynchronizingIs(true);
         s.sa->isActiveIs(true);
       },
       Outcome::skipped, "", true},
      {"inactive while its own received value is applied", [](Scene& s) { s.sa->zokFlowInAttrIs(valueAttr); },
       Outcome::skipped, "", false},
      {"inactive while the flow-in record is of this attribute",
       [](Scene& s) { s.demux->flowInIs(s.sa->entityId())->aidIs(valueAttr); }, Outcome::skipped, "", false},
      {"a flow-in record of another entity",
       [](Scene& s) { s.demux->flowInIs(EntityId(s.sa->entityId().value() + 1))->aidIs(valueAttr); }, Outcome::written,
       "", false},
      {"a received value of another attribute", [](Scene& s) { s.sa->zokFlowInAttrIs(valueAttr + 1); },
       Outcome::written, "", false},
      {"active while its own received value is applied",
       [](Scene& s) {
         // Being active lifts the skip for a value just received. The writer goes on, ends without
         // output and still clears the flag.
         s.sa->isActiveIs(true);
         s.sa->zokFlowInAttrIs(valueAttr);
       },
       Outcome::noOutput, "", false},
      {"disabled",
       [](Scene& s) {
         // A flow-out that has yet to reach the attribute is in place, so the empty log shows that
         // a disabled adapter does not even mark the change for later.
         s.flowOutAt(300);
         s.sa->isDisabledIs(true);
       },
       Outcome::noOutput, "", false},
      {"non-serializing",
       [](Scene& s) {
         s.flowOutAt(300);
         s.sa->isNonSerializingIs(true);
       },
       Outcome::noOutput, "", false},
      {"marked for deletion",
       [](Scene& s) {
         s.flowOutAt(300);
         s.sa->zokDoZombieReactors(true);
       },
       Outcome::noOutput, "", false},
      {"read-only", [](Scene& s) { s.sa->isReadOnlyIs(true); }, Outcome::readOnlyError, "", false},
      {"read-only but convertible",
       [](Scene& s) {
         s.sa->isReadOnlyIs(true);
         s.sa->convertibleToWritableIs(true);
       },
       Outcome::written, "", false},
      {"read-only, the report does not raise",
       [](Scene& s) {
         s.sa->isReadOnlyIs(true);
         s.sa->readOnlyRaisesIs(false);
       },
       Outcome::written, "", false},
      {"buffer short", [](Scene& s) { s.shortBuffer(); }, Outcome::flowOutRequested, "set ", false},
      {"scheduled log forced", [](Scene& s) { s.sa->forceScheduledAttrLogIs(true); }, Outcome::flowOutRequested, "set ",
       false},
      {"buffer short inside a scheduled flow-out",
       [](Scene& s) {
         // Inside the walk itself the change is sent despite the short buffer, where the same
         // change outside it would request a flow-out.
         s.shortBuffer();
         s.sa->isHandlingScheduledFlowOutIs(true);
       },
       Outcome::written, "", false},
      {"forced inside a scheduled flow-out",
       [](Scene& s) {
         s.sa->forceScheduledAttrLogIs(true);
         s.sa->isHandlingScheduledFlowOutIs(true);
       },
       Outcome::written, "", false},
      {"not immediate, the walk has passed the attribute",
       [](Scene& s) {
         // The walk stands at 400, beyond the attribute, and would not send it any more, so the
         // change goes out at once and its bit is cleared.
         s.flowOutAt(400);
         s.sa->allowsImmediateTransmissionIs(false);
       },
       Outcome::written, "clear ", false},
      {"not immediate, the walk has not reached the attribute",
       [](Scene& s) {
         // The walk stands at 300, before the attribute, so setting the bit is enough and no
         // second flow-out is requested.
         s.flowOutAt(300);
         s.sa->allowsImmediateTransmissionIs(false);
       },
       Outcome::deferred, "set ", false},
      {"not immediate, the walk has passed it but the buffer is short",
       [](Scene& s) {
         // A change the walk has passed needs room to go out at once; without it the bit is set
         // and the change waits.
         s.flowOutAt(400);
         s.shortBuffer();
         s.sa->allowsImmediateTransmissionIs(false);
       },
       Outcome::deferred, "set ", false},
      {"not immediate, no flow-out yet", [](Scene& s) { s.sa->allowsImmediateTransmissionIs(false); },
       Outcome::flowOutRequested, "set ", false},
      {"no flow-out: the demultiplexer takes none",
       [](Scene& s) {
         s.demux->acceptsFlowOutsIs(false);
         s.sa->forceScheduledAttrLogIs(true);
       },
       Outcome::internalError, "", false},
      {"no flow-out: the factory makes none",
       [](Scene& s) {
         s.sa->factoryFails = true;
         s.sa->forceScheduledAttrLogIs(true);
       },
       Outcome::internalError, "", false},
      {"no flow-out: no demultiplexer",
       [](Scene& s) {
         // Replaces the scene's adapter with one that has a null demultiplexer, so there is nobody
         // to ask for the flow-out.
         s.sa = make<GaugeSa>(StreamAdapter::BitSet(), 1, NboAttrLog::Out::OutIs(), nullptr, s.gauge.ptr());
         s.sa->forceScheduledAttrLogIs(true);
       },
       Outcome::internalError, "", false},
  };
  for (WriterPath const& p : paths) {
    SCOPED_TRACE(p.path);
    Scene s;
    p.setup(s);
    unsigned before = s.demux->flowOutRequests();
    Outcome got = Outcome::internalError;
    try {
      got = outcomeOf(onValue(*s.sa));
    } catch (ReadOnlyException const& e) {
      // The error has to name the attribute, not just report that the adapter is read-only.
      got = Outcome::readOnlyError;
      EXPECT_NE(std::string::npos, std::string(e.what()).find("value"));
    } catch (InternalException const&) {
      got = Outcome::internalError;
    }
    // Compared as ints so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(p.outcome), static_cast<int>(got));
    EXPECT_EQ(p.dirtyChanges, s.sa->dirtyChanges);
    EXPECT_EQ(p.activeAfter, s.sa->isActive());

    std::vector<Message> sent = s.out()->pendingMessages();
    EXPECT_EQ(p.outcome == Outcome::written ? 1u : 0u, sent.size());
    if (p.outcome == Outcome::written && sent.size() == 1) {
      Message const& m = sent[0];
      EXPECT_EQ(s.sa->entityId(), m.entityId);
      EXPECT_EQ(valueAttr, m.attrId);
      EXPECT_TRUE(m.flag);
      EXPECT_EQ(0u, m.width);
      EXPECT_EQ(0, m.record);
      EXPECT_FALSE(m.final);
      // The gauge's value in a new scene is 4, sent as a 32-bit int.
      EXPECT_EQ(4, m.valueIn()->nextint());
    }
    if (p.outcome == Outcome::flowOutRequested) {
      // Exactly one flow-out is requested, with a start that marks nothing. The attribute's own
      // bit is the only thing it has to send.
      EXPECT_EQ(before + 1, s.demux->flowOutRequests());
      EXPECT_EQ(noStart, s.demux->lastFlowOutStart());
      ASSERT_TRUE(s.sa->flowOut());
      EXPECT_EQ(valueAttr, s.sa->flowOut()->attrId());
      EXPECT_TRUE(s.sa->gaugeFlowOut()->valueDirty);
      EXPECT_FALSE(s.sa->flowOut()->hasDirtyAttributes());  // the start marks no framework attribute
    }
  }
}

// The getter's return type alone decides the wire form. Values are compared byte by byte, most
// significant first: -2 gives ff ff ff fe, and 1.0 gives 3f f0 and six zero bytes.
TEST(SiblingsAttrWriter, TheChangeGoesOutAsTheTypeOfItsValue) {
  enum class Kind { first, second };
  struct Case {
    char const* type;
    std::function<Write(GaugeSa&)> write;
    bool flag;
    unsigned width;
    std::vector<std::uint8_t> value;
  };
  std::vector<Case> const cases = {
      {"bool", [](GaugeSa& sa) { return write(sa, [] { return true; }); }, false, 1, {1}},
      {"u8", [](GaugeSa& sa) { return write(sa, [] { return static_cast<unsigned char>(255); }); }, false, 1, {0xff}},
      {"u16",
       [](GaugeSa& sa) { return write(sa, [] { return static_cast<unsigned short>(65535); }); },
       false,
       2,
       {0xff, 0xff}},
      {"int", [](GaugeSa& sa) { return write(sa, [] { return -2; }); }, true, 0, {0xff, 0xff, 0xff, 0xfe}},
      {"enum", [](GaugeSa& sa) { return write(sa, [] { return Kind::second; }); }, true, 0, {0, 0, 0, 1}},
      {"seconds", [](GaugeSa& sa) { return write(sa, [] { return 1.0; }); }, true, 0, {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
      {"no entity",
       [](GaugeSa& sa) { return write(sa, [] { return Ptr<Gauge>(); }); },
       true,
       0,
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    Scene s;
    EXPECT_EQ(Write::written, c.write(*s.sa));
    std::vector<Message> sent = s.out()->pendingMessages();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(c.flag, sent[0].flag);
    EXPECT_EQ(c.width, sent[0].width);
    EXPECT_EQ(c.value, sent[0].value);
  }

  // An entity goes out as its id on this output, which it keeps.
  Scene s;
  // Sent twice to show that the first write numbers the entity and the second uses the same id
  // again.
  Ptr<Gauge> other = make<Gauge>(Name("g2"));
  write(*s.sa, [&other] { return other; });
  write(*s.sa, [&other] { return other; });
  std::vector<Message> sent = s.out()->pendingMessages();
  ASSERT_EQ(2u, sent.size());
  EntityId id = s.out()->entityIdFor(other.ptr(), false);
  EXPECT_FALSE(id.isNull());
  // The id must be that of the entity referred to, not of the adapter that sends the message.
  EXPECT_NE(s.sa->entityId(), id);
  EXPECT_EQ(id, sent[0].valueIn()->nextEntityId());
  EXPECT_EQ(sent[0].value, sent[1].value);
}

}  // namespace
