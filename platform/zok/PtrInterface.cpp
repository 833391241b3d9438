#include "zok/PtrInterface.h"

#include <cstdlib>
#include <new>

#include "zok/Exception.h"

namespace Zok {

namespace {
long liveCount = 0;

// Like the reference counts, the count of live objects changes atomically
// only while thread-safe pointers are on.
inline void liveCountAdd(long n) {
  if (__builtin_expect(VFPtrInterface::enableThreadSafePointers, 0))
    __atomic_add_fetch(&liveCount, n, __ATOMIC_RELAXED);
  else liveCount += n;
}

// Small counted objects (generic values, anchors, notifiees) are made and
// dropped at a high rate: each thread keeps freed blocks of up to 128 bytes
// in lists by size class of 16 bytes and hands them out again, so that the
// pair costs a few loads and stores instead of malloc's bookkeeping. A list
// keeps at most 64 blocks; the rest go back to malloc, and so do the lists
// of a thread that ends. Not under AddressSanitizer, which must see every
// block freed.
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

#if ZOK_BLOCK_POOL
constexpr std::size_t blockClasses = 8;
constexpr std::size_t blockStep = 16;
constexpr unsigned blocksKept = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockCache {
  FreeBlock* head[blockClasses];
  unsigned count[blockClasses];
  bool releaserArmed;
};

// Zero-initialised and initial-exec: reaching it is one load off the thread
// pointer.
__thread BlockCache blockCache __attribute__((tls_model("initial-exec"))) = {};

// Gives the thread's lists back to malloc when the thread ends; what the
// thread frees after that goes straight back too (the lists count as full).
struct BlockReleaser {
  ~BlockReleaser() {
    BlockCache& c = blockCache;
    for (std::size_t i = 0; i < blockClasses; ++i) {
      while (FreeBlock* b = c.head[i]) {
        c.head[i] = b->next;
        std::free(b);
      }
      c.count[i] = blocksKept;
    }
  }
};

__attribute__((noinline)) void armReleaser() {
  static thread_local BlockReleaser releaser;
  (void)releaser;
  blockCache.releaserArmed = true;
}

inline std::size_t blockClass(std::size_t size) { return (size - 1) / blockStep; }
#endif
}  // namespace

bool VFPtrInterface::enableThreadSafePointers = false;

void* VFPtrInterface::operator new(std::size_t size) {
#if ZOK_BLOCK_POOL
  if (size - 1 < blockClasses * blockStep) {
    std::size_t const k = blockClass(size);
    BlockCache& c = blockCache;
    if (FreeBlock* b = c.head[k]) {
      c.head[k] = b->next;
      --c.count[k];
      liveCountAdd(1);
      return b;
    }
    size = (k + 1) * blockStep;
  }
#endif
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveCountAdd(1);
  return p;
}

void VFPtrInterface::operator delete(void* p, std::size_t size) {
  (void)size;  // the block's class, when blocks are pooled
  if (!p) return;
  liveCountAdd(-1);
#if ZOK_BLOCK_POOL
  if (size - 1 < blockClasses * blockStep) {
    std::size_t const k = blockClass(size);
    BlockCache& c = blockCache;
    if (c.count[k] < blocksKept) {
      if (__builtin_expect(!c.releaserArmed, 0)) armReleaser();
      FreeBlock* b = static_cast<FreeBlock*>(p);
      b->next = c.head[k];
      c.head[k] = b;
      ++c.count[k];
      return;
    }
  }
#endif
  std::free(p);
}

long VFPtrInterface::liveObjects() { return __atomic_load_n(&liveCount, __ATOMIC_RELAXED); }

__thread PtrInterface const* zokPeerFlagTargetOfThread = nullptr;

void PtrInterface::isNondestructingIs(bool v) {
  bool const peers =
      v && zokPeerFlagTargetOfThread == this && (!(flags_ & nondestructingFlag) || (flags_ & peerNondestructingFlag));
  setFlag(nondestructingFlag, v);
  setFlag(peerNondestructingFlag, peers);
}

PtrInterface::~PtrInterface() {
  if (flags_ & peerMadeFlag) NboAttrLog::zokPeerMadeGone(this);
}

void PtrInterface::lastReferenceGone() const {
  if (flags_ & destroyingFlag) return;
  if (flags_ & nondestructingFlag) {
    onLastReference();
    return;
  }
  setFlag(destroyingFlag, true);
  delete this;
}

void throwNullValidPtr() { throwRangeException("null ValidPtr"); }

}  // namespace Zok
