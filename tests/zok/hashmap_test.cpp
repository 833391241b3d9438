// The framework's hash map where a fault would be silent: positioning at an
// absent key, stepping on from a removed element, the version counter and the
// references the map holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "zok/Exception.h"
#include "zok/HashMap.h"

namespace {

class Elem : public Zok::PtrInterface {
 public:
  explicit Elem(unsigned char k) : key_(k) {}
  static Zok::Ptr<Elem> make(unsigned char k) {
    Zok::Ptr<Elem> p(new Elem(k));
    p->referencesDec(1);
    return p;
  }
  unsigned char fwkKey() const { return key_; }
  Elem* fwkHmNext() const { return next_.ptr(); }
  void fwkHmNextIs(Elem* n) { next_ = n; }

 private:
  unsigned char key_;
  Zok::Ptr<Elem> next_;
};

typedef Zok::HashMap<Elem, unsigned char> Map;

std::vector<unsigned char> walk(Map const& m) {
  std::vector<unsigned char> keys;
  for (Map::IteratorConst it(m); it; ++it) keys.push_back(it->fwkKey());
  return keys;
}

class HashMapTest : public ::testing::Test {
 protected:
  void fill(std::initializer_list<unsigned char> keys) {
    for (unsigned char k : keys) map.newMember(Elem::make(k).ptr());
  }
  Map map{1};
};

TEST_F(HashMapTest, HoldsOneReferencePerMemberAndReleasesThemAll) {
  long const before = Zok::VFPtrInterface::liveObjects();
  {
    Map m(1);
    Zok::Ptr<Elem> kept = Elem::make(7);
    m.newMember(kept.ptr());
    for (unsigned char k = 0; k < 40; ++k)
      if (k != 7) m.newMember(Elem::make(k).ptr());
    EXPECT_EQ(2u, kept->references());  // ours and the map's, across growth
    EXPECT_EQ(40u, m.members());
    Zok::Ptr<Elem> removed = m.deleteMember(7);
    EXPECT_EQ(kept, removed);
    EXPECT_EQ(nullptr, removed->fwkHmNext());  // free for a later insert
    EXPECT_EQ(2u, kept->references());
  }
  EXPECT_EQ(before, Zok::VFPtrInterface::liveObjects());
}

TEST_F(HashMapTest, WalksEveryMemberOnceInNeitherKeyNorInsertionOrder) {
  std::vector<unsigned char> inserted;
  for (unsigned char k = 0; k < 32; ++k) {
    map.newMember(Elem::make(k).ptr());
    inserted.push_back(k);
  }
  std::vector<unsigned char> order = walk(map);
  EXPECT_EQ(32u, std::set<unsigned char>(order.begin(), order.end()).size());
  EXPECT_NE(inserted, order);
}

TEST_F(HashMapTest, PositionsAtAKeyOrAtTheNextElementAfterAnAbsentKeysPlace) {
  fill({1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<unsigned char> order = walk(map);
  for (unsigned char k : order) {
    Map::IteratorConst at(map, k);
    ASSERT_TRUE(at);
    EXPECT_EQ(k, at->fwkKey());
  }
  // An absent key lands on a member, and walking on from there reaches the
  // end of the map order without repeating.
  for (unsigned char absent = 100; absent < 140; ++absent) {
    Map::IteratorConst at(map, absent);
    if (!at) continue;
    auto pos = std::find(order.begin(), order.end(), at->fwkKey());
    ASSERT_NE(order.end(), pos);
    std::vector<unsigned char> rest;
    for (; at; ++at) rest.push_back(at->fwkKey());
    EXPECT_EQ(std::vector<unsigned char>(pos, order.end()), rest);
  }
  Map empty(1);
  EXPECT_FALSE(Map::IteratorConst(empty, 3));
}

TEST_F(HashMapTest, StepsOnFromAnElementRemovedUnderTheIterator) {
  fill({10, 20, 30, 40, 50, 60});
  std::vector<unsigned char> order = walk(map);
  // Remove every second element while it is under the iterator.
  std::vector<unsigned char> seen;
  int i = 0;
  for (Map::Iterator it(map); it; ++it, ++i) {
    seen.push_back(it->fwkKey());
    if (i % 2 == 0) {
      EXPECT_TRUE(map.deleteMember(it));
    }
  }
  EXPECT_EQ(order, seen);
  EXPECT_EQ(3u, map.members());
  // Removing the element after the one under the iterator is also safe.
  Map::IteratorConst it(map);
  unsigned char first = it->fwkKey();
  std::vector<unsigned char> left = walk(map);
  map.deleteMember(left[1]);
  ++it;
  ASSERT_TRUE(it);
  EXPECT_EQ(left[2], it->fwkKey());
  EXPECT_NE(first, it->fwkKey());
}

TEST_F(HashMapTest, IteratorsOutlivingTheMapArePastTheEnd) {
  auto m = std::make_unique<Map>(1);
  m->newMember(Elem::make(1).ptr());
  Map::IteratorConst it(*m);
  ASSERT_TRUE(it);
  m.reset();
  EXPECT_FALSE(it);
  ++it;
  EXPECT_FALSE(it);
}

TEST_F(HashMapTest, VersionChangesOnEveryInsertAndRemovalOnly) {
  unsigned v = map.version();
  fill({1, 2});
  EXPECT_EQ(v + 2, map.version());
  map.member(1);
  map.isMember(3);
  EXPECT_EQ(v + 2, map.version());
  EXPECT_FALSE(map.deleteMember(3));
  EXPECT_EQ(v + 2, map.version());
  map.deleteMember(1);
  EXPECT_EQ(v + 3, map.version());
}

TEST_F(HashMapTest, RefusesAMemberStillLinkedInAChain) {
  // Members until two share a bucket: the newer one then links to the older.
  std::vector<Zok::Ptr<Elem>> all;
  Elem* newer = nullptr;
  for (unsigned char k = 1; !newer && k < 200; ++k) {
    all.push_back(Elem::make(k));
    map.newMember(all.back().ptr());
    for (auto const& e : all) {
      if (e->fwkHmNext()) newer = e.ptr();
    }
  }
  ASSERT_TRUE(newer);
  Elem* const older = newer->fwkHmNext();
  Map other(1);
  EXPECT_THROW(other.newMember(newer), Zok::InternalException);
  EXPECT_EQ(0u, other.members());
  EXPECT_FALSE(other.isMember(newer->fwkKey()));
  EXPECT_EQ(all.size(), map.members());
  std::vector<unsigned char> keys = walk(map);
  std::sort(keys.begin(), keys.end());
  std::vector<unsigned char> expected;
  for (auto const& e : all) expected.push_back(e->fwkKey());
  EXPECT_EQ(expected, keys);
  EXPECT_EQ(older, newer->fwkHmNext());
}

}  // namespace
