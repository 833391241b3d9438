// The byte streams under the attribute log: an output that frames messages
// into a buffer with a capacity, and an input that reads them back from a
// ring buffer. Every number goes out in network byte order (big-endian).
// docs/attrlog-format.md gives the bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "zok/EntityId.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Zok {

// A type named on the wire by its qualified name.
class TypeId {
 public:
  TypeId() {}
  explicit TypeId(String8 const& qualifiedName) : name_(qualifiedName) {}
  String8 const& name() const { return name_; }
  bool operator==(TypeId const& o) const { return name_ == o.name_; }
  bool operator!=(TypeId const& o) const { return name_ != o.name_; }

 private:
  String8 name_;
};

// A string being received in pieces: the text so far and, as its key, the
// number of bytes still to come (0 once the string is complete).
class String8Iterator {
 public:
  String8Iterator() : key_(0) {}
  String8 const& string() const { return s_; }
  operator String8 const&() const { return s_; }
  std::size_t length() const { return s_.length(); }
  std::uint64_t key() const { return key_; }
  void keyIs(std::uint64_t k) { key_ = k; }
  void append(char const* p, std::size_t n) { s_ += String8(p, n); }

 private:
  String8 s_;
  std::uint64_t key_;
};

// The stores the output frames with: big-endian numbers and the
// variable-length numbers of the headers. Each returns the end of what it
// wrote.
namespace Wire {

// Big-endian, n bytes. The widths of the values are stored whole, and eight
// bytes as two 32-bit halves: 64-bit shifts are slow in a 32-bit build.
__attribute__((always_inline)) inline std::uint8_t* putBe(std::uint8_t* p, std::uint64_t v, unsigned n) {
  if (__builtin_constant_p(n) && (n == 2 || n == 4 || n == 8)) {
    if (n == 2) {
      std::uint16_t const w = __builtin_bswap16(static_cast<std::uint16_t>(v));
      __builtin_memcpy(p, &w, 2);
    } else {
      std::uint32_t const lo = __builtin_bswap32(static_cast<std::uint32_t>(v));
      if (n == 8) {
        std::uint32_t const hi = __builtin_bswap32(static_cast<std::uint32_t>(v >> 32));
        __builtin_memcpy(p, &hi, 4);
        __builtin_memcpy(p + 4, &lo, 4);
      } else {
        __builtin_memcpy(p, &lo, 4);
      }
    }
    return p + n;
  }
  for (unsigned i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
  return p + n;
}

// The reading counterpart: n big-endian bytes at p, whole words for the
// widths of the values.
__attribute__((always_inline)) inline std::uint64_t getBe(std::uint8_t const* p, unsigned n) {
  if (__builtin_constant_p(n) && (n == 1 || n == 2 || n == 4 || n == 8)) {
    if (n == 1) return p[0];
    if (n == 2) {
      std::uint16_t w;
      __builtin_memcpy(&w, p, 2);
      return __builtin_bswap16(w);
    }
    std::uint32_t hi;
    __builtin_memcpy(&hi, p, 4);
    hi = __builtin_bswap32(hi);
    if (n == 4) return hi;
    std::uint32_t lo;
    __builtin_memcpy(&lo, p + 4, 4);
    return (static_cast<std::uint64_t>(hi) << 32) | __builtin_bswap32(lo);
  }
  std::uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Copies n bytes, at most 16, as two overlapping words of the largest
// width that fits.
__attribute__((always_inline)) inline void copyShort(std::uint8_t* d, char const* p, unsigned n) {
  if (n >= 8) {
    std::uint64_t a, b;
    __builtin_memcpy(&a, p, 8);
    __builtin_memcpy(&b, p + n - 8, 8);
    __builtin_memcpy(d, &a, 8);
    __builtin_memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    __builtin_memcpy(&a, p, 4);
    __builtin_memcpy(&b, p + n - 4, 4);
    __builtin_memcpy(d, &a, 4);
    __builtin_memcpy(d + n - 4, &b, 4);
  } else if (n != 0) {
    std::uint8_t const a = static_cast<std::uint8_t>(p[0]), b = static_cast<std::uint8_t>(p[n / 2]),
                       c = static_cast<std::uint8_t>(p[n - 1]);
    d[0] = a;
    d[n / 2] = b;
    d[n - 1] = c;
  }
}

// Seven bits a byte, lowest first; the top bit says that more follow.
inline std::uint8_t* putVar(std::uint8_t* p, std::uint32_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

// The same for 64 bits, in 32-bit steps where the number allows: an entity
// id carries its output's range in its upper half. Always in line: every
// header has one.
__attribute__((always_inline)) inline std::uint8_t* putVar(std::uint8_t* p, std::uint64_t v) {
  std::uint32_t const lo = static_cast<std::uint32_t>(v);
  std::uint32_t const hi = static_cast<std::uint32_t>(v >> 32);
  if (hi == 0) return putVar(p, lo);
  p[0] = static_cast<std::uint8_t>(lo | 0x80);
  p[1] = static_cast<std::uint8_t>((lo >> 7) | 0x80);
  p[2] = static_cast<std::uint8_t>((lo >> 14) | 0x80);
  p[3] = static_cast<std::uint8_t>((lo >> 21) | 0x80);
  if (hi < (1u << 28)) return putVar(p + 4, (hi << 4) | (lo >> 28));
  for (v >>= 28, p += 4; v >= 0x80; v >>= 7) *p++ = static_cast<std::uint8_t>(v | 0x80);
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

// A signed number folded so that small magnitudes stay short.
inline std::uint32_t zigzag(std::int32_t v) {
  return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}

}  // namespace Wire

namespace ByteConnection {

// The receiving end of a byte stream: a ring buffer of fixed size that the
// peer's output fills and the readers empty. Positions are absolute byte
// counts since the stream began; readPtr() maps them into the ring. The
// reader also keeps its place in the ring, so that the readers take bytes
// straight from it without a 64-bit division (a library call in a 32-bit
// build); a value that lies in one run of the ring is read in one go.
class In : public PtrInterface {
 public:
  explicit In(unsigned capacity);
  ~In() override;

  unsigned capacity() const { return static_cast<unsigned>(ring_.size()); }
  // Unread bytes up to the innermost reading limit.
  unsigned readableBytes() const {
    std::uint64_t const end = readEnd();
    return end > read_ ? static_cast<unsigned>(end - read_) : 0;
  }
  // Unread bytes, whatever the limits.
  unsigned bufferedBytes() const { return static_cast<unsigned>(write_ - read_); }
  // Room for more bytes from the peer.
  unsigned freeBytes() const;
  // Appends bytes from the peer, as many as there is room for; returns that number.
  unsigned bytesIs(std::uint8_t const* p, unsigned n);
  // Drops every unread byte, as when the stream under it is made anew; no
  // reading limit or retained start stays.
  void unreadDel();

  char const* buffer() const { return ring_.data(); }
  char const* bufferEnd() const { return ring_.data() + ring_.size(); }
  char const* readPtr() const { return ring_.data() + readAt_; }
  // Moves the reader to a place readPtr() gave, within the bytes still held.
  void readPtrIs(char const* p);
  std::uint64_t readPosition() const { return read_; }
  // A move forward within the bytes held is made in line.
  void readPositionIs(std::uint64_t pos) {
    if (__builtin_expect(pos >= read_ && pos <= write_, 1)) {
      readAt_ += static_cast<std::size_t>(pos - read_);
      if (readAt_ >= ring_.size()) readAt_ -= ring_.size();
      read_ = pos;
      return;
    }
    readPositionMove(pos);
  }
  std::uint64_t writePosition() const { return write_; }

  // Plain readers. Reading past the readable bytes raises the range error.
  bool nextbool();
  std::uint8_t nextU8() { return static_cast<std::uint8_t>(be(1)); }
  std::uint16_t nextU16() { return static_cast<std::uint16_t>(be(2)); }
  std::uint32_t nextU32() { return static_cast<std::uint32_t>(be(4)); }
  std::int32_t nextint() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(be(4))); }
  std::uint64_t nextU64() { return be(8); }
  double nextDouble();
  // Variable-length numbers: seven bits a byte, lowest first, the top bit
  // set on every byte but the last. One that runs past 64 (or 32) bits, or
  // is cut short, raises the range error and is left unread.
  std::uint64_t nextVarU64() { return nextVar(10, 1); }
  std::uint32_t nextVarU32() { return static_cast<std::uint32_t>(nextVar(5, 0x0f)); }
  // A signed 32-bit number stored folded (0, -1, 1, -2 ... as 0, 1, 2, 3 ...).
  std::int32_t nextVarInt() {
    std::uint32_t const u = nextVarU32();
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1)));
  }
  // A length (u32) and that many bytes.
  String8 nextString();
  // Skips n bytes.
  void nextBytes(unsigned n);
  void nextBytesTo(void* dst, unsigned n);
  // The byte at an absolute position that is held, without reading it.
  std::uint8_t byteAt(std::uint64_t pos) const;
  // Copies the unread bytes, whatever the limits, up to n of them, to dst
  // without reading them; returns how many it copied.
  unsigned peekTo(std::uint8_t* dst, unsigned n) const;
  // The same bytes read in place when they lie in one run of the ring, else
  // copied to dst; *got says how many there are.
  std::uint8_t const* peek(std::uint8_t* dst, unsigned n, unsigned* got) const {
    unsigned const held = bufferedBytes();
    if (n > held) n = held;
    if (__builtin_expect(ring_.size() - readAt_ >= n, 1)) {
      *got = n;
      return reinterpret_cast<std::uint8_t const*>(ring_.data()) + readAt_;
    }
    *got = peekTo(dst, n);
    return dst;
  }
  // Overwrites the n bytes from absolute position pos (n at most 8) with the
  // number v as the readers take it, wrapping round the ring as they do; the
  // range error when any of the n bytes is not held.
  void numberAtIs(std::uint64_t pos, std::uint64_t v, unsigned n);

