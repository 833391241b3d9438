#include "attrlog/ReceiveFrame.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "zok/Text.h"

namespace Corvane {
namespace detail {

namespace {

Zok::String8 entityName(Zok::StreamAdapter const& sa) {
  Zok::Entity const* e = sa.zokNotifierEntity();
  return e ? e->fullName() : Zok::String8("an adapter without entity");
}

// Sets a reactor's resynchronising flag for the time of a sync-mode change
// and gives it back its former value however the change ends.
class ResynchronizingAnchor {
 public:
  explicit ResynchronizingAnchor(Zok::StreamAdapter* sa) : sa_(sa), old_(sa->isResynchronizing()) {
    sa_->isResynchronizingIs(true);
  }
  ~ResynchronizingAnchor() { sa_->isResynchronizingIs(old_); }
  ResynchronizingAnchor(ResynchronizingAnchor const&) = delete;
  ResynchronizingAnchor& operator=(ResynchronizingAnchor const&) = delete;

 private:
  Zok::Ptr<Zok::StreamAdapter> sa_;
  bool old_;
};

}  // namespace

void refuseMessage(Zok::StreamAdapter const& sa, Zok::AttributeId id, Zok::String8 const& why) {
  throw Zok::RangeException(Zok::format("attribute-log message of attribute %d for ", static_cast<int>(id)) +
                            entityName(sa) + ": " + why);
}

void alreadyActive() { Zok::throwInternalException("entity reactor is already active"); }

void readOnlyRemoteCheck(Zok::StreamAdapter& sa, Zok::AttributeId id) {
  if (sa.isReadOnlyRemote() && !sa.readOnlyRemoteOk(id) && !sa.convertedToWritable(false)) {
    Zok::throwInternalException("write-update from readonly proxy: " + entityName(sa));
  }
}

void ReceiveCall::sizeRefused() const {
  refuseMessage(sa, id, Zok::format("%u value bytes announced, %u readable", size, startReadable_));
}

void ReceiveCall::valueEndRefused() const {
  refuseMessage(sa, id, Zok::format("%u value bytes, %u of them read", size, consumed()));
}

void ReceiveCall::envelopeResolve(std::vector<Zok::AttributeId> const& accepted) {
  unsigned const length = src.nextU16();
  unsigned const offset = src.nextU16();
  if (length < 4 || length > size || (length - 4) % 4 != 0) {
    refuseMessage(sa, id, Zok::format("envelope of %u bytes in a message of %u", length, size));
  }
  if (offset != 0 && offset > size) {
    refuseMessage(sa, id, Zok::format("child offset %u in a message of %u bytes", offset, size));
  }
  while (consumed() < length) {
    Zok::AttributeId const candidate = src.nextint();
    // The accepted ids are negated, never the peer's candidate (which may be
    // the smallest int).
    if (std::any_of(accepted.begin(), accepted.end(),
                    [candidate](Zok::AttributeId a) { return candidate == a || candidate == -a; })) {
      id = candidate;
      src.nextBytes(length - consumed());
      break;
    }
  }
  if (id > 0) src.nextU32();
  childOffset_ = offset;
}

void ReceiveCall::childOffsetApply() {
  if (childOffset_ == 0) return;
  unsigned const read = consumed();
  if (childOffset_ < read) {
    refuseMessage(sa, id, Zok::format("child offset %u behind the %u bytes read", childOffset_, read));
  }
  src.nextBytes(childOffset_ - read);
}

Zok::EntityId ReceiveCall::childEntityIdPeek() const {
  char const* at = src.readPtr();
  Zok::EntityId const eid = src.nextEntityId();
  valueEnd();
  src.readPtrIs(at);
  return eid;
}

void ReceiveCall::childEntityIdCheck(Zok::EntityId const& eid, Zok::Entity const* existing) const {
  // The null id and the creation records' id name no entity.
  if (eid.isNull() || eid == Zok::EntityId(1)) {
    refuseMessage(sa, id,
                  Zok::format("a child under entity id %llu, which names no entity",
                              static_cast<unsigned long long>(eid.value())));
  }
  // A peer never takes over what this end registered for another entity.
  Zok::NboAttrLog::Demuxer* d = demux();
  Zok::StreamAdapter const* registered = d ? d->rawReactor(eid) : nullptr;
  if (registered && (!existing || registered->zokNotifierEntity() != existing)) {
    Zok::throwInternalException(Zok::format("attribute-log message of attribute %d for ", static_cast<int>(id)) +
                                entityName(sa) +
                                Zok::format(": a child under entity id %llu, which a local adapter is registered under",
                                            static_cast<unsigned long long>(eid.value())));
  }
}

void ReceiveCall::channelModeIs(unsigned mode) const {
  if (Zok::MsgChannel* channel = sa.msgChannel()) channel->zokEntry()->modeIs(mode);
}

void peerObjectAdmit(ReceiveCall& c) {
  Zok::NboAttrLog::Demuxer const* demux = c.demux();
  if (demux && !demux->admitsPeerObject()) {
    refuseMessage(c.sa, c.id, Zok::format("the peer made %u live objects, the cap", demux->caps().peerObjects));
  }
}

void unknownEnumCount(ReceiveCall& c) {
  if (Zok::NboAttrLog::Demuxer* demux = c.demux()) demux->unknownEnumsInc(1);
}

void syncModeReceive(ReceiveCall& c) {
  unsigned const raw = c.src.nextU32();
  c.valueEnd();
  Zok::StreamAdapter::SyncMode const mode = Zok::StreamAdapter::SyncModeInstance(raw);
  Zok::Entity* entity = c.sa.zokNotifierEntity();
  if (!c.sa.entityId().isTemporary()) {
    for (auto it = Zok::globalNboAttrLogDemuxerManager()->nboDemuxerIterator(); it; ++it) {
      Zok::Ptr<Zok::StreamAdapter> r = it->reactor(c.sa.entityId());
      if (!r || r->zokNotifierEntity() != entity) continue;
      ResynchronizingAnchor resync(r.ptr());
      r->syncModeIs(mode);
    }
  }
  c.channelModeIs(3);
  // Under a framework directory a mount ends the adapter's active state and
  // tells the entity's own entry there.
  if (mode != Zok::StreamAdapter::syncModeMount_ || !entity) return;
  if (Zok::Ptr<Zok::Dir> const dir{dynamic_cast<Zok::Dir*>(entity->parent())}) {
    c.sa.isActiveIs(false);
    Zok::Ptr<Zok::Dir::Entry> const entry = dir->entry(entity->name());
    if (entry && entry->ptr() == entity) entry->valueIs(3);
  }
}

namespace {

// Whether the piece about to be read starts its string: its offset (the
// second number of the piece) is 0.
bool pieceStartsString(ReceiveCall& c) {
  if (c.size < 8) return false;
  char const* at = c.src.readPtr();
  c.src.nextU32();
  std::uint32_t const offset = c.src.nextU32();
  c.src.readPtrIs(at);
  return offset == 0;
}

}  // namespace

bool receiveStringPiece(ReceiveCall& c, Zok::String8Iterator& partial) {
  Zok::AttributeId const a = c.id;
  Zok::NboAttrLog::FlowIn* record = c.flowIn.ptr();
  Zok::String8Iterator const* held = record ? record->zokPartial(a) : nullptr;
  // A piece at offset 0 is a new sending: the one whose part is held never
  // ended (a sender's paused position may be dropped without a word), and
  // the new string replaces that part.
  bool const continues = held && !pieceStartsString(c);
  if (continues) partial = *held;
  if (c.size != 0) {
    Zok::ConnectionInSizeAnchor piece(Zok::Ptr<Zok::Connection::In>(&c.src), c.size);
    Zok::Ptr<Zok::Connection::In>(&c.src) >> partial;
  }
  c.valueEnd();
  if (continues && partial.length() + partial.key() != held->length() + held->key()) {
    refuseMessage(c.sa, a,
                  Zok::format("a piece of a string of %llu bytes, where the one under way has %llu",
                              static_cast<unsigned long long>(partial.length() + partial.key()),
                              static_cast<unsigned long long>(held->length() + held->key())));
  }
  if (partial.length() + partial.key() > maxReceivedStringBytes) {
    refuseMessage(c.sa, a,
                  Zok::format("a string of %llu bytes; at most %u are taken",
                              static_cast<unsigned long long>(partial.length() + partial.key()),
                              static_cast<unsigned>(maxReceivedStringBytes)));
  }
  Zok::NboAttrLog::Demuxer* demux = c.demux();
  if (Zok::NboAttrLog::zokIsAllReceived(partial)) {
    if (held) {
      Zok::NboAttrLog::zokFlowInIteratorDel(c.flowIn, a);
      // The record may still serve another string or a collection transaction.
      if (demux && record->partials() == 0 && !record->handlingTransaction()) demux->flowInDel(c.sa.entityId());
    }
    return true;
  }
  if (!record) {
    if (!demux) refuseMessage(c.sa, a, "no demultiplexer to keep a partial string in");
    c.flowIn = demux->flowInIs(c.sa.entityId());
  }
  Zok::NboAttrLog::zokFlowInIteratorIs(c.flowIn, a, partial);
  return false;
}

}  // namespace detail
}  // namespace Corvane
