// The timing harness the benchmarks share: plain std::chrono, best of three.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace bench {

using Clock = std::chrono::steady_clock;

// Results go here so that the optimiser keeps the work that made them.
inline volatile std::uintptr_t sink;

template <class F>
double elapsedNs(F const& f) {
  Clock::time_point t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// ns per operation, the best of three runs. A run repeats `round`, which does
// `ops` operations and returns the ns of its timed part, until 50 ms are timed.
template <class Round>
double nsPerOp(long ops, Round const& round) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    double ns = 0;
    long done = 0;
    while (ns < 5e7) {
      ns += round();
      done += ops;
    }
    best = std::min(best, ns / done);
  }
  return best;
}

}  // namespace bench
