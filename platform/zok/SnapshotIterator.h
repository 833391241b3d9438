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

template <class T, std::size_t inlineCapacity = 8>
class SnapshotIterator {
 public:
  template <class List>
  explicit SnapshotIterator(List const& list) : size_(list.members()), i_(0) {
    entries_ = size_ <= inlineCapacity ? inline_ : new T*[size_];
    std::size_t n = 0;
    for (auto it = list.iterator(); it && n < size_; ++it) {
      T* p = it.ptr();
      p->referencesInc(1);
      entries_[n++] = p;
    }
    size_ = n;
  }
  SnapshotIterator(SnapshotIterator const&) = delete;
  SnapshotIterator& operator=(SnapshotIterator const&) = delete;
  ~SnapshotIterator() {
    // Entries not yet reached are still held; release them in order.
    for (; i_ < size_; ++i_) entries_[i_]->referencesDec(1);
    if (entries_ != inline_) delete[] entries_;
  }

  T* ptr() const { return i_ < size_ ? entries_[i_] : nullptr; }
  T* operator->() const { return ptr(); }
  explicit operator bool() const { return i_ < size_; }

  SnapshotIterator& operator++() {
    if (i_ >= size_) return *this;
    T* done = entries_[i_++];
    done->referencesDec(1);
    while (i_ < size_ && entries_[i_]->references() == 1) {
      T* orphan = entries_[i_++];
      orphan->referencesDec(1);
    }
    return *this;
  }

 private:
  T* inline_[inlineCapacity];
  T** entries_;
  std::size_t size_;
  std::size_t i_;
};

}  // namespace Zok