  // Reading limits, innermost last: while one is in force nothing past it is read.
  // In line: one is pushed and popped around every message a demultiplexer
  // dispatches.
  void limitPush(unsigned n) {
    std::uint64_t end = read_ + n;
    if (end > limitEnd_) end = limitEnd_;
    limits_.push_back(end);
    limitEnd_ = end;
  }
  void limitPop() {
    if (__builtin_expect(limits_.empty(), 0)) noLimitToPop();
    limits_.pop_back();
    limitEnd_ = limits_.empty() ? ~std::uint64_t(0) : limits_.back();
  }
  unsigned limits() const { return static_cast<unsigned>(limits_.size()); }
  // Bytes from this position on are kept even when read (the start of the
  // message being dispatched), so readPtrIs can return to them.
  void retainFromIs(std::uint64_t pos) { retain_ = pos; }
  void retainDel() { retain_ = noRetain; }

 protected:
  // The n unread bytes from the reader on when they are readable and lie in
  // one run of the ring, else null.
  std::uint8_t const* span(unsigned n) const {
    if (readableBytes() < n || ring_.size() - readAt_ < n) return nullptr;
    return reinterpret_cast<std::uint8_t const*>(ring_.data()) + readAt_;
  }
  // The unread bytes that lie in one run from the reader on, up to the limit.
  unsigned runBytes() const {
    unsigned const have = readableBytes();
    std::size_t const run = ring_.size() - readAt_;
    return run < have ? static_cast<unsigned>(run) : have;
  }
  // Moves the reader on by n bytes, n no more than readableBytes().
  void advance(unsigned n) {
    read_ += n;
    readAt_ += n;
    if (readAt_ >= ring_.size()) readAt_ -= ring_.size();
  }

