// What an attribute change costs at the peer: the message decoded,
// dispatched to the replica's adapter and applied through the mutator, which
// tells the replica's reactors; beside the cost of sending the same change
// and beside plain C++ that decodes the same bytes into a struct, all in one
// run. And a whole round trip of a change through an in-memory connection.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "Harness.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"

namespace {

using bench::elapsedNs;
using bench::nsPerOp;
using bench::sink;
using namespace Corvane;

typedef std::vector<std::uint8_t> Bytes;

// Messages per timed round.
long const ops = 2000;

// Two ends of a connection: the sources at the local end, their replicas at
// the peer, whose input holds a whole round of messages.
class Link {
 public:
  typedef Zok::NboAttrLog::Demuxer Demuxer;
  Link()
      : local_(Demuxer::DemuxerIs("local")),
        peer_(Demuxer::DemuxerIs("peer", 1u << 20)) {
    Demuxer::connect(local_.ptr(), peer_.ptr());
  }
  ~Link() {
    for (Zok::EntityId const& id : published_) local_->reactorDel(id);
  }
  Link(Link const&) = delete;
  Link& operator=(Link const&) = delete;

  template <class E>
  Zok::Ptr<E> publish(Zok::Ptr<E> const& source) {
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local_->stateAdapterIs(source, Zok::Entity::BitSet());
    published_.push_back(sa->entityId());
    sa->doSerializeOrphan();
    local_->out()->flush();
    peer_->dispatch();
    return Zok::Ptr<E>(dynamic_cast<E*>(peer_->replica(sa->entityId()).ptr()));
  }
  Demuxer* local() const { return local_.ptr(); }
  Demuxer* peer() const { return peer_.ptr(); }

 private:
  Zok::Ptr<Demuxer> local_;
  Zok::Ptr<Demuxer> peer_;
  std::vector<Zok::EntityId> published_;
};

// A reactor of the replica, as an application would have one.
class Listener : public AradPhyConfig::Notifiee {
 public:
  void onManagedPhy() override { ++heard; }
  unsigned long heard = 0;
};
class StatusListener : public AradPhyStatus::Notifiee {
 public:
  void onPllRange() override { ++heard; }
  void onDebugStateSnapshotTimestamp() override { ++heard; }
  unsigned long heard = 0;
};

// --- The plain baseline -----------------------------------------------------

inline std::uint64_t be(std::uint8_t const* p, unsigned n) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// The replica as a plain struct, and the decode of the same bytes into it:
// header fields, the value by its attribute, a bounds check per message.
struct PlainReplica {
  std::uint64_t entityId = 0;
  int managedPhy = 0;
  int pllRange = 0;
  double timestamp = 0;
  unsigned long applied = 0;
};

// A variable-length number at p (seven bits a byte, lowest first); 0 bytes
// when it runs past end.
inline unsigned varint(std::uint8_t const* p, std::uint8_t const* end, std::uint64_t& v) {
  v = 0;
  for (unsigned i = 0; i < 10 && p + i < end; ++i) {
    v |= std::uint64_t(p[i] & 0x7f) << (7 * i);
    if (!(p[i] & 0x80)) return i + 1;
  }
  return 0;
}
inline std::int32_t unfold(std::uint64_t v) {
  std::uint32_t const u = static_cast<std::uint32_t>(v);
  return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1)));
}

__attribute__((noinline)) std::size_t plainDecode(std::uint8_t const* p, std::size_t n, PlainReplica& r) {
  std::uint8_t const* const end = p + n;
  std::uint8_t const* at = p;
  while (at < end) {
    if ((*at & 0x0f) != 1) break;
    std::uint8_t const* h = at + 1;
    std::uint64_t eid, attr, record;
    unsigned k;
    if (!(k = varint(h, end, eid))) break;
    h += k;
    if (!(k = varint(h, end, attr))) break;
    h += k + 1;  // the width code
    if (h >= end || !(k = varint(h, end, record))) break;
    h += k;
    if (end - h < 2) break;
    unsigned const len = (unsigned(h[0]) << 8) | h[1];
    h += 2;
    if (static_cast<std::size_t>(end - h) < len) break;
    r.entityId = eid;
    switch (unfold(attr)) {
      case 386:
        if (len == 4) r.managedPhy = r.pllRange = static_cast<std::int32_t>(be(h, 4));
        break;
      case 390:
        if (len == 8) {
          std::uint64_t bits = be(h, 8);
          std::memcpy(&r.timestamp, &bits, sizeof bits);
        }
        break;
    }
    ++r.applied;
    at = h + len;
  }
  return static_cast<std::size_t>(at - p);
}

