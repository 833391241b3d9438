#include "zok/Runtime.h"

#include "zok/Exception.h"

namespace Zok {

namespace {

struct ExpectState {
  std::vector<int> open;
  int failures = 0;
  long openings = 0;
};

ExpectState& expectState() {
  thread_local ExpectState s;
  return s;
}

std::vector<TraceHandle*>& traceHandles() {
  static std::vector<TraceHandle*>* v = new std::vector<TraceHandle*>;
  return *v;
}

}  // namespace

Expect::Expect(int exceptionId) {
  ExpectState& s = expectState();
  ++s.openings;
  if (s.failures > 0) {
    --s.failures;
    throwInternalException("expectation scope could not be opened");
  }
  s.open.push_back(exceptionId);
}

Expect::~Expect() { expectState().open.pop_back(); }

std::vector<int> const& Expect::openScopes() { return expectState().open; }
void Expect::failNextOpenings(int n) { expectState().failures = n; }
long Expect::openings() { return expectState().openings; }

TraceHandle::TraceHandle(String8 const& name, bool flag) : name_(name), flag_(flag) {
  traceHandles().push_back(this);
}

TraceHandle::~TraceHandle() {
  std::vector<TraceHandle*>& v = traceHandles();
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (*it == this) {
      v.erase(it);
      break;
    }
  }
}

std::vector<String8> TraceHandle::live() {
  std::vector<String8> names;
  for (TraceHandle* t : traceHandles()) names.push_back(t->name());
  return names;
}

CallLog& CallLog::global() {
  static CallLog* log = new CallLog;
  return *log;
}

void forcePointerAccessH(void const*) { CallLog::global().add("forcePointerAccess"); }

}  // namespace Zok
