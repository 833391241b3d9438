// What an attribute change costs when it goes out on an attribute log at
// once, beside the same change with no adapter and beside plain C++ that
// appends the same bytes to a vector; and how many bytes each kind of value
// takes on the wire.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "Harness.h"
#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusSa.h"

namespace {

using bench::elapsedNs;
using bench::nsPerOp;
using bench::sink;
using namespace Corvane;

// One end of an attribute log with the entities attached to it. The adapters
// leave before the entities they copy die: make the entities first.
class AttrLogEnd {
 public:
  AttrLogEnd() : demux_(Zok::NboAttrLog::Demuxer::DemuxerIs("bench")) {}
  ~AttrLogEnd() {
    for (Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa : attached_) demux_->reactorDel(sa->entityId());
  }
  AttrLogEnd(AttrLogEnd const&) = delete;
  AttrLogEnd& operator=(AttrLogEnd const&) = delete;

  Zok::NboAttrLog::Demuxer* demux() const { return demux_.ptr(); }
  Zok::NboAttrLog::Out* out() const { return demux_->out().ptr(); }

  template <class SA, class E>
  SA* attach(Zok::Ptr<E> const& entity) {
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = demux_->stateAdapterIs(entity, Zok::Entity::BitSet());
    attached_.push_back(sa);
    return dynamic_cast<SA*>(sa.ptr());
  }

