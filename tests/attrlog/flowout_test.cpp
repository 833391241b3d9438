// Flow-outs: the own attributes a start id marks dirty, and what counts as dirty.
#include <gtest/gtest.h>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AttrLogFixture.h"

namespace {

using namespace Corvane;
using testing_support::flowOutFrom;

// Builds flow-outs from a start attribute id and compares the resulting dirty word, which has one
// bit for each of the type's own attributes. A StartCase pairs a start id with the word expected
// for it: attributes below the start stay clear, and a negative start marks none. The last test
// sets bits by hand to see what hasDirtyAttributes counts.
struct StartCase {
  Zok::AttributeId start;
  unsigned word;
};

TEST(AttrLogFlowOut, TheStartIdMarksTheOwnAttributesFromItOn) {
  // Twenty-five own attributes, so bits 0 to 24 are set.
  unsigned const allLane = (1u << 25) - 1;
  // The pairs sit on both sides of a boundary. Start 6 keeps bit 0 and 7 drops it, so that
  // attribute has id 6. Start 262 drops bits 0 to 3, 282 leaves only bit 24, and 283 leaves
  // nothing.
  for (StartCase c : std::vector<StartCase>{{0, allLane},
                                            {6, allLane},
                                            {7, allLane & ~1u},
                                            {262, allLane & ~0xfu},
                                            {282, 1u << 24},
                                            {283, 0},
                                            {2147483647, 0},
                                            {-1, 0}}) {
    SCOPED_TRACE(c.start);
    auto fo = flowOutFrom<AradPhyLaneStatus::ZokNboAttrLogSa::FlowOut>(c.start);
    EXPECT_EQ(c.word, fo->zokDirtyBitSet0().value());
    EXPECT_EQ(c.word != 0, fo->hasDirtyAttributes());
  }
  auto fo = flowOutFrom<AradPhyLaneStatus::ZokNboAttrLogSa::FlowOut>(262);
  EXPECT_FALSE(fo->zokDirtyBitSet0().zokIsTxPostCursorDirty());
  EXPECT_TRUE(fo->zokDirtyBitSet0().zokIsVgaBiasReducedDirty());
  EXPECT_TRUE(fo->zokDirtyBitSet0().zokIsAnalogPLLrawDirty());
}

template <class FO>
void checkDirectoryWord() {
  // Start 258 keeps bit 1 and 259 loses it, so the collection has id 258; its negative marks
  // nothing.
  for (StartCase c : std::vector<StartCase>{{0, 3}, {7, 2}, {258, 2}, {259, 0}, {-258, 0}}) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(c.word, flowOutFrom<FO>(c.start)->zokDirtyBitSet0().value());
  }
}

TEST(AttrLogFlowOut, EachDirectoryMarksIsNondestructingAndItsCollection) {
  checkDirectoryWord<AradPhyConfigDir::ZokNboAttrLogSa::FlowOut>();
  checkDirectoryWord<AradPhyConfigPtrDir::ZokNboAttrLogSa::FlowOut>();
  checkDirectoryWord<AradPhyStatusDir::ZokNboAttrLogSa::FlowOut>();
  checkDirectoryWord<AradPhyStatusPtrDir::ZokNboAttrLogSa::FlowOut>();
  auto fo = flowOutFrom<AradPhyStatusDir::ZokNboAttrLogSa::FlowOut>(7);
  EXPECT_FALSE(fo->zokDirtyBitSet0().zokIsIsNondestructingDirty());
  EXPECT_TRUE(fo->zokDirtyBitSet0().zokIsPhyStatusDirty());
}

TEST(AttrLogFlowOut, DirtyMeansAnyBitOfTheBaseOrItsOwn) {
  // This start lies beyond the attribute ids, so the flow-out begins clean and each bit set below
  // is the only one.
  auto fo = flowOutFrom<AradPhyConfigDir::ZokNboAttrLogSa::FlowOut>(2147483647);
  EXPECT_FALSE(fo->hasDirtyAttributes());
  // The framework's bits are held apart from the own word, and either alone is enough to make the
  // flow-out dirty.
  fo->zokFrameworkDirtyBitsIs(1u << 5);
  EXPECT_TRUE(fo->hasDirtyAttributes());
  fo->zokFrameworkDirtyBitsIs(0);
  fo->zokDirtyBitSet0().zokIsPhyConfigDirtyIs(true);
  EXPECT_TRUE(fo->hasDirtyAttributes());
  fo->zokDirtyBitSet0().zokIsPhyConfigDirtyIs(false);
  EXPECT_FALSE(fo->hasDirtyAttributes());
  EXPECT_EQ(0u, fo->zokDirtyBitSet0().value());
}

}  // namespace
