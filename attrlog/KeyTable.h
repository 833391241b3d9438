// A table by collection key for what a resend looks up once per element:
// open addressing with linear probing in a power-of-two table at most half
// full, so that a key is found by one hash and mostly one comparison. Its
// order is the hash's: whatever goes out in key order is sorted first. A
// reference into it holds only until the table next changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "zok/HashMap.h"

namespace Corvane {
namespace detail {

// No value: the table is a set.
struct NoValue {};

template <class Key, class Value = NoValue>
class KeyTable {
 public:
  Value* find(Key const& k) {
    if (size_ == 0) return nullptr;
    std::size_t i = home(k);
    return findFrom(&i, k);
  }
  Value const* find(Key const& k) const { return const_cast<KeyTable*>(this)->find(k); }
  bool contains(Key const& k) const { return find(k) != nullptr; }
  // The key's value, value-initialised when the key was not there.
  Value& operator[](Key const& k) {
    // Not found, i stands at the free slot that ends the key's run.
    std::size_t i = home(k);
    if (size_ != 0) {
      if (Value* v = findFrom(&i, k)) return *v;
    }
    if (2 * (size_ + 1) > slots_.size()) {
      grow();
      i = home(k);
      while (slots_[i].used) i = (i + 1) & mask_;
    }
    Slot& s = slots_[i];
    s.key = k;
    s.value = Value();
    s.used = true;
    ++size_;
    return s.value;
  }
  void insert(Key const& k) { (*this)[k]; }
  // Takes the key out; the entries behind it move up to stay reachable.
  bool erase(Key const& k) {
    if (size_ == 0) return false;
    std::size_t i = home(k);
    while (slots_[i].used && !(slots_[i].key == k)) i = (i + 1) & mask_;
    if (!slots_[i].used) return false;
    --size_;
    for (std::size_t j = (i + 1) & mask_; slots_[j].used; j = (j + 1) & mask_) {
      // The entry at j stays unless its home lies cyclically outside (i, j].
      std::size_t const h = home(slots_[j].key);
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        slots_[i].key = std::move(slots_[j].key);
        slots_[i].value = std::move(slots_[j].value);
        i = j;
      }
    }
    slots_[i] = Slot();
    return true;
  }
  void clear() {
    if (size_ == 0) return;
    for (Slot& s : slots_) {
      if (s.used) s = Slot();
    }
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Calls f(key, value) on every entry, in the table's order; f must not
  // change the table.
  template <class F>
  void each(F const& f) {
    for (Slot& s : slots_) {
      if (s.used) f(static_cast<Key const&>(s.key), s.value);
    }
  }
  template <class F>
  void each(F const& f) const {
    for (Slot const& s : slots_) {
      if (s.used) f(s.key, s.value);
    }
  }

 private:
  struct Slot {
    Key key = Key();
    Value value = Value();
    bool used = false;
  };
  std::size_t home(Key const& k) const { return Zok::hashOf(k) & mask_; }
  // The key's value, probing from *i; null at the first free slot, where
  // *i then stands.
  Value* findFrom(std::size_t* i, Key const& k) {
    for (;; *i = (*i + 1) & mask_) {
      Slot& s = slots_[*i];
      if (!s.used) return nullptr;
      if (s.key == k) return &s.value;
    }
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    std::size_t const n = old.empty() ? 16 : 2 * old.size();
    slots_.resize(n);
    mask_ = n - 1;
    size_ = 0;
    for (Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = home(s.key);
      while (slots_[i].used) i = (i + 1) & mask_;
      slots_[i].key = std::move(s.key);
      slots_[i].value = std::move(s.value);
      slots_[i].used = true;
      ++size_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace detail
}  // namespace Corvane
