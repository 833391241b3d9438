// Two ends of an in-memory attribute-log connection: sources attached to the
// local end, their replicas made at the peer from the creation records; and
// messages built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/Counted.h"
#include "support/Wire.h"
#include "zok/AttrLog.h"

namespace testing_support {

class AttrLogLink {
 public:
  typedef Zok::NboAttrLog::Demuxer Demuxer;

  AttrLogLink() : local_(Demuxer::DemuxerIs("local")), peer_(Demuxer::DemuxerIs("peer")) {
    Demuxer::connect(local_.ptr(), peer_.ptr());
  }
  ~AttrLogLink() {
    for (Zok::EntityId const& id : published_) local_->reactorDel(id);
  }

  Demuxer* local() const { return local_.ptr(); }
  Demuxer* peer() const { return peer_.ptr(); }

  // Moves what each end wrote to the other and dispatches it, until nothing
  // moves; returns the messages dispatched.
  unsigned pump() {
    unsigned n = 0;
    for (;;) {
      unsigned moved = local_->out()->flush() + peer_->out()->flush();
      unsigned done = peer_->dispatch() + local_->dispatch();
      n += done;
      if (moved == 0 && done == 0) return n;
    }
  }

  // Attaches `source` to the local end, sends its creation record and
  // returns the peer's replica.
  template <class SA, class E>
  Zok::Ptr<E> publish(Zok::Ptr<E> const& source, Zok::Ptr<SA>* adapter = nullptr) {
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = local_->stateAdapterIs(source, Zok::Entity::BitSet());
    published_.push_back(sa->entityId());
    sa->doSerializeOrphan();
    pump();
    if (adapter) *adapter = Zok::Ptr<SA>(dynamic_cast<SA*>(sa.ptr()));
    return Zok::Ptr<E>(dynamic_cast<E*>(peer_->replica(sa->entityId()).ptr()));
  }

  // An entity known at both ends under one id: `here` locally, `there` at
  // the peer.
  template <class T>
  Zok::Ptr<T> twin(Zok::Ptr<T> const& here, Zok::Ptr<T> const& there) {
    Zok::EntityId id = local_->out()->entityIdFor(here.ptr());
    peer_->entityIs(id, there);
    twins_[here.ptr()] = there.ptr();
    return here;
  }
  Zok::Entity* twinOf(Zok::Entity const* here) const {
    auto it = twins_.find(here);
    return it == twins_.end() ? nullptr : it->second;
  }

 private:
  Zok::Ptr<Demuxer> local_;
  Zok::Ptr<Demuxer> peer_;
  std::vector<Zok::EntityId> published_;
  std::map<Zok::Entity const*, Zok::Entity*> twins_;
};

// An attribute message of entity `eid`, its value length saying `length`.
inline Bytes attrMessage(Zok::EntityId eid, Zok::AttributeId attr, Bytes const& value, std::uint32_t length) {
  return Wire().attrHeader(eid.value(), attr, length).raw(value).bytes;
}
inline Bytes attrMessage(Zok::EntityId eid, Zok::AttributeId attr, Bytes const& value) {
  return attrMessage(eid, attr, value, static_cast<std::uint32_t>(value.size()));
}

// Feeds bytes to the input of `d`; all of them must fit.
inline void feed(Zok::NboAttrLog::Demuxer* d, Bytes const& b) {
  ASSERT_EQ(b.size(), d->in()->bytesIs(b.data(), static_cast<unsigned>(b.size())));
}

}  // namespace testing_support
