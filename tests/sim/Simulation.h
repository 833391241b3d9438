// A deterministic simulation of connected attribute-log ends: a source end A
// with the four directories, statuses with lanes and the entities outside
// the tree they refer to; a replica end B; a third end C that connects
// later. Every choice comes from a list of steps, drawn from one seed or read
// from bytes, so a failing list replays exactly. After every step nothing
// but the framework's documented errors may come out, and at quiescence
// every replica equals its source and nothing of a dead element is left.
//
// Shared by the suite's fixed seeds, the libFuzzer target and the long run
// of the benchmarks; it uses no test framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// The kinds of steps. The three arguments of a step are taken modulo what
// the scene holds when it runs, so that any list runs in any state.
// clang-format off
#define SIM_OPS(X)                                                          \
  /* changes of the source */                                               \
  X(configCreate) X(configDelete) X(statusCreate) X(statusDelete)           \
  X(laneCreate) X(laneDelete) X(configSet) X(statusSet) X(laneSet)          \
  X(laneString) X(childSet) X(pointerInsert) X(pointerDelete)               \
  X(looseMake) X(looseDrop) X(doomedCreate)                                 \
  /* the connections and the framework */                                   \
  X(resendChurn) X(room) X(budget) X(immediate) X(fault) X(idsLeft)         \
  X(adapterState) X(flowOutRun) X(flowOutEnd) X(deliver) X(linkBreak)       \
  X(linkResync) X(peerConnect) X(peerDrop) X(quiesce) X(linkRemount)        \
  X(peerHangUp)                                                             \
  /* a peer that sends what A never would */                                \
  X(peerTakeover) X(peerFlood)
// clang-format on

enum class Op : std::uint8_t {
#define SIM_ENUM(name) name,
  SIM_OPS(SIM_ENUM)
#undef SIM_ENUM
      count
};
constexpr unsigned opCount = static_cast<unsigned>(Op::count);
char const* opName(Op op);
// The op of a name; Op::count for none.
Op opNamed(std::string const& name);

struct Step {
  Op op;
  std::uint32_t a, b, c;
};
std::string describe(Step const& s);

// What a run is made of besides its steps.
struct Options {
  // Kinds of steps that run; a disabled step is skipped.
  std::uint64_t enabled = ~std::uint64_t(0);
  // B's and C's replicas are weak (mount-remote) adapters.
  bool weakReplicas = false;
  // A's loose statuses are published with mount-remote (weak) adapters.
  bool weakLoose = false;
  // A resynchronisation sends every creation record again, replacing the
  // peer's replicas, rather than only the missing ones.
  bool replaceOnResync = false;
  // B deletes a "doom" status from its directory when it hears of its
  // first lane.
  bool doomReactor = true;
  // Strings longer than a peer takes.
  bool overlongStrings = false;
  // Without, A's entities are on no connection at all and only the changes
  // of the source run: the plain baseline of the long run.
  bool connected = true;
  // The peer also sends messages A never would (hostile steps).
  bool hostile = false;
  // Size of a string piece on A's outputs, and of the peers' input rings.
  unsigned pieceBytes = 64;
  unsigned peerRing = 8192;

  bool enabledOp(Op op) const { return (enabled >> static_cast<unsigned>(op)) & 1u; }
  void disable(Op op) { enabled &= ~(std::uint64_t(1) << static_cast<unsigned>(op)); }
  std::string text() const;
};

// The options a seed chooses.
Options optionsFor(std::uint64_t seed);
// `n` steps drawn from the seed, of the enabled kinds only.
std::vector<Step> generate(std::uint64_t seed, std::size_t n, Options const& options);
// Options and steps read from arbitrary bytes: the first bytes choose the
// options, then four bytes make a step.
std::vector<Step> decode(std::uint8_t const* data, std::size_t size, Options* options);
// Bytes that decode to the options' scene choices and to steps of the same
// kinds (their arguments shortened), for the fuzz target's seeds.
std::vector<std::uint8_t> encode(Options const& options, std::vector<Step> const& steps);

struct Failure {
  bool failed = false;
  // The index of the step after which it was found; steps.size() for the
  // final quiescence and teardown.
  std::size_t step = 0;
  std::string what;
};

struct RunStats {
  std::size_t steps = 0;
  std::size_t quiescences = 0;
  unsigned long messages = 0;
  // Messages of a hostile peer refused at A's caps: of the objects it
  // made, of flow-in records, of bytes in partial strings.
  unsigned long objectCapRefusals = 0;
  unsigned long flowInCapRefusals = 0;
  unsigned long byteCapRefusals = 0;
};

// Runs the steps, then brings the scene to quiescence and tears it down,
// checking the invariants throughout. `trace`: the steps are printed to
// stderr as they run.
Failure run(Options const& options, std::vector<Step> const& steps, RunStats* stats = nullptr, bool trace = false);

// A shorter list for which `fails` still holds: a simple delta-debugging
// pass drops chunks, then single steps, while it does; at most `maxRuns`
// lists are tried.
std::vector<Step> minimiseWith(std::vector<Step> steps, std::function<bool(std::vector<Step> const&)> const& fails,
                               std::size_t maxRuns = 2000);
// The same for a run that fails.
std::vector<Step> minimise(Options const& options, std::vector<Step> steps, std::size_t maxRuns = 2000);

// The steps, one a line, for a failure report.
std::string listing(std::vector<Step> const& steps);

}  // namespace sim
