// What an attribute change costs at the peer: the message decoded,
// dispatched to the replica's adapter and applied through the mutator;
// beside the cost of sending the same change and beside plain C++ that
// decodes the same bytes into a struct, all in one run. Then the same with
// one reactor on the replica, beside the plain decode followed by a plain
// indirect call to a reactor. And a whole round trip of a change through an
// in-memory connection.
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
  Link() : local_(Demuxer::DemuxerIs("local")), peer_(Demuxer::DemuxerIs("peer", 1u << 20)) {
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
  int managedPhy = 0;  // also pllRange: both are attribute 386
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

// A reactor of the plain replica, called through its vtable.
struct PlainReactor {
  virtual ~PlainReactor() {}
  virtual void onChange() = 0;
};
struct CountingReactor : PlainReactor {
  unsigned long heard = 0;
  void onChange() override { ++heard; }
};
// A second class keeps the call a real indirect call.
struct OtherReactor : PlainReactor {
  unsigned long heard = 0;
  void onChange() override { heard += 2; }
};

// Decodes the messages in the n bytes at p into r; `apply(field, v)` stores
// a value.
template <class Apply>
inline std::size_t decodeInto(std::uint8_t const* p, std::size_t n, PlainReplica& r, Apply const& apply) {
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
        if (len == 4) apply(r.managedPhy, static_cast<std::int32_t>(be(h, 4)));
        break;
      case 390:
        if (len == 8) {
          std::uint64_t bits = be(h, 8);
          double v;
          std::memcpy(&v, &bits, sizeof bits);
          apply(r.timestamp, v);
        }
        break;
    }
    ++r.applied;
    at = h + len;
  }
  return static_cast<std::size_t>(at - p);
}

__attribute__((noinline)) std::size_t plainDecode(std::uint8_t const* p, std::size_t n, PlainReplica& r) {
  return decodeInto(p, n, r, [](auto& field, auto v) { field = v; });
}

// The same decode, and the reactor told of each value that changed, as the
// mutator tells it.
__attribute__((noinline)) std::size_t plainDecodeTell(std::uint8_t const* p, std::size_t n, PlainReplica& r,
                                                      PlainReactor* reactor) {
  return decodeInto(p, n, r, [reactor](auto& field, auto v) {
    if (field == v) return;
    field = v;
    reactor->onChange();
  });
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

// The figures of one row.
struct RowFigures {
  double send, apply, decode, plain, applyHeard, plainHeard, trip;
};

// `change(i)` makes the source change for message i (every call a change);
// `listen(on)` registers the replica's reactor or takes it off; `applied()`
// counts what it heard.
RowFigures row(Link& link, unsigned valueBytes, std::function<void(long)> const& change,
               std::function<void(bool)> const& listen, std::function<unsigned long()> const& applied, bool* whole) {
  RowFigures f{};
  Zok::NboAttrLog::Out* out = link.local()->out().ptr();
  Zok::NboAttrLog::Demuxer* peer = link.peer();
  // Sending: the change framed into the local output.
  long sent = 0;
  f.send = nsPerOp(ops, [&] {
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

  // Applied with no reactor on the replica, then with one.
  auto applyNs = [&] {
    return nsPerOp(ops, [&] {
      peer->in()->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size()));
      return elapsedNs([&] {
        for (long i = 0; i < ops; ++i) peer->dispatchOne();
      });
    });
  };
  listen(false);
  unsigned long const before = applied();
  unsigned long const dispatchedBefore = peer->dispatched();
  f.apply = applyNs();
  bool const noneHeard = applied() == before;
  listen(true);
  unsigned long const heardBefore = applied();
  unsigned long const dispatchedHeard = peer->dispatched();
  f.applyHeard = applyNs();
  bool const allHeard =
      applied() - heardBefore == peer->dispatched() - dispatchedHeard && dispatchedHeard > dispatchedBefore;

  Zok::Ptr<Zok::NboAttrLog::In> scratch = Zok::NboAttrLog::In::InIs(1u << 20);
  f.decode = frameworkDecodeNs(scratch.ptr(), bytes, valueBytes);
  PlainReplica plain;
  bool const plainWhole = plainDecode(bytes.data(), bytes.size(), plain) == bytes.size();
  f.plain =
      nsPerOp(ops, [&] { return elapsedNs([&] { sink = sink + plainDecode(bytes.data(), bytes.size(), plain); }); });
  sink = sink + plain.applied;
  CountingReactor counting;
  OtherReactor other;
  PlainReactor* reactors[2] = {&counting, &other};
  PlainReplica told;
  long round = 0;
  f.plainHeard = nsPerOp(ops, [&] {
    PlainReactor* r = reactors[round++ & 1];
    return elapsedNs([&] { sink = sink + plainDecodeTell(bytes.data(), bytes.size(), told, r); });
  });
  sink = sink + counting.heard + other.heard;

  // The round trip: change, flush, dispatch at the peer.
  f.trip = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) {
        change(sent + i);
        out->flush();
        peer->dispatchOne();
      }
      sent += ops;
    });
  });
  *whole = noneHeard && allHeard && plainWhole;
  return f;
}

