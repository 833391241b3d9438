// Fixed seeds of the simulation of connected ends: each runs its steps,
// comes to rest and is checked; a failing seed reports the shortest list of
// steps found that still fails.
#include <gtest/gtest.h>

#include "sim/Simulation.h"

namespace {

void expectPasses(sim::Options o, std::uint64_t seed, std::size_t steps) {
  std::vector<sim::Step> const list = sim::generate(seed, steps, o);
  sim::Failure const f = sim::run(o, list);
  if (!f.failed) return;
  std::vector<sim::Step> const shortest = sim::minimise(o, list, 300);
  ADD_FAILURE() << "seed " << seed << " (" << o.text() << ") fails after step " << f.step << ": " << f.what
                << "\nshortest list found (" << shortest.size() << " steps):\n"
                << sim::listing(shortest);
}

TEST(Simulation, ReplicasEqualTheirSourcesAtRest) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) expectPasses(sim::optionsFor(seed), seed, 400);
}

TEST(Simulation, WeakReplicasEqualTheirSourcesAtRest) {
  for (std::uint64_t seed = 101; seed <= 120; ++seed) {
    sim::Options o = sim::optionsFor(seed);
    o.weakReplicas = true;
    expectPasses(o, seed, 400);
  }
}

// Owners whose adapters cannot serialize across breaks and the resends
// after them, while their elements change: what an element sent meanwhile
// reached nothing at the peer, and the owner's resend still brings all of it.
TEST(Simulation, ElementsOfAnOwnerOffAcrossABreakArriveWithItsResend) {
  for (std::uint64_t seed = 1201; seed <= 1250; ++seed) {
    sim::Options o = sim::optionsFor(seed);
    o.enabled = 0;
    for (sim::Op op :
         {sim::Op::statusCreate, sim::Op::statusDelete, sim::Op::laneCreate, sim::Op::laneDelete, sim::Op::laneString,
          sim::Op::adapterState, sim::Op::flowOutEnd, sim::Op::room, sim::Op::budget, sim::Op::flowOutRun,
          sim::Op::deliver, sim::Op::linkBreak, sim::Op::linkResync, sim::Op::quiesce})
      o.enabled |= std::uint64_t(1) << static_cast<unsigned>(op);
    expectPasses(o, seed, 400);
  }
}

// A peer that also sends what A never would: inserts under ids A cannot
// give away, and floods of creation records, inserts, pieces never finished
// and begin markers never ended. A takes none of the ids and keeps no more
// than its caps, in the middle of ordinary traffic.
TEST(Simulation, AHostilePeerTakesOverNothingAndIsHeldToTheCaps) {
  for (std::uint64_t seed = 201; seed <= 210; ++seed) {
    sim::Options o = sim::optionsFor(seed);
    o.hostile = true;
    expectPasses(o, seed, 400);
  }
}

// Floods alone, with peers connecting and dropping: every cap is met.
TEST(Simulation, FloodsMeetEveryCap) {
  sim::Options o = sim::optionsFor(301);
  o.hostile = true;
  o.enabled = 0;
  for (sim::Op op : {sim::Op::peerFlood, sim::Op::peerConnect, sim::Op::peerDrop, sim::Op::statusCreate,
                     sim::Op::deliver, sim::Op::quiesce})
    o.enabled |= std::uint64_t(1) << static_cast<unsigned>(op);
  std::vector<sim::Step> const list = sim::generate(301, 300, o);
  sim::RunStats stats;
  sim::Failure const f = sim::run(o, list, &stats);
  EXPECT_FALSE(f.failed) << f.what << "\n" << sim::listing(sim::minimise(o, list, 300));
  EXPECT_GT(stats.objectCapRefusals, 0u);
  EXPECT_GT(stats.flowInCapRefusals, 0u);
  EXPECT_GT(stats.byteCapRefusals, 0u);
}

// Strings longer than a peer takes are refused to their callers, and
// nothing of them waits or goes out.
TEST(Simulation, StringsNoPeerTakesAreRefused) {
  for (std::uint64_t seed = 401; seed <= 410; ++seed) {
    sim::Options o = sim::optionsFor(seed);
    o.overlongStrings = true;
    expectPasses(o, seed, 400);
  }
}

TEST(Simulation, ALongRunComesToRestAgainAndAgain) { expectPasses(sim::optionsFor(2), 2, 20000); }

// The same list of steps runs the same way twice.
TEST(Simulation, AListReplaysExactly) {
  sim::Options const o = sim::optionsFor(3);
  std::vector<sim::Step> const list = sim::generate(3, 400, o);
  sim::RunStats first, second;
  EXPECT_FALSE(sim::run(o, list, &first).failed);
  EXPECT_FALSE(sim::run(o, list, &second).failed);
  EXPECT_EQ(first.steps, second.steps);
  EXPECT_EQ(first.messages, second.messages);
  EXPECT_EQ(first.quiescences, second.quiescences);
  EXPECT_GT(first.messages, 0u);
}

// Bytes decode to steps of the enabled kinds only, every input to some list.
TEST(Simulation, AnyBytesMakeAList) {
  sim::Options o = sim::optionsFor(1);
  std::vector<std::uint8_t> bytes(4 * 300 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  std::vector<sim::Step> const list = sim::decode(bytes.data(), bytes.size(), &o);
  EXPECT_FALSE(list.empty());
  for (sim::Step const& s : list) EXPECT_TRUE(o.enabledOp(s.op)) << sim::describe(s);
  sim::Failure const f = sim::run(o, list);
  EXPECT_FALSE(f.failed) << f.what << "\n" << sim::listing(list);
}

// The fuzz target's seeds decode to the scene and the kinds of steps they
// were made from.
TEST(Simulation, EncodedStepsDecodeToTheirKinds) {
  sim::Options const o = sim::optionsFor(5);
  std::vector<sim::Step> const list = sim::generate(5, 50, o);
  std::vector<std::uint8_t> const bytes = sim::encode(o, list);
  sim::Options back;
  std::vector<sim::Step> const decoded = sim::decode(bytes.data(), bytes.size(), &back);
  ASSERT_EQ(list.size(), decoded.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].op, decoded[i].op) << i;
  EXPECT_EQ(o.text(), back.text());
}

}  // namespace
