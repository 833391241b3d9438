// A counted snapshot of a notifiee list, walked in list order.
//
// Moving on drops the snapshot's reference to the current entry and skips
// (dropping them too) the following entries whose only reference is the
// snapshot's: those were released by everyone else during the walk. Members
// added to the list after the snapshot was taken are not in it. Up to
// inlineCapacity entries live inside the iterator, so a short walk does not
// touch the heap.
#pragma once

#include <cstddef>

#include "zok/Ptr.h"

namespace Zok {

template <class T, std::size_t inlineCapacity = 16>
class SnapshotIterator {
 public:
  template <class List>
  explicit SnapshotIterator(List const& list) : entries_(inline_), size_(list.members()), i_(0) {
    std::size_t const size = size_;
    if (__builtin_expect(size > inlineCapacity, 0)) entries_ = new T*[size];
    T** const e = entries_;
    std::size_t n = 0;
    for (auto it = list.iterator(); it && n < size; ++it) {
      T* p = it.ptr();
      p->referencesInc(1);
      e[n++] = p;
    }
    size_ = n;
  }
  SnapshotIterator(SnapshotIterator const&) = delete;
  SnapshotIterator& operator=(SnapshotIterator const&) = delete;
  ~SnapshotIterator() {
    // Entries not yet reached are still held; release them in order.
    T** const e = entries_;
    for (std::size_t i = i_, size = size_; i < size; ++i) e[i]->referencesDec(1);
    if (__builtin_expect(e != inline_, 0)) delete[] e;
  }

  T* ptr() const { return i_ < size_ ? entries_[i_] : nullptr; }
  T* operator->() const { return ptr(); }
  explicit operator bool() const { return i_ < size_; }

  // Calls f(entry) on every entry from the current one on, moving on as ++
  // does. The position lives in registers meanwhile; it is stored before each
  // call, so that the destructor still releases the right entries when f
  // throws.
  template <class F>
  void each(F const& f) {
    T** const e = entries_;
    std::size_t const size = size_;
    std::size_t i = i_;
    while (i < size) {
      i_ = i;
      T* const entry = e[i];
      f(entry);
      entry->referencesDec(1);
      ++i;
      while (i < size && e[i]->references() == 1) e[i++]->referencesDec(1);
    }
    i_ = i;
  }

  // Works on copies of the position, which the releases cannot touch.
  SnapshotIterator& operator++() {
    std::size_t i = i_;
    std::size_t const size = size_;
    if (i >= size) return *this;
    T** const e = entries_;
    e[i++]->referencesDec(1);
    while (i < size && e[i]->references() == 1) e[i++]->referencesDec(1);
    i_ = i;
    return *this;
  }

 private:
  T** entries_;
  std::size_t size_;
  std::size_t i_;
  T* inline_[inlineCapacity];
};

}  // namespace Zok
