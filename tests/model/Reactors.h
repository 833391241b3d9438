// Small helpers for the module's tests: counted objects and reactors that
// record what they hear.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zok/Ptr.h"

namespace testing_support {

// A new counted object whose only reference is the returned pointer.
template <class T, class... A>
Zok::Ptr<T> make(A&&... args) {
  Zok::Ptr<T> p(new T(std::forward<A>(args)...));
  p->referencesDec(1);
  return p;
}

// What every recording reactor appends to: "<label>:<event>".
typedef std::vector<std::string> Journal;

// Attaches a reactor to its notifier and registers it.
template <class R, class E>
void attach(R& reactor, E const& entity) {
  reactor.notifierIs(entity);
  reactor.isRegisteredNotifieeIs(true);
}

// The same for a weak reactor, which does not keep its notifier alive.
template <class R, class E>
void attachWeak(R& reactor, E const& entity) {
  reactor.isWeakReferenceIs(true);
  attach(reactor, entity);
}

}  // namespace testing_support
