// The state adapter base: the paths of the attribute writer, the anchors
// that restore the adapter's flags, registration under entity ids and the
// rule for sending a change at once during a flow-out.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "zok/AttrLog.h"
#include "zok/ZokType.h"

namespace {

using namespace Zok;
using NboAttrLog::Demuxer;
using NboAttrLog::Message;
typedef StreamAdapter::AttrWrite Write;

constexpr AttributeId valueAttr = 386;
constexpr AttributeId noStart = 2147483647;

template <class T, class... A>
Ptr<T> make(A&&... a) {
  Ptr<T> p(new T(std::forward<A>(a)...));
  p->referencesDec(1);
  return p;
}

class GaugeSa;

// An entity with one int attribute; its adapter is held by the
// demultiplexer, the entity only knows it.
class Gauge : public Entity {
 public:
  explicit Gauge(Name const& name) : Entity(name) {}

  Ptr<ZokNboAttrLogSa const> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const override;
  Ptr<ZokNboAttrLogSa> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) override;
  ValidPtr<ZokNboAttrLogSa> zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                              PtrInterface* context) override;

  int value = 4;
  GaugeSa* sa = nullptr;
};

class GaugeSa : public Entity::ZokNboAttrLogSa {
 public:
  class FlowOut : public NboAttrLog::FlowOut {
   public:
    using NboAttrLog::FlowOut::FlowOut;
    bool valueDirty = false;
  };

  GaugeSa(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context, Gauge* gauge)
      : ZokNboAttrLogSa(flags, n, out, context), gauge_(gauge) {
    notifierIs(Ptr<PtrInterface const>(gauge));
    if (!gauge->sa) gauge->sa = this;
    handle_ = make<ZokAttr>(Name("value"), nullptr, Ptr<ZokType>(), ZokAttr::AttrFlags(), valueAttr);
  }
  ~GaugeSa() override {
    if (gauge_->sa == this) gauge_->sa = nullptr;
  }

  Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc, bool flag,
                                     AttributeId start) override {
    if (factoryFails) {
      isActiveIs(true);  // so that the writer must clear it on its way out
      return Ptr<NboAttrLog::FlowOut>();
    }
    return make<FlowOut>(out, Ptr<StreamAdapter>(this), connectDesc, flag, start);
  }
  FlowOut* gaugeFlowOut() const { return static_cast<FlowOut*>(flowOut().ptr()); }

  // The writer of the gauge's value.
  Write onValue() {
    return write([this] {
      if (activateOnRead) isActiveIs(true);
      return gauge_->value;
    });
  }
  template <class Get>
  Write write(Get const& get) {
    return zokAttrWrite(valueAttr, handle_, get, [this](NboAttrLog::FlowOut& fo, bool on) {
      static_cast<FlowOut&>(fo).valueDirty = on;
      dirtyChanges += on ? "set " : "clear ";
    });
  }

  bool factoryFails = false;
  bool activateOnRead = false;
  std::string dirtyChanges;

 private:
  Gauge* gauge_;
  Ptr<ZokAttr const> handle_;
};

Ptr<Entity::ZokNboAttrLogSa const> Gauge::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa const>(sa) : Ptr<ZokNboAttrLogSa const>();
}

Ptr<Entity::ZokNboAttrLogSa> Gauge::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa>(sa) : Ptr<ZokNboAttrLogSa>();
}

ValidPtr<Entity::ZokNboAttrLogSa> Gauge::zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                                           PtrInterface* context) {
  if (Ptr<ZokNboAttrLogSa> held = zokNboAttrLogSa(out)) return held;
  return make<GaugeSa>(flags, n, out, context, this);
}

// A gauge attached to one end of a connection.
struct Scene {
  Scene() {
    sa = dynamicPtrCast<GaugeSa>(demux->stateAdapterIs(gauge, StreamAdapter::BitSet()));
  }
  Ptr<NboAttrLog::Out> out() const { return sa->nboAttrLogOut(); }
  void shortBuffer() { out()->capacityIs(100); }
  // A flow-out whose walk stands at `at`.
  void flowOutAt(AttributeId at) {
    demux->createFlowOut(sa, ConnectDesc(), false, noStart);
    sa->flowOut()->attrIdIs(at);
  }

  Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
  Ptr<Gauge> gauge = make<Gauge>(Name("g1"));
  Ptr<GaugeSa> sa;
};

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
  char const* dirtyChanges;
  bool activeAfter;
};

