// Intrusively counted objects.
//
// Every counted object starts with one reference, the creation reference:
// a creator wraps the new object in a Ptr (count 2) and then drops the
// creation reference, so that the caller's Ptr is the only owner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zok/Forward.h"

namespace Zok {

// Small counted objects (generic values, anchors, notifiees) are made and
// dropped at a high rate: each thread keeps freed blocks of up to 128 bytes
// in lists by size class of 16 bytes and hands them out again. Taking a
// block from a list and giving one back are in line; the rest (malloc, a
// full list, a thread's first block) is not. Not under AddressSanitizer,
// which must see every block freed.
#if defined(__SANITIZE_ADDRESS__)
#define ZOK_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOK_BLOCK_POOL 0
#endif
#endif
#ifndef ZOK_BLOCK_POOL
#define ZOK_BLOCK_POOL 1
#endif

struct ZokBlockCache {
  enum : unsigned { classes = 8, step = 16, kept = 64 };
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* head[classes];
  unsigned count[classes];
  bool releaserArmed;
};

// Zero-initialised and initial-exec: reaching it is one load off the thread
// pointer.
extern __thread ZokBlockCache zokBlockCacheOfThread __attribute__((tls_model("initial-exec")));

// The framework's allocator for counted objects. It keeps a count of live
// allocations so that tests can see leaks and double frees of counted objects.
class VFPtrInterface {
 public:
  static void* operator new(std::size_t size) {
#if ZOK_BLOCK_POOL
    if (size - 1 < ZokBlockCache::classes * ZokBlockCache::step) {
      std::size_t const k = (size - 1) / ZokBlockCache::step;
      ZokBlockCache& c = zokBlockCacheOfThread;
      if (ZokBlockCache::FreeBlock* b = c.head[k]) {
        c.head[k] = b->next;
        --c.count[k];
        liveCountAdd(1);
        return b;
      }
    }
#endif
    return allocate(size);
  }
  static void operator delete(void* p, std::size_t size) {
#if ZOK_BLOCK_POOL
    if (p && size - 1 < ZokBlockCache::classes * ZokBlockCache::step) {
      std::size_t const k = (size - 1) / ZokBlockCache::step;
      ZokBlockCache& c = zokBlockCacheOfThread;
      if (c.count[k] < ZokBlockCache::kept && c.releaserArmed) {
        keep(c, k, p);
        return;
      }
    }
#endif
    release(p, size);
  }

  // Counts change atomically only while this switch is on.
  static bool enableThreadSafePointers;

  static long liveObjects();

 private:
  // Like the reference counts, the count of live objects changes atomically
  // only while thread-safe pointers are on.
  static void liveCountAdd(long n) {
    if (__builtin_expect(enableThreadSafePointers, 0)) __atomic_add_fetch(&liveCount_, n, __ATOMIC_RELAXED);
    else liveCount_ += n;
  }
#if ZOK_BLOCK_POOL
  // Puts a freed block on its class's list.
  static void keep(ZokBlockCache& c, std::size_t k, void* p) {
    ZokBlockCache::FreeBlock* b = static_cast<ZokBlockCache::FreeBlock*>(p);
    b->next = c.head[k];
    c.head[k] = b;
    ++c.count[k];
    liveCountAdd(-1);
  }
#endif
  static void* allocate(std::size_t size);
  static void release(void* p, std::size_t size);
  static long liveCount_;
};

class PtrInterface : public VFPtrInterface {
 public:
  class NotifieeConst;

  PtrInterface() : refs_(1), flags_(0) {}
  PtrInterface(PtrInterface const&) : refs_(1), flags_(0) {}
  PtrInterface& operator=(PtrInterface const&) { return *this; }
  virtual ~PtrInterface();

  // Inline and plain while thread-safe pointers are off; only the release
  // of the last reference leaves the caller.
  void referencesInc(unsigned n = 1) const {
    if (__builtin_expect(enableThreadSafePointers, 0)) __atomic_add_fetch(&refs_, n, __ATOMIC_RELAXED);
    else refs_ += n;
  }
  // At zero an object is destroyed, unless it is non-destructing; an object
  // already being destroyed is never destroyed again, even when a pointer
  // taken to it during its destruction is released. A count never goes
  // below zero.
  void referencesDec(unsigned n = 1) const {
    std::uint32_t left;
    if (__builtin_expect(enableThreadSafePointers, 0)) {
      left = __atomic_sub_fetch(&refs_, n, __ATOMIC_ACQ_REL);
    } else {
      left = refs_ >= n ? refs_ - n : 0;
      refs_ = left;
    }
    if (left == 0) lastReferenceGone();
  }
  unsigned references() const {
    return __builtin_expect(enableThreadSafePointers, 0) ? __atomic_load_n(&refs_, __ATOMIC_RELAXED) : refs_;
  }

  bool isNondestructing() const { return flags_ & nondestructingFlag; }
  // Set while a demultiplexer applies its peer's isNondestructing to this
  // object (zokPeerFlagTargetIs), from clear or from the peer's own, the
  // flag is the peer's: the demultiplexer takes it away when it releases the
  // object. Set any other way, even to the value it has, it is this end's.
  void isNondestructingIs(bool v);
  bool zokPeerNondestructing() const { return flags_ & peerNondestructingFlag; }
  // The object whose isNondestructing the running thread sets on a peer's
  // behalf now (null for none); returns the one before.
  static PtrInterface const* zokPeerFlagTargetIs(PtrInterface const* o);
  static PtrInterface const* zokPeerFlagTarget();
  bool zokMarkedForDeletion() const { return flags_ & markedForDeletionFlag; }
  void zokMarkedForDeletionIs(bool v) const { setFlag(markedForDeletionFlag, v); }
  bool hasNotificationActive() const { return flags_ & notificationActiveFlag; }
  bool isDestroying() const { return flags_ & destroyingFlag; }
  // Set by a demultiplexer that counts the object among those its peer
  // made; the dying object leaves those counts.
  bool zokPeerMade() const { return flags_ & peerMadeFlag; }
  void zokPeerMadeIs() const { setFlag(peerMadeFlag, true); }

  static ZokType* _fwkType();

 protected:
  void hasNotificationActiveFlagIs(bool v) const { setFlag(notificationActiveFlag, v); }
  // Called when the count reaches zero on a non-destructing object.
  virtual void onLastReference() const {}

 private:
  enum : std::uint32_t {
    nondestructingFlag = 1u << 0,
    markedForDeletionFlag = 1u << 1,
    notificationActiveFlag = 1u << 2,
    destroyingFlag = 1u << 3,
    peerMadeFlag = 1u << 4,
    peerNondestructingFlag = 1u << 5,
  };
  void lastReferenceGone() const;
  void setFlag(std::uint32_t f, bool v) const {
    if (v) flags_ |= f;
    else flags_ &= ~f;
  }

  mutable std::uint32_t refs_;
  mutable std::uint32_t flags_;
};

// Where zokPeerFlagTarget() lives: initial-exec thread-local storage, one
// load off the thread pointer, since every dispatched message looks at it.
extern __thread PtrInterface const* zokPeerFlagTargetOfThread __attribute__((tls_model("initial-exec")));

inline PtrInterface const* PtrInterface::zokPeerFlagTarget() { return zokPeerFlagTargetOfThread; }
inline PtrInterface const* PtrInterface::zokPeerFlagTargetIs(PtrInterface const* o) {
  PtrInterface const* const before = zokPeerFlagTargetOfThread;
  zokPeerFlagTargetOfThread = o;
  return before;
}

}  // namespace Zok
