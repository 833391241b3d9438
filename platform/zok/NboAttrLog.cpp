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

void MsgHeader::widthRefused(unsigned width) {
  throwRangeException(format("width code %u does not fit a message header", width));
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

void Out::transactionMarkerIs(EntityId const& entityId, AttributeId attrId, unsigned type, unsigned n) {
  if (type > 2) throwRangeException(format("transaction marker of type %u", type));
  messageBegin();
  std::uint8_t* p = reserve(maxMarkerHeaderBytes);
  *p++ = markerMessageKind;
  p = Wire::putVar(p, entityId.value());
  p = Wire::putVar(p, Wire::zigzag(attrId));
  *p++ = static_cast<std::uint8_t>(type);
  p = Wire::putVar(p, n);
  bodilessEnd(p);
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

// The first byte of a message: its kind and, for an attribute message, its
// flags; false for a byte no message starts with.
bool leadKnown(std::uint8_t lead) {
  switch (lead & 0x0f) {
    case attrMessageKind: return (lead & ~(0x0f | attrFlagBit | attrFinalBit)) == 0;
    case markerMessageKind: return (lead & 0xf0) == 0;
    default: return false;
  }
}

String8 unknownKind(std::uint8_t lead) { return format("attribute-log message of unknown kind 0x%02x", lead); }

enum class Scan { cut, whole, malformed };

// The most bytes a header of either kind takes.
constexpr unsigned maxHeaderBytes =
    maxAttrHeaderBytes > maxMarkerHeaderBytes ? maxAttrHeaderBytes : maxMarkerHeaderBytes;

// The first four bytes of a number, unrolled, into *v: false when it is
// longer.
inline bool var4(std::uint8_t const* q, unsigned* used, std::uint32_t* v) {
  std::uint32_t b = q[0];
  std::uint32_t x = b & 0x7f;
  if (b < 0x80) {
    *used = 1;
  } else {
    b = q[1];
    x |= (b & 0x7f) << 7;
    if (b < 0x80) {
      *used = 2;
    } else {
      b = q[2];
      x |= (b & 0x7f) << 14;
      if (b < 0x80) {
        *used = 3;
      } else {
        b = q[3];
        x |= (b & 0x7f) << 21;
        *v = x;
        if (b >= 0x80) return false;
        *used = 4;
      }
    }
  }
  *v = x;
  return true;
}

// A header's fields into m: the kind and flags from its first byte, the
// numbers as read (the ids unfolded).
inline void headerFieldsIs(Message* m, std::uint8_t lead, std::uint64_t eid, std::uint32_t aid, std::uint8_t b,
                           std::uint32_t last, unsigned valueSize) {
  auto unfold = [](std::uint32_t u) { return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1))); };
  m->kind = lead & 0x0f;
  m->entityId = EntityId(eid);
  m->attrId = unfold(aid);
  if (m->kind == attrMessageKind) {
    m->flag = (lead & attrFlagBit) != 0;
    m->final = (lead & attrFinalBit) != 0;
    m->width = b;
    m->record = unfold(last);
  } else {
    m->transactionType = b;
    m->transactionCount = last;
  }
  m->valueSize = valueSize;
}

// The usual header, read when all of the most bytes a header takes are at
// p: a known kind whose numbers take at most eight, four and four bytes.
// False for any other, which parseHeader reads with every bound.
inline bool parseUsualHeader(std::uint8_t const* p, Message* m, unsigned* headerBytes) {
  std::uint8_t const lead = p[0];
  if (!leadKnown(lead)) return false;
  unsigned used;
  std::uint32_t lo, hi = 0;
  unsigned i = 1;
  if (var4(p + 1, &used, &lo)) {
    i += used;
  } else {
    if (!var4(p + 5, &used, &hi)) return false;
    i += 4 + used;
  }
  std::uint32_t aid, last;
  if (!var4(p + i, &used, &aid)) return false;
  i += used;
  std::uint8_t const b = p[i++];
  if (!var4(p + i, &used, &last)) return false;
  i += used;
  headerFieldsIs(m, lead, lo | (static_cast<std::uint64_t>(hi) << 28), aid, b, last, (unsigned(p[i]) << 8) | p[i + 1]);
  *headerBytes = i + 2;
  return true;
}

