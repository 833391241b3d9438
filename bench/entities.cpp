// What notification and directories cost, each beside the plain C++ that
// does the same work: a vector of observers, an unordered_map.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Harness.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyLaneStatus.h"

namespace {

using bench::elapsedNs;
using bench::nsPerOp;
using bench::sink;

// --- Notification ---------------------------------------------------------

struct Observer {
  virtual ~Observer() {}
  virtual void onTxMain() = 0;
};

struct CountingObserver : Observer {
  long changes = 0;
  void onTxMain() override { ++changes; }
};

// A second class in the vector keeps every call a real indirect call: with
// one class only, the compiler turns the loop into plain increments.
struct OtherObserver : Observer {
  long changes = 0;
  void onTxMain() override { changes += 2; }
};

// The baseline subjects. Out of line and opaque to the caller (noipa), so
// that they are called the way a call into the library is.
struct PlainLane {
  // Borrowed pointers: the lane neither owns nor deletes its observers, so they must stay in place
  // for as long as txMainIs may be called.
  std::vector<Observer*> observers;
  int txMain() const { return txMain_; }
  __attribute__((noipa)) void txMainIs(int v) {
    // A value equal to the stored one returns before the loop, so observers hear of changes only:
    // from 0, setting 5 twice calls each observer once.
    if (txMain_ == v) return;
    // Stored before the loop, so that an observer that reads txMain() in its callback gets the new
    // value.
    txMain_ = v;
    for (Observer* o : observers) o->onTxMain();
  }

 private:
  int txMain_ = 0;
};

// Compare and store, nothing else.
struct PlainField {
  int txMain() const { return txMain_; }
  __attribute__((noipa)) void txMainIs(int v) {
    if (txMain_ == v) return;
    txMain_ = v;
  }

