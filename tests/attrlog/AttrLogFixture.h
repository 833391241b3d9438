// One end of an attribute-log connection with entities attached to it, and
// what it wrote, decoded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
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
  Zok::Ptr<SA> attach(Zok::Ptr<E> const& entity, Zok::Entity::BitSet flags = Zok::Entity::BitSet()) {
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

// What went out, one entry per message: the attribute id, or "begin 258",
// "abort 258", "end 258" for a transaction marker.
typedef std::vector<std::string> Trail;
inline Trail trail(std::vector<Message> const& sent) {
  static char const* const kinds[] = {"begin ", "abort ", "end "};
  Trail t;
  for (Message const& m : sent) {
    t.push_back(m.isMarker() ? kinds[m.transactionType % 3] + std::to_string(m.attrId) : std::to_string(m.attrId));
  }
  return t;
}

// The messages of one entity id.
inline std::vector<Message> of(Zok::EntityId const& id, std::vector<Message> const& sent) {
  std::vector<Message> mine;
  for (Message const& m : sent) {
    if (m.entityId == id) mine.push_back(m);
  }
  return mine;
}

// The one message an action wrote.
inline Message onlyMessage(std::vector<Message> const& sent) {
  EXPECT_EQ(1u, sent.size());
  return sent.empty() ? Message() : sent.front();
}

// One case per writer: the change, the attribute (as its read-only report
// names it) and the message it must give.
struct WriterCase {
  std::string attribute;
  std::function<void()> change;
  Zok::AttributeId id;
  bool flag;
  unsigned width;
  std::function<void(Message const&)> value;
};

// Attaches the entity and runs each case: one message, then a read-only
// adapter refusing the same write.
template <class SA, class E>
void checkWriters(E const& entity, std::vector<WriterCase> const& cases) {
  AttrLogEnd end;
  Zok::Ptr<SA> sa = end.attach<SA>(entity);
  for (WriterCase const& c : cases) {
    SCOPED_TRACE(c.attribute);
    end.sentDel();
    c.change();
    Message const m = onlyMessage(end.sent());
    EXPECT_EQ(sa->entityId(), m.entityId);
    EXPECT_EQ(c.id, m.attrId);
    EXPECT_EQ(c.flag, m.flag);
    EXPECT_EQ(c.width, m.width);
    EXPECT_EQ(0, m.record);
    EXPECT_FALSE(m.final);
    c.value(m);
    // A read-only adapter refuses the write, naming the attribute.
    sa->isReadOnlyIs(true);
    try {
      sa->doNotification(c.id, nullptr);
      ADD_FAILURE() << "a read-only write went through";
    } catch (Zok::ReadOnlyException const& e) {
      EXPECT_EQ("write to read-only attribute " + c.attribute, e.what());
    }
    sa->isReadOnlyIs(false);
  }
  // A nondestructing entity would outlive the test.
  entity->isNondestructingIs(false);
}

// A flow-out of class FO on no output, started at `start`.
template <class FO>
Zok::Ptr<FO> flowOutFrom(Zok::AttributeId start) {
  return FO::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out>(), Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(), Zok::ConnectDesc(),
                       false, start);
}

}  // namespace testing_support
