// A peer that keeps every rule of the wire and none of restraint: it writes
// valid messages, with the framework's own writers, chosen to make the end it
// talks to keep more and more (creation records under new ids, inserts,
// string pieces never finished, begin markers never ended), and delivers
// them through that end's demultiplexer, counting what it refused.
#pragma once

#include <cstdint>
#include <string>

#include "zok/AttrLog.h"

namespace testing_support {

class HostilePeer {
 public:
  typedef Zok::NboAttrLog::Demuxer Demuxer;
  typedef Zok::NboAttrLog::Out Out;

  explicit HostilePeer(Demuxer* victim) : victim_(victim), out_(Out::OutIs()) { out_->peerIs(victim->in()); }
  // One that writes into an output already connected to the victim, after
  // what that output holds.
  HostilePeer(Demuxer* victim, Zok::Ptr<Out> const& out) : victim_(victim), out_(out) {}

  // The creation record of a directory of `type` ("Corvane::AradPhyConfigDir"
  // and so on) named `name`, addressed by `id`.
  void directoryRecord(char const* type, std::string const& name, std::uint64_t id) {
    record(type, nullptr, id, [&] { out_ << Zok::String8(name); });
  }
  void configRecord(std::string const& name, std::uint64_t id) {
    record("Corvane::AradPhyConfig", "Hardware::Phy::PhyConfig", id, [&] { configArgs(name); });
  }
  void statusRecord(std::string const& name, std::uint64_t id) {
    record("Corvane::AradPhyStatus", "Hardware::Phy::PhyStatus", id, [&] { statusArgs(name); });
  }
  // Inserts of an owning directory's element and of a status's lane.
  void configInsert(std::uint64_t dir, std::string const& name, std::uint64_t id) {
    insert(dir, 258, id, [&] { configArgs(name); });
  }
  void statusInsert(std::uint64_t dir, std::string const& name, std::uint64_t id) {
    insert(dir, 258, id, [&] { statusArgs(name); });
  }
  void laneInsert(std::uint64_t status, unsigned char lane, std::uint64_t id) {
    insert(status, 387, id, [&] { out_ << lane; });
  }
  // The delete of a directory's element by name.
  void remove(std::uint64_t dir, std::string const& name) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(dir), -258, true, 0, 0, false));
    out_ << Zok::Connection::Out::TransactToken(1) << Zok::String8(name) << Zok::Connection::Out::TransactToken(3);
  }
  // A pointer directory's reference to the entity known under `target`.
  void reference(std::uint64_t dir, std::uint64_t target) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(dir), 258, true, 0, 0, false));
    out_ << Zok::Connection::Out::TransactToken(1) << target << Zok::Connection::Out::TransactToken(3);
  }
  // One piece of a string of `total` bytes, at `offset`.
  void piece(std::uint64_t entity, Zok::AttributeId attr, std::uint32_t total, std::uint32_t offset,
             std::string const& bytes) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(entity), attr, true, 0, 0, false));
    out_ << Zok::Connection::Out::TransactToken(1);
    out_->valueU32(total);
    out_->valueU32(offset);
    out_->valueU32(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty()) out_->valueBytes(bytes.data(), static_cast<unsigned>(bytes.size()));
    out_ << Zok::Connection::Out::TransactToken(3);
  }
  void marker(std::uint64_t entity, Zok::AttributeId attr, Zok::StreamAdapter::AttrTransactionType type) {
    out_->transactionMarkerIs(Zok::EntityId(entity), attr, type, 0);
  }
  template <class V>
  void update(std::uint64_t entity, Zok::AttributeId attr, V value) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(entity), attr, true, 0, 0, false));
    out_ << Zok::Connection::Out::TransactToken(1) << value << Zok::Connection::Out::TransactToken(3);
  }

  // Delivers what was written, message by message; returns the number the
  // victim refused. A broken connection stops the delivery.
  unsigned deliver() {
    unsigned refused = 0;
    for (;;) {
      unsigned const moved = out_->flush();
      bool any = false;
      for (;;) {
        try {
          if (!victim_->dispatchOne()) break;
        } catch (std::exception const& e) {
          ++refused;
          lastRefusal_ = e.what();
          if (victim_->isBroken()) return refused;
        }
        any = true;
      }
      if (moved == 0 && !any) return refused;
    }
  }
  std::string const& lastRefusal() const { return lastRefusal_; }

 private:
  template <class Args>
  void record(char const* type, char const* base, std::uint64_t id, Args const& args) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(1), 136, true, 0, 0, false));
    out_ << Zok::Connection::Out::TransactToken(1);
    out_->currentPayloadSectionIs(1);
    out_ << Zok::TypeId(type);
    if (base) out_ << Zok::TypeId(base);
    out_->currentPayloadSectionIs(3);
    args();
    out_->currentPayloadSectionIs(4);
    out_ << Zok::EntityId(id);
    out_ << Zok::Connection::Out::TransactToken(3);
  }
  template <class Args>
  void insert(std::uint64_t owner, Zok::AttributeId attr, std::uint64_t id, Args const& args) {
    out_->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(owner), attr, true, 0, 151, false));
    out_ << Zok::Connection::Out::TransactToken(1);
    args();
    out_ << Zok::EntityId(id);
    out_ << Zok::Connection::Out::TransactToken(3);
  }
  // name, ubexDesc (none), api, minBlobVersion.
  void configArgs(std::string const& name) {
    out_ << Zok::String8(name) << std::uint64_t(0) << Zok::String8("api") << Zok::String8("v1");
  }
  // name, mdioClause 22, phyConfig and ethIntfStatus (none).
  void statusArgs(std::string const& name) { out_ << Zok::String8(name) << 1 << std::uint64_t(0) << std::uint64_t(0); }

  Demuxer* victim_;
  Zok::Ptr<Out> out_;
  std::string lastRefusal_;
};

}  // namespace testing_support
