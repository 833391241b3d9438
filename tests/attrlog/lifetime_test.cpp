// Lifetimes across the attribute log: an output that numbers entities
// without holding them, state adapters that outlive their entity, and
// creation records asked of an adapter that has no output or no entity. Each
// case goes through the demultiplexer and the entity's own hooks, and ends
// with the entity's last pointer dropped while the adapter lives on; under
// AddressSanitizer a touch of the freed entity fails loudly.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"

namespace {

using namespace Corvane;
typedef Zok::Entity::BitSet BitSet;
typedef Zok::Entity::ZokNboAttrLogSa EntitySa;
typedef Zok::NboAttrLog::Demuxer Demuxer;
typedef Zok::NboAttrLog::Out Out;

Zok::Name name(char const* s) { return Zok::Name(s); }

// One entity type: how to make an entity, and an adapter of its class on an
// output of the caller's choice (possibly none), made without the hooks.
struct TypeCase {
  std::string type;
  std::function<Zok::Ptr<Zok::Entity>()> make;
  std::function<Zok::Ptr<EntitySa>(Zok::Ptr<Zok::Entity> const&, Zok::Ptr<Out> const&)> adapter;
};

template <class X>
Zok::Ptr<EntitySa> adapterOf(Zok::Ptr<Zok::Entity> const& e, Zok::Ptr<Out> const& out) {
  return Zok::Ptr<EntitySa>(
      X::ZokNboAttrLogSa::ZokNboAttrLogSaIs(BitSet(), Zok::Ptr<X>(dynamic_cast<X*>(e.ptr())), 0, out, nullptr));
}

std::vector<TypeCase> const& everyType() {
  static std::vector<TypeCase> const cases = {
      {"AradPhyConfig",
       [] {
         return Zok::Ptr<Zok::Entity>(
             AradPhyConfig::AradPhyConfigIs(name("c"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1"));
       },
       adapterOf<AradPhyConfig>},
      {"AradPhyLaneStatus", [] { return Zok::Ptr<Zok::Entity>(AradPhyLaneStatus::AradPhyLaneStatusIs(2)); },
       adapterOf<AradPhyLaneStatus>},
      {"AradPhyStatus",
       [] {
         return Zok::Ptr<Zok::Entity>(
             AradPhyStatus::AradPhyStatusIs(name("s"), Hardware::Phy::mdioClause45, nullptr, nullptr));
       },
       adapterOf<AradPhyStatus>},
      {"AradPhyConfigDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigDir::AradPhyConfigDirIs(name("d"))); },
       adapterOf<AradPhyConfigDir>},
      {"AradPhyConfigPtrDir",
       [] { return Zok::Ptr<Zok::Entity>(AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name("p"))); },
       adapterOf<AradPhyConfigPtrDir>},
      {"AradPhyStatusDir", [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusDir::AradPhyStatusDirIs(name("d"))); },
       adapterOf<AradPhyStatusDir>},
      {"AradPhyStatusPtrDir",
       [] { return Zok::Ptr<Zok::Entity>(AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name("p"))); },
       adapterOf<AradPhyStatusPtrDir>},
  };
  return cases;
}

class AttrLogLifetime : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(live_, Zok::VFPtrInterface::liveObjects()) << "leaked or freed twice"; }
  long const live_ = Zok::VFPtrInterface::liveObjects();
};

TEST_F(AttrLogLifetime, AnOutputNumbersEntitiesWithoutHoldingThem) {
  Zok::Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
  Zok::Ptr<Out const> out(demux->out());
  std::set<std::uint64_t> ids;
  for (TypeCase const& c : everyType()) {
    SCOPED_TRACE(c.type);
    long const before = Zok::VFPtrInterface::liveObjects();
    {
      Zok::Ptr<Zok::Entity> e = c.make();
      Zok::EntityId const id = e->entityId(out, true, true, true);
      EXPECT_EQ(id, e->entityId(out, false, true, true));
      EXPECT_EQ(1u, e->references());
      // Each entity gets an id of its own, also one made where a dead one lay.
      EXPECT_TRUE(ids.insert(id.value()).second);
    }
    EXPECT_EQ(before, Zok::VFPtrInterface::liveObjects());
  }
}

TEST_F(AttrLogLifetime, AMountRemoteAdapterOutlivesItsEntityWithoutTouchingIt) {
  for (TypeCase const& c : everyType()) {
    SCOPED_TRACE(c.type);
    Zok::Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
    Zok::Ptr<Zok::Entity> entity = c.make();
    Zok::Ptr<EntitySa> sa = demux->stateAdapterIs(entity, BitSet::isMountRemote_());
    EXPECT_TRUE(sa->isWeakReference());
    EXPECT_EQ(1u, entity->references());
    EXPECT_EQ(sa.ptr(), demux->rawReactor(sa->entityId()));
    demux->out()->committedDel();

    entity = nullptr;
    EXPECT_EQ(nullptr, sa->zokNotifierEntity());
    EXPECT_EQ(nullptr, sa->zokRawNotifier());
    // Writers and the creation record send nothing for an entity that is gone.
    sa->doNotification(6, nullptr);
    sa->doSerializeOrphan();
    EXPECT_TRUE(demux->out()->pendingMessages().empty());
    EXPECT_EQ(nullptr, demux->entity(sa->entityId()));

    // The adapter can take another entity, still without holding it.
    Zok::Ptr<Zok::Entity> next = c.make();
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>(next));
    EXPECT_EQ(next.ptr(), sa->zokNotifierEntity());
    EXPECT_EQ(1u, next->references());
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
    EXPECT_EQ(1u, next->references());

    // Its destruction, from the demultiplexer, is clean.
    demux->reactorDel(sa->entityId());
    sa = nullptr;
    EXPECT_EQ(1u, next->references());
  }
}

TEST_F(AttrLogLifetime, AnAdapterDestroyedWithTheDemultiplexerAfterItsEntity) {
  for (TypeCase const& c : everyType()) {
    SCOPED_TRACE(c.type);
    Zok::Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
    Zok::Ptr<Zok::Entity> entity = c.make();
    demux->stateAdapterIs(entity, BitSet::isMountRemote_());
    entity = nullptr;
    demux = nullptr;
  }
}

TEST_F(AttrLogLifetime, ACreationRecordWithoutAnOutputOrAnEntityWritesNothing) {
  for (TypeCase const& c : everyType()) {
    SCOPED_TRACE(c.type);
    Zok::Ptr<Zok::Entity> entity = c.make();
    {
      Zok::Ptr<EntitySa> lonely = c.adapter(entity, Zok::Ptr<Out>());
      lonely->frameworkCallsDel();
      lonely->doSerializeOrphan();
      EXPECT_TRUE(lonely->frameworkCalls().empty());
    }
    Zok::Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
    Zok::Ptr<EntitySa> sa = demux->stateAdapterIs(entity, BitSet());
    demux->out()->committedDel();
    sa->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
    sa->frameworkCallsDel();
    sa->doSerializeOrphan();
    EXPECT_TRUE(demux->out()->pendingMessages().empty());
    EXPECT_TRUE(sa->frameworkCalls().empty());
    demux->reactorDel(sa->entityId());
  }
}

}  // namespace
