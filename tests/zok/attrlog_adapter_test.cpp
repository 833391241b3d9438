// The state adapter base: the anchors that restore the adapter's flags,
// registration under entity ids and the rule for sending a change at once
// during a flow-out.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "support/AttrLogGauge.h"
#include "zok/AttrLog.h"

namespace {

using namespace Zok;
using NboAttrLog::Demuxer;
using NboAttrLog::Message;
using namespace testing_support::gauge;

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
      {"no flow-out", false, -1, true},
      {"no flow-out, short", true, -1, false},
      {"walk not started", false, 0, false},
      {"walk before the attribute", false, 385, false},
      {"walk at the attribute", false, 386, false},
      {"walk past the attribute", false, 387, true},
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
