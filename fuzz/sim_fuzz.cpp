// The simulation of connected ends as a libFuzzer target: the input's
// first byte chooses the scene's options, every four bytes after it make one
// step. Any broken invariant aborts with the steps that broke it. SIM_OFF
// (a comma-separated list of step kinds) switches kinds off, to steer
// around a fault already known.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/Simulation.h"

namespace {

sim::Options steering;
constexpr std::size_t maxSteps = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (char const* off = std::getenv("SIM_OFF")) {
    std::string const list = off;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t const comma = list.find(',', start);
      std::string const name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!name.empty()) {
        sim::Op const op = sim::opNamed(name);
        if (op == sim::Op::count) {
          std::fprintf(stderr, "sim_fuzz: no step %s\n", name.c_str());
          std::abort();
        }
        steering.disable(op);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  steering.hostile = std::getenv("SIM_HOSTILE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  sim::Options o = steering;
  std::vector<sim::Step> steps = sim::decode(data, size, &o);
  if (steps.size() > maxSteps) steps.resize(maxSteps);
  sim::Failure const f = sim::run(o, steps);
  if (f.failed) {
    std::fprintf(stderr, "sim_fuzz (%s): %s, after step %zu of\n%s", o.text().c_str(), f.what.c_str(), f.step,
                 sim::listing(steps).c_str());
    std::abort();
  }
  return 0;
}
