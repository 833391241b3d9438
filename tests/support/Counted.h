// Counted objects for tests.
#pragma once

#include <utility>

#include "zok/Ptr.h"

namespace testing_support {

// A new counted object whose only reference is the returned pointer.
template <class T, class... A>
Zok::Ptr<T> make(A&&... args) {
  Zok::Ptr<T> p(new T(std::forward<A>(args)...));
  p->referencesDec(1);
  return p;
}

}  // namespace testing_support
