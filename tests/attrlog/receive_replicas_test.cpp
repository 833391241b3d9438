// Replicas and the connection: a creation record repeated for one entity id
// replaces the replica it made before, which is released.
#include <gtest/gtest.h>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AttrLogConnection.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogLink;

TEST(AttrLogReplicas, ARepeatedCreationRecordReleasesTheReplicaItReplaces) {
  AttrLogLink link;
  auto source = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api", "v1");
  Zok::Ptr<AradPhyConfig::ZokNboAttrLogSa> sa;
  Zok::Ptr<AradPhyConfig> first = link.publish(source, &sa);
  ASSERT_TRUE(first);
  sa->doSerializeOrphan();
  link.pump();
  Zok::Ptr<AradPhyConfig> second(dynamic_cast<AradPhyConfig*>(link.peer()->replica(sa->entityId()).ptr()));
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // Nothing of the connection holds the first replica any more.
  EXPECT_EQ(1u, first->references());
  source->managedPhyIs(AradManagedPhy::bcm84848);
  link.pump();
  EXPECT_EQ(AradManagedPhy::bcm84848, second->managedPhy());
  EXPECT_EQ(AradManagedPhy::unknown, first->managedPhy());
  first = nullptr;
  source->managedPhyIs(AradManagedPhy::noPhy);
  link.pump();
  EXPECT_EQ(AradManagedPhy::noPhy, second->managedPhy());
}

}  // namespace
