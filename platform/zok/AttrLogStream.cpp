/*
 * Moves framed messages from an output buffer into a peer's ring buffer and reads values back out
 * of it. Out writes a message at the end of buf_, fills in its lengths once they are known and
 * commits it; flush() then hands committed bytes to the peer's bytesIs(). In keeps absolute
 * positions that only its ring index wraps, and its readers check the readable bytes before they
 * move. The two string operators at the end split a long string into pieces and join them again on
 * top of these value calls.
 */
#include "zok/AttrLogStream.h"

#include <algorithm>
#include <cstring>

#include "zok/Exception.h"
#include "zok/Runtime.h"
#include "zok/Text.h"

namespace Zok {

namespace {}  // namespace

namespace ByteConnection {

// A capacity of 0 becomes 1, because positions are taken modulo the ring's size.
In::In(unsigned capacity)
    : ring_(capacity ? capacity : 1),
      read_(0),
      readAt_(0),
      write_(0),
      retain_(noRetain),
      limitEnd_(~std::uint64_t(0)) {}

In::~In() {}

unsigned In::freeBytes() const {
  // Bytes from `keep` on are still needed; the rest of the ring is free.
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  // A retained start behind the reader counts as still in use. With a ring of 8, read_ 10, write_
  // 12 and retain_ 6, six bytes are used and 2 are free; without the retained start 6 would be
  // free. The noRetain value is too large to pass the first test.
  std::uint64_t keep = read_;
  if (retain_ < keep && retain_ >= low) keep = retain_;
  std::uint64_t used = write_ - keep;
  return used >= ring_.size() ? 0 : static_cast<unsigned>(ring_.size() - used);
}

unsigned In::bytesIs(std::uint8_t const* p, unsigned n) {
  unsigned take = std::min(n, freeBytes());
  // At most two runs: up to the ring's end, then from its start. The index is
  // taken once; a 64-bit modulo per byte costs a library call in a 32-bit build.
  std::size_t const cap = ring_.size();
  std::size_t const at = static_cast<std::size_t>(write_ % cap);
  // With a ring of 8, write_ 14 and 5 bytes to take, 2 go to indexes 6 and 7 and 3 to the ring's
  // start.
  std::size_t const first = std::min<std::size_t>(take, cap - at);
  if (first) std::memcpy(ring_.data() + at, p, first);
  if (take > first) std::memcpy(ring_.data(), p + first, take - first);
  write_ += take;
  return take;
}

void In::unreadDel() {
  read_ = write_;
  readAt_ = static_cast<std::size_t>(write_ % ring_.size());
  retain_ = noRetain;
  limits_.clear();
  limitEnd_ = ~std::uint64_t(0);
}

void In::readPtrIs(char const* p) {
  std::size_t cap = ring_.size();
  if (p < buffer() || p > bufferEnd()) throwRangeException("read pointer outside the input buffer");
  // The modulo makes bufferEnd() name the same place as buffer().
  std::uint64_t idx = static_cast<std::uint64_t>(p - buffer()) % cap;
  // The positions still held run from write_ - cap to write_; of the (at most
  // two) that map to p, take the one nearer the reader.
  std::uint64_t low = write_ > cap ? write_ - cap : 0;
  std::uint64_t cand = write_ - ((write_ % cap + cap - idx) % cap);
  if (cand < low) throwRangeException("read pointer names bytes no longer held");
  std::uint64_t best = cand;
  if (cand >= cap && cand - cap >= low) {
    std::uint64_t other = cand - cap;
    std::uint64_t dc = cand > read_ ? cand - read_ : read_ - cand;
    std::uint64_t dother = other > read_ ? other - read_ : read_ - other;
    if (dother < dc) best = other;
  }
  seek(best);
}

void In::readPositionMove(std::uint64_t pos) {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  if (pos < low || pos > write_) throwRangeException("read position outside the bytes held");
  seek(pos);
}

// Keeps readAt_ equal to pos modulo the ring's size. For a move of at most one ring length a
// single correction is enough: with a ring of 8, going 5 on from index 6 gives 11, then 3; going 5
// back from index 2 gives 2 + 8 - 5 = 5.
void In::seek(std::uint64_t pos) {
  std::size_t const cap = ring_.size();
  if (pos >= read_ && pos - read_ <= cap) {
    readAt_ += static_cast<std::size_t>(pos - read_);
    if (readAt_ >= cap) readAt_ -= cap;
  } else if (pos < read_ && read_ - pos <= cap) {
    std::size_t const back = static_cast<std::size_t>(read_ - pos);
    readAt_ = readAt_ >= back ? readAt_ - back : readAt_ + cap - back;
  } else {
    readAt_ = static_cast<std::size_t>(pos % cap);
  }
  read_ = pos;
}

void In::needFailed(unsigned n) const {
  throw RangeException(format("attribute-log input: %u bytes wanted, %u readable", n, readableBytes()));
}

// A number that runs round the end of the ring.
std::uint64_t In::beWrapped(unsigned n) {
  // be() comes here for a number that wraps and also for one with too few readable bytes; the
  // second kind throws here, before the reader has moved.
  need(n);
  std::uint64_t v = 0;
  std::size_t const cap = ring_.size();
  std::size_t at = readAt_;
  for (unsigned i = 0; i < n; ++i) {
    v = (v << 8) | static_cast<std::uint8_t>(ring_[at]);
    if (++at == cap) at = 0;
  }
  advance(n);
  return v;
}

bool In::nextbool() {
  std::uint64_t v = be(1);
  if (v > 1) {
    // Steps back over the bad byte, so that it stays unread.
    seek(read_ - 1);
    throw RangeException(format("attribute-log input: %u is no bool", static_cast<unsigned>(v)));
  }
  return v == 1;
}

double In::nextDouble() {
  std::uint64_t bits = be(8);
  double d;
  // Copies the bit pattern instead of converting the number: 0x3ff0000000000000 becomes 1.0.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A number that is cut short, too long, or runs round the end of the ring.
std::uint64_t In::nextVarSlow(unsigned maxBytes, std::uint8_t lastMax) {
  std::uint64_t const start = read_;
  std::uint64_t v = 0;
  for (unsigned n = 1, shift = 0;; ++n, shift += 7) {
    if (readableBytes() == 0) {
      seek(start);
      need(1);
    }
    std::uint8_t const b = static_cast<std::uint8_t>(be(1));
    // The last byte may hold only the bits still missing. For 32 bits, four bytes give 28, so the
    // fifth is at most 0x0f; for 64 bits, nine give 63, so the tenth is at most 1. The test also
    // refuses a last byte whose top bit asks for more.
    if (n == maxBytes && b > lastMax) {
      seek(start);
      throw RangeException(format("attribute-log input: variable-length number of more than %u bytes", maxBytes));
    }
    // The bytes 0x96 0x01 give 22 from the first and 1 << 7 from the second, 150 in all.
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return v;
  }
}

String8 In::nextString() {
  std::uint64_t start = read_;
  std::uint32_t n = nextU32();
  // Checked before the string is allocated, so a huge length in the input costs no memory.
  if (n > readableBytes()) {
    // The length stays unread, and 4 + n may not fit 32 bits.
    unsigned have = readableBytes() + 4;
    seek(start);
    throw RangeException(format("attribute-log input: string of %u bytes, %u readable", n, have));
  }
  std::string s(n, '\0');
  nextBytesTo(&s[0], n);
  return String8(std::move(s));
}

void In::nextBytes(unsigned n) {
  need(n);
  advance(n);
}

void In::nextBytesTo(void* dst, unsigned n) {
  need(n);
  char* d = static_cast<char*>(dst);
  std::size_t const cap = ring_.size();
  std::size_t const at = readAt_;
  std::size_t const first = std::min<std::size_t>(n, cap - at);
  if (first) std::memcpy(d, ring_.data() + at, first);
  if (n > first) std::memcpy(d + first, ring_.data(), n - first);
  advance(n);
}

unsigned In::peekTo(std::uint8_t* dst, unsigned n) const {
  n = std::min(n, bufferedBytes());
  std::size_t const cap = ring_.size();
  std::size_t const first = std::min<std::size_t>(n, cap - readAt_);
  if (first) std::memcpy(dst, ring_.data() + readAt_, first);
  if (n > first) std::memcpy(dst + first, ring_.data(), n - first);
  return n;
}

std::uint8_t In::byteAt(std::uint64_t pos) const {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  // Bytes already read stay held until new ones overwrite them: with a ring of 8 and write_ at 20,
  // positions 12 to 19 can be asked for.
  if (pos < low || pos >= write_) throwRangeException("no such byte in the input");
  return static_cast<std::uint8_t>(ring_[pos % ring_.size()]);
}

void In::numberAtIs(std::uint64_t pos, std::uint64_t v, unsigned n) {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  if (n > 8 || pos < low || pos + n > write_) throwRangeException("no such bytes in the input to overwrite");
  for (unsigned i = 0; i < n; ++i) {
    // Highest byte first, each index wrapped on its own: 0x0102 with n 2 stores 0x01 at pos and
    // 0x02 after it.
    ring_[(pos + i) % ring_.size()] = static_cast<char>((v >> (8 * (n - 1 - i))) & 0xff);
  }
}

void In::noLimitToPop() { throwInternalException("no reading limit to end"); }

}  // namespace ByteConnection

namespace Connection {

Out::Out(unsigned capacity)
    : used_(0),
      capacity_(capacity),
      committed_(0),
      pieceBytes_(1024),
      state_(State::idle),
      msgStart_(0),
      lenPos_(0),
      payloadStart_(0),
      sectionLenPos_(none),
      lastSection_(0),
      messagesWritten_(0),
      abandoned_(0),
      budget_(-1),
      fault_(Fault::attrLogRecord),
      faultSkip_(0),
      faultCountdown_(0),
      faultTimes_(0),
      faultScope_(anyScope) {
  // Starting storage only, independent of the capacity; reserve() enlarges it as needed.
  buf_.resize(256);
}

Out::~Out() {}

std::vector<std::uint8_t> Out::committed() const {
  return std::vector<std::uint8_t>(buf_.begin(), buf_.begin() + committed_);
}

// Doubles until n fits, so 256 becomes 1024 for n = 1000. The storage may move, which makes
// pointers taken earlier from reserve() or data() invalid.
void Out::grow(std::size_t n) {
  std::size_t size = buf_.size() ? buf_.size() : 256;
  while (size < n) size *= 2;
  buf_.resize(size);
}

// Drops the first n bytes, all committed; an open message moves with the rest.
void Out::dropFront(std::size_t n) {
  std::memmove(buf_.data(), buf_.data() + n, used_ - n);
  used_ -= n;
  // The offsets index buf_, so they must shift with the bytes. The value none is a marker and must
  // stay as it is.
  if (state_ != State::idle) {
    msgStart_ -= n;
    lenPos_ -= n;
    payloadStart_ -= n;
    if (sectionLenPos_ != none) sectionLenPos_ -= n;
  }
  committed_ -= static_cast<unsigned>(n);
}

void Out::committedDel() { dropFront(committed_); }

unsigned Out::flush() {
  if (!peer_ || committed_ == 0) return 0;
  // The peer may take fewer bytes than offered, even part of a message; the rest stays at the
  // front for the next flush.
  unsigned moved = peer_->bytesIs(buf_.data(), committed_);
  if (moved == 0) return 0;
  dropFront(moved);
  return moved;
}

unsigned Out::flush(unsigned most) {
  if (!peer_ || committed_ == 0 || most == 0) return 0;
  unsigned moved = peer_->bytesIs(buf_.data(), std::min(committed_, most));
  if (moved == 0) return 0;
  dropFront(moved);
  return moved;
}

void Out::pieceBytesIs(unsigned n) {
  // The 12 bytes are the total, offset and count written before each piece. A size of 0 would
  // never get through a string.
  if (n == 0 || n > maxPayloadBytes - 12) throwRangeException(format("piece size %u not allowed", n));
  pieceBytes_ = n;
}

void Out::faultIs(Fault f, unsigned skip, unsigned times, int scope) {
  fault_ = f;
  faultScope_ = scope;
  faultSkip_ = skip;
  faultCountdown_ = skip;
  faultTimes_ = times;
}

void Out::stepFault() {
  if (faultScope_ != anyScope) {
    std::vector<int> const open = Expect::openScopes();
    if (std::find(open.begin(), open.end(), faultScope_) == open.end()) return;
  }
  if (faultCountdown_ > 0) {
    --faultCountdown_;
    return;
  }
  // Counters are updated before the throw, so the next round starts right. With skip 2 and times
  // 2, the third and the sixth counted steps raise the fault.
  --faultTimes_;
  faultCountdown_ = faultSkip_;
  if (fault_ == Fault::entityIdUnavailable) throw EntityIdUnavailableException("no entity id available");
  throw AttrLogRecordException("attribute-log record interrupted");
}

void Out::outsidePayload() { throwInternalException("value written outside a message payload"); }

void Out::abandon() {
  // Everything from msgStart_ on belongs to the open message, so committed messages before it are
  // untouched.
  used_ = msgStart_;
  state_ = State::idle;
  sectionLenPos_ = none;
  ++abandoned_;
}

void Out::sectionEnd() {
  if (sectionLenPos_ == none) return;
  // The length covers only what follows its own four bytes: with the field at 21 and used_ at 35
  // it is 35 - 21 - 4 = 10.
  Wire::putBe(buf_.data() + sectionLenPos_, used_ - sectionLenPos_ - 4, 4);
  sectionLenPos_ = none;
}

// The token paths transactTokenIs does not take inline; the step is taken.
void Out::tokenSlow(TransactToken const& t) {
  switch (t.value()) {
    case 1: throwInternalException("transaction token 1 without a message header");
    case 3: {
      if (state_ != State::payload) throwInternalException("transaction token 3 without transaction token 1");
      // Closes the last section first, since commit() forgets where its length field lies.
      sectionEnd();
      std::size_t len = used_ - payloadStart_;
      if (len > maxPayloadBytes) {
        // Dropped before the throw, so the peer gets no part of the oversized message and the
        // output is ready for a new one.
        abandon();
        throwInternalException(format("attribute-log message of %u value bytes; at most %u fit",
                                      static_cast<unsigned>(len), maxPayloadBytes));
      }
      patchLength(static_cast<unsigned>(len));
      commit();
      return;
    }
    default: throwRangeException(format("unknown transaction token %u", t.value()));
  }
}

void Out::currentPayloadSectionIs(unsigned n) {
  step();
  if (state_ != State::payload) throwInternalException("payload section outside a message payload");
  // The number is stored in one byte, hence the bound of 255. Token 1 resets lastSection_ to 0, so
  // a payload may begin with any section from 1 up, and gaps are allowed.
  if (n == 0 || n > 255 || n <= lastSection_) {
    throwInternalException(format("payload section %u after section %u", n, lastSection_));
  }
  // Must come before the new section's header is added, because the old section's length is
  // measured up to used_.
  sectionEnd();
  std::uint8_t* p = reserve(5);
  p[0] = static_cast<std::uint8_t>(n);
  Wire::putBe(p + 1, 0, 4);
  // Skips the number byte to remember the four-byte length, which stays 0 until sectionEnd() fills
  // it in.
  sectionLenPos_ = used_ + 1;
  used_ += 5;
  lastSection_ = n;
}

}  // namespace Connection

Ptr<Connection::Out> const& operator<<(Ptr<Connection::Out> const& out, String8::IteratorConst& it) {
  if (!out) throwInternalException("string piece written to no output");
  String8 const* s = it.string();
  std::size_t total = s ? s->length() : 0;
  std::size_t offset = std::min(it.index(), total);
  // A string of 2500 bytes with pieces of 1024 goes out as counts 1024, 1024 and 452. An empty or
  // missing string, or an index at or past the end, still writes a piece, with count 0.
  std::size_t count = std::min<std::size_t>(total - offset, out->pieceBytes());
  out->valueU32(static_cast<std::uint32_t>(total));
  out->valueU32(static_cast<std::uint32_t>(offset));
  out->valueU32(static_cast<std::uint32_t>(count));
  if (count) out->valueBytes(s->cString() + offset, static_cast<unsigned>(count));
  // Moved only after all values are written, so an exception on the way leaves the iterator at
  // this piece.
  it.indexIs(offset + count);
  it.keyIs(it.key() + 1);
  return out;
}

Ptr<Connection::In> const& operator>>(Ptr<Connection::In> const& in, String8Iterator& it) {
  if (!in) throwInternalException("string piece read from no input");
  std::uint32_t total = in->nextU32();
  std::uint32_t offset = in->nextU32();
  std::uint32_t count = in->nextU32();
  // Pieces must arrive in order, without gaps or repeats. A refusal from here on leaves the three
  // numbers already read.
  if (offset != it.length()) {
    throw RangeException(
        format("string piece at offset %u, %u bytes received so far", offset, static_cast<unsigned>(it.length())));
  }
  // Testing count first keeps total - count from wrapping below zero. With total 10 and count 4,
  // an offset of 7 is refused because it exceeds 6.
  if (count > total || offset > total - count) {
    throw RangeException(format("string piece of %u bytes at %u overruns its string of %u", count, offset, total));
  }
  // Refused before anything is allocated for it.
  if (count > in->readableBytes()) {
    throw RangeException(format("string piece of %u bytes, %u readable", count, in->readableBytes()));
  }
  std::string bytes(count, '\0');
  if (count) in->nextBytesTo(&bytes[0], count);
  it.append(bytes.data(), count);
  // Cannot wrap, since offset + count was checked against total. For a total of 2500 the key is
  // 452 once 2048 bytes have arrived.
  it.keyIs(total - static_cast<std::uint32_t>(it.length()));
  return in;
}

}  // namespace Zok
