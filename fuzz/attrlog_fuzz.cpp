// Arbitrary bytes from a peer, fed to the end of a connection that holds
// live replicas of the seven entity types. Every message must be applied
// whole or refused with one of the framework's errors (Zok::Exception and its
// kinds), the reader left at the next message; lost framing breaks the
// connection, which then stays broken and says so. Any other exception, a
// registration taken from a replica, a record or registration left behind
// by a dead entity, or an object that outlives its input is a fault, and the
// target aborts. Built as a libFuzzer target (make fuzz) and, with
// replay_main.cpp, as the replay of the corpus that the tests run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "fuzz/AttrLogFuzz.h"
#include "siblings/Fru.h"
#include "siblings/Interface.h"
#include "siblings/Led.h"
#include "siblings/MdioUbex.h"
#include "siblings/Xcvr.h"
#include "zok/AttrLog.h"
#include "zok/GenericIf.h"
#include "zok/ZokType.h"

namespace attrlog_fuzz {

bool trace = false;

namespace {

typedef Zok::NboAttrLog::Demuxer Demuxer;

void traced(Demuxer const& d, char const* what) {
  Demuxer::Dispatched const& m = d.lastDispatched();
  std::fprintf(stderr, "%s: entity %llu attribute %d, %u bytes%s\n", d.name().cString(),
               static_cast<unsigned long long>(m.entityId.value()), static_cast<int>(m.attrId), m.size, what);
}

[[noreturn]] void fault(std::string const& what) {
  std::fprintf(stderr, "attrlog fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, char const* what) {
  if (!ok) fault(what);
}

// Runs f; the framework's errors are refusals, anything else is a fault.
// True when f returned normally.
template <class F>
bool guarded(char const* where, F const& f) {
  try {
    f();
    return true;
  } catch (Zok::Exception const&) {
    return false;
  } catch (std::exception const& e) {
    fault(std::string(where) + ": an exception that is not the framework's: " + e.what());
  } catch (...) {
    fault(std::string(where) + ": an exception that is not the framework's");
  }
}

template <class T>
Zok::Ptr<T> counted(T* p) {
  Zok::Ptr<T> r(p);
  p->referencesDec(1);
  return r;
}

// Reads every attribute of the entity through its generic interface, and
// walks each collection, reading its keys and members.
void genericTouch(Zok::Entity* e) {
  Zok::Ptr<Zok::GenericIf> gi;
  guarded("generic interface", [&] { gi = Zok::ZokType::genericIf(e, true); });
  if (!gi) return;
  guarded("generic strRep", [&] { gi->strRep(); });
  for (Zok::ZokType* t = e->fwkType(); t; t = t->baseType()) {
    for (Zok::Ptr<Zok::ZokAttr> const& a : t->attributeQIteratorConst()) {
      Zok::AttributeId const id = a->attribId();
      if (a->flags().has(Zok::ZokAttr::AttrFlags::isCollection_())) {
        guarded("generic iteration", [&] {
          unsigned n = 0;
          for (Zok::GenericIf::AttributeIteratorConst it = gi->attributeIteratorConst(id); it.nonNull() && n < 512;
               ++it, ++n) {
            if (Zok::Ptr<Zok::GenericIf const> key = it.key()) key->strRep();
            if (Zok::Ptr<Zok::GenericIf const> obj = it.obj()) obj->strRep();
          }
        });
        continue;
      }
      guarded("generic get", [&] {
        Zok::Ptr<Zok::GenericIf> v = gi->attributeOp(Zok::GenericIf::AttributeOp(Zok::GenericIf::AttributeOp::get, id),
                                                     Zok::Ptr<Zok::GenericIf const>(), Zok::Ptr<Zok::GenericIf>());
        if (v) v->strRep();
      });
    }
  }
}

// The same for the entity and everything it owns.
void genericTouchTree(Zok::Entity* e) {
  if (!e) return;
  Zok::Ptr<Zok::Entity> keep(e);
  genericTouch(e);
  std::vector<Zok::Ptr<Zok::Entity>> children;
  if (auto* s = dynamic_cast<Corvane::AradPhyStatus*>(e)) {
    for (auto it = s->laneStatusIteratorConst(); it; ++it) children.push_back(Zok::Ptr<Zok::Entity>(it.ptr()));
  } else if (auto* d = dynamic_cast<Corvane::AradPhyConfigDir*>(e)) {
    for (auto it = d->phyConfigIteratorConst(); it; ++it) children.push_back(Zok::Ptr<Zok::Entity>(it.ptr()));
  } else if (auto* d = dynamic_cast<Corvane::AradPhyStatusDir*>(e)) {
    for (auto it = d->phyStatusIteratorConst(); it; ++it) children.push_back(Zok::Ptr<Zok::Entity>(it.ptr()));
  }
  for (Zok::Ptr<Zok::Entity> const& c : children) genericTouchTree(c.ptr());
}

// What an attribute message on the wire is: its entity, attribute and value.
struct Peeked {
  std::uint64_t entityId = 0;
  Zok::AttributeId attrId = 0;
  std::uint8_t const* value = nullptr;
  unsigned size = 0;
};

bool varRead(std::uint8_t const*& p, std::uint8_t const* end, std::uint64_t* v) {
  *v = 0;
  for (unsigned shift = 0; p < end && shift < 70; shift += 7) {
    std::uint8_t const b = *p++;
    *v |= std::uint64_t(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

// The attribute message at p, when a whole one stands there.
bool peek(std::uint8_t const* p, std::size_t n, Peeked* m) {
  std::uint8_t const* const end = p + n;
  std::uint8_t const flags = Zok::NboAttrLog::attrFlagBit | Zok::NboAttrLog::attrFinalBit;
  if (n == 0 || (*p & ~flags) != Zok::NboAttrLog::attrMessageKind) return false;
  ++p;
  std::uint64_t attr = 0;
  std::uint64_t record = 0;
  if (!varRead(p, end, &m->entityId) || !varRead(p, end, &attr) || p == end) return false;
  ++p;  // the width code
  if (!varRead(p, end, &record) || end - p < 2) return false;
  std::uint32_t const folded = static_cast<std::uint32_t>(attr);
  m->attrId = static_cast<Zok::AttributeId>((folded >> 1) ^ (0u - (folded & 1)));
  m->size = static_cast<unsigned>(p[0]) << 8 | p[1];
  m->value = p + 2;
  return static_cast<std::size_t>(end - m->value) >= m->size;
}

std::uint32_t u32At(std::uint8_t const* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Whether the message is a string attribute of its entity sent whole in one
// piece: its total, offset 0 and count agree and fill the value. Such a
// value is complete whatever came before it.
bool isWholeString(Zok::Entity const* e, Peeked const& m) {
  bool string = false;
  if (dynamic_cast<Corvane::AradPhyLaneStatus const*>(e)) string = m.attrId == 262;
  else if (dynamic_cast<Hardware::Phy::PhyConfig const*>(e))
    string = m.attrId == 261 || m.attrId == 262 || m.attrId == 292;
  else if (dynamic_cast<Hardware::Phy::PhyStatus const*>(e)) string = m.attrId == 337;
  if (!string || m.size < 12) return false;
  std::uint32_t const total = u32At(m.value);
  return u32At(m.value + 4) == 0 && u32At(m.value + 8) == total && m.size == 12 + total;
}

}  // namespace

// A reactor the scene puts on a replica; the scene detaches it at its end.
class Meddler : public Zok::PtrInterface {
 public:
  virtual Zok::PtrInterface const* watched() const = 0;
  virtual void detach() = 0;
};

namespace {

template <class R>
class MeddlerOf : public Meddler {
 public:
  template <class E>
  MeddlerOf(Scene* scene, E* entity) : reactor_(counted(new R(scene))) {
    reactor_->isWeakReferenceIs(true);
    reactor_->notifierIs(Zok::Ptr<Zok::PtrInterface const>(entity));
    reactor_->isRegisteredNotifieeIs(true);
  }
  Zok::PtrInterface const* watched() const override { return reactor_->zokRawNotifier(); }
  void detach() override {
    reactor_->isRegisteredNotifieeIs(false);
    reactor_->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
  }

 private:
  Zok::Ptr<R> reactor_;
};

// Deletes the status it watches from its directory when it hears of a
// change of the status's lanes or debug states.
class StatusMeddler : public Corvane::AradPhyStatus::Notifiee {
 public:
  explicit StatusMeddler(Scene*) {}
  void onLaneStatus(unsigned char) override { leave(); }
  void onTenGBaseTDebugState() override { leave(); }
  void onAnegDebugState() override { leave(); }

 private:
  void leave() {
    Corvane::AradPhyStatus* s = zokRawNotifier();
    auto* dir = s ? dynamic_cast<Corvane::AradPhyStatusDir*>(s->parent()) : nullptr;
    if (dir) dir->phyStatusDel(s->name());
  }
};

// The same for a config, when it hears of its override interface config.
class ConfigMeddler : public Hardware::Phy::PhyConfig::Notifiee {
 public:
  explicit ConfigMeddler(Scene*) {}
  void onOverrideEthIntfConfig() override {
    Hardware::Phy::PhyConfig* c = const_cast<Hardware::Phy::PhyConfig*>(zokRawNotifier());
    auto* dir = c ? dynamic_cast<Corvane::AradPhyConfigDir*>(c->parent()) : nullptr;
    if (dir) dir->phyConfigDel(c->name());
  }
};

// Drops the peer end when the config replica hears of configReady.
class TeardownReactor : public Hardware::Phy::PhyConfig::Notifiee {
 public:
  explicit TeardownReactor(Scene* scene) : scene_(scene) {}
  void onConfigReady() override { scene_->peerDrop(); }

 private:
  Scene* scene_;
};

unsigned const chunkSizes[8] = {0, 1, 2, 3, 7, 16, 61, 509};

}  // namespace

unsigned Options::chunk() const { return chunkSizes[(bits & chunkMask) >> chunkShift]; }

Scene::Scene(std::uint8_t bits)
    : options(bits), local(Demuxer::DemuxerIs("local")), peer(Demuxer::DemuxerIs("peer", peerCapacity)) {
  if (options.has(Options::weak)) peer->replicaFlagsIs(Zok::Entity::BitSet::isMountRemote_());
  Demuxer::connect(local.ptr(), peer.ptr());
  local->out()->pieceBytesIs(pieceBytes);

  // One sibling entity of each referenced type, known at both ends under one id.
  auto twin = [this](auto make) {
    Zok::Ptr<Zok::Entity> here(make("here").ptr());
    Zok::Ptr<Zok::Entity> there(make("there").ptr());
    Zok::EntityId const id(firstSiblingId + localSiblings_.size());
    local->out()->entityIdIs(here.ptr(), id);
    peer->entityIs(id, there);
    localSiblings_.push_back(here);
    peerSiblings_.push_back(there);
  };
  twin([](char const* n) { return Fru::Gpo::GpoIs(n); });
  twin([](char const* n) { return Fru::IntCtrl::IntCtrlIs(n); });
  twin([](char const* n) { return Xcvr::XcvrConfig::XcvrConfigIs(n); });
  twin([](char const* n) { return Xcvr::XcvrStatus::XcvrStatusIs(n); });
  twin([](char const* n) { return Hardware::Led::LedConfig::LedConfigIs(n); });
  twin([](char const* n) { return MdioUbex::UbexDesc::UbexDescIs(n); });
  twin([](char const* n) { return Interface::EthPhyIntfStatus::EthPhyIntfStatusIs(n); });

  Zok::Ptr<MdioUbex::UbexDesc> ubex = sibling<MdioUbex::UbexDesc>();
  Zok::Ptr<Interface::EthPhyIntfStatus> intf = sibling<Interface::EthPhyIntfStatus>();
  config = Corvane::AradPhyConfig::AradPhyConfigIs("cfg", ubex, "api", "v1");
  status = Corvane::AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, config, intf);
  status->laneStatusIs(0);
  status->laneStatusIs(1);
  configDir = Corvane::AradPhyConfigDir::AradPhyConfigDirIs("cfgs");
  Zok::Ptr<Corvane::AradPhyConfig> c0 = configDir->phyConfigIs("c0", ubex, "api", "v1");
  configDir->phyConfigIs("c1", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v2");
  statusDir = Corvane::AradPhyStatusDir::AradPhyStatusDirIs("sts");
  Zok::Ptr<Corvane::AradPhyStatus> s0 =
      statusDir->phyStatusIs("s0", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(), intf);
  s0->laneStatusIs(0);
  s0->laneStatusIs(3);
  statusDir->phyStatusIs("s1", Hardware::Phy::mdioClause45, config, Zok::Ptr<Interface::EthPhyIntfStatus>());
  configPtrDir = Corvane::AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("cptrs");
  statusPtrDir = Corvane::AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("sptrs");

  publish(config, configId);
  publish(status, statusId);
  publish(configDir, configDirId);
  publish(statusDir, statusDirId);
  publish(configPtrDir, configPtrDirId);
  publish(statusPtrDir, statusPtrDirId);
  local->out()->nextEntityIdIs(firstLocalId);
  configPtrDir->phyConfigIs(c0);
  configPtrDir->phyConfigIs(config);
  statusPtrDir->phyStatusIs(s0);
  statusPtrDir->phyStatusIs(status);
  setUpDeliver();

  if (options.has(Options::flowOuts)) {
    // Room for one largest message and a little: the peer's writers defer
    // into flow-outs whenever a message leaves more than that behind.
    peer->out()->capacityIs(Zok::NboAttrLog::Out::maxAttrLogMessageSize() + 256);
  }
  if (options.has(Options::teardown)) {
    if (auto* c = dynamic_cast<Hardware::Phy::PhyConfig*>(peer->replica(Zok::EntityId(configId)).ptr()))
      meddlers_.push_back(counted(new MeddlerOf<TeardownReactor>(this, c)));
  }
  meddlersAttach();
}

Scene::~Scene() {
  for (Zok::Ptr<Meddler> const& m : meddlers_) m->detach();
  meddlers_.clear();
  if (local) {
    for (std::uint64_t id : {configId, statusId, configDirId, statusDirId, configPtrDirId, statusPtrDirId})
      local->reactorDel(Zok::EntityId(id));
  }
}

void Scene::publish(Zok::Ptr<Zok::Entity> const& e, std::uint64_t id) {
  local->out()->nextEntityIdIs(id);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local->stateAdapterIs(e, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  sa->zokInstantiateSerialize();
  setUpDeliver();
}

void Scene::setUpDeliver() {
  for (unsigned round = 0; round < 10000; ++round) {
    local->runFlowOuts();
    unsigned const moved = local->out()->flush();
    unsigned done = 0;
    try {
      done = peer->dispatch();
    } catch (std::exception const& e) {
      fault(std::string("the set-up was refused: ") + e.what());
    }
    if (moved == 0 && done == 0 && local->scheduledFlowOuts() == 0) {
      check(peer->unrouted() == 0, "a set-up message found no reactor");
      return;
    }
  }
  fault("the set-up never ends");
}

Zok::StreamAdapter* Scene::localSa(Zok::Entity const* e) const { return local->rawReactor(idOf(e)); }

Zok::EntityId Scene::idOf(Zok::Entity const* e) const { return local->out()->entityIdFor(e, false); }

std::vector<std::uint8_t> Scene::sent() {
  for (unsigned round = 0; round < 10000 && local->scheduledFlowOuts() != 0; ++round) local->runFlowOuts();
  check(local->scheduledFlowOuts() == 0, "the local flow-outs never end");
  std::vector<std::uint8_t> b = local->out()->committed();
  local->out()->committedDel();
  return b;
}

void Scene::meddlersAttach() {
  if (!options.has(Options::meddle) || !peer) return;
  auto meddled = [this](Zok::PtrInterface const* e) {
    for (Zok::Ptr<Meddler> const& m : meddlers_)
      if (m->watched() == e) return true;
    return false;
  };
  for (Zok::EntityId const& id : peer->reactorIds()) {
    Zok::StreamAdapter* sa = peer->rawReactor(id);
    Zok::Entity* e = sa ? sa->zokNotifierEntity() : nullptr;
    if (!e || meddled(e)) continue;
    if (auto* s = dynamic_cast<Corvane::AradPhyStatus*>(e)) {
      if (dynamic_cast<Corvane::AradPhyStatusDir*>(s->parent()))
        meddlers_.push_back(counted(new MeddlerOf<StatusMeddler>(this, s)));
    } else if (auto* c = dynamic_cast<Corvane::AradPhyConfig*>(e)) {
      if (dynamic_cast<Corvane::AradPhyConfigDir*>(c->parent()))
        meddlers_.push_back(counted(new MeddlerOf<ConfigMeddler>(this, c)));
    }
  }
}

bool Scene::dispatchStep(Outcome& o) {
  bool dispatched = false;
  Demuxer* d = peer.ptr();
  unsigned long const before = d->dispatched();
  try {
    if (options.has(Options::teardown)) {
      dispatched = d->dispatch() != 0;
    } else {
      dispatched = d->dispatchOne();
    }
    if (!peer) return false;
    if (dispatched) o.applied += static_cast<unsigned>(d->dispatched() - before);
  } catch (Zok::Exception const& e) {
    if (!peer) return false;
    if (trace) traced(*d, (std::string(", refused: ") + e.what()).c_str());
    ++o.refused;
    if (d->dispatched() - before > 1) o.applied += static_cast<unsigned>(d->dispatched() - before - 1);
    dispatched = !d->isBroken();
  } catch (std::exception const& e) {
    fault(std::string("a message raised an exception that is not the framework's: ") + e.what());
  } catch (...) {
    fault("a message raised an exception that is not the framework's");
  }
  return dispatched;
}

void Scene::echo(Outcome& o) {
  for (unsigned round = 0; round < 64 && peer; ++round) {
    guarded("the peer's flow-outs", [&] { peer->runFlowOuts(); });
    if (!peer) return;
    unsigned const moved = peer->out()->flush();
    unsigned done = 0;
    for (;;) {
      bool more = false;
      guarded("a message the peer wrote", [&] { more = local->dispatchOne(); });
      check(!local->isBroken(), "what the peer wrote broke the framing");
      check(local->in()->limits() == 0, "a reading limit outlived its message");
      if (!more) break;
      ++done;
    }
    o.echoed += done;
    guarded("the local flow-outs", [&] { local->runFlowOuts(); });
    local->out()->committedDel();
    if (moved == 0 && done == 0) return;
  }
}

void Scene::afterMessage(Outcome& o) {
  if (trace) traced(*peer, "");
  check(peer->in()->limits() == 0, "a reading limit outlived its message");
  checkRegistrations();
  if (options.has(Options::generic)) {
    Zok::EntityId const id = peer->lastDispatched().entityId;
    if (id != Zok::EntityId(1)) {
      if (Zok::StreamAdapter* sa = peer->rawReactor(id)) {
        if (Zok::Entity* e = sa->zokNotifierEntity()) genericTouch(e);
      }
    }
  }
  if (options.has(Options::flowOuts)) echo(o);
  if (peer) meddlersAttach();
}

Outcome Scene::run(std::uint8_t const* data, std::size_t size) {
  Outcome o;
  unsigned long const unroutedBefore = peer->unrouted();
  // Where the input starts in the peer's stream, after the set-up's bytes.
  std::uint64_t const start = peer->in()->readPosition();
  std::size_t fed = 0;
  unsigned const chunk = options.chunk();
  for (;;) {
    std::size_t want = size - fed;
    if (chunk && want > chunk) want = chunk;
    fed += peer->in()->bytesIs(data + fed, static_cast<unsigned>(want));
    bool dispatchedAny = false;
    for (;;) {
      std::uint64_t const at = peer->in()->readPosition() - start;
      unsigned const refused = o.refused;
      bool const dispatched = dispatchStep(o);
      if (!peer) {
        o.tornDown = true;
        return o;
      }
      if (o.refused != refused && !peer->isBroken() && !options.has(Options::teardown))
        wholeStringCheck(data + at, size - at);
      if (!dispatched) break;
      dispatchedAny = true;
      afterMessage(o);
      if (!peer) {
        o.tornDown = true;
        return o;
      }
    }
    if (peer->isBroken()) {
      // Broken stays broken, and says so.
      bool refused = false;
      try {
        peer->dispatchOne();
      } catch (Zok::Exception const&) {
        refused = true;
      }
      check(refused, "a broken connection dispatched");
      o.broken = true;
      break;
    }
    if (fed == size) break;
    check(dispatchedAny || peer->in()->freeBytes() > 0, "the input is full and nothing is dispatched");
  }
  o.unrouted = peer->unrouted() - unroutedBefore;
  quiesce(o);
  return o;
}

// A string sent whole in one message is applied, whatever the entity holds
// of an earlier one.
void Scene::wholeStringCheck(std::uint8_t const* message, std::size_t left) const {
  Peeked m;
  if (!peek(message, left, &m)) return;
  Zok::StreamAdapter* sa = peer->rawReactor(Zok::EntityId(m.entityId));
  Zok::Entity const* e = sa ? sa->zokNotifierEntity() : nullptr;
  if (e && isWholeString(e, m)) fault("a string sent whole in one message was refused");
}

void Scene::quiesce(Outcome& o) {
  if (options.has(Options::flowOuts)) {
    for (unsigned round = 0; peer && round < 1000; ++round) {
      echo(o);
      if (!peer) break;
      if (peer->scheduledFlowOuts() == 0 && peer->out()->committedBytes() == 0) break;
      check(round + 1 < 1000, "the peer's flow-outs never end");
    }
    if (!peer) {
      o.tornDown = true;
      return;
    }
  }
  if (options.has(Options::generic)) {
    for (Zok::EntityId const& id : peer->replicaIds()) genericTouchTree(peer->replica(id).ptr());
  }
  checkRegistrations();
  checkAtRest();
}

// Every replica is reached under its own id, and nothing under the ids that
// name no entity; at the local end, every source under its own.
void Scene::checkRegistrations() const {
  check(!peer->rawReactor(Zok::EntityId(0)) && !peer->rawReactor(Zok::EntityId(1)),
        "an adapter is registered under an id that names no entity");
  for (Zok::EntityId const& id : peer->replicaIds()) {
    Zok::StreamAdapter* sa = peer->rawReactor(id);
    check(sa && sa->zokNotifierEntity() == peer->replica(id).ptr(), "a replica's registration was taken over");
  }
  Zok::Entity const* const sources[] = {config.ptr(),    status.ptr(),       configDir.ptr(),
                                        statusDir.ptr(), configPtrDir.ptr(), statusPtrDir.ptr()};
  std::uint64_t const ids[] = {configId, statusId, configDirId, statusDirId, configPtrDirId, statusPtrDirId};
  for (unsigned i = 0; i < 6; ++i) {
    Zok::StreamAdapter* sa = local->rawReactor(Zok::EntityId(ids[i]));
    check(sa && sa->zokNotifierEntity() == sources[i], "a source's registration was taken over");
  }
}

namespace {

// At rest, a demultiplexer holds registrations and flow-in records only of
// live entities that belong to one of `roots`.
void checkHeld(Demuxer const& d, std::set<Zok::Entity const*> const& roots) {
  auto at = [&d](char const* what, Zok::EntityId const& id) {
    return std::string(what) + " (" + d.name().str() + " end, entity id " + std::to_string(id.value()) + ")";
  };
  for (Zok::EntityId const& id : d.reactorIds()) {
    Zok::StreamAdapter* sa = d.rawReactor(id);
    Zok::Entity const* e = sa ? sa->zokNotifierEntity() : nullptr;
    if (!e) fault(at("an adapter of a dead entity is still registered", id));
    while (e->parent()) e = e->parent();
    if (!roots.count(e)) fault(at("an adapter of an entity outside every replica is still registered", id));
  }
  for (Zok::EntityId const& id : d.flowInIds()) {
    Zok::StreamAdapter* sa = d.rawReactor(id);
    if (!sa || !sa->zokNotifierEntity()) fault(at("a flow-in record outlived its entity", id));
  }
}

}  // namespace

void Scene::checkAtRest() const {
  std::set<Zok::Entity const*> replicas;
  for (Zok::EntityId const& id : peer->replicaIds()) replicas.insert(peer->replica(id).ptr());
  checkHeld(*peer, replicas);
  checkHeld(*local,
            {config.ptr(), status.ptr(), configDir.ptr(), statusDir.ptr(), configPtrDir.ptr(), statusPtrDir.ptr()});
}

namespace {

// Entities a peer made nondestructing never die by themselves: the scene's
// end makes every entity it leaves behind destructible again, and destroys
// those no one holds any more.
void nondestructingDrop(std::set<Zok::Entity*> const& before) {
  for (bool again = true; again;) {
    again = false;
    for (Zok::Entity* e : Zok::Entity::zokLiveEntities()) {
      if (before.count(e) || !e->isNondestructing()) continue;
      e->isNondestructingIs(false);
      if (e->references() == 0) {
        Zok::Ptr<Zok::Entity> last(e);
        again = true;
        break;
      }
    }
  }
}

// The objects made once for the process (type objects, cached handles,
// generic value types), made before the first count is taken.
void warmUp() {
  Scene s(Options::generic | Options::flowOuts);
  s.run(nullptr, 0);
  genericTouchTree(s.config.ptr());
  genericTouchTree(s.status.ptr());
  genericTouchTree(s.configDir.ptr());
  genericTouchTree(s.statusDir.ptr());
  genericTouchTree(s.configPtrDir.ptr());
  genericTouchTree(s.statusPtrDir.ptr());
}

}  // namespace

Outcome runInput(std::uint8_t const* data, std::size_t size) {
  static bool const warm = (warmUp(), true);
  (void)warm;
  std::vector<Zok::Entity*> const alive = Zok::Entity::zokLiveEntities();
  std::set<Zok::Entity*> const before(alive.begin(), alive.end());
  long const objects = Zok::PtrInterface::liveObjects();
  Outcome o;
  {
    Scene scene(size ? data[0] : 0);
    o = scene.run(size ? data + 1 : data, size ? size - 1 : 0);
  }
  nondestructingDrop(before);
  long const left = Zok::PtrInterface::liveObjects() - objects;
  if (left != 0) fault("objects the input made outlived it: " + std::to_string(left));
  return o;
}

}  // namespace attrlog_fuzz

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  attrlog_fuzz::runInput(data, size);
  return 0;
}
