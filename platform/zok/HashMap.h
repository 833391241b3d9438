// An intrusive hash map over T::fwkKey(), chained through the counted link
// T::fwkHmNext() / T::fwkHmNextIs(T*). The map holds one reference to each
// member.
//
// Order: members are walked bucket by bucket, each chain from its head; a new
// member goes to the head of its bucket's chain. The hash mixes the key, so
// the order is neither key order nor insertion order. An absent key's place
// in that order is the head of its bucket.
//
// Lookups: the map keeps at most one member per bucket on average, and each
// bucket keeps its head's hash beside it, so that a lookup mostly reads the
// bucket and the one member it finds there, and compares keys only when the
// hashes agree.
//
// Iterators stay sound while the map changes: the map knows its live
// iterators, and an iterator whose member is removed moves to the member
// after it, which the next ++ then keeps. A map that is destroyed detaches
// its iterators, which become past the end.
#pragma once

#include <cstdint>
#include <vector>

#include "zok/Exception.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Zok {

inline std::uint32_t hashMix(std::uint32_t h) {
  h *= 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}
inline std::uint32_t hashOf(unsigned char k) { return hashMix(k + 1u); }
inline std::uint32_t hashOf(Name const& k) { return hashMix(k.hash()); }

template <class T, class K>
class HashMap {
 public:
  class IteratorConst {
   public:
    explicit IteratorConst(HashMap const& m) : map_(&m), bucket_(0), cur_(nullptr), kept_(false) {
      attach();
      cur_ = m.firstFrom(0, &bucket_);
    }
    IteratorConst(HashMap const& m, K const& key) : map_(&m), bucket_(0), cur_(nullptr), kept_(false) {
      attach();
      std::uint32_t const h = hashOf(key);
      std::size_t const b = h & (m.buckets_.size() - 1);
      cur_ = m.memberAt(b, h, key);
      if (cur_) bucket_ = b;
      else cur_ = m.firstFrom(b, &bucket_);
    }
    IteratorConst(IteratorConst const& o) : map_(o.map_), bucket_(o.bucket_), cur_(o.cur_), kept_(o.kept_) { attach(); }
    IteratorConst& operator=(IteratorConst const& o) {
      if (this == &o) return *this;
      detach();
      map_ = o.map_;
      bucket_ = o.bucket_;
      cur_ = o.cur_;
      kept_ = o.kept_;
      attach();
      return *this;
    }
    virtual ~IteratorConst() { detach(); }

    explicit operator bool() const { return cur_ != nullptr; }
    bool isValid() const { return cur_ != nullptr; }
    T* ptr() const { return cur_; }
    T* operator->() const { return cur_; }

    IteratorConst& operator++() {
      if (!cur_) return *this;
      if (kept_) {
        kept_ = false;
        return *this;
      }
      if (T* n = cur_->fwkHmNext()) cur_ = n;
      else cur_ = map_->firstFrom(bucket_ + 1, &bucket_);
      return *this;
    }

   private:
    friend class HashMap;
    void attach() {
      if (!map_) return;
      prevIt_ = nullptr;
      nextIt_ = map_->iterators_;
      if (nextIt_) nextIt_->prevIt_ = this;
      map_->iterators_ = this;
    }
    void detach() {
      if (!map_) return;
      if (prevIt_) prevIt_->nextIt_ = nextIt_;
      else map_->iterators_ = nextIt_;
      if (nextIt_) nextIt_->prevIt_ = prevIt_;
      prevIt_ = nextIt_ = nullptr;
    }

    HashMap const* map_;
    std::size_t bucket_;
    T* cur_;
    bool kept_;  // cur_ took the place of a removed member; ++ stays on it
    IteratorConst* prevIt_ = nullptr;
    IteratorConst* nextIt_ = nullptr;
  };

  class Iterator : public IteratorConst {
   public:
    explicit Iterator(HashMap& m) : IteratorConst(m) {}
    Iterator(HashMap& m, K const& key) : IteratorConst(m, key) {}
    Iterator(Iterator const&) = default;
    Iterator& operator=(Iterator const&) = default;
  };

  explicit HashMap(unsigned sizeHint = 1) : members_(0), version_(0), iterators_(nullptr) {
    std::size_t n = 1;
    while (n < sizeHint) n <<= 1;
    buckets_.assign(n, Slot());
  }
  HashMap(HashMap const&) = delete;
  HashMap& operator=(HashMap const&) = delete;
  ~HashMap() {
    for (IteratorConst* it = iterators_; it; it = it->nextIt_) {
      it->map_ = nullptr;
      it->cur_ = nullptr;
    }
    iterators_ = nullptr;
    for (Slot& slot : buckets_) {
      while (T* e = slot.head) {
        slot.head = e->fwkHmNext();
        if (slot.head) slot.head->referencesInc(1);
        e->fwkHmNextIs(nullptr);
        e->referencesDec(1);
      }
    }
  }