 private:
  static constexpr std::uint64_t noRetain = ~std::uint64_t(0);
  std::uint64_t readEnd() const { return limitEnd_ < write_ ? limitEnd_ : write_; }
  void need(unsigned n) const {
    if (__builtin_expect(n > readableBytes(), 0)) needFailed(n);
  }
  [[noreturn]] void needFailed(unsigned n) const;
  __attribute__((always_inline)) std::uint64_t be(unsigned n) {
    if (std::uint8_t const* p = span(n)) {
      std::uint64_t const v = Wire::getBe(p, n);
      advance(n);
      return v;
    }
    return beWrapped(n);
  }
  std::uint64_t beWrapped(unsigned n);
  // At most maxBytes bytes, the last of them no more than lastMax.
  std::uint64_t nextVar(unsigned maxBytes, std::uint8_t lastMax) {
    std::uint8_t const* const p = reinterpret_cast<std::uint8_t const*>(ring_.data()) + readAt_;
    unsigned const run = runBytes();
    std::uint64_t v = 0;
    for (unsigned i = 0; i < run && i < maxBytes; ++i) {
      std::uint8_t const b = p[i];
      if (i + 1 == maxBytes && b > lastMax) break;
      v |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) {
        advance(i + 1);
        return v;
      }
    }
    return nextVarSlow(maxBytes, lastMax);
  }
  std::uint64_t nextVarSlow(unsigned maxBytes, std::uint8_t lastMax);
  // Moves the reader to a held position, without a division when it lies
  // within a ring's length of the reader.
  void seek(std::uint64_t pos);
  void readPositionMove(std::uint64_t pos);
  [[noreturn]] static void noLimitToPop();

  std::vector<char> ring_;
  std::uint64_t read_;
  std::size_t readAt_;  // read_ in the ring
  std::uint64_t write_;
  std::uint64_t retain_;
  std::uint64_t limitEnd_;  // the innermost limit, or no bound
  std::vector<std::uint64_t> limits_;
};

}  // namespace ByteConnection

