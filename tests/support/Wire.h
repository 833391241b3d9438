// Builds attribute-log bytes one field at a time, as a peer that keeps no
// rules would.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

typedef std::vector<std::uint8_t> Bytes;

class Wire {
 public:
  Wire& u8(unsigned v) { return put(v, 1); }
  Wire& u16(unsigned v) { return put(v, 2); }
  Wire& u32(std::uint32_t v) { return put(v, 4); }
  Wire& i32(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
  Wire& u64(std::uint64_t v) { return put(v, 8); }
  // Seven bits a byte, lowest first, as the log writes its header numbers;
  // a signed one folded first (0, -1, 1 ... as 0, 1, 2 ...).
  Wire& var(std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Wire& svar(std::int32_t v) { return var((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31)); }
  Wire& f64(double v) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v, "a double is 8 bytes");
    std::memcpy(&bits, &v, sizeof bits);
    return put(bits, 8);
  }
  Wire& text(std::string const& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // One string piece: total length, offset, count, the bytes.
  Wire& piece(std::uint32_t total, std::uint32_t offset, std::string const& s) {
    u32(total).u32(offset).u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A message header as the log frames it: the kind byte (an attribute
  // message's flag in bit 4), then entity id, attribute id, width, record code
  // and the two-byte value length.
  Wire& attrHeader(std::uint64_t entityId, std::int32_t attr, std::uint32_t length, bool flag = true,
                   unsigned width = 0, std::int32_t record = 0) {
    return u8(flag ? 0x11 : 0x01).var(entityId).svar(attr).u8(width).svar(record).u16(length);
  }
  // A transaction marker: kind 2, entity id, attribute id, type, count, value length 0.
  Wire& markerHeader(std::uint64_t entityId, std::int32_t attr, unsigned type, std::uint32_t count = 0) {
    return u8(2).var(entityId).svar(attr).u8(type).var(count).u16(0);
  }
  Wire& raw(Bytes const& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  Bytes bytes;

 private:
  Wire& put(std::uint64_t v, unsigned n) {
    for (unsigned i = n; i > 0; --i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (i - 1))));
    return *this;
  }
};

inline Bytes operator+(Bytes a, Bytes const& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace testing_support
