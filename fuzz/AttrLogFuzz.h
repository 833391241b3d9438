// The scene of the attribute-log fuzz target: a local end that has published
// an AradPhyConfig and an AradPhyStatus under fixed entity ids, and the peer
// end with their replicas, which the bytes under test are fed to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/AradPhyConfig.h"
#include "model/AradPhyStatus.h"
#include "zok/NboAttrLogDemuxer.h"

namespace attrlog_fuzz {

constexpr std::uint64_t configId = 0x100;
constexpr std::uint64_t statusId = 0x200;
// Small, so that inputs reach the ring's wrap and its limit.
constexpr unsigned peerCapacity = 4096;

// What one input came to.
struct Outcome {
  unsigned applied = 0;
  unsigned refused = 0;
  bool broken = false;
};

struct Scene {
  Scene();
  ~Scene();
  // Feeds the bytes as the input takes them and dispatches until nothing is
  // whole or the connection is broken; aborts on a broken rule.
  Outcome run(std::uint8_t const* data, std::size_t size);
  // What the local end has written since the last call.
  std::vector<std::uint8_t> sent();

  Zok::Ptr<Zok::NboAttrLog::Demuxer> local;
  Zok::Ptr<Zok::NboAttrLog::Demuxer> peer;
  Zok::Ptr<Corvane::AradPhyConfig> config;
  Zok::Ptr<Corvane::AradPhyStatus> status;

 private:
  void publish(Zok::Ptr<Zok::Entity> const& e, std::uint64_t id);
};

}  // namespace attrlog_fuzz
