// A source at the local end of an in-memory connection and its replica at
// the peer, with messages delivered to the replica as a peer would send them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"

namespace testing_support {

// What one delivery ended in: "" when applied, else the error's text.
inline std::string outcome(std::function<void()> const& f) {
  try {
    f();
    return "";
  } catch (std::exception const& e) {
    return e.what();
  }
}

// A source and its replica, and messages delivered to the replica as a peer
// would send them.
template <class E, class SA>
struct Replicated {
  template <class Source>
  explicit Replicated(Source const& make) : source(make()) {
    replica = link.template publish<SA>(source, &sourceSa);
  }
  Zok::EntityId eid() const { return sourceSa->entityId(); }
  SA* replicaSa() const { return dynamic_cast<SA*>(link.peer()->rawReactor(eid())); }
  std::string deliver(Zok::AttributeId id, Bytes const& value) { return deliverRaw(attrMessage(eid(), id, value)); }
  std::string deliverRaw(Bytes const& message) {
    testing_support::feed(link.peer(), message);
    return outcome([this] { EXPECT_TRUE(link.peer()->dispatchOne()); });
  }
  // The replica's adapter receives the value with an explicit input.
  std::string resend(Zok::AttributeId id, Bytes const& value) {
    Zok::Ptr<Zok::NboAttrLog::In> in = Zok::NboAttrLog::In::InIs(value);
    return outcome([&] {
      replicaSa()->handleAttrDeserialization(id, Zok::StreamAdapter::DeserializationOptions(),
                                             static_cast<unsigned>(value.size()), in);
    });
  }
  std::vector<Zok::NboAttrLog::Message> resent() {
    std::vector<Zok::NboAttrLog::Message> ms = link.peer()->out()->pendingMessages();
    link.peer()->out()->committedDel();
    return ms;
  }

  AttrLogLink link;
  Zok::Ptr<E> source;
  Zok::Ptr<SA> sourceSa;
  Zok::Ptr<E> replica;
};

struct ConfigReplica : Replicated<Corvane::AradPhyConfig, Corvane::AradPhyConfig::ZokNboAttrLogSa> {
  ConfigReplica() : Replicated([] { return Corvane::AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api", "v1"); }) {}
};
struct StatusReplica : Replicated<Corvane::AradPhyStatus, Corvane::AradPhyStatus::ZokNboAttrLogSa> {
  StatusReplica()
      : Replicated([] {
          return Corvane::AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause22, nullptr, nullptr);
        }) {}
};

}  // namespace testing_support
