// A source AradPhyStatusDir with statuses and lanes, mirrored to a replica
// across an in-memory connection whose output is small enough to fill, and
// random changes to the source. Shared by the back-pressure test and its
// benchmark; it uses no test framework.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "zok/AttrLog.h"

namespace testing_support {

class BackPressureScene {
 public:
  typedef Zok::NboAttrLog::Demuxer Demuxer;

  // The output has room for `outRoom` bytes before it counts as short; the
  // replica's input ring holds `peerRing` bytes, so each round moves no more.
  // `pieceBytes` is the size of a string piece; strings change to lengths
  // around it. Not `mirrored`, the source is on no connection at all.
  explicit BackPressureScene(std::uint32_t seed, unsigned outRoom = 400, unsigned peerRing = 4096,
                             unsigned pieceBytes = 64, bool mirrored = true)
      : rng_(seed),
        pieceBytes_(pieceBytes),
        local_(Demuxer::DemuxerIs("source")),
        peer_(Demuxer::DemuxerIs("replica", peerRing)),
        source_(Corvane::AradPhyStatusDir::AradPhyStatusDirIs("ports")) {
    if (!mirrored) return;
    Demuxer::connect(local_.ptr(), peer_.ptr());
    local_->out()->pieceBytesIs(pieceBytes);
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local_->stateAdapterIs(source_, Zok::Entity::BitSet());
    sa->doSerializeOrphan();
    sa->zokInstantiateSerialize();
    dirId_ = sa->entityId();
    local_->out()->flush();
    peer_->dispatch();
    replica_ =
        Zok::Ptr<Corvane::AradPhyStatusDir>(dynamic_cast<Corvane::AradPhyStatusDir*>(peer_->replica(dirId_).ptr()));
    local_->out()->capacityIs(Zok::NboAttrLog::Out::maxAttrLogMessageSize() + outRoom);
  }
  ~BackPressureScene() {
    // Every entity goes with its directory; the adapters go with their
    // demultiplexers.
    source_->phyStatusDelAll();
    if (replica_) replica_->phyStatusDelAll();
  }

  bool hasReplica() const { return static_cast<bool>(replica_); }
  Demuxer* local() const { return local_.ptr(); }
  Demuxer* peer() const { return peer_.ptr(); }
  Corvane::AradPhyStatusDir* source() const { return source_.ptr(); }
  Corvane::AradPhyStatusDir* replica() const { return replica_.ptr(); }

