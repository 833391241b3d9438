// Interface ids.
#pragma once

#include <cstdint>

#include "zok/Forward.h"

namespace Zok {
class StreamBogon;
template <class T>
class Ptr;
}  // namespace Zok

namespace Dovex {

class IntfId {
 public:
  IntfId() : v_(0) {}
  explicit IntfId(std::uint32_t v) : v_(v) {}
  // Reads itself from an attribute-log input: an unsigned 32-bit number.
  IntfId(Zok::NboAttrLog::In* in, Zok::StreamBogon);
  std::uint32_t value() const { return v_; }
  bool operator==(IntfId const& o) const { return v_ == o.v_; }
  bool operator!=(IntfId const& o) const { return v_ != o.v_; }

 private:
  std::uint32_t v_;
};

// Writes the id as the reader above reads it.
Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out, IntfId const& v);

}  // namespace Dovex
