#include "zok/NboAttrLog.h"

#include <cstring>
#include <ostream>

#include "zok/NboAttrLogDemuxer.h"
#include "zok/StreamAdapter.h"
#include "zok/Text.h"

namespace Zok {

std::ostream& operator<<(std::ostream& os, EntityId const& id) {
  if (id.isTemporary()) return os << "EntityId(temporary " << (id.value() & ~EntityId::temporaryBit) << ")";
  return os << "EntityId(" << id.value() << ")";
}

namespace NboAttrLog {

namespace {

// Each output hands out ids from its own range, so that the ids of the two
// ends of a connection never meet in one demultiplexer.
std::uint64_t nextOutRange() {
  static std::uint64_t range = 0;
  return ++range << 32;
}

std::vector<Out*>& liveOuts() {
  static std::vector<Out*>* outs = new std::vector<Out*>;
  return *outs;
}

}  // namespace

MsgHeader::MsgHeader(EntityId const& entityId, AttributeId attrId, bool flag, unsigned width, int record, bool final)
    : entityId_(entityId), attrId_(attrId), flag_(flag), width_(width), record_(record), final_(final) {
  if (width > 255) throwRangeException(format("width code %u does not fit a message header", width));
}

Ptr<In> Message::valueIn() const { return In::InIs(value); }

Ptr<Out> Out::OutIs(unsigned capacity) {
  Ptr<Out> out(new Out(capacity));
  out->referencesDec(1);
  return out;
}

Out::Out(unsigned capacity)
    : Connection::Out(capacity), nextId_(nextOutRange() + 2), idsLeft_(~std::uint64_t(0)), temporaryIds_(false) {
  liveOuts().push_back(this);
}

Out::~Out() {
  std::vector<Out*>& outs = liveOuts();
  for (std::size_t i = 0; i < outs.size(); ++i) {
    if (outs[i] != this) continue;
    outs[i] = outs.back();
    outs.pop_back();
    break;
  }
}

void Out::zokEntityGone(Entity const* e) {
  for (Out* out : liveOuts()) out->ids_.erase(e);
}

void Out::nextHeaderIs(MsgHeader const& h) {
  messageBegin();
  headerByte(attrMessageKind);
  headerNumber(h.entityId().value(), 8);
  headerNumber(static_cast<std::uint32_t>(h.attrId()), 4);
  headerByte(static_cast<std::uint8_t>((h.flag() ? 1 : 0) | (h.final() ? 2 : 0)));
  headerByte(static_cast<std::uint8_t>(h.width()));
  headerNumber(static_cast<std::uint32_t>(h.record()), 4);
  headerNumber(0, 4);
  headerEnd();
}

void Out::transactionMarkerIs(EntityId const& entityId, AttributeId attrId, unsigned type, unsigned n) {
  if (type > 2) throwRangeException(format("transaction marker of type %u", type));
  messageBegin();
  headerByte(markerMessageKind);
  headerNumber(entityId.value(), 8);
  headerNumber(static_cast<std::uint32_t>(attrId), 4);
  headerByte(static_cast<std::uint8_t>(type));
  headerNumber(n, 4);
  headerNumber(0, 4);
  bodilessEnd();
}

Ptr<In> Out::reverseLog() const { return reverseLog_; }

void Out::reverseLogIs(Ptr<In> const& in) { reverseLog_ = in; }

EntityId Out::newEntityId() {
  if (idsLeft_ == 0) throw EntityIdUnavailableException("no entity id available on this output");
  if (idsLeft_ != ~std::uint64_t(0)) --idsLeft_;
  std::uint64_t n = nextId_++;
  return temporaryIds_ ? EntityId::temporary(n) : EntityId(n);
}

EntityId Out::entityIdFor(Entity const* e, bool create) {
  if (!e) return EntityId();
  Ptr<Entity::ZokNboAttrLogSa const> sa = e->zokNboAttrLogSa(Ptr<Out const>(this));
  if (sa && !sa->entityId().isNull()) return sa->entityId();
  auto it = ids_.find(e);
  if (it != ids_.end()) return it->second;
  if (!create) return EntityId();
  EntityId id = newEntityId();
  entityIdIs(e, id);
  return id;
}

void Out::entityIdIs(Entity const* e, EntityId const& id) {
  if (!e) return;
  ids_[e] = id;
  e->zokNumberedIs();
}

std::vector<Message> Out::pendingMessages() const { return decodeMessages(data(), committedBytes()); }

Ptr<In> In::InIs(unsigned capacity) {
  Ptr<In> in(new In(capacity));
  in->referencesDec(1);
  return in;
}

Ptr<In> In::InIs(std::vector<std::uint8_t> const& bytes) {
  Ptr<In> in = InIs(static_cast<unsigned>(bytes.size()));
  in->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size()));
  return in;
}

