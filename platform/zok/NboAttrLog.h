// The attribute log's output and input: message headers, transaction
// markers, creation-record sections and the value encoders and readers.
// docs/attrlog-format.md gives the bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "zok/AttrLogStream.h"
#include "zok/Entity.h"
#include "zok/Exception.h"

namespace Zok {

// A path naming an entity across a connection.
class EntityUriPath {
 public:
  explicit EntityUriPath(String8 const& path = String8()) : path_(path) {}
  String8 const& string() const { return path_; }
  bool operator==(EntityUriPath const& o) const { return path_ == o.path_; }

 private:
  String8 path_;
};

// The two ends a flow-out runs between.
class ConnectDesc {
 public:
  ConnectDesc() {}
  ConnectDesc(EntityUriPath const& local, EntityUriPath const& remote) : local_(local), remote_(remote) {}
  EntityUriPath const& local() const { return local_; }
  EntityUriPath const& remote() const { return remote_; }

 private:
  EntityUriPath local_;
  EntityUriPath remote_;
};

// Tag of the constructors that read a value from an attribute-log input.
class StreamBogon {};

namespace NboAttrLog {

// The header of an attribute message. The width code must fit one byte.
class MsgHeader {
 public:
  MsgHeader(EntityId const& entityId, AttributeId attrId, bool flag, unsigned width, int record, bool final)
      : entityId_(entityId), attrId_(attrId), flag_(flag), width_(width), record_(record), final_(final) {
    if (__builtin_expect(width > 255, 0)) widthRefused(width);
  }
  EntityId const& entityId() const { return entityId_; }
  AttributeId attrId() const { return attrId_; }
  bool flag() const { return flag_; }
  unsigned width() const { return width_; }
  int record() const { return record_; }
  bool final() const { return final_; }

 private:
  [[noreturn]] static void widthRefused(unsigned width);
  EntityId entityId_;
  AttributeId attrId_;
  bool flag_;
  unsigned width_;
  int record_;
  bool final_;
};

// The most bytes a header takes on the wire, value length included.
constexpr unsigned maxAttrHeaderBytes = 1 + 10 + 5 + 1 + 5 + 2;
constexpr unsigned maxMarkerHeaderBytes = 1 + 10 + 5 + 1 + 5 + 2;
// Kinds, in the low four bits of a message's first byte. An attribute
// message keeps its flag in bit 4 and its final flag in bit 5 of that byte.
constexpr std::uint8_t attrMessageKind = 0x01;
constexpr std::uint8_t markerMessageKind = 0x02;
constexpr std::uint8_t attrFlagBit = 0x10;
constexpr std::uint8_t attrFinalBit = 0x20;

// One message as it stands on the wire.
struct Message {
  std::uint8_t kind = 0;
  EntityId entityId;
  AttributeId attrId = 0;
  // Attribute messages.
  bool flag = false;
  unsigned width = 0;
  int record = 0;
  bool final = false;
  // Transaction markers.
  unsigned transactionType = 0;
  unsigned transactionCount = 0;
  unsigned valueSize = 0;
  std::vector<std::uint8_t> value;  // filled by nextMessage(), not by nextMessageHeader()

  bool isMarker() const { return kind == markerMessageKind; }
  // An input over the value bytes, to decode them with the readers.
  Ptr<In> valueIn() const;
};

struct PayloadSection {
  unsigned number;
  unsigned length;
};

// Whole messages in bytes that a log output wrote; a malformed or cut
// message raises the range error.
std::vector<Message> decodeMessages(std::uint8_t const* p, std::size_t n);

// The longest string value the attribute log carries, in bytes: a receiver
// refuses a longer one, so a writer raises the range error instead of
// sending it.
constexpr unsigned maxStringBytes = 65536;

class Out : public Connection::Out {
 public:
  static constexpr unsigned defaultCapacity = 131072;
  static Ptr<Out> OutIs(unsigned capacity = defaultCapacity);
  explicit Out(unsigned capacity = defaultCapacity);
  ~Out() override;

  // Starts an attribute message; transaction tokens 1 and 3 enclose its value.
  // The header goes out in one run.
  __attribute__((always_inline)) void nextHeaderIs(MsgHeader const& h) {
    messageBegin();
    std::uint8_t* p = reserve(maxAttrHeaderBytes);
    *p++ = static_cast<std::uint8_t>(attrMessageKind | (h.flag() ? attrFlagBit : 0) | (h.final() ? attrFinalBit : 0));
    p = Wire::putVar(p, h.entityId().value());
    p = Wire::putVar(p, Wire::zigzag(h.attrId()));
    *p++ = static_cast<std::uint8_t>(h.width());
    p = Wire::putVar(p, Wire::zigzag(h.record()));
    headerEnd(p);
  }
  // Writes a transaction marker, a message of its own.
  void transactionMarkerIs(EntityId const& entityId, AttributeId attrId, unsigned type, unsigned n);

  static unsigned maxAttrLogMessageSize() { return maxPayloadBytes; }
  static unsigned bufferBlockSize() { return 49152; }
  // Room for one more message of the largest size.
  bool hasSufficientBuffer() const { return writableBytes() >= maxAttrLogMessageSize(); }
  // The room one more piece of a string needs: header, piece framing, piece.
  virtual unsigned minPieceRoom() const { return maxAttrHeaderBytes + 12 + pieceBytes(); }
  // False when the connection takes no more for now: short buffer or no
  // message budget left.
  bool continueFlowOut() const { return hasSufficientBuffer() && messageBudget() != 0; }

