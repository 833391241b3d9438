#include "zok/PtrInterface.h"

#include <cstdlib>
#include <new>

#include "zok/Exception.h"

namespace Zok {

#if ZOK_BLOCK_POOL
namespace {

// Gives the thread's lists back to malloc when the thread ends; what the
// thread frees after that goes straight back too (the lists count as full).
struct BlockReleaser {
  ~BlockReleaser() {
    ZokBlockCache& c = zokBlockCacheOfThread;
    for (std::size_t i = 0; i < ZokBlockCache::classes; ++i) {
      while (ZokBlockCache::FreeBlock* b = c.head[i]) {
        c.head[i] = b->next;
        std::free(b);
      }
      c.count[i] = ZokBlockCache::kept;
    }
  }
};

__attribute__((noinline)) void armReleaser() {
  static thread_local BlockReleaser releaser;
  (void)releaser;
  zokBlockCacheOfThread.releaserArmed = true;
}

}  // namespace
#endif

__thread ZokBlockCache zokBlockCacheOfThread = {};

bool VFPtrInterface::enableThreadSafePointers = false;
long VFPtrInterface::liveCount_ = 0;

void* VFPtrInterface::allocate(std::size_t size) {
#if ZOK_BLOCK_POOL
  // A block that may come back to a list has its class's whole size.
  if (size - 1 < ZokBlockCache::classes * ZokBlockCache::step)
    size = ((size - 1) / ZokBlockCache::step + 1) * ZokBlockCache::step;
#endif
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveCountAdd(1);
  return p;
}

void VFPtrInterface::release(void* p, std::size_t size) {
  (void)size;  // the block's class, when blocks are pooled
  if (!p) return;
#if ZOK_BLOCK_POOL
  if (size - 1 < ZokBlockCache::classes * ZokBlockCache::step) {
    std::size_t const k = (size - 1) / ZokBlockCache::step;
    ZokBlockCache& c = zokBlockCacheOfThread;
    if (c.count[k] < ZokBlockCache::kept) {
      // The thread's first block kept: its lists go back when it ends.
      if (!c.releaserArmed) armReleaser();
      keep(c, k, p);
      return;
    }
  }
#endif
  liveCountAdd(-1);
  std::free(p);
}

long VFPtrInterface::liveObjects() { return __atomic_load_n(&liveCount_, __ATOMIC_RELAXED); }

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