 private:
  Zok::Ptr<Zok::NboAttrLog::Demuxer> demux_;
  std::vector<Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>> attached_;
};

Zok::Ptr<AradPhyConfig> newConfig(char const* name) {
  return AradPhyConfig::AradPhyConfigIs(name, Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
}

Zok::Ptr<AradPhyStatus> newStatus(char const* name) {
  return AradPhyStatus::AradPhyStatusIs(name, Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                        Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// --- The plain baseline -----------------------------------------------------

inline std::uint64_t wireBits(int v) { return static_cast<std::uint32_t>(v); }
inline std::uint64_t wireBits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
std::uint64_t wireBits(E v) {
  return wireBits(static_cast<int>(v));
}

// An attribute whose setter frames the message the attribute log frames (the
// same header: kind and flag, entity id and folded attribute id as
// variable-length numbers, width, record code, two-byte value length; then
// the big-endian value, with the log's own stores) and appends it with
// memcpy. Out of line and opaque
// to its caller, as the module's mutators are.
template <class T, unsigned ValueBytes>
struct PlainAttr {
  std::vector<std::uint8_t>* log;
  std::uint64_t entityId;
  std::int32_t attrId;
  T value{};

  __attribute__((noipa)) void valueIs(T v) {
    if (value == v) return;
    value = v;
    std::uint8_t msg[25 + ValueBytes];
    std::uint8_t* p = msg;
    *p++ = 0x11;  // attribute message, flag true
    p = Zok::Wire::putVar(p, entityId);
    p = Zok::Wire::putVar(p, Zok::Wire::zigzag(attrId));
    *p++ = 0;  // width code
    *p++ = 0;  // record code
    p = Zok::Wire::putBe(p, ValueBytes, 2);
    p = Zok::Wire::putBe(p, wireBits(v), ValueBytes);
    std::size_t const n = static_cast<std::size_t>(p - msg);
    std::size_t const at = log->size();
    log->resize(at + n);
    std::memcpy(log->data() + at, msg, n);
  }
};

// --- Cost of one change -----------------------------------------------------

// Calls per timed round: well within the room the output keeps for one
// message (writable bytes at least 32768 of 131072), so every change goes out
// at once and none is deferred into a flow-out.
long const changeOps = 2000;

// Alternates a and b, so that every call is a change. `clear` runs before
// each round, untimed; `calls` counts the changes made.
template <class Set, class V, class Clear>
double changeNs(Set const& set, V a, V b, Clear const& clear, long& calls) {
  return nsPerOp(changeOps, [&] {
    clear();
    calls += changeOps;
    return elapsedNs([&] {
      for (long i = 0; i < changeOps; ++i) set((i & 1) ? b : a);
    });
  });
}

// One row: the attribute on an entity with an adapter, on one without, and
// on the plain baseline. NewEntity makes an entity, Set(entity, v) changes it.
template <unsigned ValueBytes, class SA, class NewEntity, class Set, class V>
void changeRow(char const* label, Zok::AttributeId id, NewEntity const& newEntity, Set const& set, V a, V b) {
  auto attachedEntity = newEntity("attached");
  auto bareEntity = newEntity("bare");
  AttrLogEnd end;
  SA* sa = end.attach<SA>(attachedEntity);
  Zok::NboAttrLog::Out* out = end.out();
  unsigned long const written = out->messagesWritten();
  unsigned const requests = end.demux()->flowOutRequests();
  long attachedCalls = 0;
  long unused = 0;
  double const attachedNs =
      changeNs([&](V v) { set(*attachedEntity, v); }, a, b, [&] { out->committedDel(); }, attachedCalls);
  double const bareNs = changeNs([&](V v) { set(*bareEntity, v); }, a, b, [] {}, unused);

  std::vector<std::uint8_t> log;
  PlainAttr<V, ValueBytes> plain{&log, sa ? sa->entityId().value() : 2, id};
  double const plainNs = changeNs([&](V v) { plain.valueIs(v); }, a, b, [&] { log.clear(); }, unused);
  sink = sink + log.size();

  std::printf("%-54s %10.1f %11.1f %11.1f\n", label, attachedNs, bareNs, plainNs);
  unsigned long const sent = out->messagesWritten() - written;
  if (!sa || sent != static_cast<unsigned long>(attachedCalls) || end.demux()->flowOutRequests() != requests ||
      end.demux()->scheduledFlowOuts() != 0) {
    std::printf("  (not every change went out at once: %lu messages for %ld changes, %u flow-outs requested)\n", sent,
                attachedCalls, end.demux()->flowOutRequests() - requests);
  }
}

void benchChanges() {
  std::printf("Attribute change written to an attribute-log output, ns per change\n");
  std::printf("%-54s %10s %11s %11s\n", "attribute", "attached", "no adapter", "plain log");
  changeRow<4, AradPhyLaneStatus::ZokNboAttrLogSa>(
      "AradPhyLaneStatus::txMainIs (int)", 260,
      [](char const*) { return Zok::Ptr<AradPhyLaneStatus>(AradPhyLaneStatus::AradPhyLaneStatusIs(0)); },
      [](AradPhyLaneStatus& e, int v) { e.txMainIs(v); }, 1, 2);
  changeRow<4, AradPhyConfig::ZokNboAttrLogSa>(
      "AradPhyConfig::managedPhyIs (enumeration)", 386, newConfig,
      [](AradPhyConfig& e, AradManagedPhy v) { e.managedPhyIs(v); }, bcm84328, bcm84848);
  changeRow<8, AradPhyStatus::ZokNboAttrLogSa>(
      "AradPhyStatus::debugStateSnapshotTimestampIs (double)", 390, newStatus,
      [](AradPhyStatus& e, double v) { e.debugStateSnapshotTimestampIs(v); }, 1.5e9, 1.5e9 + 0.25);
}

// --- Bytes per message ------------------------------------------------------

struct Sample {
  char const* value;
  char const* source;
  std::function<void()> write;
};

void benchMessageBytes() {
  auto lane = Zok::Ptr<AradPhyLaneStatus>(AradPhyLaneStatus::AradPhyLaneStatusIs(0));
  auto config = newConfig("p1");
  auto status = newStatus("s1");
  auto dir = Zok::Ptr<AradPhyConfigDir>(AradPhyConfigDir::AradPhyConfigDirIs("d1"));
  AttrLogEnd end;
  end.attach<AradPhyConfig::ZokNboAttrLogSa>(config);
  end.attach<AradPhyStatus::ZokNboAttrLogSa>(status);
  auto* laneSa = end.attach<AradPhyLaneStatus::ZokNboAttrLogSa>(lane);
  auto* dirSa = end.attach<AradPhyConfigDir::ZokNboAttrLogSa>(dir);

  std::vector<Sample> const samples = {
      {"int", "AradPhyLaneStatus::txMainIs", [&] { lane->txMainIs(lane->txMain() + 1); }},
      {"bool", "AradPhyLaneStatus::analogPLLlockIs", [&] { lane->analogPLLlockIs(!lane->analogPLLlock()); }},
      {"unsigned char", "AradPhyStatus::laneIs",
       [&] { status->laneIs(static_cast<unsigned char>(status->lane() + 1)); }},
      {"unsigned short", "AradPhyLaneStatus::analogPLLrawIs",
       [&] { lane->analogPLLrawIs(static_cast<unsigned short>(lane->analogPLLraw() + 1)); }},
      {"enumeration", "AradPhyConfig::managedPhyIs", [&] { config->managedPhyIs(bcm84848); }},
      {"double", "AradPhyStatus::debugStateSnapshotTimestampIs",
       [&] { status->debugStateSnapshotTimestampIs(status->debugStateSnapshotTimestamp() + 1); }},
      {"creation record", "AradPhyLaneStatus, lane 0", [&] { laneSa->doSerializeOrphan(); }},
      {"creation record", "AradPhyConfigDir \"d1\"", [&] { dirSa->doSerializeOrphan(); }},
  };

  std::printf("\nBytes per message\n");
  std::printf("%-16s %-46s %6s %6s %6s\n", "value", "written by", "header", "value", "total");
  Zok::NboAttrLog::Out* out = end.out();
  for (Sample const& s : samples) {
    out->committedDel();
    unsigned long const before = out->messagesWritten();
    s.write();
    unsigned const total = out->committedBytes();
    std::vector<Zok::NboAttrLog::Message> const m = out->pendingMessages();
    if (out->messagesWritten() != before + 1 || m.size() != 1) {
      std::printf("%-16s %-46s (%lu messages, %u bytes)\n", s.value, s.source, out->messagesWritten() - before, total);
      continue;
    }
    unsigned const value = m[0].valueSize;
    std::printf("%-16s %-46s %6u %6u %6u\n", s.value, s.source, total - value, value, total);
  }
}

}  // namespace

int main() {
  benchChanges();
  benchMessageBytes();
  return 0;
}
