// Entity ids: how the two ends of an attribute-log connection name an entity.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace Zok {

// 0 names no entity; 1 is the address of creation records. An id with the top
// bit set is temporary: chosen by one end before the peer has agreed to it.
class EntityId {
 public:
  static constexpr std::uint64_t temporaryBit = std::uint64_t(1) << 63;

  EntityId() : value_(0) {}
  explicit EntityId(std::uint64_t v) : value_(v) {}
  static EntityId temporary(std::uint64_t n) { return EntityId(n | temporaryBit); }

  std::uint64_t value() const { return value_; }
  bool isTemporary() const { return (value_ & temporaryBit) != 0; }
  bool isNull() const { return value_ == 0; }

  bool operator==(EntityId const& o) const { return value_ == o.value_; }
  bool operator!=(EntityId const& o) const { return value_ != o.value_; }
  bool operator<(EntityId const& o) const { return value_ < o.value_; }

 private:
  std::uint64_t value_;
};

std::ostream& operator<<(std::ostream& os, EntityId const& id);

}  // namespace Zok