 private:
  int txMain_ = 0;
};

struct LaneReactor : Corvane::AradPhyLaneStatus::Notifiee {
  long changes = 0;
  void onTxMain() override { ++changes; }
};

long const mutatorOps = 10000;

// Alternates two values, so that every call is a change, unless `same`.
template <class Lane>
double mutatorNs(Lane& lane, bool same) {
  // Each run of the callable reads base outside the timed part. From base 0 the calls set 1, 2, 1,
  // 2 and so on; the first is a change too, because base + 1 differs from the stored value. The
  // last of the 10000 calls leaves 2.
  return nsPerOp(mutatorOps, [&] {
    int base = lane.txMain();
    return elapsedNs([&] {
      for (long i = 0; i < mutatorOps; ++i) lane.txMainIs(same ? base : base + 1 + (i & 1));
    });
  });
}

// Heap allocations per call of the mutator, every call a change.
double mutatorAllocations(Corvane::AradPhyLaneStatus& lane) {
  long const calls = 1000;
  int const base = lane.txMain();
  unsigned long const before = bench::allocations();
  for (long i = 0; i < calls; ++i) lane.txMainIs(base + 1 + (i & 1));
  // A mean over 1000 calls, so fractions can appear: 2500 allocations give 2.50.
  return double(bench::allocations() - before) / calls;
}

// The ratio is library time over baseline time: 30 ns beside 10 ns prints 3.00x, and a figure
// below 1 means that the library was faster.
void mutatorRow(char const* label, double zok, double plain, char const* baseline, double allocations) {
  std::printf("%-22s %8.1f %10.1f %6.2fx %8.2f   %s\n", label, zok, plain, zok / plain, allocations, baseline);
}

void benchNotification() {
  std::printf("Mutator AradPhyLaneStatus::txMainIs, ns per call\n");
  std::printf("%-22s %8s %10s %7s %8s   %s\n", "notifiees", "Zok", "baseline", "ratio", "allocs", "baseline");
  for (unsigned count : {0u, 1u, 4u, 16u}) {
    Zok::Ptr<Corvane::AradPhyLaneStatus> lane = Corvane::AradPhyLaneStatus::AradPhyLaneStatusIs(0);
    std::vector<Zok::Ptr<LaneReactor>> reactors;
    for (unsigned i = 0; i < count; ++i) {
      // The Ptr takes its own reference first; only then does referencesDec(1) give up the one the
      // object was made with. The other way round, the count could reach zero while r still needs
      // the object.
      Zok::Ptr<LaneReactor> r(new LaneReactor);
      r->referencesDec(1);
      r->notifierIs(lane);
      r->isRegisteredNotifieeIs(true);
      reactors.push_back(r);
    }
    PlainLane plain;
    // Sized once, before any address is taken, because growth would move the elements and leave
    // plain.observers pointing at freed storage. Rounding up gives the odd one to counting: 1
    // observer splits into 1 and 0, 16 into 8 and 8.
    std::vector<CountingObserver> counting((count + 1) / 2);
    std::vector<OtherObserver> other(count / 2);
    for (unsigned i = 0; i < count; ++i) {
      // Even i picks from counting and odd i from other, so 0, 1, 2, 3 give counting[0], other[0],
      // counting[1], other[1], and neighbouring calls go to different classes.
      plain.observers.push_back(i % 2 ? static_cast<Observer*>(&other[i / 2]) : &counting[i / 2]);
    }
    PlainField field;

    double const zok = mutatorNs(*lane, false);
    double const allocations = mutatorAllocations(*lane);
    // With no reactors the baseline is PlainField, which has no loop at all; the other counts use
    // PlainLane with as many observers as the entity has reactors.
    if (count == 0) {
      mutatorRow("0", zok, mutatorNs(field, false), "compare and store", allocations);
    } else {
      char label[16];
      std::snprintf(label, sizeof label, "%u", count);
      mutatorRow(label, zok, mutatorNs(plain, false), "vector<Observer*> loop, indirect calls", allocations);
    }
    if (count == 16) {
      mutatorRow("16, value unchanged", mutatorNs(*lane, true), mutatorNs(field, true), "compare and store", 0);
    }
    for (auto const& r : reactors) sink = sink + r->changes;
    for (auto const& o : counting) sink = sink + o.changes;
    for (auto const& o : other) sink = sink + o.changes;
  }
}

// --- Directories ----------------------------------------------------------

struct PlainConfig {
  std::string name, api, minBlobVersion;
};
typedef std::unordered_map<std::string, std::unique_ptr<PlainConfig>> PlainDir;

// Shared by filling and finding: elements are created with these values and asked for again with
// the same ones, since other arguments for a known name are refused.
Zok::Ptr<MdioUbex::UbexDesc> const noUbex;
Zok::String8 const api("api");
Zok::String8 const minBlob("1.0");

// Finds or inserts, refusing other arguments as the directory does.
PlainConfig* plainConfigIs(PlainDir& dir, std::string const& name, std::string const& a, std::string const& v) {
  auto it = dir.find(name);
  if (it == dir.end()) {
    // A miss hashes the name twice, once in find and once in emplace. The element sits behind a
    // unique_ptr, so the returned address stays valid when the map rehashes or the pointer moves.
    return dir.emplace(name, std::unique_ptr<PlainConfig>(new PlainConfig{name, a, v})).first->second.get();
  }
  if (it->second->api != a || it->second->minBlobVersion != v) throw std::runtime_error("name in use: " + name);
  return it->second.get();
}

void benchDirectories() {
  std::printf("\nDirectory AradPhyConfigDir, ns per element\n");
  std::printf("%-8s %18s %18s %18s\n", "", "lookup", "find-or-create", "create");
  std::printf("%-8s %8s %9s %8s %9s %8s %9s\n", "size", "Zok", "map", "Zok", "map", "Zok", "map");
  // One generator with a fixed seed serves all sizes, so one run shuffles just as the next does.
  std::mt19937 random(1);
  for (long size : {10L, 1000L, 100000L}) {
    std::vector<Zok::Name> names;
    std::vector<std::string> keys;
    for (long i = 0; i < size; ++i) {
      keys.push_back("phy" + std::to_string(i));
      names.push_back(Zok::Name(keys.back().c_str()));
    }
    // Both walk the names in the same shuffled order.
    std::vector<long> order(size);
    for (long i = 0; i < size; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    // Small sizes are repeated to reach 10000 operations: size 10 gives 1000 rounds, size 1000
    // gives 10, and for 100000 the division yields 0, which max raises to 1.
    long const reps = std::max(1L, 10000 / size);
    long const ops = reps * size;

    auto fillZok = [&](Corvane::AradPhyConfigDir& d) {
      for (long i : order) d.phyConfigIs(names[i], noUbex, api, minBlob);
    };
    auto fillMap = [&](PlainDir& d) {
      for (long i : order) plainConfigIs(d, keys[i], api.str(), minBlob.str());
    };
    Zok::Ptr<Corvane::AradPhyConfigDir> dir = Corvane::AradPhyConfigDir::AradPhyConfigDirIs("dir");
    PlainDir map;
    fillZok(*dir);
    fillMap(map);

    auto timed = [&](auto const& body) {
      // Wraps a one-element operation into the callable that nsPerOp wants. Adding up the returned
      // addresses makes each result count as used, and sink is written once per run, so that the
      // store hardly weighs on the time per element.
      return [&, body] {
        return elapsedNs([&] {
          std::uintptr_t acc = 0;
          for (long r = 0; r < reps; ++r)
            for (long i : order) acc += body(i);
          sink = acc;
        });
      };
    };
    double lookupZok =
        nsPerOp(ops, timed([&](long i) { return reinterpret_cast<std::uintptr_t>(dir->phyConfig(names[i]).ptr()); }));
    double lookupMap =
        nsPerOp(ops, timed([&](long i) { return reinterpret_cast<std::uintptr_t>(map.find(keys[i])->second.get()); }));
    double findZok =
        nsPerOp(ops, timed([&](long i) {
                  return reinterpret_cast<std::uintptr_t>(dir->phyConfigIs(names[i], noUbex, api, minBlob).ptr());
                }));
    double findMap =
        nsPerOp(ops, timed([&](long i) {
                  return reinterpret_cast<std::uintptr_t>(plainConfigIs(map, keys[i], api.str(), minBlob.str()));
                }));
    // Fills `reps` empty directories; building and destroying them is not timed.
    double createZok = nsPerOp(ops, [&] {
      std::vector<Zok::Ptr<Corvane::AradPhyConfigDir>> dirs;
      for (long r = 0; r < reps; ++r) dirs.push_back(Corvane::AradPhyConfigDir::AradPhyConfigDirIs("dir"));
      return elapsedNs([&] {
        for (auto const& d : dirs) fillZok(*d);
      });
    });
    double createMap = nsPerOp(ops, [&] {
      std::vector<PlainDir> maps(reps);
      return elapsedNs([&] {
        for (PlainDir& m : maps) fillMap(m);
      });
    });
    std::printf("%-8ld %8.1f %9.1f %8.1f %9.1f %8.1f %9.1f\n", size, lookupZok, lookupMap, findZok, findMap, createZok,
                createMap);
    // The work timed on dir and map only looked up names already there, so both must still hold
    // size elements; a difference means that find-or-create inserted or lost some.
    if (dir->phyConfigColl().members() != static_cast<unsigned>(size) || map.size() != static_cast<size_t>(size)) {
      std::printf("  (directory changed size: %u elements)\n", dir->phyConfigColl().members());
    }
  }
}

// Filling an empty directory, removing every element (delete-all) and
// destroying a full one, each per element and beside the same on a map; the
// filling and the emptying of the other cases are not timed.
void benchTeardown() {
  std::printf("\nDirectory AradPhyConfigDir teardown, ns per element\n");
  std::printf("%-8s %17s %27s %27s\n", "", "fill", "delete-all", "destruction");
  std::printf("%-8s %8s %8s %8s %8s %9s %8s %8s %9s\n", "size", "Zok", "map", "Zok", "map", "Zok/fill", "Zok", "map",
              "Zok/fill");
  for (long size : {1000L, 100000L}) {
    std::vector<Zok::Name> names;
    std::vector<std::string> keys;
    for (long i = 0; i < size; ++i) {
      keys.push_back("phy" + std::to_string(i));
      names.push_back(Zok::Name(keys.back().c_str()));
    }
    long const reps = std::max(1L, 10000 / size);
    long const ops = reps * size;
    auto fillZok = [&](Corvane::AradPhyConfigDir& d) {
      for (Zok::Name const& n : names) d.phyConfigIs(n, noUbex, api, minBlob);
    };
    auto fillMap = [&](PlainDir& d) {
      for (std::string const& k : keys) plainConfigIs(d, k, api.str(), minBlob.str());
    };
    auto fullDirs = [&] {
      std::vector<Zok::Ptr<Corvane::AradPhyConfigDir>> dirs;
      for (long r = 0; r < reps; ++r) {
        dirs.push_back(Corvane::AradPhyConfigDir::AradPhyConfigDirIs("dir"));
        fillZok(*dirs.back());
      }
      return dirs;
    };
    auto fullMaps = [&] {
      std::vector<PlainDir> maps(reps);
      for (PlainDir& m : maps) fillMap(m);
      return maps;
    };
    double const fillZokNs = nsPerOp(ops, [&] {
      std::vector<Zok::Ptr<Corvane::AradPhyConfigDir>> dirs;
      for (long r = 0; r < reps; ++r) dirs.push_back(Corvane::AradPhyConfigDir::AradPhyConfigDirIs("dir"));
      return elapsedNs([&] {
        for (auto const& d : dirs) fillZok(*d);
      });
    });
    double const fillMapNs = nsPerOp(ops, [&] {
      std::vector<PlainDir> maps(reps);
      return elapsedNs([&] {
        for (PlainDir& m : maps) fillMap(m);
      });
    });
    double const delAllZok = nsPerOp(ops, [&] {
      // Filled anew in each run of the callable and before the clock starts, because the timed
      // part leaves the directories empty.
      auto dirs = fullDirs();
      return elapsedNs([&] {
        for (auto const& d : dirs) d->phyConfigDelAll();
      });
    });
    double const delAllMap = nsPerOp(ops, [&] {
      auto maps = fullMaps();
      return elapsedNs([&] {
        for (PlainDir& m : maps) m.clear();
      });
    });
    double const destroyZok = nsPerOp(ops, [&] {
      auto dirs = fullDirs();
      return elapsedNs([&] {
        // Dropping the reference here puts the destruction inside the timed part; left to the
        // vector's destructor, it would happen after the clock had stopped.
        for (auto& d : dirs) d = nullptr;
      });
    });
    double const destroyMap = nsPerOp(ops, [&] {
      // Held by unique_ptr so that reset() runs the map's whole destructor under the clock, bucket
      // array included. The clear() of the delete-all case keeps the map itself alive.
      std::vector<std::unique_ptr<PlainDir>> maps;
      for (long r = 0; r < reps; ++r) {
        maps.emplace_back(new PlainDir);
        fillMap(*maps.back());
      }
      return elapsedNs([&] {
        for (auto& m : maps) m.reset();
      });
    });
    // The two ratios set delete-all and destruction against the library's own fill, not against
    // the map: 50 ns after a fill of 100 ns prints 0.50x.
    std::printf("%-8ld %8.1f %8.1f %8.1f %8.1f %8.2fx %8.1f %8.1f %8.2fx\n", size, fillZokNs, fillMapNs, delAllZok,
                delAllMap, delAllZok / fillZokNs, destroyZok, destroyMap, destroyZok / fillZokNs);
  }
}

}  // namespace

int main() {
  benchNotification();
  benchDirectories();
  benchTeardown();
  return 0;
}
