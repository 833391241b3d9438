#include "zok/Runtime.h"

#include <algorithm>

#include "zok/Exception.h"

namespace Zok {

namespace {

std::vector<TraceHandle*>& traceHandles() {
  static std::vector<TraceHandle*>* v = new std::vector<TraceHandle*>;
  return *v;
}

}  // namespace

__thread ExpectState zokExpectState = {nullptr, 0, 0};

void Expect::failOpening() {
  --zokExpectState.failures;
  throwInternalException("expectation scope could not be opened");
}

std::vector<int> Expect::openScopes() {
  std::vector<int> ids;
  for (Expect const* e = zokExpectState.newest; e; e = e->previous_) ids.push_back(e->id_);
  return std::vector<int>(ids.rbegin(), ids.rend());
}
void Expect::failNextOpenings(int n) { zokExpectState.failures = n; }
long Expect::openings() { return zokExpectState.openings; }

TraceHandle::TraceHandle(String8 const& name, bool flag) : name_(name), flag_(flag) { traceHandles().push_back(this); }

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

std::vector<std::string> CallLog::entries(std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < head_.size(); ++i) out.push_back(head_[i]);
  std::vector<std::string> const& recent = recent_.entries();
  std::size_t const first = added_ - recent.size();
  for (std::size_t i = std::max(from, first); i < added_; ++i) out.push_back(recent[i - first]);
  return out;
}

void forcePointerAccessH(void const*) { CallLog::global().add("forcePointerAccess"); }

}  // namespace Zok