  // One random change of the source.
  void change() {
    unsigned const kind = pick(100);
    Zok::Ptr<Corvane::AradPhyStatus> status = anyStatus();
    if (kind < 8 || !status) {
      unsigned const n = pick(names);
      source_->phyStatusIs(nameOf(n), n % 2 ? Hardware::Phy::mdioClause45 : Hardware::Phy::mdioClause22,
                           Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
      return;
    }
    if (kind < 11) {
      source_->phyStatusDel(nameOf(pick(names)));
      return;
    }
    if (kind < 22) {
      status->laneStatusIs(static_cast<unsigned char>(pick(lanes)));
      return;
    }
    if (kind < 26) {
      status->laneStatusDel(static_cast<unsigned char>(pick(lanes)));
      return;
    }
    if (kind < 50) {
      switch (pick(5)) {
        case 0: status->pllRangeIs(static_cast<int>(rng_())); return;
        case 1: status->laneIs(static_cast<unsigned char>(pick(256))); return;
        case 2: status->aradPhyDetailsValidIs(pick(2) != 0); return;
        case 3: status->debugStateSnapshotTimestampIs(static_cast<double>(pick(1000000)) / 8); return;
        default: status->autonegEnabledIs(pick(2) != 0); return;
      }
    }
    Zok::Ptr<Corvane::AradPhyLaneStatus> lane = status->laneStatus(static_cast<unsigned char>(pick(lanes)));
    if (!lane) return;
    if (kind < 65) {
      std::size_t const length = pick(3 * pieceBytes_ + 6);
      std::string s(length, 'a');
      for (char& c : s) c = static_cast<char>('a' + pick(26));
      lane->vgaBiasReducedIs(Zok::String8(s.c_str(), s.size()));
      return;
    }
    switch (pick(6)) {
      case 0: lane->txMainIs(static_cast<int>(rng_())); return;
      case 1: lane->txPreCursorIs(static_cast<int>(rng_())); return;
      case 2: lane->dfe3BinIs(static_cast<int>(rng_())); return;
      case 3: lane->offsetMoIs(static_cast<int>(rng_())); return;
      case 4: lane->analogPLLlockIs(pick(2) != 0); return;
      default: lane->analogPLLrawIs(static_cast<unsigned short>(pick(65536))); return;
    }
  }

  // One round of the connection: the scheduled flow-outs, then what the
  // output committed reaches the replica.
  void pump() {
    local_->runFlowOuts();
    local_->out()->flush();
    peer_->dispatch();
  }

  // Rounds until nothing waits; false when that takes more than `rounds`.
  bool drain(unsigned rounds = 100000) {
    for (unsigned i = 0; i < rounds; ++i) {
      pump();
      if (local_->scheduledFlowOuts() == 0 && local_->out()->committedBytes() == 0 && peer_->in()->bufferedBytes() == 0)
        return true;
    }
    return false;
  }

  // Empty when the replica equals the source, else the first difference.
  std::string difference() const {
    std::ostringstream d;
    if (!replica_) return "no replica";
    if (source_->phyStatusColl().members() != replica_->phyStatusColl().members())
      d << "statuses: " << source_->phyStatusColl().members() << " vs " << replica_->phyStatusColl().members();
    for (auto it = source_->phyStatusIteratorConst(); it && d.str().empty(); ++it) {
      Zok::Ptr<Corvane::AradPhyStatus> r = replica_->phyStatus(it.key());
      Corvane::AradPhyStatus const& s = *it.ptr();
      std::string const n = it.key().string().str();
      if (!r) {
        d << n << " missing";
        break;
      }
      if (s.mdioClause() != r->mdioClause() || s.pllRange() != r->pllRange() || s.lane() != r->lane() ||
          s.aradPhyDetailsValid() != r->aradPhyDetailsValid() ||
          s.debugStateSnapshotTimestamp() != r->debugStateSnapshotTimestamp() ||
          s.autonegEnabled() != r->autonegEnabled())
        d << n << ": a scalar differs";
      else if (s.laneStatusColl().members() != r->laneStatusColl().members())
        d << n << ": lanes " << s.laneStatusColl().members() << " vs " << r->laneStatusColl().members();
      for (auto l = s.laneStatusIteratorConst(); l && d.str().empty(); ++l) {
        Zok::Ptr<Corvane::AradPhyLaneStatus> rl = r->laneStatus(l.key());
        Corvane::AradPhyLaneStatus const& sl = *l.ptr();
        if (!rl) d << n << " lane " << int(l.key()) << " missing";
        else
#define CORVANE_X(id, name, Name, Type, handle) \
  if (!(sl.name() == rl->name())) d << n << " lane " << int(l.key()) << ": " #name " differs";
          CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
      }
    }
    return d.str();
  }

 private:
  static constexpr unsigned names = 6;
  static constexpr unsigned lanes = 6;

  unsigned pick(std::size_t n) { return static_cast<unsigned>(rng_() % n); }
  static Zok::Name nameOf(unsigned i) { return Zok::Name(Zok::String8("et") + Zok::String8(std::to_string(i))); }
  Zok::Ptr<Corvane::AradPhyStatus> anyStatus() {
    unsigned const members = source_->phyStatusColl().members();
    if (members == 0) return Zok::Ptr<Corvane::AradPhyStatus>();
    unsigned skip = pick(members);
    auto it = source_->phyStatusIteratorConst();
    while (skip--) ++it;
    return Zok::Ptr<Corvane::AradPhyStatus>(it.ptr());
  }

  std::mt19937 rng_;
  unsigned pieceBytes_;
  Zok::Ptr<Demuxer> local_;
  Zok::Ptr<Demuxer> peer_;
  Zok::Ptr<Corvane::AradPhyStatusDir> source_;
  Zok::Ptr<Corvane::AradPhyStatusDir> replica_;
  Zok::EntityId dirId_;
};

}  // namespace testing_support
