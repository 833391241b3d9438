#include "zok/PtrInterface.h"

#include <cstdlib>
#include <new>

#include "zok/Exception.h"

namespace Zok {

namespace {
long liveCount = 0;
}

bool VFPtrInterface::enableThreadSafePointers = false;

void* VFPtrInterface::operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  __atomic_add_fetch(&liveCount, 1, __ATOMIC_RELAXED);
  return p;
}

void VFPtrInterface::operator delete(void* p, std::size_t) {
  if (!p) return;
  __atomic_sub_fetch(&liveCount, 1, __ATOMIC_RELAXED);
  std::free(p);
}

long VFPtrInterface::liveObjects() { return __atomic_load_n(&liveCount, __ATOMIC_RELAXED); }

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
