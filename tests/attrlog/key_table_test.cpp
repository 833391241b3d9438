// The table a resend keeps its keys and its element adapters in: every key
// entered stays found through growth, erasure of its neighbours in a probe
// run (the run's later entries move up), clearing and reuse, for both kinds
// of collection key.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "attrlog/KeyTable.h"

namespace {

using Corvane::detail::KeyTable;

template <class Key>
void expectSame(KeyTable<Key, int> const& table, std::map<Key, int> const& model, std::vector<Key> const& universe,
                int round) {
  ASSERT_EQ(model.size(), table.size()) << "round " << round;
  for (Key const& k : universe) {
    auto it = model.find(k);
    int const* v = table.find(k);
    if (it == model.end()) {
      ASSERT_EQ(nullptr, v) << "round " << round;
    } else {
      ASSERT_NE(nullptr, v) << "round " << round;
      ASSERT_EQ(it->second, *v) << "round " << round;
    }
  }
  std::size_t seen = 0;
  table.each([&](Key const& k, int v) {
    ++seen;
    auto it = model.find(k);
    ASSERT_TRUE(it != model.end());
    EXPECT_EQ(it->second, v);
  });
  EXPECT_EQ(model.size(), seen);
}

// Random inserts, updates and erasures over a universe of keys several times
// the table's first size, checked against a std::map after each burst.
template <class Key>
void randomAgainstMap(std::vector<Key> const& universe, unsigned seed) {
  std::mt19937 rng(seed);
  KeyTable<Key, int> table;
  std::map<Key, int> model;
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 40; ++i) {
      Key const& k = universe[rng() % universe.size()];
      if (rng() % 3 == 0) {
        EXPECT_EQ(model.erase(k) == 1, table.erase(k));
      } else {
        int const v = static_cast<int>(rng() % 1000);
        table[k] = v;
        model[k] = v;
      }
    }
    expectSame(table, model, universe, round);
    if (round % 20 == 19) {
      table.clear();
      model.clear();
      expectSame(table, model, universe, round);
    }
  }
}

TEST(AttrLogKeyTable, FindsEveryKeyThroughGrowthErasureAndClearing) {
  std::vector<Zok::Name> names;
  for (int i = 0; i < 300; ++i) names.push_back(Zok::Name(Zok::String8("et" + std::to_string(i))));
  names.push_back(Zok::Name(""));
  names.push_back(Zok::Name("a name longer than the short-string buffer"));
  for (unsigned seed = 1; seed <= 4; ++seed) randomAgainstMap(names, seed);

  std::vector<unsigned char> lanes;
  for (int i = 0; i < 256; ++i) lanes.push_back(static_cast<unsigned char>(i));
  for (unsigned seed = 1; seed <= 4; ++seed) randomAgainstMap(lanes, seed);
}

TEST(AttrLogKeyTable, ErasingEveryKeyInTurnLeavesTheRestFound) {
  // All keys present, then taken out one by one in insertion order and in
  // reverse: every erasure shifts what follows it in its probe run.
  for (bool reverse : {false, true}) {
    KeyTable<unsigned char, int> table;
    for (int i = 0; i < 256; ++i) table[static_cast<unsigned char>(i)] = i;
    for (int n = 0; n < 256; ++n) {
      int const gone = reverse ? 255 - n : n;
      ASSERT_TRUE(table.erase(static_cast<unsigned char>(gone)));
      ASSERT_FALSE(table.erase(static_cast<unsigned char>(gone)));
      for (int i = 0; i < 256; ++i) {
        bool const present = reverse ? i < gone : i > gone;
        int const* v = table.find(static_cast<unsigned char>(i));
        ASSERT_EQ(present, v != nullptr) << "after " << gone << ", key " << i;
        if (v) {
          ASSERT_EQ(i, *v);
        }
      }
    }
    EXPECT_TRUE(table.empty());
  }
}

}  // namespace
