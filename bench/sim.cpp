// The long run of the simulation of connected ends: 10^6 steps drawn from
// one seed, with a quiescence check now and then and at the end, beside the
// same steps with A on no connection at all (only the changes of the source
// run). Prints steps per second; fails when the simulation does.
//
//   bench_sim [steps] [seed] [kinds switched off, comma-separated]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/Simulation.h"

namespace {

struct Timed {
  sim::Failure failure;
  sim::RunStats stats;
  double seconds = 0;
};

Timed timedRun(sim::Options const& o, std::vector<sim::Step> const& steps) {
  Timed t;
  auto const start = std::chrono::steady_clock::now();
  t.failure = sim::run(o, steps, &t.stats);
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t const n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000u;
  std::uint64_t const seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  sim::Options o = sim::optionsFor(seed);
  if (argc > 3) {
    std::string const list = argv[3];
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t const comma = list.find(',', start);
      std::string const name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!name.empty() && sim::opNamed(name) != sim::Op::count) o.disable(sim::opNamed(name));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  std::vector<sim::Step> const steps = sim::generate(seed, n, o);
  Timed const connected = timedRun(o, steps);
  sim::Options alone = o;
  alone.connected = false;
  Timed const plain = timedRun(alone, steps);
  std::printf("Simulation of connected ends, seed %llu, %zu steps (%s)\n", static_cast<unsigned long long>(seed), n,
              o.text().c_str());
  std::printf("%-48s %12.0f steps/s  %6.1f s  %zu quiescences, %lu messages\n", "A, B and C connected, checked",
              connected.stats.steps / connected.seconds, connected.seconds, connected.stats.quiescences,
              connected.stats.messages);
  std::printf("%-48s %12.0f steps/s  %6.1f s\n", "baseline: the source changes alone",
              plain.stats.steps / plain.seconds, plain.seconds);
  if (connected.failure.failed) {
    std::printf("FAILED after step %zu: %s\n", connected.failure.step, connected.failure.what.c_str());
    return 1;
  }
  return 0;
}
