// Replays the fuzz corpus through the fuzz target (the test the build
// runs); `--seeds DIR` writes the seed corpus anew (after a change of the
// byte format), `--check-seeds` runs the seeds as made now and fails unless
// every message of them is applied.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/AttrLogFuzz.h"
#include "zok/AttrLog.h"

namespace {

typedef std::vector<std::uint8_t> Bytes;

void put(Bytes& b, std::uint64_t v, unsigned n) {
  for (unsigned i = n; i > 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * (i - 1))));
}

// A message the sender never writes (envelopes, lanes, sync modes), framed
// by the output as any other.
Bytes crafted(std::uint64_t eid, Zok::AttributeId id, Bytes const& value) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(eid), id, true, 0, 0, false));
  out << Zok::Connection::Out::TransactToken(1);
  if (!value.empty()) out->valueBytes(reinterpret_cast<char const*>(value.data()), static_cast<unsigned>(value.size()));
  out << Zok::Connection::Out::TransactToken(3);
  return out->committed();
}

std::vector<Bytes> seeds() {
  using namespace attrlog_fuzz;
  Scene s;
  std::vector<Bytes> out;
  auto take = [&] { out.push_back(s.sent()); };
  s.config->modelIs("m1");
  take();
  s.config->modelIs(Zok::String8(std::string(2100, 'x')));
  take();
  s.config->datasheetRegisterBaseIs(7);
  s.config->wakeupTimeIs(2.5);
  s.config->diagsModeIs(Hardware::Phy::diagsModeDiags);
  s.config->managedPhyIs(Corvane::AradManagedPhy::bcm84328);
  s.config->txAlwaysEnabledAt10gIs(true);
  s.config->diagsModeEpochIs(9);
  take();
  s.config->overrideEthIntfConfigIs(Dovex::IntfId(3));
  s.config->overrideEthIntfConfigDel();
  take();
  s.status->phyModelIs(U6(63));
  s.status->pcsBerIs(U22(4194303));
  s.status->pmaPmdRxFaultIs(U1(1));
  s.status->phyRevIs(7);
  s.status->pllRangeIs(-4);
  s.status->laneIs(3);
  s.status->debugStateSnapshotTimestampIs(1.5);
  s.status->nextPhyEntityFullNameIs("next");
  take();
  s.status->tenGBaseTDebugStateIs(Zok::Name("ten"));
  s.status->anegDebugStateIs(Zok::Name("aneg"));
  s.status->anegDebugStateDel();
  take();
  Bytes envelope;
  put(envelope, 12, 2);
  put(envelope, 0, 2);
  put(envelope, 5, 4);
  put(envelope, 297, 4);
  put(envelope, 0, 4);
  put(envelope, 8, 4);
  put(envelope, 0x300, 8);
  out.push_back(crafted(configId, 144, envelope));
  Bytes lane;
  put(lane, 2, 1);
  put(lane, 0x301, 8);
  Bytes laneDel;
  put(laneDel, 2, 1);
  out.push_back(crafted(statusId, 387, lane));
  out.push_back(crafted(statusId, -387, laneDel));
  Bytes mode;
  put(mode, 2, 4);
  out.push_back(crafted(configId, 135, mode));
  // What fuzzing found: an envelope whose candidate is the smallest int, and
  // a replica made nondestructing by its peer.
  Bytes smallest;
  put(smallest, 8, 2);
  put(smallest, 0, 2);
  put(smallest, 0x80000000u, 4);
  out.push_back(crafted(configId, -144, smallest));
  Bytes yes;
  put(yes, 1, 1);
  out.push_back(crafted(statusId, 6, yes));
  // A creation record of another entity.
  auto extra = Corvane::AradPhyConfig::AradPhyConfigIs("extra", nullptr, "a", "b");
  s.local->out()->nextEntityIdIs(0x400);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = s.local->stateAdapterIs(extra, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  take();
  s.local->reactorDel(sa->entityId());
  // Everything at once.
  Bytes all;
  for (Bytes const& b : out) all.insert(all.end(), b.begin(), b.end());
  out.push_back(all);
  return out;
}

int writeSeeds(std::filesystem::path const& dir) {
  std::filesystem::create_directories(dir);
  std::vector<Bytes> all = seeds();
  for (std::size_t i = 0; i < all.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%02u", static_cast<unsigned>(i));
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<char const*>(all[i].data()), static_cast<std::streamsize>(all[i].size()));
  }
  std::printf("%u seeds written to %s\n", static_cast<unsigned>(all.size()), dir.string().c_str());
  return 0;
}

struct Totals {
  unsigned inputs = 0;
  unsigned applied = 0;
  unsigned refused = 0;
  unsigned broken = 0;
};

void replay(std::filesystem::path const& p, Totals& t) {
  if (std::filesystem::is_directory(p)) {
    for (auto const& entry : std::filesystem::directory_iterator(p)) replay(entry.path(), t);
    return;
  }
  std::ifstream f(p, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  attrlog_fuzz::Scene scene;
  attrlog_fuzz::Outcome o = scene.run(b.data(), b.size());
  ++t.inputs;
  t.applied += o.applied;
  t.refused += o.refused;
  t.broken += o.broken ? 1 : 0;
}

}  // namespace

int checkSeeds() {
  unsigned applied = 0;
  for (Bytes const& b : seeds()) {
    attrlog_fuzz::Scene scene;
    attrlog_fuzz::Outcome o = scene.run(b.data(), b.size());
    if (o.refused || o.broken || !o.applied) {
      std::printf("a seed of %u bytes: %u applied, %u refused%s\n", static_cast<unsigned>(b.size()), o.applied,
                  o.refused, o.broken ? ", connection broken" : "");
      return 1;
    }
    applied += o.applied;
  }
  std::printf("every seed applied: %u messages\n", applied);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") return writeSeeds(argv[2]);
  if (argc == 2 && std::string(argv[1]) == "--check-seeds") return checkSeeds();
  Totals t;
  for (int i = 1; i < argc; ++i) replay(argv[i], t);
  std::printf("%u inputs replayed: %u messages applied, %u refused, %u connections broken\n", t.inputs, t.applied,
              t.refused, t.broken);
  return t.inputs > 0 ? 0 : 1;
}
