// Small framework services: expectation scopes, trace handles, the call log
// that tests read, and forcePointerAccess.
#pragma once

#include <string>
#include <vector>

#include "zok/String8.h"

namespace Zok {

// A scope in which the named exception is expected. Scopes nest per thread;
// tests can read the open scopes and make the next opening fail.
class Expect {
 public:
  explicit Expect(int exceptionId);
  ~Expect();
  Expect(Expect const&) = delete;
  Expect& operator=(Expect const&) = delete;

  static std::vector<int> const& openScopes();
  // Makes the next n openings throw an InternalException.
  static void failNextOpenings(int n);
  static long openings();
};

class TraceHandle {
 public:
  TraceHandle(String8 const& name, bool flag);
  ~TraceHandle();
  TraceHandle(TraceHandle const&) = delete;
  TraceHandle& operator=(TraceHandle const&) = delete;
  String8 const& name() const { return name_; }
  bool flag() const { return flag_; }

  // Names of the trace handles alive now, oldest first.
  static std::vector<String8> live();

 private:
  String8 name_;
  bool flag_;
};

// A process-wide record of the framework calls that tests watch: the
// introspection registry, the type objects' registration setters and
// attribute tables, typeNodeIs and derived-type queues.
class CallLog {
 public:
  static CallLog& global();
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  std::vector<std::string> const& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

void forcePointerAccessH(void const* p);

template <class M>
void forcePointerAccess(M m) {
  forcePointerAccessH(&m);
}

}  // namespace Zok
