// Replays the fuzz corpus through the fuzz target (the test the build
// runs); `--seeds DIR` writes the seed corpus anew (after a change of the
// byte format or of the scene), `--check-seeds` runs the seeds as made now
// and fails unless every message of them is applied; `--trace FILE...`
// replays and writes every message dispatched to stderr.
//
// A seed is an options byte and what the local end of a fresh scene writes
// while the seed's changes are made to its sources: every message kind of the
// seven types, under the entity ids the scene's set-up gives out. Messages
// the senders never write (envelopes, sync modes, markers out of a resend)
// are framed by an output of their own.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "attrlog/AradPhyLaneStatusSa.h"
#include "fuzz/AttrLogFuzz.h"
#include "siblings/Bounded.h"
#include "siblings/Fru.h"
#include "siblings/Interface.h"
#include "siblings/Led.h"
#include "siblings/MdioUbex.h"
#include "siblings/Xcvr.h"
#include "zok/AttrLog.h"

namespace {

using namespace attrlog_fuzz;
typedef std::vector<std::uint8_t> Bytes;

void put(Bytes& b, std::uint64_t v, unsigned n) {
  for (unsigned i = n; i > 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * (i - 1))));
}
void putString(Bytes& b, std::string const& s) {
  put(b, s.size(), 4);
  b.insert(b.end(), s.begin(), s.end());
}

Bytes crafted(Zok::EntityId eid, Zok::AttributeId id, Bytes const& value, int record = 0) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(eid, id, true, 0, record, false));
  out << Zok::Connection::Out::TransactToken(1);
  if (!value.empty()) out->valueBytes(reinterpret_cast<char const*>(value.data()), static_cast<unsigned>(value.size()));
  out << Zok::Connection::Out::TransactToken(3);
  return out->committed();
}
Bytes crafted(std::uint64_t eid, Zok::AttributeId id, Bytes const& value, int record = 0) {
  return crafted(Zok::EntityId(eid), id, value, record);
}

// An envelope of these candidates, child offset 0.
Bytes envelope(std::initializer_list<Zok::AttributeId> candidates) {
  Bytes b;
  put(b, 4 + 4 * candidates.size(), 2);
  put(b, 0, 2);
  for (Zok::AttributeId id : candidates) put(b, static_cast<std::uint32_t>(id), 4);
  return b;
}

Bytes marker(Zok::EntityId eid, Zok::AttributeId id, unsigned type) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  out->transactionMarkerIs(eid, id, type, 0);
  return out->committed();
}

Bytes& operator+=(Bytes& a, Bytes const& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A value of each attribute type: `v` picks among a few.
template <class T>
struct Sample {
  static T of(Scene&, unsigned v) { return static_cast<T>(v); }
};
template <>
struct Sample<bool> {
  static bool of(Scene&, unsigned v) { return v % 2 != 0; }
};
template <>
struct Sample<double> {
  static double of(Scene&, unsigned v) { return v + 0.25; }
};
template <>
struct Sample<Zok::String8> {
  static Zok::String8 of(Scene&, unsigned v) { return Zok::String8(std::string(v % 5, 's')); }
};
template <unsigned Bits>
struct Sample<Bounded<Bits>> {
  static Bounded<Bits> of(Scene&, unsigned v) { return Bounded<Bits>(v & Bounded<Bits>::max); }
};
template <class T>
struct Sample<Zok::Ptr<T>> {
  static Zok::Ptr<T> of(Scene& s, unsigned v) { return v % 2 ? s.sibling<T>() : Zok::Ptr<T>(); }
};

std::string text(std::size_t n, char first) {
  std::string s(n, first);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
  return s;
}

void configScalars(Scene& s, unsigned v) {
#define X(id, name, Cap, kind, Type) s.config->name##Is(Sample<Type>::of(s, v));
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(X)
#undef X
}
void statusScalars(Zok::Ptr<Corvane::AradPhyStatus> const& st, Scene& s, unsigned v) {
  typedef Hardware::Phy::PhyStatus::PhyState PhyState;
#define X(id, name, Cap, kind, Type) st->name##Is(Sample<Type>::of(s, v));
  SIBLINGS_PHY_STATUS_ATTRIBUTES(X)
#undef X
  st->pllRangeIs(-static_cast<int>(v));
  st->laneIs(static_cast<unsigned char>(v));
  st->aradPhyDetailsValidIs(v % 2 != 0);
  st->debugStateSnapshotTimestampIs(v + 0.5);
  st->autonegEnabledIs(v % 2 != 0);
}
void laneReadings(Zok::Ptr<Corvane::AradPhyLaneStatus> const& lane, Scene& s, unsigned v) {
#define X(id, name, Name, Type, handle) lane->name##Is(Sample<Type>::of(s, v));
  CORVANE_LANE_STATUS_READINGS(X)
#undef X
}

// Every change made to a source, deferred while the local output is short and
// then resent by the scheduled walk, between begin and end markers.
void deferred(Scene& s, std::function<void()> const& change) {
  s.local->out()->capacityIs(64);
  change();
  s.local->out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity);
}