namespace Connection {

// The sending end of a byte stream. It frames messages: a message is opened by
// its header, its payload runs from transaction token 1 to transaction token
// 3, and only then is it committed. Only committed bytes go to the peer. A
// message still open when the next one starts was abandoned (an exception
// left its writer) and is dropped.
//
// The capacity is the room the buffer offers; writes past it still go in
// (a scheduled flow-out may write into a short buffer), they only make
// writableBytes() 0.
class Out : public PtrInterface {
 public:
  class TransactToken {
   public:
    explicit TransactToken(unsigned v) : v_(v) {}
    unsigned value() const { return v_; }

   private:
    unsigned v_;
  };

  // Faults a test can make the output raise from its writing steps.
  enum class Fault { attrLogRecord, entityIdUnavailable };

  explicit Out(unsigned capacity);
  ~Out() override;

  unsigned capacity() const { return capacity_; }
  void capacityIs(unsigned c) { capacity_ = c; }
  unsigned writableBytes() const { return used_ < capacity_ ? capacity_ - static_cast<unsigned>(used_) : 0; }
  // Bytes in the buffer, committed or in the open message.
  unsigned heldBytes() const { return static_cast<unsigned>(used_); }
  unsigned committedBytes() const { return committed_; }
  std::vector<std::uint8_t> committed() const;
  std::uint8_t const* data() const { return buf_.data(); }
  // Drops the committed bytes without sending them.
  void committedDel();

  void peerIs(Ptr<ByteConnection::In> const& peer) { peer_ = peer; }
  ByteConnection::In* peer() const { return peer_.ptr(); }
  // Moves committed bytes to the peer's input, as many as it has room for.
  unsigned flush();
  // The same, but no more than `most` bytes: part of what is in flight.
  unsigned flush(unsigned most);

  // Size of one piece of a string sent in pieces.
  unsigned pieceBytes() const { return pieceBytes_; }
  void pieceBytesIs(unsigned n);

  __attribute__((always_inline)) void transactTokenIs(TransactToken const& t) {
    step();
    if (t.value() == 1 && state_ == State::header) {
      payloadStart_ = used_;
      lastSection_ = 0;
      sectionLenPos_ = none;
      state_ = State::payload;
    } else if (t.value() == 3 && state_ == State::payload && sectionLenPos_ == none &&
               used_ - payloadStart_ <= maxPayloadBytes) {
      patchLength(static_cast<unsigned>(used_ - payloadStart_));
      commit();
    } else {
      tokenSlow(t);
    }
  }
  // Switches to payload section n (sections rise within a message).
  void currentPayloadSectionIs(unsigned n);
  bool isMessageOpen() const { return state_ != State::idle; }

  // Value bytes of the open payload, big-endian.
  void valueU8(std::uint8_t v) { value(v, 1); }
  void valueU16(std::uint16_t v) { value(v, 2); }
  void valueU32(std::uint32_t v) { value(v, 4); }
  void valueU64(std::uint64_t v) { value(v, 8); }
  // Short runs, the usual names and versions, are copied in line as
  // overlapping words.
  void valueBytes(char const* p, unsigned n) {
    step();
    if (__builtin_expect(state_ != State::payload, 0)) outsidePayload();
    std::uint8_t* const d = reserve(n);
    if (n <= 16) Wire::copyShort(d, p, n);
    else __builtin_memcpy(d, p, n);
    used_ += n;
  }

  // Messages committed and messages dropped unfinished, since creation.
  unsigned long messagesWritten() const { return messagesWritten_; }
  unsigned long abandonedMessages() const { return abandoned_; }

  // How many more messages the connection takes in this round; negative for
  // no bound. Each committed message uses one.
  void messageBudgetIs(int n) { budget_ = n; }
  int messageBudget() const { return budget_; }

