// An index of objects by entity id for lookups on a hot path: open
// addressing with linear probing in a power-of-two table at most half full,
// the key and the object side by side. It holds no references; its owner
// keeps the objects alive while they are listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zok/EntityId.h"

namespace Zok {

template <class T>
class EntityIdIndex {
 public:
  // The object listed under id, or null.
  T* find(EntityId const& id) const {
    if (size_ == 0) return nullptr;
    std::uint64_t const k = id.value();
    for (std::size_t i = home(k);; i = (i + 1) & mask_) {
      Slot const& s = slots_[i];
      if (!s.value) return nullptr;
      if (s.key == k) return s.value;
    }
  }
  // Lists v (not null) under id, in place of what was listed there.
  void set(EntityId const& id, T* v) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    std::uint64_t const k = id.value();
    std::size_t i = home(k);
    while (slots_[i].value && slots_[i].key != k) i = (i + 1) & mask_;
    if (!slots_[i].value) ++size_;
    slots_[i] = Slot{k, v};
  }
  // Takes id off the index; the entries behind it move up to stay reachable.
  void erase(EntityId const& id) {
    if (size_ == 0) return;
    std::uint64_t const k = id.value();
    std::size_t i = home(k);
    while (slots_[i].value && slots_[i].key != k) i = (i + 1) & mask_;
    if (!slots_[i].value) return;
    --size_;
    for (std::size_t j = (i + 1) & mask_; slots_[j].value; j = (j + 1) & mask_) {
      // The entry at j stays unless its home lies cyclically outside (i, j].
      std::size_t const h = home(slots_[j].key);
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{0, nullptr};
  }
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t key;
    T* value;
  };
  // Entity ids count up within a range in their upper half: both halves
  // are mixed in, the top bits of the product taken.
  std::size_t home(std::uint64_t k) const {
    std::uint32_t const h =
        (static_cast<std::uint32_t>(k) ^ (static_cast<std::uint32_t>(k >> 32) * 0x9e3779b1u)) * 2654435761u;
    return static_cast<std::size_t>(h >> shift_);
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    std::size_t const n = old.empty() ? 16 : 2 * old.size();
    slots_.assign(n, Slot{0, nullptr});
    mask_ = n - 1;
    shift_ = 32;
    for (std::size_t m = n; m > 1; m >>= 1) --shift_;
    size_ = 0;
    for (Slot const& s : old) {
      if (s.value) set(EntityId(s.key), s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  unsigned shift_ = 32;
  std::size_t size_ = 0;
};

}  // namespace Zok
