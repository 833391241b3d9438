// Small helpers for the module's tests: counted objects and reactors that
// record what they hear.
#pragma once

#include <string>
#include <vector>

#include "support/Counted.h"
#include "zok/Ptr.h"

namespace testing_support {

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
