// One end of an attribute-log connection with entities attached to it, and
// what it wrote, decoded.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "zok/AttrLog.h"

namespace testing_support {

typedef Zok::NboAttrLog::Message Message;

class AttrLogEnd {
 public:
  AttrLogEnd() : demux_(Zok::NboAttrLog::Demuxer::DemuxerIs("local")) {}
  ~AttrLogEnd() {
    // Adapters first, while their entities live.
    for (Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa : attached_) demux_->reactorDel(sa->entityId());
  }

  Zok::NboAttrLog::Demuxer* demux() const { return demux_.ptr(); }
  Zok::Ptr<Zok::NboAttrLog::Out> const& out() const { return demux_->out(); }

  // Attaches the entity through its hook and returns its adapter as SA.
  template <class SA, class E>
  Zok::Ptr<SA> attach(Zok::Ptr<E> const& entity,
                      Zok::Entity::BitSet flags = Zok::Entity::BitSet()) {
    Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = demux_->stateAdapterIs(entity, flags);
    attached_.push_back(sa);
    return Zok::Ptr<SA>(dynamic_cast<SA*>(sa.ptr()));
  }

  std::vector<Message> sent() const { return out()->pendingMessages(); }
  void sentDel() const { out()->committedDel(); }

 private:
  Zok::Ptr<Zok::NboAttrLog::Demuxer> demux_;
  std::vector<Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>> attached_;
};

// The one message an action wrote.
inline Message onlyMessage(std::vector<Message> const& sent) {
  EXPECT_EQ(1u, sent.size());
  return sent.empty() ? Message() : sent.front();
}

}  // namespace testing_support
