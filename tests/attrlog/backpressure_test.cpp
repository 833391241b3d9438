// End to end under back-pressure: random changes to a source directory go
// out through an output that fills; after draining, the replica equals the
// source. A change that finds the buffer full waits in a dirty bit and goes
// out with the value current at flow-out time.
#include <gtest/gtest.h>

#include "support/BackPressureScene.h"

namespace {

using testing_support::BackPressureScene;

TEST(AttrLogBackPressure, TheReplicaEqualsTheSourceOnceTheConnectionDrains) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    BackPressureScene scene(seed);
    ASSERT_TRUE(scene.hasReplica());
    unsigned deferredAtOnce = 0;
    for (unsigned i = 0; i < 6000; ++i) {
      // The connection runs far less often than the source changes, so its
      // output fills and changes wait in flow-outs.
      unsigned const before = scene.local()->flowOutRequests();
      scene.change();
      if (scene.local()->flowOutRequests() > before && !scene.local()->out()->hasSufficientBuffer()) ++deferredAtOnce;
      if (i % 200 == 199) scene.pump();
      if (i % 1000 == 999) {
        ASSERT_TRUE(scene.drain());
        ASSERT_EQ("", scene.difference()) << "after change " << i;
      }
    }
    EXPECT_GT(deferredAtOnce, 100u);
  }
}

}  // namespace
