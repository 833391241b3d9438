// Two connected ends for the sending side: sources attached to the local
// end, what they write delivered to the peer, the scheduled flow-outs run a
// round at a time, the local output's room and budget set by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AttrLogFixture.h"
#include "zok/AttrLog.h"

namespace testing_support {

// The entity of a table's case as its own type.
template <class E>
E& as(Zok::Entity& e) {
  return dynamic_cast<E&>(e);
}

// The ways an adapter has no output to send to: `set(sa, true)` takes it
// away, `set(sa, false)` gives it back. A zombie hears no changes either.
struct NoOutput {
  std::string how;
  std::function<void(Zok::Entity::ZokNboAttrLogSa&, bool)> set;
  bool hearsChanges;
};
inline std::vector<NoOutput> const& noOutputs() {
  static std::vector<NoOutput> const cases = {
      {"disabled", [](Zok::Entity::ZokNboAttrLogSa& sa, bool on) { sa.isDisabledIs(on); }, true},
      {"not serializing", [](Zok::Entity::ZokNboAttrLogSa& sa, bool on) { sa.isNonSerializingIs(on); }, true},
      {"zombie", [](Zok::Entity::ZokNboAttrLogSa& sa, bool on) { sa.zokDoZombieReactors(on); }, false},
  };
  return cases;
}

class SendingEnds {
 public:
  typedef Zok::NboAttrLog::Demuxer Demuxer;

  SendingEnds() : local_(Demuxer::DemuxerIs("local")), peer_(Demuxer::DemuxerIs("peer")) {
    Demuxer::connect(local_.ptr(), peer_.ptr());
  }
  ~SendingEnds() {
    // Adapters first, while their entities live.
    for (Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa : attached_) local_->reactorDel(sa->entityId());
  }

  Demuxer* local() const { return local_.ptr(); }
  Demuxer* peer() const { return peer_.ptr(); }
  Zok::Ptr<Zok::NboAttrLog::Out> const& out() const { return local_->out(); }

  // Attaches the entity to the local end through its hook.
  template <class SA, class E>
  Zok::Ptr<SA> attach(Zok::Ptr<E> const& entity, Zok::Entity::BitSet flags = Zok::Entity::BitSet()) {
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local_->stateAdapterIs(entity, flags);
    attached_.push_back(sa);
    return Zok::Ptr<SA>(dynamic_cast<SA*>(sa.ptr()));
  }
  // Attaches the entity and makes its replica at the peer: creation record
  // and first serialization, delivered.
  template <class SA, class E>
  Zok::Ptr<E> mirror(Zok::Ptr<E> const& entity, Zok::Ptr<SA>* adapter = nullptr) {
    Zok::Ptr<SA> sa = attach<SA>(entity);
    sa->doSerializeOrphan();
    sa->zokInstantiateSerialize();
    deliver();
    if (adapter) *adapter = sa;
    return Zok::Ptr<E>(dynamic_cast<E*>(peer_->replica(sa->entityId()).ptr()));
  }

  // Room for fewer bytes than a message may take: every change defers.
  void shortBuffer() { out()->capacityIs(1000); }
  void roomyBuffer() { out()->capacityIs(Zok::NboAttrLog::Out::defaultCapacity); }

  // What the local end wrote and has not flushed yet.
  std::vector<Message> sent() const { return out()->pendingMessages(); }
  // Moves what the local end wrote to the peer and dispatches it there.
  unsigned deliver() {
    out()->flush();
    return peer_->dispatch();
  }
  // One round of the connection: the scheduled flow-outs, then delivery.
  // `trail` gathers what went out, when given.
  void round(Trail* t = nullptr) {
    local_->runFlowOuts();
    if (t) {
      Trail const more = trail(sent());
      t->insert(t->end(), more.begin(), more.end());
    }
    deliver();
  }
  // Rounds until no flow-out is left; false when `rounds` did not do it.
  bool drain(unsigned rounds = 100, Trail* t = nullptr) {
    for (unsigned i = 0; i < rounds && local_->scheduledFlowOuts(); ++i) round(t);
    deliver();
    return local_->scheduledFlowOuts() == 0;
  }

 private:
  Zok::Ptr<Demuxer> local_;
  Zok::Ptr<Demuxer> peer_;
  std::vector<Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>> attached_;
};

}  // namespace testing_support
