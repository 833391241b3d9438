// Interface ids.
#pragma once

#include <cstdint>

namespace Dovex {

class IntfId {
 public:
  IntfId() : v_(0) {}
  explicit IntfId(std::uint32_t v) : v_(v) {}
  std::uint32_t value() const { return v_; }
  bool operator==(IntfId const& o) const { return v_ == o.v_; }
  bool operator!=(IntfId const& o) const { return v_ != o.v_; }

 private:
  std::uint32_t v_;
};

}  // namespace Dovex