  T* member(K const& key) const {
    std::uint32_t const h = hashOf(key);
    return memberAt(h & (buckets_.size() - 1), h, key);
  }
  bool isMember(K const& key) const { return member(key) != nullptr; }
  unsigned members() const { return members_; }
  // Changes on every insert and every removal.
  unsigned version() const { return version_; }

  // Inserts e; its link must be null (a member still linked in a chain would
  // join the two chains): otherwise the internal error, and nothing changes.
  // Does not test for a duplicate key.
  void newMember(T* e) {
    if (e->fwkHmNext()) throwInternalException("hash map member still linked in a chain");
    if (members_ + 1 > buckets_.size()) grow();
    link(e);
    ++members_;
    ++version_;
  }

  Ptr<T> deleteMember(K const& key) {
    std::size_t b = bucketOf(key);
    T* prev = nullptr;
    for (T* e = buckets_[b].head; e; prev = e, e = e->fwkHmNext())
      if (e->fwkKey() == key) return unlink(b, prev, e);
    return Ptr<T>();
  }
  Ptr<T> deleteMember(IteratorConst const& it) {
    if (!it.cur_ || it.map_ != this) return Ptr<T>();
    T* target = it.cur_;
    std::size_t b = bucketOf(target->fwkKey());
    T* prev = nullptr;
    for (T* e = buckets_[b].head; e; prev = e, e = e->fwkHmNext())
      if (e == target) return unlink(b, prev, e);
    return Ptr<T>();
  }

 private:
  // A chain's head and its key's hash.
  struct Slot {
    T* head = nullptr;
    std::uint32_t hash = 0;
  };

  std::size_t bucketOf(K const& key) const { return hashOf(key) & (buckets_.size() - 1); }
  // The key's element in bucket b, the key's hash h.
  T* memberAt(std::size_t b, std::uint32_t h, K const& key) const {
    Slot const& slot = buckets_[b];
    T* e = slot.head;
    if (!e) return nullptr;
    if (slot.hash == h && e->fwkKey() == key) return e;
    for (e = e->fwkHmNext(); e; e = e->fwkHmNext())
      if (e->fwkKey() == key) return e;
    return nullptr;
  }

  T* firstFrom(std::size_t b, std::size_t* at) const {
    for (; b < buckets_.size(); ++b) {
      if (buckets_[b].head) {
        *at = b;
        return buckets_[b].head;
      }
    }
    *at = buckets_.size();
    return nullptr;
  }

  // The bucket head holds one reference to the head member.
  void link(T* e) {
    std::uint32_t const h = hashOf(e->fwkKey());
    Slot& slot = buckets_[h & (buckets_.size() - 1)];
    T* old = slot.head;
    e->fwkHmNextIs(old);
    if (old) old->referencesDec(1);
    e->referencesInc(1);
    slot.head = e;
    slot.hash = h;
  }

  Ptr<T> unlink(std::size_t b, T* prev, T* e) {
    Ptr<T> result(e);
    // Iterators on e move to the member after it.
    for (IteratorConst* it = iterators_; it; it = it->nextIt_) {
      if (it->cur_ != e) continue;
      if (T* n = e->fwkHmNext()) it->cur_ = n;
      else it->cur_ = firstFrom(b + 1, &it->bucket_);
      it->kept_ = it->cur_ != nullptr;
    }
    T* next = e->fwkHmNext();
    if (prev) {
      prev->fwkHmNextIs(next);
    } else {
      buckets_[b].head = next;
      if (next) {
        next->referencesInc(1);
        buckets_[b].hash = hashOf(next->fwkKey());
      }
      e->referencesDec(1);
    }
    e->fwkHmNextIs(nullptr);
    --members_;
    ++version_;
    return result;
  }

  void grow() {
    std::vector<Ptr<T>> all;
    all.reserve(members_);
    for (Slot& slot : buckets_) {
      while (T* e = slot.head) {
        all.push_back(Ptr<T>(e));
        slot.head = e->fwkHmNext();
        if (slot.head) slot.head->referencesInc(1);
        e->fwkHmNextIs(nullptr);
        e->referencesDec(1);
      }
    }
    buckets_.assign(buckets_.size() * 4, Slot());
    for (Ptr<T> const& e : all) link(e.ptr());
    // Rehashing moves members between buckets: keep iterators on their member.
    for (IteratorConst* it = iterators_; it; it = it->nextIt_)
      if (it->cur_) it->bucket_ = bucketOf(it->cur_->fwkKey());
  }

  std::vector<Slot> buckets_;
  unsigned members_;
  unsigned version_;
  mutable IteratorConst* iterators_;
};

}  // namespace Zok
