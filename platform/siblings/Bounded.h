// Unsigned integers of a few bits: U1, U4, U6 and U22.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "zok/String8.h"

namespace Zok {
class ZokType;
}

namespace Siblings {
// Raises the range error of Bounded<bits>.
[[noreturn]] void throwBoundedRange(unsigned bits);
}  // namespace Siblings

// A number of `Bits` bits, kept in 8 bits when it fits and in 32 otherwise.
// Construction takes a signed number so that a negative one is caught too.
template <unsigned Bits>
class Bounded {
 public:
  typedef std::conditional_t<(Bits <= 8), std::uint8_t, std::uint32_t> Value;
  static constexpr std::uint32_t max = (std::uint32_t(1) << Bits) - 1;

  Bounded() : v_(0) {}
  Bounded(long long v) : v_(checked(v)) {}

  Value value() const { return v_; }
  bool operator==(Bounded const& o) const { return v_ == o.v_; }
  bool operator!=(Bounded const& o) const { return v_ != o.v_; }

  static Zok::ZokType* _fwkType();

 private:
  static Value checked(long long v) {
    if (v < 0 || v > static_cast<long long>(max)) Siblings::throwBoundedRange(Bits);
    return static_cast<Value>(v);
  }
  Value v_;
};

// The number, for generic values.
template <unsigned Bits>
Zok::String8 genericValueText(Bounded<Bits> const& v) {
  return Zok::String8(std::to_string(v.value()));
}

typedef Bounded<1> U1;
typedef Bounded<4> U4;
typedef Bounded<6> U6;
typedef Bounded<22> U22;

extern template class Bounded<1>;
extern template class Bounded<4>;
extern template class Bounded<6>;
extern template class Bounded<22>;