In::In(unsigned capacity) : Connection::In(capacity), passive_(false), demuxer_(nullptr) {}

In::~In() {}

Entity* In::nextEntity() {
  EntityId id = nextEntityId();
  if (id.isNull() || !demuxer_) return nullptr;
  return demuxer_->entity(id);
}

namespace {

unsigned headerBytesOf(std::uint8_t kind) {
  switch (kind) {
    case attrMessageKind: return attrHeaderBytes;
    case markerMessageKind: return markerHeaderBytes;
    default: throwRangeException(format("attribute-log message of unknown kind 0x%02x", kind));
  }
}

}  // namespace

bool In::messageReady() const {
  if (isBroken()) throw RangeException("attribute-log connection broken: " + broken_);
  unsigned have = bufferedBytes();
  if (have == 0) return false;
  std::uint64_t at = readPosition();
  std::uint8_t const kind = byteAt(at);
  if (kind != attrMessageKind && kind != markerMessageKind) {
    framingLost(format("attribute-log message of unknown kind 0x%02x", kind));
  }
  unsigned header = headerBytesOf(kind);
  if (have < header) return false;
  std::uint32_t len = 0;
  for (unsigned i = header - 4; i < header; ++i) len = (len << 8) | byteAt(at + i);
  // A message that can never be whole cannot be skipped either: where the
  // next one starts is not known.
  if (len > Out::maxAttrLogMessageSize()) {
    framingLost(format("attribute-log message of %u value bytes; at most %u fit", len, Out::maxAttrLogMessageSize()));
  }
  if (header + len > capacity()) {
    framingLost(format("attribute-log message of %u bytes does not fit an input of %u", header + len, capacity()));
  }
  return have - header >= len;
}

void In::framingLost(String8 const& why) const {
  broken_ = why;
  throw RangeException("attribute-log connection broken: " + why);
}

Message In::nextMessageHeader() {
  std::uint64_t start = readPosition();
  try {
    return nextMessageHeaderAt();
  } catch (...) {
    // A header cut short or of an unknown kind is left unread.
    readPositionIs(start);
    throw;
  }
}

Message In::nextMessageHeaderAt() {
  Message m;
  m.kind = nextU8();
  headerBytesOf(m.kind);
  m.entityId = nextEntityId();
  m.attrId = nextint();
  if (m.kind == attrMessageKind) {
    std::uint8_t flags = nextU8();
    m.flag = (flags & 1) != 0;
    m.final = (flags & 2) != 0;
    m.width = nextU8();
    m.record = nextint();
  } else {
    m.transactionType = nextU8();
    m.transactionCount = nextU32();
  }
  m.valueSize = nextU32();
  return m;
}

Message In::nextMessage() {
  std::uint64_t start = readPosition();
  Message m = nextMessageHeader();
  if (m.valueSize > readableBytes()) {
    readPositionIs(start);
    throw RangeException(format("attribute-log message cut: %u value bytes announced", m.valueSize));
  }
  m.value.resize(m.valueSize);
  if (m.valueSize) nextBytesTo(m.value.data(), m.valueSize);
  return m;
}

PayloadSection In::nextPayloadSection() {
  PayloadSection s;
  s.number = nextU8();
  s.length = nextU32();
  return s;
}

std::vector<Message> decodeMessages(std::uint8_t const* p, std::size_t n) {
  Ptr<In> in = In::InIs(std::vector<std::uint8_t>(p, p + n));
  std::vector<Message> out;
  while (in->bufferedBytes() > 0) out.push_back(in->nextMessage());
  return out;
}

Ptr<Out> const& operator<<(Ptr<Out> const& out, Connection::Out::TransactToken const& t) {
  out->transactTokenIs(t);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, bool v) {
  out->valueU8(v ? 1 : 0);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned char v) {
  out->valueU8(v);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned short v) {
  out->valueU16(v);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, int v) {
  out->valueU32(static_cast<std::uint32_t>(v));
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned int v) {
  out->valueU32(v);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, std::uint64_t v) {
  out->valueU64(v);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, double const& v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  out->valueU64(bits);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& v) {
  out->valueU32(static_cast<std::uint32_t>(v.length()));
  out->valueBytes(v.cString(), static_cast<unsigned>(v.length()));
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, char const* v) { return out << String8(v); }
Ptr<Out> const& operator<<(Ptr<Out> const& out, Name const& v) { return out << v.string(); }
Ptr<Out> const& operator<<(Ptr<Out> const& out, EntityId const& v) { return out << v.value(); }
Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& v) { return out << v.name(); }

}  // namespace NboAttrLog

NboAttrLog::Demuxer* demuxFor(NboAttrLog::In* in) { return in ? in->zokDemuxer() : nullptr; }

}  // namespace Zok