// A creation record (and the first serialization) of `e` under `id`, written
// by an end of its own; its elements take ids from `elements` on.
Bytes introduced(Zok::Ptr<Zok::Entity> const& e, std::uint64_t id, std::uint64_t elements) {
  Zok::Ptr<Zok::NboAttrLog::Demuxer> aux = Zok::NboAttrLog::Demuxer::DemuxerIs("aux");
  aux->out()->nextEntityIdIs(id);
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = aux->stateAdapterIs(e, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  aux->out()->nextEntityIdIs(elements);
  sa->zokInstantiateSerialize();
  for (unsigned round = 0; round < 1000 && aux->scheduledFlowOuts(); ++round) aux->runFlowOuts();
  Bytes b = aux->out()->committed();
  aux->reactorDel(sa->entityId());
  return b;
}

struct Seed {
  std::string name;
  std::uint8_t options;
  Bytes bytes;
  // Every message applied; the seed of all seeds at once refers to what an
  // earlier one deleted, and is only replayed.
  bool whole = true;
};

typedef std::function<Bytes(Scene&)> Make;

std::vector<Seed> seeds() {
  std::vector<Seed> out;
  auto seed = [&](std::string const& name, std::uint8_t options, Make const& make) {
    Scene s(options);
    Bytes b = make(s);
    Bytes all{options};
    all += b;
    out.push_back(Seed{name, options, all, true});
  };
  std::uint8_t const plain = 0;
  std::uint8_t const weak = Options::weak;
  std::uint8_t const bytewise = 1 << Options::chunkShift;
  std::uint8_t const sevens = 4 << Options::chunkShift;
  std::uint8_t const sixtyOnes = 6 << Options::chunkShift;
  std::uint8_t const echoing = Options::flowOuts | Options::generic;

  // AradPhyConfig.
  seed("config-scalars", plain, [](Scene& s) {
    configScalars(s, 1);
    s.config->managedPhyIs(Corvane::AradManagedPhy::bcm84328);
    s.config->txAlwaysEnabledAt10gIs(true);
    return s.sent();
  });
  seed("config-scalars-again", weak | echoing, [](Scene& s) {
    configScalars(s, 1);
    configScalars(s, 2);
    return s.sent();
  });
  seed("config-strings-in-pieces", sevens, [](Scene& s) {
    s.config->modelIs(Zok::String8(text(2100, 'a')));
    s.config->hwRevIs(Zok::String8(text(130, 'h')));
    s.config->overrideMediaTypeIs(Zok::String8());
    return s.sent();
  });
  seed("config-override-intf", bytewise, [](Scene& s) {
    s.config->overrideEthIntfConfigIs(Dovex::IntfId(3));
    s.config->overrideEthIntfConfigIs(Dovex::IntfId(4));
    s.config->useOverrideEthIntfConfigIs(true);
    s.config->overrideEthIntfConfigDel();
    return s.sent();
  });

  // AradPhyStatus.
  seed("status-scalars", plain, [](Scene& s) {
    statusScalars(s.status, s, 1);
    return s.sent();
  });
  seed("status-scalars-weak", weak | sixtyOnes, [](Scene& s) {
    statusScalars(s.status, s, 3);
    s.status->nextPhyEntityFullNameIs(Zok::String8(text(300, 'n')));
    return s.sent();
  });
  seed("status-debug-states", echoing, [](Scene& s) {
    s.status->tenGBaseTDebugStateIs(Zok::Name("ten"));
    s.status->anegDebugStateIs(Zok::Name("aneg"));
    s.status->anegDebugStateIs(Zok::Name("aneg2"));
    s.status->tenGBaseTDebugStateDel();
    return s.sent();
  });
  seed("status-lanes", plain, [](Scene& s) {
    Zok::Ptr<Corvane::AradPhyLaneStatus> lane = s.status->laneStatusIs(5);
    laneReadings(lane, s, 1);
    s.status->laneStatusDel(1);
    laneReadings(s.status->laneStatus(0), s, 2);
    return s.sent();
  });
  seed("status-lanes-weak", weak | bytewise, [](Scene& s) {
    laneReadings(s.status->laneStatusIs(6), s, 3);
    s.status->laneStatusDel(6);
    s.status->laneStatusDel(0);
    s.status->laneStatusIs(0);
    return s.sent();
  });
  seed("lane-string-in-pieces", weak | echoing, [](Scene& s) {
    s.status->laneStatus(0)->vgaBiasReducedIs(Zok::String8(text(300, 'v')));
    s.status->laneStatus(1)->vgaBiasReducedIs(Zok::String8());
    return s.sent();
  });
  seed("status-lanes-resent", sevens, [](Scene& s) {
    deferred(s, [&] {
      s.status->laneStatusIs(7);
      s.status->laneStatusDel(1);
    });
    return s.sent();
  });

  // The owning directories.
  seed("config-dir", plain, [](Scene& s) {
    Zok::Ptr<Corvane::AradPhyConfig> c2 =
        s.configDir->phyConfigIs("c2", s.sibling<MdioUbex::UbexDesc>(), "api2", Zok::String8(text(40, 'b')));
    c2->modelIs("m2");
    c2->managedPhyIs(Corvane::AradManagedPhy::bcm84328);
    s.configDir->phyConfigDel("c1");
    s.configDir->phyConfig("c0")->wakeupTimeIs(3.5);
    return s.sent();
  });
  seed("config-dir-weak", weak | echoing, [](Scene& s) {
    s.configDir->phyConfigDel("c0");
    s.configDir->phyConfigIs("c0", Zok::Ptr<MdioUbex::UbexDesc>(), "other", "v9");
    s.configDir->phyConfig("c0")->overrideEthIntfConfigIs(Dovex::IntfId(9));
    return s.sent();
  });
  seed("config-dir-resent", weak | sevens, [](Scene& s) {
    deferred(s, [&] {
      s.configDir->phyConfigIs("c3", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
      s.configDir->phyConfigDel("c1");
    });
    return s.sent();
  });
  seed("status-dir", plain, [](Scene& s) {
    Zok::Ptr<Corvane::AradPhyStatus> s2 =
        s.statusDir->phyStatusIs("s2", Hardware::Phy::mdioClause22, s.config, s.sibling<Interface::EthPhyIntfStatus>());
    s2->laneStatusIs(2);
    statusScalars(s2, s, 1);
    s.statusDir->phyStatusDel("s1");
    laneReadings(s.statusDir->phyStatus("s0")->laneStatusIs(4), s, 1);
    return s.sent();
  });
  seed("status-dir-weak", weak | echoing, [](Scene& s) {
    Zok::Ptr<Corvane::AradPhyStatus> s0 = s.statusDir->phyStatus("s0");
    s0->laneStatusDel(3);
    s0->laneStatusIs(5)->vgaBiasReducedIs(Zok::String8(text(150, 'w')));
    s0->anegDebugStateIs(Zok::Name("an"));
    s.statusDir->phyStatusDel("s1");
    return s.sent();
  });
  seed("status-dropped-mid-string", weak | echoing, [](Scene& s) {
    Zok::Ptr<Corvane::AradPhyStatus> s0 = s.statusDir->phyStatus("s0");
    s0->laneStatusIs(5)->vgaBiasReducedIs(Zok::String8(text(150, 'w')));
    s.statusDir->phyStatusDel("s0");
    return s.sent();
  });
  seed("status-dir-resent", bytewise | echoing, [](Scene& s) {
    deferred(s, [&] {
      s.statusDir->phyStatusIs("s3", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                               Zok::Ptr<Interface::EthPhyIntfStatus>());
      s.statusDir->phyStatusDel("s1");
      s.statusDir->phyStatus("s0")->laneStatusIs(6);
    });
    return s.sent();
  });

  // The pointer directories.
  seed("config-ptr-dir", plain, [](Scene& s) {
    s.configPtrDir->phyConfigIs(s.configDir->phyConfig("c1"));
    s.configPtrDir->phyConfigDel("c0");
    return s.sent();
  });
  seed("status-ptr-dir", weak, [](Scene& s) {
    s.statusPtrDir->phyStatusIs(s.statusDir->phyStatus("s1"));
    s.statusPtrDir->phyStatusDel("st");
    return s.sent();
  });
  seed("ptr-dirs-resent", sixtyOnes, [](Scene& s) {
    deferred(s, [&] {
      s.configPtrDir->phyConfigIs(s.configDir->phyConfig("c1"));
      s.statusPtrDir->phyStatusDel("s0");
    });
    return s.sent();
  });

  // Markers that no resend writes here: aborts, and begins never ended.
  seed("markers", plain, [](Scene& s) {
    Bytes b;
    for (std::uint64_t id : {statusId, configDirId, statusDirId, configPtrDirId, statusPtrDirId}) {
      Zok::AttributeId const attr = id == statusId ? 387 : 258;
      b += marker(Zok::EntityId(id), attr, 0);
      b += marker(Zok::EntityId(id), attr, 1);
      b += marker(Zok::EntityId(id), attr, 0);
    }
    b += marker(s.idOf(s.status->laneStatus(0).ptr()), 262, 0);
    b += marker(s.idOf(s.status->laneStatus(0).ptr()), 262, 2);
    return b;
  });
  seed("lane-string-aborted", weak | bytewise, [](Scene& s) {
    Zok::EntityId const lane = s.idOf(s.status->laneStatus(1).ptr());
    Bytes piece;
    put(piece, 8, 4);
    put(piece, 0, 4);
    put(piece, 4, 4);
    piece.insert(piece.end(), {'a', 'b', 'c', 'd'});
    Bytes b = marker(lane, 262, 0);
    b += crafted(lane, 262, piece);
    b += marker(lane, 262, 1);
    return b;
  });

  // Envelopes (144, -144): the ids each type resolves, with child offsets.
  seed("envelopes-config", plain, [](Scene&) {
    Bytes e = envelope({5, 297, 8});
    put(e, 0, 4);  // the trailing word
    put(e, 7, 4);  // the key
    put(e, 0x3001, 8);
    Bytes none = envelope({5});
    put(none, 0, 4);
    Bytes b = crafted(configId, 144, e);
    b += crafted(configId, -144, envelope({-297}));
    b += crafted(configId, 144, none);
    return b;
  });
  seed("envelopes-status", sevens, [](Scene&) {
    Bytes lane = envelope({387});
    put(lane, 0, 4);
    put(lane, 9, 1);
    put(lane, 0x3002, 8);
    Bytes laneDel = envelope({-387});
    put(laneDel, 9, 1);
    Bytes aneg = envelope({291, 329});
    put(aneg, 0, 4);
    putString(aneg, "dbg");
    put(aneg, 0x3003, 8);
    Bytes b = crafted(statusId, 144, lane);
    b += crafted(statusId, -144, laneDel);
    b += crafted(statusId, 144, aneg);
    b += crafted(statusId, -144, envelope({-291}));
    return b;
  });
  seed("envelopes-dirs", weak | echoing, [](Scene&) {
    // An insert with an argument this end does not know, passed over by the
    // child offset.
    Bytes cfg = envelope({258});
    put(cfg, 0, 4);
    putString(cfg, "e0");
    put(cfg, 0, 8);
    putString(cfg, "api");
    putString(cfg, "v1");
    put(cfg, 0xabcd, 4);
    std::size_t const child = cfg.size();
    put(cfg, 0x3004, 8);
    cfg[2] = static_cast<std::uint8_t>(child >> 8);
    cfg[3] = static_cast<std::uint8_t>(child);
    Bytes st = envelope({258});
    put(st, 0, 4);
    putString(st, "e1");
    put(st, 99, 4);  // an mdio clause nobody knows
    put(st, configId, 8);
    put(st, 0, 8);
    put(st, 0x3005, 8);
    Bytes del = envelope({-258});
    putString(del, "c1");
    Bytes b = crafted(configDirId, 144, cfg);
    b += crafted(statusDirId, 144, st);
    b += crafted(configDirId, -144, del);
    return b;
  });
  seed("envelopes-unresolved", plain, [](Scene& s) {
    Bytes const e = envelope({258});
    Bytes b = crafted(s.idOf(s.status->laneStatus(0).ptr()), 144, e);
    b += crafted(configPtrDirId, 144, e);
    b += crafted(statusPtrDirId, -144, e);
    return b;
  });

  // Sync modes and isNondestructing for each type.
  seed("sync-modes", plain, [](Scene& s) {
    Bytes b;
    std::vector<Zok::EntityId> ids;
    for (std::uint64_t id : {configId, statusId, configDirId, statusDirId, configPtrDirId, statusPtrDirId})
      ids.push_back(Zok::EntityId(id));
    ids.push_back(s.idOf(s.status->laneStatus(0).ptr()));
    for (unsigned mode : {2u, 1u, 0u}) {
      Bytes v;
      put(v, mode, 4);
      for (Zok::EntityId const& id : ids) b += crafted(id, 135, v);
    }
    return b;
  });
  seed("nondestructing", weak | sixtyOnes, [](Scene& s) {
    Bytes b;
    std::vector<Zok::EntityId> ids;
    for (std::uint64_t id : {configId, statusId, configDirId, statusDirId, configPtrDirId, statusPtrDirId})
      ids.push_back(Zok::EntityId(id));
    ids.push_back(s.idOf(s.status->laneStatus(0).ptr()));
    ids.push_back(s.idOf(s.configDir->phyConfig("c0").ptr()));
    ids.push_back(s.idOf(s.statusDir->phyStatus("s0").ptr()));
    for (unsigned v : {1u, 0u}) {
      for (Zok::EntityId const& id : ids) b += crafted(id, 6, Bytes{static_cast<std::uint8_t>(v)});
    }
    return b;
  });

  // Creation records of each type, and a second record for a replica's id.
  seed("creation-records", plain, [](Scene& s) {
    Bytes b;
    b += introduced(Corvane::AradPhyConfig::AradPhyConfigIs("x", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b"), 0x2000,
                    0x2100);
    Zok::Ptr<Corvane::AradPhyStatus> st =
        Corvane::AradPhyStatus::AradPhyStatusIs("y", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                                Zok::Ptr<Interface::EthPhyIntfStatus>());
    st->laneStatusIs(2);
    b += introduced(st, 0x2001, 0x2200);
    b += introduced(Corvane::AradPhyLaneStatus::AradPhyLaneStatusIs(4), 0x2002, 0x2300);
    Zok::Ptr<Corvane::AradPhyConfigDir> cd = Corvane::AradPhyConfigDir::AradPhyConfigDirIs("xd");
    cd->phyConfigIs("x0", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
    b += introduced(cd, 0x2003, 0x2400);
    Zok::Ptr<Corvane::AradPhyStatusDir> sd = Corvane::AradPhyStatusDir::AradPhyStatusDirIs("yd");
    sd->phyStatusIs("y0", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                    Zok::Ptr<Interface::EthPhyIntfStatus>())
        ->laneStatusIs(1);
    b += introduced(sd, 0x2004, 0x2500);
    b += introduced(Corvane::AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("xp"), 0x2005, 0x2600);
    b += introduced(Corvane::AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("yp"), 0x2006, 0x2700);
    (void)s;
    return b;
  });
  seed("replica-replaced", weak | echoing, [](Scene&) {
    Zok::Ptr<Corvane::AradPhyStatusDir> sd = Corvane::AradPhyStatusDir::AradPhyStatusDirIs("sts");
    sd->phyStatusIs("z0", Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                    Zok::Ptr<Interface::EthPhyIntfStatus>())
        ->laneStatusIs(1);
    Bytes b = introduced(sd, statusDirId, 0x2800);
    b += introduced(Corvane::AradPhyConfig::AradPhyConfigIs("cfg", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v1"),
                    configId, 0x2900);
    return b;
  });
  seed("replica-replaced-plain", plain, [](Scene&) {
    Zok::Ptr<Corvane::AradPhyConfigDir> cd = Corvane::AradPhyConfigDir::AradPhyConfigDirIs("cfgs");
    cd->phyConfigIs("q0", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
    return introduced(cd, configDirId, 0x2a00);
  });

  // Reactors of the replicas that change them while a message is applied,
  // and one that drops the peer end.
  for (std::uint8_t o :
       {std::uint8_t(Options::meddle | echoing), std::uint8_t(Options::meddle | Options::weak | echoing)}) {
    seed(o & Options::weak ? "meddled-weak" : "meddled", o, [](Scene& s) {
      laneReadings(s.statusDir->phyStatus("s0")->laneStatusIs(4), s, 1);
      s.statusDir->phyStatus("s1")->anegDebugStateIs(Zok::Name("an"));
      s.configDir->phyConfig("c0")->overrideEthIntfConfigIs(Dovex::IntfId(2));
      s.configDir->phyConfig("c1")->modelIs("m");
      return s.sent();
    });
  }
  seed("torn-down", Options::teardown, [](Scene& s) {
    s.config->modelIs("m");
    s.config->configReadyIs(true);
    s.config->wakeupTimeIs(1.5);
    return s.sent();
  });

  // Everything at once, in one scene.
  Bytes all{plain};
  for (Seed const& s : out) all.insert(all.end(), s.bytes.begin() + 1, s.bytes.end());
  out.push_back(Seed{"everything", plain, all, false});
  return out;
}

int writeSeeds(std::filesystem::path const& dir) {
  std::filesystem::create_directories(dir);
  std::vector<Seed> all = seeds();
  for (std::size_t i = 0; i < all.size(); ++i) {
    char name[128];
    std::snprintf(name, sizeof name, "seed-%02u-%s", static_cast<unsigned>(i), all[i].name.c_str());
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<char const*>(all[i].bytes.data()), static_cast<std::streamsize>(all[i].bytes.size()));
  }
  std::printf("%u seeds written to %s\n", static_cast<unsigned>(all.size()), dir.string().c_str());
  return 0;
}

struct Totals {
  unsigned inputs = 0;
  unsigned applied = 0;
  unsigned refused = 0;
  unsigned broken = 0;
  unsigned echoed = 0;
};

void replay(std::filesystem::path const& p, Totals& t) {
  if (std::filesystem::is_directory(p)) {
    for (auto const& entry : std::filesystem::directory_iterator(p)) replay(entry.path(), t);
    return;
  }
  std::ifstream f(p, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Outcome o = runInput(b.data(), b.size());
  ++t.inputs;
  t.applied += o.applied;
  t.refused += o.refused;
  t.broken += o.broken ? 1 : 0;
  t.echoed += o.echoed;
}

int checkSeeds() {
  unsigned applied = 0;
  unsigned echoed = 0;
  for (Seed const& s : seeds()) {
    Outcome o = runInput(s.bytes.data(), s.bytes.size());
    // What the reactors delete is not there for the messages after.
    bool const meddled = (s.options & (Options::meddle | Options::teardown)) != 0;
    if (s.whole && (o.refused || o.broken || (o.unrouted && !meddled) || (!o.applied && !o.tornDown))) {
      std::printf("seed %s (%u bytes): %u applied, %u refused, %lu unrouted%s\n", s.name.c_str(),
                  static_cast<unsigned>(s.bytes.size()), o.applied, o.refused, o.unrouted,
                  o.broken ? ", connection broken" : "");
      return 1;
    }
    applied += o.applied;
    echoed += o.echoed;
  }
  std::printf("every seed applied: %u messages, %u written back\n", applied, echoed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") return writeSeeds(argv[2]);
  if (argc == 2 && std::string(argv[1]) == "--check-seeds") return checkSeeds();
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--trace") {
    attrlog_fuzz::trace = true;
    first = 2;
  }
  Totals t;
  for (int i = first; i < argc; ++i) replay(argv[i], t);
  std::printf("%u inputs replayed: %u messages applied, %u refused, %u connections broken, %u written back\n", t.inputs,
              t.applied, t.refused, t.broken, t.echoed);
  return t.inputs > 0 ? 0 : 1;
}
