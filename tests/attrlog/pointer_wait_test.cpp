// A pointer directory's reference waits for its target's insert to go out
// first, so that the peer can resolve it; the waiting is quiet (no message
// while nothing changes) and bounded: once the target's owner can no longer
// announce it, the reference goes out. Driven through two connected ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::of;
using testing_support::SendingEnds;
using testing_support::Trail;
typedef Zok::Entity::ZokNboAttrLogSa EntitySa;
typedef AradPhyConfigDir::ZokNboAttrLogSa OwnerSa;
typedef AradPhyConfigPtrDir::ZokNboAttrLogSa RefsSa;

// An owning directory and a pointer directory mirrored at the peer.
struct Scene {
  Scene()
      : owner(AradPhyConfigDir::AradPhyConfigDirIs("cfg")), refs(AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("refs")) {
    ownerReplica = ends.mirror<OwnerSa>(owner, &ownerSa);
    refsReplica = ends.mirror<RefsSa>(refs, &refsSa);
  }
  ~Scene() {
    refs->phyConfigDelAll();
    owner->phyConfigDelAll();
    if (refsReplica) refsReplica->phyConfigDelAll();
    if (ownerReplica) ownerReplica->phyConfigDelAll();
  }
  Zok::Ptr<AradPhyConfig> insert(char const* name) {
    return owner->phyConfigIs(name, Zok::Ptr<MdioUbex::UbexDesc>(), "x", "1");
  }
  // One round; what the pointer directory sent is gathered. The peer
  // refuses a reference it cannot resolve with the range error.
  void round() {
    ends.local()->runFlowOuts();
    Trail const t = testing_support::trail(of(refsSa->entityId(), ends.sent()));
    refsSent.insert(refsSent.end(), t.begin(), t.end());
    try {
      ends.deliver();
    } catch (Zok::RangeException const&) {
      ++refused;
    }
  }
  bool refsScheduled() const { return static_cast<bool>(refsSa->flowOut()); }

  SendingEnds ends;
  Zok::Ptr<AradPhyConfigDir> owner;
  Zok::Ptr<AradPhyConfigPtrDir> refs;
  Zok::Ptr<OwnerSa> ownerSa;
  Zok::Ptr<RefsSa> refsSa;
  Zok::Ptr<AradPhyConfigDir> ownerReplica;
  Zok::Ptr<AradPhyConfigPtrDir> refsReplica;
  Trail refsSent;
  unsigned refused = 0;
};

// The ways the target's owner never announces it.
struct Unannounced {
  std::string how;
  std::function<void(EntitySa&)> set;
};
std::vector<Unannounced> const& unannounced() {
  static std::vector<Unannounced> const cases = {
      {"read-only", [](EntitySa& sa) { sa.isReadOnlyIs(true); }},
      {"disabled", [](EntitySa& sa) { sa.isDisabledIs(true); }},
      {"not serializing", [](EntitySa& sa) { sa.isNonSerializingIs(true); }},
      {"zombie", [](EntitySa& sa) { sa.zokDoZombieReactors(true); }},
  };
  return cases;
}

TEST(AttrLogPointerWait, AReferenceWhoseTargetIsNeverAnnouncedGoesOutOnce) {
  for (Unannounced const& u : unannounced()) {
    SCOPED_TRACE(u.how);
    Scene s;
    u.set(*s.ownerSa);
    Zok::Ptr<AradPhyConfig> target = s.insert("c");
    s.refs->phyConfigIs(target);
    for (int i = 0; i < 100; ++i) s.round();
    EXPECT_EQ(Trail{"258"}, s.refsSent) << s.refsSent.size() << " messages";
    EXPECT_FALSE(s.refsScheduled());
  }
}

// The target's insert waits in its owner's flow-out, which cannot go on
// for many rounds (no entity id for the new element); the pointer
// directory's flow-out comes first in every round.
struct Waiting : Scene {
  Waiting() {
    ends.shortBuffer();
    refs->isNondestructingIs(true);
    target = insert("c");
    refs->phyConfigIs(target);
    ends.roomyBuffer();
    ends.out()->entityIdsLeftIs(0);
    for (int i = 0; i < 50; ++i) round();
  }
  ~Waiting() { refs->isNondestructingIs(false); }
  Zok::Ptr<AradPhyConfig> target;
};

TEST(AttrLogPointerWait, AReferenceWaitsQuietlyForItsTargetsInsert) {
  Waiting w;
  EXPECT_EQ((Trail{"6", "begin 258"}), w.refsSent);
  EXPECT_TRUE(w.refsScheduled());
  w.ends.out()->entityIdsLeftIs(100);
  for (int i = 0; i < 10 && w.ends.local()->scheduledFlowOuts(); ++i) w.round();
  EXPECT_EQ((Trail{"6", "begin 258", "258", "end 258"}), w.refsSent);
  EXPECT_EQ(0u, w.refused);
  ASSERT_TRUE(w.refsReplica->phyConfig("c"));
  EXPECT_EQ(w.ownerReplica->phyConfig("c").ptr(), w.refsReplica->phyConfig("c").ptr());
}

TEST(AttrLogPointerWait, AWaitingReferenceGoesOutOnceItsTargetCanNoLongerBeAnnounced) {
  Waiting w;
  w.ownerSa->isDisabledIs(true);
  w.ends.out()->entityIdsLeftIs(100);
  w.round();
  EXPECT_EQ((Trail{"6", "begin 258", "258", "end 258"}), w.refsSent);
  EXPECT_FALSE(w.refsScheduled());
  w.ownerSa->isDisabledIs(false);
}

}  // namespace
