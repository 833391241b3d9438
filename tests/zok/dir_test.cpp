// The framework directory's entries: each refers to the entity it holds,
// whose parent the directory is while the entry lasts.
#include <gtest/gtest.h>

#include "support/Counted.h"
#include "zok/Entity.h"
#include "zok/PtrInterface.h"

namespace {

using testing_support::make;

TEST(ZokDir, AnEntryHoldsItsEntityAndIsItsParentWhileItLasts) {
  long const live = Zok::VFPtrInterface::liveObjects();
  {
    auto a = make<Zok::Entity>(Zok::Name("a"));
    auto b = make<Zok::Entity>(Zok::Name("b"));
    {
      auto dir = make<Zok::Dir>(Zok::Name("d"));
      Zok::Ptr<Zok::Dir::Entry> first = dir->entryIs(Zok::Name("x"), a);
      EXPECT_EQ(a.ptr(), dir->entry(Zok::Name("x"))->ptr());
      EXPECT_EQ(dir.ptr(), a->parent());
      EXPECT_EQ(2u, a->references());
      first->valueIs(3);
      EXPECT_EQ(3u, dir->entry(Zok::Name("x"))->value());
      // A second entity under the name takes the entry's place.
      first = nullptr;
      dir->entryIs(Zok::Name("x"), b);
      EXPECT_EQ(nullptr, a->parent());
      EXPECT_EQ(1u, a->references());
      EXPECT_EQ(0u, dir->entry(Zok::Name("x"))->value());
      dir->entryIs(Zok::Name("y"), a);
      EXPECT_EQ(2u, dir->entries());
      EXPECT_EQ(a.ptr(), dir->entryDel(Zok::Name("y"))->ptr());
      EXPECT_EQ(nullptr, a->parent());
      EXPECT_FALSE(dir->entry(Zok::Name("y")));
      dir->entryIs(Zok::Name("y"), a);
    }
    // The directory went first: its entities have no parent left to reach.
    EXPECT_EQ(nullptr, a->parent());
    EXPECT_EQ(nullptr, b->parent());
    EXPECT_EQ(1u, b->references());
  }
  EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
}

}  // namespace
