// The timing harness the benchmarks share: plain std::chrono, best of three.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

using Clock = std::chrono::steady_clock;

// Heap allocations made through operator new since the program started,
// the libraries' included (counted by the replacement operator new below).
inline unsigned long allocationCount = 0;
inline unsigned long allocations() { return allocationCount; }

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

// Each bench program is one translation unit, so these replace the global
// allocation functions once per program. Not under AddressSanitizer, which
// brings its own (allocations then stay 0).
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t n) {
  ++bench::allocationCount;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