// A message's header read from the `have` bytes at p: its fields, where it
// ends and how long its value is. Every field is bounded as the readers
// bound it; `why`, when given, says what is malformed.
Scan parseHeader(std::uint8_t const* p, unsigned have, Message* m, unsigned* headerBytes, String8* why) {
  unsigned i = 0;
  bool tooLong = false;
  // False when cut or too long; tooLong tells which. The first four bytes
  // go into 32 bits: 64-bit shifts are slow in a 32-bit build. A number
  // whose bytes are all there, the usual case, is read unrolled and without
  // a bound check per byte; one that is cut, long or at its last allowed
  // byte goes the careful way below.
  auto var = [&](unsigned maxBytes, std::uint8_t lastMax, std::uint64_t* v) __attribute__((always_inline)) {
    if (have - i >= maxBytes) {
      std::uint8_t const* q = p + i;
      std::uint32_t lo;
      unsigned used;
      if (var4(q, &used, &lo)) {
        i += used;
        *v = lo;
        return true;
      }
      std::uint32_t hi;
      if (maxBytes > 8 && var4(q + 4, &used, &hi)) {
        i += 4 + used;
        *v = lo | (static_cast<std::uint64_t>(hi) << 28);
        return true;
      }
    }
    std::uint32_t lo = 0;
    std::uint64_t hi = 0;
    for (unsigned n = 0;; ++n) {
      if (i >= have) return false;
      std::uint8_t const b = p[i++];
      if (n + 1 == maxBytes && b > lastMax) {
        tooLong = true;
        return false;
      }
      if (n < 4) lo |= static_cast<std::uint32_t>(b & 0x7f) << (7 * n);
      else hi |= static_cast<std::uint64_t>(b & 0x7f) << (7 * (n - 4));
      if (!(b & 0x80)) {
        *v = lo | (hi << 28);
        return true;
      }
    }
  };
  auto stop = [&] {
    if (!tooLong) return Scan::cut;
    if (why) *why = format("attribute-log header number of more than its bytes at header byte %u", i - 1);
    return Scan::malformed;
  };
  if (have == 0) return Scan::cut;
  std::uint8_t const lead = p[i++];
  if (!leadKnown(lead)) {
    if (why) *why = unknownKind(lead);
    return Scan::malformed;
  }
  std::uint64_t eid, aid, last;
  if (!var(10, 1, &eid) || !var(5, 0x0f, &aid)) return stop();
  // The width or the marker's type, then the record code or the count.
  if (i >= have) return Scan::cut;
  std::uint8_t const b = p[i++];
  if (!var(5, 0x0f, &last)) return stop();
  if (have - i < 2) return Scan::cut;
  headerFieldsIs(m, lead, eid, static_cast<std::uint32_t>(aid), b, static_cast<std::uint32_t>(last),
                 (unsigned(p[i]) << 8) | p[i + 1]);
  *headerBytes = i + 2;
  return Scan::whole;
}

}  // namespace

bool In::messageReady() const {
  Message m;
  unsigned header = 0;
  return readyHeader(&m, &header);
}

bool In::nextReadyMessageHeader(Message* m) {
  unsigned header = 0;
  if (!readyHeader(m, &header)) return false;
  if (header <= readableBytes()) {
    advance(header);
  } else {
    *m = nextMessageHeader();
  }
  return true;
}

bool In::readyHeader(Message* mp, unsigned* headerBytes) const {
  if (isBroken()) throw RangeException("attribute-log connection broken: " + broken_);
  unsigned have = bufferedBytes();
  if (have == 0) return false;
  std::uint8_t bytes[maxHeaderBytes];
  unsigned got = 0;
  std::uint8_t const* at = peek(bytes, maxHeaderBytes, &got);
  Message& m = *mp;
  unsigned& header = *headerBytes;
  if (got < maxHeaderBytes || !parseUsualHeader(at, &m, &header)) {
    switch (parseHeader(at, got, &m, &header, nullptr)) {
      case Scan::cut: return false;
      case Scan::malformed: {
        // Read again for the reason, which only a broken framing needs.
        String8 why;
        parseHeader(at, got, &m, &header, &why);
        framingLost(why);
      }
      case Scan::whole: break;
    }
  }
  unsigned const len = m.valueSize;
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
  // A header in one run of the ring is read in one pass; any other, and one
  // the readers refuse, by the readers.
  {
    Message m;
    unsigned header = 0;
    if (parseHeader(span(1), runBytes(), &m, &header, nullptr) == Scan::whole) {
      advance(header);
      return m;
    }
  }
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
  std::uint8_t const lead = nextU8();
  if (!leadKnown(lead)) throwRangeException(unknownKind(lead));
  m.kind = lead & 0x0f;
  m.entityId = EntityId(nextVarU64());
  m.attrId = nextVarInt();
  if (m.kind == attrMessageKind) {
    m.flag = (lead & attrFlagBit) != 0;
    m.final = (lead & attrFinalBit) != 0;
    m.width = nextU8();
    m.record = nextVarInt();
  } else {
    m.transactionType = nextU8();
    m.transactionCount = nextVarU32();
  }
  m.valueSize = nextU16();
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

Ptr<Out> const& operator<<(Ptr<Out> const& out, char const* v) { return out << String8(v); }
Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& v) { return out << v.name(); }

}  // namespace NboAttrLog

NboAttrLog::Demuxer* demuxFor(NboAttrLog::In* in) { return in ? in->zokDemuxer() : nullptr; }

}  // namespace Zok
