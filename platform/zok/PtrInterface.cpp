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

PtrInterface::~PtrInterface() {}

void PtrInterface::referencesInc(unsigned n) const {
  if (enableThreadSafePointers) __atomic_add_fetch(&refs_, n, __ATOMIC_RELAXED);
  else refs_ += n;
}

void PtrInterface::referencesDec(unsigned n) const {
  std::uint32_t left;
  if (enableThreadSafePointers) {
    left = __atomic_sub_fetch(&refs_, n, __ATOMIC_ACQ_REL);
  } else {
    // A count never goes below zero.
    refs_ = refs_ >= n ? refs_ - n : 0;
    left = refs_;
  }
  if (left != 0 || (flags_ & destroyingFlag)) return;
  if (flags_ & nondestructingFlag) {
    onLastReference();
    return;
  }
  setFlag(destroyingFlag, true);
  delete this;
}

unsigned PtrInterface::references() const {
  return enableThreadSafePointers ? __atomic_load_n(&refs_, __ATOMIC_RELAXED) : refs_;
}

void throwNullValidPtr() { throwRangeException("null ValidPtr"); }

}  // namespace Zok
