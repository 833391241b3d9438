// Small framework services: expectation scopes, trace handles, the call log
// that tests read, and forcePointerAccess.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zok/String8.h"

namespace Zok {

class Expect;

// The open expectation scopes of a thread: a chain through the scopes
// themselves, newest first, so that opening and closing one touch no heap.
// Constant-initialised and in initial-exec TLS: reaching it is one load off
// the thread pointer, with no lazy set-up.
struct ExpectState {
  Expect const* newest;
  int failures;
  long openings;
};
extern __thread ExpectState zokExpectState __attribute__((tls_model("initial-exec")));

// A scope in which the named exception is expected. Scopes nest per thread;
// tests can read the open scopes and make the next opening fail.
class Expect {
 public:
  explicit Expect(int exceptionId) : id_(exceptionId) {
    ExpectState& s = zokExpectState;
    ++s.openings;
    if (__builtin_expect(s.failures > 0, 0)) failOpening();
    previous_ = s.newest;
    s.newest = this;
  }
  ~Expect() { zokExpectState.newest = previous_; }
  Expect(Expect const&) = delete;
  Expect& operator=(Expect const&) = delete;

  int exceptionId() const { return id_; }

  // The ids of the open scopes, oldest first.
  static std::vector<int> openScopes();
  // Makes the next n openings throw an InternalException.
  static void failNextOpenings(int n);
  static long openings();

 private:
  [[noreturn]] static void failOpening();

  int id_;
  Expect const* previous_;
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

// A log of what a long-lived object did that keeps only the newest entries:
// at least `keep` of them (fewer than twice that), dropping the oldest in
// bulk, so the log does not grow with the work the object does.
template <class T, std::size_t keep = 32>
class RecentLog {
 public:
  void add(T entry) {
    if (entries_.size() == 2 * keep - 1) entries_.erase(entries_.begin(), entries_.begin() + keep);
    entries_.push_back(std::move(entry));
  }
  std::vector<T> const& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  static constexpr std::size_t kept() { return keep; }

 private:
  std::vector<T> entries_;
};

// A process-wide record of the framework calls that tests watch: the
// introspection registry, the type objects' registration setters and
// attribute tables, typeNodeIs and derived-type queues, deferred
// notifications delivered. It keeps the first `headKept` entries (the
// start-up's) and the newest (a RecentLog), so that it does not grow with
// the work of a long-running process. An entry's position counts every
// entry added before it, kept or not.
class CallLog {
 public:
  static constexpr std::size_t headKept = 4096;
  typedef RecentLog<std::string, 1024> Recent;

  static CallLog& global();
  void add(std::string entry) {
    if (head_.size() < headKept) head_.push_back(std::move(entry));
    else recent_.add(std::move(entry));
    ++added_;
  }
  // The number of entries added: the position of the next one.
  std::size_t added() const { return added_; }
  // The kept entries at positions `from` and later, oldest first.
  std::vector<std::string> entries(std::size_t from = 0) const;
  std::size_t kept() const { return head_.size() + recent_.entries().size(); }

 private:
  std::vector<std::string> head_;
  Recent recent_;
  std::size_t added_ = 0;
};

void forcePointerAccessH(void const* p);

template <class M>
void forcePointerAccess(M m) {
  forcePointerAccessH(&m);
}

}  // namespace Zok
