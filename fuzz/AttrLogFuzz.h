// The scene of the attribute-log fuzz target. The local end publishes one
// entity of each of the seven types under fixed entity ids (the directories
// with elements, the statuses with lanes) and a few sibling entities known at
// both ends under one id; the peer end holds their replicas, and the bytes
// under test are fed to it as a peer would send them.
//
// An input's first byte chooses how the scene runs (Options); the rest is
// what the peer receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "zok/NboAttrLogDemuxer.h"

namespace attrlog_fuzz {

constexpr std::uint64_t configId = 0x100;
constexpr std::uint64_t statusId = 0x200;
constexpr std::uint64_t configDirId = 0x300;
constexpr std::uint64_t statusDirId = 0x400;
constexpr std::uint64_t configPtrDirId = 0x500;
constexpr std::uint64_t statusPtrDirId = 0x600;
// The sibling entities, one of each referenced type, from here up.
constexpr std::uint64_t firstSiblingId = 0x700;
// Where the local end's own ids go on after the set-up.
constexpr std::uint64_t firstLocalId = 0x1000;
// Small, so that inputs reach the ring's wrap and its limit.
constexpr unsigned peerCapacity = 4096;
// The local end's string pieces, small so that seeds hold strings of many.
constexpr unsigned pieceBytes = 64;

// The scene's options, the first byte of an input.
struct Options {
  enum : std::uint8_t {
    // The replicas' adapters are mount-remote: weak, holding no count.
    weak = 0x01,
    // Bits 1 to 3: the size of the chunks the bytes arrive in (chunkSizes).
    chunkShift = 1,
    chunkMask = 0x0e,
    // The peer's scheduled flow-outs run after every message, and what the
    // peer writes (re-sends, echoes) is read back and applied at the local end.
    flowOuts = 0x10,
    // Every replica is read through its generic interface after a message
    // reaches it, and all of them once the input is done.
    generic = 0x20,
    // Reactors of the replicas delete a status or a config from its
    // directory when they hear of a change of its collection or children.
    meddle = 0x40,
    // A reactor of the config replica drops the peer end (the last pointer
    // to its demultiplexer) when it hears of configReady; the bytes are
    // then dispatched with Demuxer::dispatch().
    teardown = 0x80,
  };
  explicit Options(std::uint8_t b) : bits(b) {}
  bool has(std::uint8_t bit) const { return (bits & bit) != 0; }
  // 0: as much as the input takes.
  unsigned chunk() const;

  std::uint8_t bits;
};

// What one input came to.
struct Outcome {
  unsigned applied = 0;
  unsigned refused = 0;
  unsigned long unrouted = 0;
  unsigned echoed = 0;
  bool broken = false;
  bool tornDown = false;
};

class Meddler;

class Scene {
 public:
  explicit Scene(std::uint8_t options);
  ~Scene();
  Scene(Scene const&) = delete;
  Scene& operator=(Scene const&) = delete;

  // Feeds the bytes in the options' chunks and dispatches every whole
  // message, then lets the scene come to rest and checks it; aborts on a
  // broken rule.
  Outcome run(std::uint8_t const* data, std::size_t size);
  // What the local end has written since the last call, its scheduled
  // flow-outs run to their end first.
  std::vector<std::uint8_t> sent();
  // The local twin of the sibling entity of type T.
  template <class T>
  Zok::Ptr<T> sibling() const {
    for (Zok::Ptr<Zok::Entity> const& e : localSiblings_) {
      if (T* t = dynamic_cast<T*>(e.ptr())) return Zok::Ptr<T>(t);
    }
    return Zok::Ptr<T>();
  }
  // The local end's adapter of a source.
  Zok::StreamAdapter* localSa(Zok::Entity const* e) const;
  // The entity id of a local entity on the local output.
  Zok::EntityId idOf(Zok::Entity const* e) const;
  // Drops the peer end: the scene's pointer to its demultiplexer is the last.
  void peerDrop() { peer = Zok::Ptr<Zok::NboAttrLog::Demuxer>(); }

  Options const options;
  Zok::Ptr<Zok::NboAttrLog::Demuxer> local;
  Zok::Ptr<Zok::NboAttrLog::Demuxer> peer;
  Zok::Ptr<Corvane::AradPhyConfig> config;
  Zok::Ptr<Corvane::AradPhyStatus> status;
  Zok::Ptr<Corvane::AradPhyConfigDir> configDir;
  Zok::Ptr<Corvane::AradPhyStatusDir> statusDir;
  Zok::Ptr<Corvane::AradPhyConfigPtrDir> configPtrDir;
  Zok::Ptr<Corvane::AradPhyStatusPtrDir> statusPtrDir;

 private:
  void publish(Zok::Ptr<Zok::Entity> const& e, std::uint64_t id);
  // Moves what the local end wrote to the peer and dispatches it, until
  // nothing is left; the set-up must be applied whole.
  void setUpDeliver();
  // One message (or, with teardown, every whole one); false when none was whole.
  bool dispatchStep(Outcome& o);
  void afterMessage(Outcome& o);
  // The peer's flow-outs, and what the peer wrote read back at the local end.
  void echo(Outcome& o);
  void quiesce(Outcome& o);
  void meddlersAttach();
  void wholeStringCheck(std::uint8_t const* message, std::size_t left) const;
  void checkRegistrations() const;
  void checkAtRest() const;

  std::vector<Zok::Ptr<Zok::Entity>> localSiblings_;
  std::vector<Zok::Ptr<Zok::Entity>> peerSiblings_;
  std::vector<Zok::Ptr<Meddler>> meddlers_;
};

// When set, every message the peer dispatches is written to stderr, with
// the error of each one refused.
extern bool trace;

// Runs one input (options byte first) in a scene of its own and checks that
// every object it made is gone afterwards; aborts on a broken rule.
Outcome runInput(std::uint8_t const* data, std::size_t size);

}  // namespace attrlog_fuzz
