// Runs the simulation from the command line: a range of seeds, a given
// length, kinds of steps switched off, and on a failure the shortest list
// of steps found that still fails. A run that crashes is minimised in child
// processes.
//
//   sim_run [--seeds FIRST[-LAST]] [--steps N] [--off op,op...] [--only op,op...]
//           [--weak 0|1] [--weak-loose 0|1] [--replace 0|1] [--doom 0|1]
//           [--overlong 0|1] [--hostile 0|1] [--replay FILE] [--minimise]
//           [--trace] [--keep-going] [--write-corpus DIR]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Simulation.h"

namespace {

// Empty parts are dropped, so "room,,budget" and "room,budget," both give the two names, and an
// empty string gives none.
std::vector<std::string> split(std::string const& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound is inclusive because a trailing comma leaves start equal to the size; substr then
  // gives an empty part and the loop breaks.
  while (start <= s.size()) {
    std::size_t const comma = s.find(',', start);
    std::string const part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// What kind of failure a message tells of: its words without numbers.
std::string signature(std::string const& what) {
  std::string sig;
  // Without numbers, "lane 3 differs" and "lane 12 differs" count as the same failure, so a
  // shorter list may fail on another lane and still match. The text from " (and " on is cut as
  // well; where there is none, find gives npos and the whole message is taken.
  for (char ch : what.substr(0, what.find(" (and ")))
    if (ch < '0' || ch > '9') sig += ch;
  return sig;
}

// How the steps end, run in a child so that a crash is a failure too: ""
// when they pass, else the failure's signature ("crash" for a crash).
std::string outcomeInChild(sim::Options const& o, std::vector<sim::Step> const& steps) {
  // Anything still buffered is written before the fork, or the child would inherit a copy of it.
  std::fflush(nullptr);
  // mkstemp replaces the X's in place, so this must be a writable array; unlink later needs the
  // resulting name.
  char path[] = "/tmp/sim_run_XXXXXX";
  int const fd = mkstemp(path);
  if (fd < 0) return "crash";
  pid_t const pid = fork();
  if (pid == 0) {
    // Minimising can run many failing children, and what they print to stderr would bury the
    // report.
    std::freopen("/dev/null", "w", stderr);
    sim::Failure const f = sim::run(o, steps);
    std::string const sig = f.failed ? signature(f.what) : "";
    // A signature that could not be written exits with 3, which the parent reads as a crash.
    if (write(fd, sig.data(), sig.size()) < 0) _exit(3);
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(f.failed ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string sig;
  char buf[512];
  // The child's descriptor shares its file offset with this one, so after its write the offset
  // stands at the end of the signature.
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) sig.append(buf, static_cast<std::size_t>(n));
  close(fd);
  unlink(path);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return sig;
  // Death by a signal and any exit status other than 0 and 1 end up here.
  return "crash";
}

// Steps as listing() prints them: "  N: op a b c", one a line.
std::vector<sim::Step> readSteps(std::string const& path) {
  std::vector<sim::Step> steps;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t const colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream fields(line.substr(colon + 1));
    std::string op;
    sim::Step s{};
    // Lines without an op and three numbers are passed over, such as a report's "12 steps:", which
    // has nothing after its colon.
    if (!(fields >> op >> s.a >> s.b >> s.c)) continue;
    s.op = sim::opNamed(op);
    if (s.op != sim::Op::count) steps.push_back(s);
  }
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t first = 1, last = 1;
  std::size_t n = 300;
  std::vector<std::string> off, only;
  // -1 means not given on the command line: the seed's own choice then stands.
  int weak = -1, replace = -1, overlong = -1, hostile = -1, weakLoose = -1, doom = -1;
  bool minimiseIt = false, trace = false, keepGoing = false;
  std::string replay, corpus;
  for (int i = 1; i < argc; ++i) {
    std::string const a = argv[i];
    // Takes the following argument and moves i past it; at the end of the list it gives an empty
    // string.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--seeds") {
      std::string const v = next();
      std::size_t const dash = v.find('-');
      // strtoull stops at the dash: "5-9" gives first 5 and last 9, while "7" alone gives 7 for
      // both.
      first = std::strtoull(v.c_str(), nullptr, 10);
      last = dash == std::string::npos ? first : std::strtoull(v.c_str() + dash + 1, nullptr, 10);
    } else if (a == "--steps") {
      n = std::strtoul(next().c_str(), nullptr, 10);
    } else if (a == "--off") {
      off = split(next());
    } else if (a == "--only") {
      only = split(next());
    } else if (a == "--weak") {
      weak = std::atoi(next().c_str());
    } else if (a == "--weak-loose") {
      weakLoose = std::atoi(next().c_str());
    } else if (a == "--doom") {
      doom = std::atoi(next().c_str());
    } else if (a == "--hostile") {
      hostile = std::atoi(next().c_str());
    } else if (a == "--overlong") {
      overlong = std::atoi(next().c_str());
    } else if (a == "--replace") {
      replace = std::atoi(next().c_str());
    } else if (a == "--write-corpus") {
      corpus = next();
    } else if (a == "--replay") {
      replay = next();
    } else if (a == "--minimise") {
      minimiseIt = true;
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--keep-going") {
      keepGoing = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  unsigned failures = 0;
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    sim::Options o = sim::optionsFor(seed);
    if (weak >= 0) o.weakReplicas = weak != 0;
    if (replace >= 0) o.replaceOnResync = replace != 0;
    if (overlong >= 0) o.overlongStrings = overlong != 0;
    if (hostile >= 0) o.hostile = hostile != 0;
    if (weakLoose >= 0) o.weakLoose = weakLoose != 0;
    if (doom >= 0) o.doomReactor = doom != 0;
    if (!only.empty()) {
      o.enabled = 0;
      for (auto const& name : only) o.enabled |= std::uint64_t(1) << static_cast<unsigned>(sim::opNamed(name));
      // Quiescence stays enabled with any --only list, so drawn lists can still come to rest
      // midway.
      o.enabled |= std::uint64_t(1) << static_cast<unsigned>(sim::Op::quiesce);
    }
    // Applied after --only, so a kind named in both is off, and even quiesce can be switched off
    // here.
    for (auto const& name : off) {
      sim::Op const op = sim::opNamed(name);
      if (op == sim::Op::count) {
        std::fprintf(stderr, "no step %s\n", name.c_str());
        return 2;
      }
      o.disable(op);
    }
    // A replayed list still runs under the options of the seed and switches given, so repeating a
    // failure needs the same ones.
    std::vector<sim::Step> const steps = replay.empty() ? sim::generate(seed, n, o) : readSteps(replay);
    // Writing a corpus runs nothing: each seed's list becomes one file in the directory, which
    // must already exist.
    if (!corpus.empty()) {
      std::vector<std::uint8_t> const bytes = sim::encode(o, steps);
      std::ofstream(corpus + "/seed-" + std::to_string(seed), std::ios::binary)
          .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      continue;
    }
    if (minimiseIt) {
      std::string const want = outcomeInChild(o, steps);
      if (want.empty()) continue;
      // Shorter lists that fail the same way, each run in a child.
      std::vector<sim::Step> const shortest = sim::minimiseWith(
          steps, [&](std::vector<sim::Step> const& s) { return outcomeInChild(o, s) == want; }, ~std::size_t(0));
      std::string what = "crashes";
      // The signature has lost its numbers, so the shortest list runs once more in this process
      // for the full message. After a crash that would end this process too, hence the fixed text.
      if (want != "crash") what = sim::run(o, shortest).what;
      std::printf("seed %llu (%s): %s\n%zu steps:\n%s", static_cast<unsigned long long>(seed), o.text().c_str(),
                  what.c_str(), shortest.size(), sim::listing(shortest).c_str());
      std::fflush(stdout);
      ++failures;
      if (!keepGoing) return 1;
      continue;
    }
    // Without --minimise the run shares this process, so a crash ends the whole range of seeds.
    // Only this run is traced.
    sim::Failure const f = sim::run(o, steps, nullptr, trace);
    if (!f.failed) continue;
    ++failures;
    std::printf("seed %llu (%s) fails after step %zu: %s\n", static_cast<unsigned long long>(seed), o.text().c_str(),
                f.step, f.what.c_str());
    std::fflush(stdout);
    if (!keepGoing) return 1;
  }
  // Reached when no seed failed or --keep-going was given; seeds 5 to 9 count as 9 - 5 + 1 = 5.
  std::printf("%u of %llu seeds failed\n", failures, static_cast<unsigned long long>(last - first + 1));
  return failures ? 1 : 0;
}
