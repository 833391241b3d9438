// Collections on the attribute log: a whole collection resent between its
// markers, and the back-pressure run, each beside a plain baseline measured
// in the same run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "../tests/support/BackPressureScene.h"
#include "Harness.h"
#include "attrlog/AradPhyConfigDirSa.h"
#include "zok/AttrLog.h"

namespace {

using namespace Corvane;
typedef Zok::NboAttrLog::Demuxer Demuxer;

// --- The plain baseline -----------------------------------------------------

// A map of named elements whose resend frames, per element, a header, the
// name, three strings' worth of arguments and an id, appended with memcpy.
struct PlainElement {
  std::string api;
  std::string minBlobVersion;
  std::uint64_t id;
};

// Appends to log without clearing it, so the caller decides when a resend starts from empty. An
// element takes 40 fixed bytes plus its three strings: "et0" with "api" and "1.0" makes 49. The
// noipa attribute keeps the optimiser from specialising or inlining the call for its one caller.
__attribute__((noipa)) void plainResend(std::unordered_map<std::string, PlainElement> const& m,
                                        std::vector<std::uint8_t>& log) {
  auto put = [&log](void const* p, std::size_t n) {
    // The old size is taken before the resize and used as an index, because growing may move the
    // buffer and leave an earlier pointer dangling.
    std::size_t const at = log.size();
    log.resize(at + n);
    std::memcpy(log.data() + at, p, n);
  };
  for (auto const& e : m) {
    std::uint8_t header[12] = {0x11, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x04, 0x97, 0};
    put(header, sizeof header);
    std::uint32_t n = static_cast<std::uint32_t>(e.first.size());
    // Lengths and ids are copied as they lie in memory, so they are in the machine's own byte
    // order.
    put(&n, 4);
    put(e.first.data(), n);
    std::uint64_t const none = 0;
    put(&none, 8);
    n = static_cast<std::uint32_t>(e.second.api.size());
    put(&n, 4);
    put(e.second.api.data(), n);
    n = static_cast<std::uint32_t>(e.second.minBlobVersion.size());
    put(&n, 4);
    put(e.second.minBlobVersion.data(), n);
    put(&e.second.id, 8);
  }
}

// --- A resend of a whole collection ------------------------------------------

void resendRow(unsigned n) {
  Zok::Ptr<Demuxer> end = Demuxer::DemuxerIs("local", Zok::NboAttrLog::In::defaultCapacity, 1u << 30);
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("cfg");
  std::unordered_map<std::string, PlainElement> plain;
  for (unsigned i = 0; i < n; ++i) {
    std::string const name = "et" + std::to_string(i);
    dir->phyConfigIs(Zok::Name(name.c_str()), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
    plain[name] = PlainElement{"api", "1.0", i};
  }
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> base = end->stateAdapterIs(dir, Zok::Entity::BitSet());
  // A borrowed pointer: base holds the reference that keeps the adapter alive down to the last use
  // of sa.
  auto* sa = dynamic_cast<AradPhyConfigDir::ZokNboAttrLogSa*>(base.ptr());
  // The first resend makes the elements' adapters; the timed ones find them.
  Zok::Ptr<Zok::NboAttrLog::FlowOut> fo =
      end->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(base), Zok::ConnectDesc(), false, 2147483647);
  fo->attrIdIs(258);
  Zok::Ptr<Zok::NboAttrLog::Out> const out = end->out();
  sa->zokHandlePhyConfigSerializeColl();
  out->committedDel();
  // One round resends all n elements and counts as n operations, which makes the result a cost per
  // element. Emptying the output comes after the clock is read, so it is not timed.
  double const ns = bench::nsPerOp(n, [&] {
    double t = bench::elapsedNs([&] { sa->zokHandlePhyConfigSerializeColl(); });
    out->committedDel();
    return t;
  });
  // One more resend, untimed, into the output the last round left empty. Whatever frames the
  // collection is spread over the n elements too.
  sa->zokHandlePhyConfigSerializeColl();
  double const bytes = static_cast<double>(out->committedBytes()) / n;
  out->committedDel();
  std::vector<std::uint8_t> log;
  // Enough for every timed round: the longest name at 100000 elements, "et99999", makes 53 bytes
  // per element, and clear() keeps the capacity. No timed round pays for a reallocation.
  log.reserve(64u * n);
  double const plainNs = bench::nsPerOp(n, [&] {
    log.clear();
    return bench::elapsedNs([&] { plainResend(plain, log); });
  });
  plainResend(plain, log);
  std::printf("%9u %12.1f %12.1f %12.1f %12.1f\n", n, ns, bytes, plainNs, static_cast<double>(log.size()) / n);
  // Every element's adapter sits in the demultiplexer, with a flow-out of
  // its own: drop them before the directory.
  for (auto it = dir->phyConfigIteratorConst(); it; ++it) {
    // An element with no adapter for this output yields null and is skipped.
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> esa = it.ptr()->zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const>(out));
    if (esa) {
      end->flowOutDel(esa.ptr());
      end->reactorDel(esa->entityId());
    }
  }
  end->flowOutDel(sa);
  end->reactorDel(sa->entityId());
  dir->phyConfigDelAll();
}

// --- The back-pressure run ----------------------------------------------------

double changesPerSecond(bool mirrored, unsigned changes, bool* equal) {
  testing_support::BackPressureScene scene(7, 400, 4096, 64, mirrored);
  double const ns = bench::elapsedNs([&] {
    for (unsigned i = 0; i < changes; ++i) {
      scene.change();
      // Pumps after changes 200, 400 and so on; with 250 changes the last 50 wait for the drain.
      if (mirrored && i % 200 == 199) scene.pump();
    }
    // Inside the timed part, so the mirrored rate also pays for delivering what is still queued.
    if (mirrored) scene.drain();
  });
  // Compared after the clock has stopped. The baseline has no replica to compare and counts as
  // equal.
  if (equal) *equal = !mirrored || scene.difference().empty();
  return changes / (ns / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned const changes = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
  std::printf("Resend of a whole collection (AradPhyConfigDir), per element\n");
  std::printf("%9s %12s %12s %12s %12s\n", "elements", "ns Zok", "bytes Zok", "ns plain", "bytes plain");
  resendRow(1000);
  resendRow(100000);

  bool equal = false;
  double const mirrored = changesPerSecond(true, changes, &equal);
  double const alone = changesPerSecond(false, changes, nullptr);
  std::printf("\nBack-pressure run, %u random changes\n", changes);
  std::printf("%-52s %14.0f changes/s%s\n", "mirrored across a connection that fills, drained", mirrored,
              equal ? "" : "  (replica differs!)");
  std::printf("%-52s %14.0f changes/s\n", "baseline: the same changes, on no connection", alone);
  // The exit status reflects only whether the replica matched, never the timings.
  return equal ? 0 : 1;
}