  // The writing step after `skip` more steps raises the fault; it does so
  // `times` times, counting `skip` steps again after each. With a `scope`,
  // only the steps taken while an expectation scope of that id is open
  // count and strike: the framework raises a record fault only where its
  // caller said it expects one.
  static constexpr int anyScope = -1;
  void faultIs(Fault f, unsigned skip, unsigned times = 1, int scope = anyScope);
  void faultsDel() { faultTimes_ = 0; }
  unsigned faultsLeft() const { return faultTimes_; }

  // The largest payload one message may carry.
  static constexpr unsigned maxPayloadBytes = 32768;

 protected:
  // Opens a message: raises an injected fault, drops an abandoned one.
  void messageBegin() {
    step();
    if (state_ != State::idle) abandon();
    msgStart_ = used_;
    state_ = State::header;
  }
  // Room for n more bytes at the end of the buffer; the caller writes them
  // and ends the header with headerEnd or bodilessEnd.
  std::uint8_t* reserve(std::size_t n) {
    if (__builtin_expect(used_ + n > buf_.size(), 0)) grow(used_ + n);
    return buf_.data() + used_;
  }
  // Ends a header written up to `end`, appending the value length (two
  // bytes, filled in when the message is committed).
  void headerEnd(std::uint8_t* end) {
    lenPos_ = static_cast<std::size_t>(end - buf_.data());
    end[0] = end[1] = 0;
    used_ = lenPos_ + 2;
  }
  // A message of only a header, committed at once (value length 0).
  void bodilessEnd(std::uint8_t* end) {
    headerEnd(end);
    commit();
  }
  // One writing step: where an injected fault strikes.
  void step() {
    if (__builtin_expect(faultTimes_ != 0, 0)) stepFault();
  }

 private:
  enum class State { idle, header, payload };
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  __attribute__((always_inline)) void value(std::uint64_t v, unsigned n) {
    step();
    if (__builtin_expect(state_ != State::payload, 0)) outsidePayload();
    std::uint8_t* p = reserve(n);
    Wire::putBe(p, v, n);
    used_ += n;
  }
  void patchLength(unsigned len) { Wire::putBe(buf_.data() + lenPos_, len, 2); }
  void commit() {
    committed_ = static_cast<unsigned>(used_);
    state_ = State::idle;
    sectionLenPos_ = none;
    ++messagesWritten_;
    if (budget_ > 0) --budget_;
  }
  void grow(std::size_t n);
  void stepFault();
  [[noreturn]] static void outsidePayload();
  void tokenSlow(TransactToken const& t);
  void sectionEnd();
  void abandon();
  void dropFront(std::size_t n);

  // buf_ is storage; the bytes held are the first used_ of it.
  std::vector<std::uint8_t> buf_;
  std::size_t used_;
  unsigned capacity_;
  unsigned committed_;
  Ptr<ByteConnection::In> peer_;
  unsigned pieceBytes_;
  State state_;
  std::size_t msgStart_;
  std::size_t lenPos_;
  std::size_t payloadStart_;
  std::size_t sectionLenPos_;
  unsigned lastSection_;
  unsigned long messagesWritten_;
  unsigned long abandoned_;
  int budget_;
  Fault fault_;
  unsigned faultSkip_;
  unsigned faultCountdown_;
  unsigned faultTimes_;
  int faultScope_;
};

// The receiving end that the attribute log reads strings in pieces from.
class In : public ByteConnection::In {
 public:
  explicit In(unsigned capacity) : ByteConnection::In(capacity) {}
};

}  // namespace Connection

// Limits reading from `in` to the next `size` bytes while it is in force.
class ConnectionInSizeAnchor {
 public:
  ConnectionInSizeAnchor(Ptr<Connection::In> const& in, unsigned size) : in_(in) {
    if (in_) in_->limitPush(size);
  }
  ~ConnectionInSizeAnchor() {
    if (in_) in_->limitPop();
  }
  ConnectionInSizeAnchor(ConnectionInSizeAnchor const&) = delete;
  ConnectionInSizeAnchor& operator=(ConnectionInSizeAnchor const&) = delete;

 private:
  Ptr<Connection::In> in_;
};

// Writes the next piece of the string under `it` (at most pieceBytes() bytes:
// total length, offset, count, bytes) and moves `it` past it. Its key counts
// the pieces written, so a sending under way has a non-zero key.
Ptr<Connection::Out> const& operator<<(Ptr<Connection::Out> const& out, String8::IteratorConst& it);
// Reads one piece and appends it to `it`; its key becomes the bytes still to come.
Ptr<Connection::In> const& operator>>(Ptr<Connection::In> const& in, String8Iterator& it);

}  // namespace Zok