// The framework's own decode of the same bytes: each header and its value
// read from the input, nothing dispatched.
double frameworkDecodeNs(Zok::NboAttrLog::In* in, Bytes const& bytes, unsigned valueBytes) {
  return nsPerOp(ops, [&] {
    in->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size()));
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) {
        Zok::NboAttrLog::Message h = in->nextMessageHeader();
        if (valueBytes == 4) sink = sink + static_cast<std::uint32_t>(in->nextint());
        else sink = sink + static_cast<std::uintptr_t>(in->nextU64());
        sink = sink + static_cast<std::uintptr_t>(h.attrId);
      }
    });
  });
}

// --- One row ----------------------------------------------------------------

// `change(i)` makes the source change for message i (every call a change);
// `applied()` counts what the replica's reactor heard.
void row(char const* label, Link& link, unsigned valueBytes, std::function<void(long)> const& change,
         std::function<unsigned long()> const& applied) {
  Zok::NboAttrLog::Out* out = link.local()->out().ptr();
  Zok::NboAttrLog::Demuxer* peer = link.peer();
  // Sending: the change framed into the local output.
  long sent = 0;
  double const sendNs = nsPerOp(ops, [&] {
    out->committedDel();
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) change(sent + i);
      sent += ops;
    });
  });
  // One round of messages, as the peer receives them.
  out->committedDel();
  for (long i = 0; i < ops; ++i) change(sent + i);
  sent += ops;
  Bytes const bytes = out->committed();
  out->committedDel();

  unsigned long const before = applied();
  long dispatched = 0;
  double const applyNs = nsPerOp(ops, [&] {
    peer->in()->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size()));
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) peer->dispatchOne();
      dispatched += ops;
    });
  });
  bool const allApplied = applied() - before == static_cast<unsigned long>(dispatched);

  Zok::Ptr<Zok::NboAttrLog::In> scratch = Zok::NboAttrLog::In::InIs(1u << 20);
  double const decodeNs = frameworkDecodeNs(scratch.ptr(), bytes, valueBytes);
  PlainReplica plain;
  bool const plainWhole = plainDecode(bytes.data(), bytes.size(), plain) == bytes.size();
  double const plainNs = nsPerOp(ops, [&] {
    return elapsedNs([&] { sink = sink + plainDecode(bytes.data(), bytes.size(), plain); });
  });
  sink = sink + plain.applied;

  // The round trip: change, flush, dispatch at the peer.
  double const tripNs = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) {
        change(sent + i);
        out->flush();
        peer->dispatchOne();
      }
      sent += ops;
    });
  });

  std::printf("%-44s %8.1f %8.1f %6.2fx %8.1f %8.1f %6.2fx %10.1f\n", label, sendNs, applyNs, applyNs / sendNs,
              decodeNs, plainNs, decodeNs / plainNs, tripNs);
  if (!allApplied) std::printf("  (not every message reached the replica's reactor)\n");
  if (!plainWhole) std::printf("  (the plain decode stopped short of the bytes' end)\n");
}

void benchReceive() {
  std::printf("Attribute change received from a peer, ns per change\n");
  std::printf("%-44s %8s %8s %7s %8s %8s %7s %10s\n", "attribute", "send", "apply", "ratio", "decode", "plain",
              "ratio", "round trip");
  {
    Link link;
    auto source = AradPhyConfig::AradPhyConfigIs("cfg", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
    auto replica = link.publish(source);
    Zok::Ptr<Listener> ear(new Listener);
    ear->referencesDec(1);
    ear->notifierIs(replica);
    ear->isRegisteredNotifieeIs(true);
    row("AradPhyConfig::managedPhy (enumeration)", link, 4,
        [&](long i) { source->managedPhyIs((i & 1) ? bcm84848 : bcm84328); }, [&] { return ear->heard; });
  }
  {
    Link link;
    auto source = AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45,
                                                 Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                                 Zok::Ptr<Interface::EthPhyIntfStatus>());
    auto replica = link.publish(source);
    Zok::Ptr<StatusListener> ear(new StatusListener);
    ear->referencesDec(1);
    ear->notifierIs(replica);
    ear->isRegisteredNotifieeIs(true);
    row("AradPhyStatus::pllRange (int)", link, 4, [&](long i) { source->pllRangeIs((i & 1) ? 7 : 8); },
        [&] { return ear->heard; });
    row("AradPhyStatus::debugStateSnapshotTimestamp (double)", link, 8,
        [&](long i) { source->debugStateSnapshotTimestampIs((i & 1) ? 1.5e9 : 1.5e9 + 0.25); },
        [&] { return ear->heard; });
  }
}

}  // namespace

int main() {
  benchReceive();
  return 0;
}
