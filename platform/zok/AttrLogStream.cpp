#include "zok/AttrLogStream.h"

#include <algorithm>
#include <cstring>

#include "zok/Exception.h"
#include "zok/Text.h"

namespace Zok {

namespace {

// The largest payload one message may carry; the input rings are sized so
// that a message of this size always fits.
constexpr unsigned maxPayloadBytes = 32768;
constexpr std::size_t none = static_cast<std::size_t>(-1);

}  // namespace

namespace ByteConnection {

In::In(unsigned capacity) : ring_(capacity ? capacity : 1), read_(0), write_(0), retain_(noRetain) {}

In::~In() {}

std::uint64_t In::readEnd() const {
  std::uint64_t end = write_;
  if (!limits_.empty() && limits_.back() < end) end = limits_.back();
  return end;
}

unsigned In::readableBytes() const {
  std::uint64_t end = readEnd();
  return end > read_ ? static_cast<unsigned>(end - read_) : 0;
}

unsigned In::freeBytes() const {
  // Bytes from `keep` on are still needed; the rest of the ring is free.
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  std::uint64_t keep = read_;
  if (retain_ < keep && retain_ >= low) keep = retain_;
  std::uint64_t used = write_ - keep;
  return used >= ring_.size() ? 0 : static_cast<unsigned>(ring_.size() - used);
}

unsigned In::bytesIs(std::uint8_t const* p, unsigned n) {
  unsigned take = std::min(n, freeBytes());
  std::size_t cap = ring_.size();
  for (unsigned i = 0; i < take; ++i) ring_[(write_ + i) % cap] = static_cast<char>(p[i]);
  write_ += take;
  return take;
}

void In::readPtrIs(char const* p) {
  std::size_t cap = ring_.size();
  if (p < buffer() || p > bufferEnd()) throwRangeException("read pointer outside the input buffer");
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
  read_ = best;
}

void In::readPositionIs(std::uint64_t pos) {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  if (pos < low || pos > write_) throwRangeException("read position outside the bytes held");
  read_ = pos;
}

void In::need(unsigned n) const {
  unsigned have = readableBytes();
  if (n > have) {
    throw RangeException(format("attribute-log input: %u bytes wanted, %u readable", n, have));
  }
}

std::uint64_t In::be(unsigned n) {
  need(n);
  std::uint64_t v = 0;
  std::size_t cap = ring_.size();
  for (unsigned i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(ring_[(read_ + i) % cap]);
  read_ += n;
  return v;
}

bool In::nextbool() {
  std::uint64_t v = be(1);
  if (v > 1) {
    read_ -= 1;
    throw RangeException(format("attribute-log input: %u is no bool", static_cast<unsigned>(v)));
  }
  return v == 1;
}

std::uint8_t In::nextU8() { return static_cast<std::uint8_t>(be(1)); }
std::uint16_t In::nextU16() { return static_cast<std::uint16_t>(be(2)); }
std::uint32_t In::nextU32() { return static_cast<std::uint32_t>(be(4)); }
std::int32_t In::nextint() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(be(4))); }
std::uint64_t In::nextU64() { return be(8); }

double In::nextDouble() {
  std::uint64_t bits = be(8);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

String8 In::nextString() {
  std::uint64_t start = read_;
  std::uint32_t n = nextU32();
  if (n > readableBytes()) {
    // The length stays unread, and 4 + n may not fit 32 bits.
    unsigned have = readableBytes() + 4;
    read_ = start;
    throw RangeException(format("attribute-log input: string of %u bytes, %u readable", n, have));
  }
  std::string s(n, '\0');
  nextBytesTo(&s[0], n);
  return String8(std::move(s));
}

void In::nextBytes(unsigned n) {
  need(n);
  read_ += n;
}

void In::nextBytesTo(void* dst, unsigned n) {
  need(n);
  char* d = static_cast<char*>(dst);
  std::size_t cap = ring_.size();
  for (unsigned i = 0; i < n; ++i) d[i] = ring_[(read_ + i) % cap];
  read_ += n;
}

std::uint8_t In::byteAt(std::uint64_t pos) const {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  if (pos < low || pos >= write_) throwRangeException("no such byte in the input");
  return static_cast<std::uint8_t>(ring_[pos % ring_.size()]);
}

void In::numberAtIs(std::uint64_t pos, std::uint64_t v, unsigned n) {
  std::uint64_t low = write_ > ring_.size() ? write_ - ring_.size() : 0;
  if (n > 8 || pos < low || pos + n > write_) throwRangeException("no such bytes in the input to overwrite");
  for (unsigned i = 0; i < n; ++i) {
    ring_[(pos + i) % ring_.size()] = static_cast<char>((v >> (8 * (n - 1 - i))) & 0xff);
  }
}

void In::limitPush(unsigned n) {
  std::uint64_t end = read_ + n;
  if (!limits_.empty() && limits_.back() < end) end = limits_.back();
  limits_.push_back(end);
}

void In::limitPop() {
  if (limits_.empty()) throwInternalException("no reading limit to end");
  limits_.pop_back();
}

}  // namespace ByteConnection

namespace Connection {

Out::Out(unsigned capacity)
    : capacity_(capacity),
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
      faultTimes_(0) {}

Out::~Out() {}

unsigned Out::writableBytes() const {
  return buf_.size() < capacity_ ? capacity_ - static_cast<unsigned>(buf_.size()) : 0;
}

std::vector<std::uint8_t> Out::committed() const {
  return std::vector<std::uint8_t>(buf_.begin(), buf_.begin() + committed_);
}

void Out::committedDel() {
  buf_.erase(buf_.begin(), buf_.begin() + committed_);
  if (state_ != State::idle) {
    msgStart_ -= committed_;
    lenPos_ -= committed_;
    payloadStart_ -= committed_;
    if (sectionLenPos_ != none) sectionLenPos_ -= committed_;
  }
  committed_ = 0;
}

unsigned Out::flush() {
  if (!peer_ || committed_ == 0) return 0;
  unsigned moved = peer_->bytesIs(buf_.data(), committed_);
  if (moved == 0) return 0;
  unsigned keep = committed_ - moved;
  buf_.erase(buf_.begin(), buf_.begin() + moved);
  if (state_ != State::idle) {
    msgStart_ -= moved;
    lenPos_ -= moved;
    payloadStart_ -= moved;
    if (sectionLenPos_ != none) sectionLenPos_ -= moved;
  }
  committed_ = keep;
  return moved;
}

void Out::pieceBytesIs(unsigned n) {
  if (n == 0 || n > maxPayloadBytes - 12) throwRangeException(format("piece size %u not allowed", n));
  pieceBytes_ = n;
}

void Out::faultIs(Fault f, unsigned skip, unsigned times) {
  fault_ = f;
  faultSkip_ = skip;
  faultCountdown_ = skip;
  faultTimes_ = times;
}

void Out::step() {
  if (faultTimes_ == 0) return;
  if (faultCountdown_ > 0) {
    --faultCountdown_;
    return;
  }
  --faultTimes_;
  faultCountdown_ = faultSkip_;
  if (fault_ == Fault::entityIdUnavailable) throw EntityIdUnavailableException("no entity id available");
  throw AttrLogRecordException("attribute-log record interrupted");
}

void Out::put(std::uint64_t v, unsigned n) {
  for (unsigned i = n; i > 0; --i) buf_.push_back(static_cast<std::uint8_t>(v >> (8 * (i - 1))));
}

void Out::patch32(std::size_t at, std::uint32_t v) {
  for (unsigned i = 0; i < 4; ++i) buf_[at + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

void Out::abandon() {
  buf_.resize(msgStart_);
  state_ = State::idle;
  sectionLenPos_ = none;
  ++abandoned_;
}

void Out::messageBegin() {
  step();
  if (state_ != State::idle) abandon();
  msgStart_ = buf_.size();
  state_ = State::header;
}

void Out::headerEnd() { lenPos_ = buf_.size() - 4; }

void Out::bodilessEnd() {
  lenPos_ = buf_.size() - 4;
  commit();
}

void Out::commit() {
  committed_ = static_cast<unsigned>(buf_.size());
  state_ = State::idle;
  sectionLenPos_ = none;
  ++messagesWritten_;
  if (budget_ > 0) --budget_;
}

void Out::sectionEnd() {
  if (sectionLenPos_ == none) return;
  patch32(sectionLenPos_, static_cast<std::uint32_t>(buf_.size() - sectionLenPos_ - 4));
  sectionLenPos_ = none;
}

void Out::transactTokenIs(TransactToken const& t) {
  step();
  switch (t.value()) {
    case 1:
      if (state_ != State::header) throwInternalException("transaction token 1 without a message header");
      payloadStart_ = buf_.size();
      lastSection_ = 0;
      sectionLenPos_ = none;
      state_ = State::payload;
      return;
    case 3: {
      if (state_ != State::payload) throwInternalException("transaction token 3 without transaction token 1");
      sectionEnd();
      std::size_t len = buf_.size() - payloadStart_;
      if (len > maxPayloadBytes) {
        abandon();
        throwInternalException(format("attribute-log message of %u value bytes; at most %u fit",
                                      static_cast<unsigned>(len), maxPayloadBytes));
      }
      patch32(lenPos_, static_cast<std::uint32_t>(len));
      commit();
      return;
    }
    default:
      throwRangeException(format("unknown transaction token %u", t.value()));
  }
}

void Out::currentPayloadSectionIs(unsigned n) {
  step();
  if (state_ != State::payload) throwInternalException("payload section outside a message payload");
  if (n == 0 || n > 255 || n <= lastSection_) {
    throwInternalException(format("payload section %u after section %u", n, lastSection_));
  }
  sectionEnd();
  put(n, 1);
  sectionLenPos_ = buf_.size();
  put(0, 4);
  lastSection_ = n;
}

void Out::value(std::uint64_t v, unsigned n) {
  step();
  if (state_ != State::payload) throwInternalException("value written outside a message payload");
  put(v, n);
}

void Out::valueBytes(char const* p, unsigned n) {
  step();
  if (state_ != State::payload) throwInternalException("value written outside a message payload");
  buf_.insert(buf_.end(), reinterpret_cast<std::uint8_t const*>(p), reinterpret_cast<std::uint8_t const*>(p) + n);
}

}  // namespace Connection

ConnectionInSizeAnchor::ConnectionInSizeAnchor(Ptr<Connection::In> const& in, unsigned size) : in_(in) {
  if (in_) in_->limitPush(size);
}

ConnectionInSizeAnchor::~ConnectionInSizeAnchor() {
  if (in_) in_->limitPop();
}

Ptr<Connection::Out> const& operator<<(Ptr<Connection::Out> const& out, String8::IteratorConst& it) {
  if (!out) throwInternalException("string piece written to no output");
  String8 const* s = it.string();
  std::size_t total = s ? s->length() : 0;
  std::size_t offset = std::min(it.index(), total);
  std::size_t count = std::min<std::size_t>(total - offset, out->pieceBytes());
  out->valueU32(static_cast<std::uint32_t>(total));
  out->valueU32(static_cast<std::uint32_t>(offset));
  out->valueU32(static_cast<std::uint32_t>(count));
  if (count) out->valueBytes(s->cString() + offset, static_cast<unsigned>(count));
  it.indexIs(offset + count);
  it.keyIs(it.key() + 1);
  return out;
}

Ptr<Connection::In> const& operator>>(Ptr<Connection::In> const& in, String8Iterator& it) {
  if (!in) throwInternalException("string piece read from no input");
  std::uint32_t total = in->nextU32();
  std::uint32_t offset = in->nextU32();
  std::uint32_t count = in->nextU32();
  if (offset != it.length()) {
    throw RangeException(format("string piece at offset %u, %u bytes received so far", offset,
                                static_cast<unsigned>(it.length())));
  }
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
  it.keyIs(total - static_cast<std::uint32_t>(it.length()));
  return in;
}

}  // namespace Zok