TEST(AttrWriter, EachPathSendsDefersOrDropsTheChangeAsItShould) {
  std::vector<WriterPath> const paths = {
      {"immediate, room, nothing forced", [](Scene&) {}, Outcome::written, "", false},
      {"the active flag set meanwhile is cleared", [](Scene& s) { s.sa->activateOnRead = true; },
       Outcome::written, "", false},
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
       [](Scene& s) { s.demux->flowInIs(EntityId(s.sa->entityId().value() + 1))->aidIs(valueAttr); },
       Outcome::written, "", false},
      {"a received value of another attribute", [](Scene& s) { s.sa->zokFlowInAttrIs(valueAttr + 1); },
       Outcome::written, "", false},
      {"active while its own received value is applied",
       [](Scene& s) {
         s.sa->isActiveIs(true);
         s.sa->zokFlowInAttrIs(valueAttr);
       },
       Outcome::noOutput, "", false},
      {"disabled",
       [](Scene& s) {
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
      {"scheduled log forced", [](Scene& s) { s.sa->forceScheduledAttrLogIs(true); }, Outcome::flowOutRequested,
       "set ", false},
      {"buffer short inside a scheduled flow-out",
       [](Scene& s) {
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
         s.flowOutAt(400);
         s.sa->allowsImmediateTransmissionIs(false);
       },
       Outcome::written, "clear ", false},
      {"not immediate, the walk has not reached the attribute",
       [](Scene& s) {
         s.flowOutAt(300);
         s.sa->allowsImmediateTransmissionIs(false);
       },
       Outcome::deferred, "set ", false},
      {"not immediate, the walk has passed it but the buffer is short",
       [](Scene& s) {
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
      got = outcomeOf(s.sa->onValue());
    } catch (ReadOnlyException const& e) {
      got = Outcome::readOnlyError;
      EXPECT_NE(std::string::npos, std::string(e.what()).find("value"));
    } catch (InternalException const&) {
      got = Outcome::internalError;
    }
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
      EXPECT_EQ(4, m.valueIn()->nextint());
    }
    if (p.outcome == Outcome::flowOutRequested) {
      EXPECT_EQ(before + 1, s.demux->flowOutRequests());
      EXPECT_EQ(noStart, s.demux->lastFlowOutStart());
      ASSERT_TRUE(s.sa->flowOut());
      EXPECT_EQ(valueAttr, s.sa->flowOut()->attrId());
      EXPECT_TRUE(s.sa->gaugeFlowOut()->valueDirty);
      EXPECT_FALSE(s.sa->flowOut()->hasDirtyAttributes());  // the start marks no framework attribute
    }
  }
}

TEST(AttrWriter, TheChangeGoesOutAsTheTypeOfItsValue) {
  enum class Kind { first, second };
  struct Case {
    char const* type;
    std::function<Write(GaugeSa&)> write;
    bool flag;
    unsigned width;
    std::vector<std::uint8_t> value;
  };
  std::vector<Case> const cases = {
      {"bool", [](GaugeSa& sa) { return sa.write([] { return true; }); }, false, 1, {1}},
      {"u8", [](GaugeSa& sa) { return sa.write([] { return static_cast<unsigned char>(255); }); }, false, 1, {0xff}},
      {"u16", [](GaugeSa& sa) { return sa.write([] { return static_cast<unsigned short>(65535); }); }, false, 2,
       {0xff, 0xff}},
      {"int", [](GaugeSa& sa) { return sa.write([] { return -2; }); }, true, 0, {0xff, 0xff, 0xff, 0xfe}},
      {"enum", [](GaugeSa& sa) { return sa.write([] { return Kind::second; }); }, true, 0, {0, 0, 0, 1}},
      {"seconds", [](GaugeSa& sa) { return sa.write([] { return 1.0; }); }, true, 0,
       {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
      {"no entity", [](GaugeSa& sa) { return sa.write([] { return Ptr<Gauge>(); }); }, true, 0,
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
  Ptr<Gauge> other = make<Gauge>(Name("g2"));
  s.sa->write([&other] { return other; });
  s.sa->write([&other] { return other; });
  std::vector<Message> sent = s.out()->pendingMessages();
  ASSERT_EQ(2u, sent.size());
  EntityId id = s.out()->entityIdFor(other.ptr(), false);
  EXPECT_FALSE(id.isNull());
  EXPECT_NE(s.sa->entityId(), id);
  EXPECT_EQ(id, sent[0].valueIn()->nextEntityId());
  EXPECT_EQ(sent[0].value, sent[1].value);
}

TEST(AdapterAnchors, RestoreTheFlagsHoweverTheScopeEnds) {
  Scene s;
  Ptr<GaugeSa> second = make<GaugeSa>(StreamAdapter::BitSet(), 1, s.out(), nullptr, s.gauge.ptr());

  try {
    Entity::ZokNboAttrLogSa::IsActiveAnchor anchor;
    EXPECT_EQ(nullptr, anchor.tel());
    EXPECT_FALSE(s.sa->isActive());
    anchor.telIs(s.sa);
    EXPECT_TRUE(s.sa->isActive());
    anchor.telIs(second);  // moving the anchor releases the first adapter
    EXPECT_FALSE(s.sa->isActive());
    EXPECT_TRUE(second->isActive());
    throw std::runtime_error("applying failed");
  } catch (std::runtime_error const&) {
  }
  EXPECT_FALSE(second->isActive());

  try {
    ClearIsActiveAnchor clear(s.sa);
    s.sa->isActiveIs(true);
    throw std::runtime_error("writer failed");
  } catch (std::runtime_error const&) {
  }
  EXPECT_FALSE(s.sa->isActive());

  s.sa->isHandlingScheduledFlowOutIs(true);
  try {
    HandlingScheduledFlowOutAnchor outer(s.sa, false);
    EXPECT_FALSE(s.sa->isHandlingScheduledFlowOut());
    {
      HandlingScheduledFlowOutAnchor inner(s.sa, true);
      EXPECT_TRUE(s.sa->isHandlingScheduledFlowOut());
    }
    EXPECT_FALSE(s.sa->isHandlingScheduledFlowOut());
    throw std::runtime_error("walk failed");
  } catch (std::runtime_error const&) {
  }
  EXPECT_TRUE(s.sa->isHandlingScheduledFlowOut());
}

TEST(AdapterEntityId, GivingAnIdMovesTheRegistration) {
  Scene s;
  Ptr<Demuxer> elsewhere = Demuxer::DemuxerIs("elsewhere");
  EntityId first = s.sa->entityId();
  ASSERT_EQ(s.sa.ptr(), s.demux->rawReactor(first));

  s.sa->doEntityIdIs(EntityId(50), s.demux.ptr(), true);
  EXPECT_EQ(EntityId(50), s.sa->entityId());
  EXPECT_TRUE(s.sa->hasUnifiedEntityId());
  EXPECT_EQ(nullptr, s.demux->rawReactor(first));
  EXPECT_EQ(s.sa.ptr(), s.demux->rawReactor(EntityId(50)));
  EXPECT_EQ(EntityId(50), s.out()->entityIdFor(s.gauge.ptr(), false));

  s.sa->doEntityIdIs(EntityId(51), elsewhere.ptr(), false);
  EXPECT_FALSE(s.sa->hasUnifiedEntityId());
  EXPECT_EQ(0u, s.demux->reactors());
  EXPECT_EQ(s.sa.ptr(), elsewhere->rawReactor(EntityId(51)));
  EXPECT_EQ(elsewhere.ptr(), s.sa->zokRegisteredDemuxer());

  // Registered under an id that is not its own, it still leaves that registration.
  elsewhere->reactorIs(EntityId(70), s.sa);
  s.sa->doEntityIdIs(EntityId(52), nullptr, false);
  EXPECT_EQ(0u, elsewhere->reactors());
  EXPECT_EQ(nullptr, s.sa->zokRegisteredDemuxer());
  EXPECT_EQ(EntityId(52), s.sa->entityId());

  // zokOnInit registers it with its own output's demultiplexer.
  s.sa->zokOnInit();
  EXPECT_EQ(s.sa.ptr(), s.demux->rawReactor(EntityId(52)));
}

TEST(AdapterImmediateTransmission, OnlyWhenTheWalkHasPassedTheAttributeAndThereIsRoom) {
  struct Case {
    char const* situation;
    bool isShort;
    AttributeId walkAt;  // -1: no flow-out
    bool now;
  };
  Case const cases[] = {
      {"no flow-out", false, -1, true},       {"no flow-out, short", true, -1, false},
      {"walk not started", false, 0, false},  {"walk before the attribute", false, 385, false},
      {"walk at the attribute", false, 386, false}, {"walk past the attribute", false, 387, true},
      {"walk past it, short", true, 387, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.situation);
    Scene s;
    if (c.walkAt >= 0) s.flowOutAt(c.walkAt);
    EXPECT_EQ(c.now, s.sa->prepareImmediateTransmission(valueAttr, c.isShort));
    EXPECT_TRUE(s.sa->dirtyChanges.empty());
  }
}

}  // namespace
