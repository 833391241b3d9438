// Arbitrary bytes from a peer, fed to the end of a connection that holds
// live replicas of an AradPhyConfig and an AradPhyStatus. Every message must
// be applied whole or refused with the framework's error, the reader left at
// the next message; lost framing breaks the connection, which then stays
// broken and says so. Built as a libFuzzer target (make fuzz) and, with
// replay_main.cpp, as the replay of the corpus that the tests run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "fuzz/AttrLogFuzz.h"
#include "zok/AttrLog.h"

namespace attrlog_fuzz {

namespace {

void check(bool ok, char const* what) {
  if (ok) return;
  std::fprintf(stderr, "attrlog fuzz: %s\n", what);
  std::abort();
}

}  // namespace

Scene::Scene()
    : local(Zok::NboAttrLog::Demuxer::DemuxerIs("local")),
      peer(Zok::NboAttrLog::Demuxer::DemuxerIs("peer", peerCapacity)),
      config(Corvane::AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api", "v1")),
      status(Corvane::AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, nullptr, nullptr)) {
  Zok::NboAttrLog::Demuxer::connect(local.ptr(), peer.ptr());
  publish(config, configId);
  publish(status, statusId);
  local->out()->flush();
  while (peer->dispatchOne()) {
  }
  local->out()->committedDel();
}

Scene::~Scene() {
  local->reactorDel(Zok::EntityId(configId));
  local->reactorDel(Zok::EntityId(statusId));
  // A peer may make a replica nondestructing (attribute 6), and such an
  // entity is never destroyed: the scene ends the replicas' lives itself.
  for (Zok::EntityId const& id : peer->replicaIds()) {
    if (Zok::Ptr<Zok::Entity> r = peer->replica(id)) r->isNondestructingIs(false);
  }
}

void Scene::publish(Zok::Ptr<Zok::Entity> const& e, std::uint64_t id) {
  local->out()->nextEntityIdIs(id);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local->stateAdapterIs(e, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
}

std::vector<std::uint8_t> Scene::sent() {
  std::vector<std::uint8_t> b = local->out()->committed();
  local->out()->committedDel();
  return b;
}

Outcome Scene::run(std::uint8_t const* data, std::size_t size) {
  Outcome o;
  Zok::NboAttrLog::In* in = peer->in().ptr();
  std::size_t fed = 0;
  for (;;) {
    fed += in->bytesIs(data + fed, static_cast<unsigned>(size - fed));
    bool dispatched = false;
    try {
      dispatched = peer->dispatchOne();
      if (dispatched) ++o.applied;
    } catch (std::exception const&) {
      dispatched = !peer->isBroken();
      ++o.refused;
    }
    check(in->limits() == 0, "a reading limit outlived its message");
    if (peer->isBroken()) {
      // Broken stays broken, and says so.
      bool refused = false;
      try {
        peer->dispatchOne();
      } catch (std::exception const&) {
        refused = true;
      }
      check(refused, "a broken connection dispatched");
      o.broken = true;
      return o;
    }
    if (!dispatched && fed == size) return o;
    check(dispatched || in->freeBytes() > 0, "the input is full and nothing is dispatched");
  }
}

}  // namespace attrlog_fuzz

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  attrlog_fuzz::Scene scene;
  scene.run(data, size);
  return 0;
}
