// The framework's exceptions and the functions that raise them.
#pragma once

#include <exception>
#include <set>

#include "zok/String8.h"

namespace Zok {

// The set of exception ids an exception is expected under.
class ExceptionIdSet {
 public:
  ExceptionIdSet() {}
  void idIs(int id) { ids_.insert(id); }
  // Asks about one id; an exception raised without ids carries an empty set, for which this is
  // false whatever the id.
  bool has(int id) const { return ids_.count(id) != 0; }
  bool isEmpty() const { return ids_.empty(); }

 private:
  std::set<int> ids_;
};

class Exception : public std::exception {
 public:
  Exception(String8 const& message, ExceptionIdSet const& ids = ExceptionIdSet()) : message_(message), ids_(ids) {}
  // The pointer leads into the exception's own message, so it must not be used after the exception
  // is destroyed.
  char const* what() const noexcept override { return message_.cString(); }
  String8 const& message() const { return message_; }
  ExceptionIdSet const& exceptionIds() const { return ids_; }

 private:
  String8 message_;
  ExceptionIdSet ids_;
};

// The classes differ in type alone, which lets a handler pick one kind or catch Exception for all
// of them. The semicolon that ends each class comes from the place of use.
#define ZOK_EXCEPTION(Cls)                                                                     \
  class Cls : public Exception {                                                               \
   public:                                                                                     \
    Cls(String8 const& m, ExceptionIdSet const& ids = ExceptionIdSet()) : Exception(m, ids) {} \
  }

ZOK_EXCEPTION(RangeException);
ZOK_EXCEPTION(NameInUseException);
ZOK_EXCEPTION(InternalException);
ZOK_EXCEPTION(ReadOnlyException);
ZOK_EXCEPTION(AttrLogRecordException);
ZOK_EXCEPTION(AttrLogEntityException);
ZOK_EXCEPTION(EntityIdUnavailableException);

#undef ZOK_EXCEPTION

// Being noreturn, these may end a function that has to return a value, as in
// Entity::zokNboAttrLogSaIs.
[[noreturn]] void throwRangeException(char const* message);
[[noreturn]] void throwRangeException(String8 const& message);
[[noreturn]] void throwNameInUseException(String8 const& message);
[[noreturn]] void throwInternalException(String8 const& message);

}  // namespace Zok
