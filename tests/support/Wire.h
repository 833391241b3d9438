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