  // The input of the same connection; may be absent.
  Ptr<In> reverseLog() const;
  In* zokRawReverseLog() const { return reverseLog_.ptr(); }
  void reverseLogIs(Ptr<In> const& in);

  // Entity ids this output hands out. With none left, the allocation raises
  // EntityIdUnavailableException.
  EntityId newEntityId();
  void entityIdsLeftIs(std::uint64_t n) { idsLeft_ = n; }
  std::uint64_t entityIdsLeft() const { return idsLeft_; }
  void nextEntityIdIs(std::uint64_t n) { nextId_ = n; }
  void temporaryEntityIdsIs(bool v) { temporaryIds_ = v; }

  // The entity id of an entity on this output: its state adapter's for this
  // output, else one bound here, else a new one (bound from then on) when
  // `create`, else EntityId(0). A binding holds no count on the entity and
  // ends when the entity dies, so no later entity inherits its id.
  EntityId entityIdFor(Entity const* e, bool create = true);
  void entityIdIs(Entity const* e, EntityId const& id);
  // An entity reference on the wire: 0 for none, else the entity's id here.
  std::uint64_t entityRef(Entity const* e) { return e ? entityIdFor(e).value() : 0; }
  std::uint64_t connectionEidFor(Entity* e) { return entityRef(e); }

  // The committed messages not yet flushed.
  std::vector<Message> pendingMessages() const;

  // Drops the bindings of a dying entity on every output.
  static void zokEntityGone(Entity const* e);

 private:
  Ptr<In> reverseLog_;
  std::uint64_t nextId_;
  std::uint64_t idsLeft_;
  bool temporaryIds_;
  std::map<Entity const*, EntityId> ids_;
};

class In : public Connection::In {
 public:
  static constexpr unsigned defaultCapacity = 65536;
  static Ptr<In> InIs(unsigned capacity = defaultCapacity);
  // An input holding these bytes.
  static Ptr<In> InIs(std::vector<std::uint8_t> const& bytes);
  explicit In(unsigned capacity = defaultCapacity);
  ~In() override;

  double nextSeconds() { return nextDouble(); }
  EntityId nextEntityId() { return EntityId(nextU64()); }
  // Puts id in place of the entity id read at position pos.
  void entityIdAtIs(std::uint64_t pos, EntityId const& id) { numberAtIs(pos, id.value(), 8); }
  TypeId nextTypeId() { return TypeId(nextString()); }
  Name nextName() { return Name(nextString()); }
  // The entity known under the id read (its reactor's entity in this input's
  // demultiplexer, or one bound there), or null.
  Entity* nextEntity();
  // Null for a null reference; an entity of another type raises
  // AttrLogEntityException "Entity is the wrong type".
  template <class T>
  Ptr<T> nextEntity() {
    Entity* e = nextEntity();
    if (!e) return Ptr<T>();
    T* t = dynamic_cast<T*>(e);
    if (!t) throw AttrLogEntityException("Entity is the wrong type", ExceptionIdSet());
    return Ptr<T>(t);
  }

  bool isPassive() const { return passive_; }
  void isPassiveIs(bool v) { passive_ = v; }

  // Framing. messageReady() is true when a whole message is buffered. A
  // header that no whole message can follow (an unknown kind, a length over
  // the largest message or over the ring) loses the framing for good: the
  // input is then broken, reads no further message, and this and every
  // later call raise the range error that says so.
  bool messageReady() const;
  // When a whole message is buffered, reads its header into m (the reader
  // then stands at the value) and is true; else false, nothing read.
  bool nextReadyMessageHeader(Message* m);
  bool isBroken() const { return !broken_.isEmpty(); }
  String8 const& brokenReason() const { return broken_; }
  // The stream under the input is made anew: what was unread is lost, and
  // so is a broken framing.
  void connectionReset() {
    unreadDel();
    broken_ = String8();
  }
  // Reads a whole message, value included.
  Message nextMessage();
  // Reads a header and leaves the reader at the value.
  Message nextMessageHeader();
  PayloadSection nextPayloadSection();

  Demuxer* zokDemuxer() const { return demuxer_; }
  void zokDemuxerIs(Demuxer* d) { demuxer_ = d; }

 private:
  Message nextMessageHeaderAt();
  // messageReady(), giving the header and its length when it is true.
  bool readyHeader(Message* m, unsigned* headerBytes) const;
  [[noreturn]] void framingLost(String8 const& why) const;
  bool passive_;
  mutable String8 broken_;
  Demuxer* demuxer_;
};

// Value encoders, inline. Enumerations go out as int; entity references as
// the unsigned 64-bit Out::entityRef().
// The tokens always in line: every message takes two.
__attribute__((always_inline)) inline Ptr<Out> const& operator<<(Ptr<Out> const& out,
                                                                 Connection::Out::TransactToken const& t) {
  out->transactTokenIs(t);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, bool v) {
  out->valueU8(v ? 1 : 0);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned char v) {
  out->valueU8(v);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned short v) {
  out->valueU16(v);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, int v) {
  out->valueU32(static_cast<std::uint32_t>(v));
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned int v) {
  out->valueU32(v);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, std::uint64_t v) {
  out->valueU64(v);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, double const& v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  out->valueU64(bits);
  return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& v) {
  out->valueU32(static_cast<std::uint32_t>(v.length()));
  out->valueBytes(v.cString(), static_cast<unsigned>(v.length()));
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, char const* v);
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, Name const& v) { return out << v.string(); }
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, EntityId const& v) { return out << v.value(); }
Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& v);

}  // namespace NboAttrLog

NboAttrLog::Demuxer* demuxFor(NboAttrLog::In* in);

}  // namespace Zok