void benchReceive() {
  struct Labelled {
    char const* label;
    RowFigures f;
    bool whole;
  };
  std::vector<Labelled> rows;
  {
    Link link;
    auto source = AradPhyConfig::AradPhyConfigIs("cfg", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1.0");
    auto replica = link.publish(source);
    Zok::Ptr<Listener> ear(new Listener);
    ear->referencesDec(1);
    ear->notifierIs(replica);
    Labelled r{"AradPhyConfig::managedPhy (enumeration)", {}, false};
    r.f = row(
        link, 4, [&](long i) { source->managedPhyIs((i & 1) ? bcm84848 : bcm84328); },
        [&](bool on) { ear->isRegisteredNotifieeIs(on); }, [&] { return ear->heard; }, &r.whole);
    rows.push_back(r);
  }
  {
    Link link;
    auto source =
        AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                       Zok::Ptr<Interface::EthPhyIntfStatus>());
    auto replica = link.publish(source);
    Zok::Ptr<StatusListener> ear(new StatusListener);
    ear->referencesDec(1);
    ear->notifierIs(replica);
    auto listen = [&](bool on) { ear->isRegisteredNotifieeIs(on); };
    auto heard = [&] { return ear->heard; };
    Labelled a{"AradPhyStatus::pllRange (int)", {}, false};
    a.f = row(
        link, 4, [&](long i) { source->pllRangeIs((i & 1) ? 7 : 8); }, listen, heard, &a.whole);
    rows.push_back(a);
    Labelled b{"AradPhyStatus::debugStateSnapshotTimestamp (double)", {}, false};
    b.f = row(
        link, 8, [&](long i) { source->debugStateSnapshotTimestampIs((i & 1) ? 1.5e9 : 1.5e9 + 0.25); }, listen, heard,
        &b.whole);
    rows.push_back(b);
  }

  std::printf("Attribute change received from a peer, ns per change, no reactor on the replica\n");
  std::printf("%-52s %8s %8s %7s %8s %8s %7s %10s\n", "attribute", "send", "apply", "ratio", "decode", "plain", "ratio",
              "round trip");
  for (Labelled const& r : rows) {
    std::printf("%-52s %8.1f %8.1f %6.2fx %8.1f %8.1f %6.2fx %10.1f\n", r.label, r.f.send, r.f.apply,
                r.f.apply / r.f.send, r.f.decode, r.f.plain, r.f.decode / r.f.plain, r.f.trip);
  }
  std::printf("\nThe same with one reactor on the replica, beside the plain decode and an indirect call\n");
  std::printf("%-52s %8s %8s %7s\n", "attribute", "apply", "plain", "ratio");
  bool whole = true;
  for (Labelled const& r : rows) {
    std::printf("%-52s %8.1f %8.1f %6.2fx\n", r.label, r.f.applyHeard, r.f.plainHeard, r.f.applyHeard / r.f.plainHeard);
    whole = whole && r.whole;
  }
  if (!whole) std::printf("  (a reactor heard other than every message, or a plain decode stopped short)\n");
}

}  // namespace

int main() {
  benchReceive();
  return 0;
}
