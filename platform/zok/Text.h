// Text forms of values and the readers that parse them back.
//
// Reading rules of this framework:
// - needString: every space in the required piece matches any run of white
//   space in the input, also an empty one; every other character matches
//   itself exactly.
// - the string token reader skips leading white space, then reads either a
//   token quoted with ' or " (a backslash escapes the next character) or an
//   unquoted run of characters that stops at white space or at one of
//   , : ( ) { } ' "
#pragma once

#include <cstdarg>
#include <type_traits>

#include "zok/Exception.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Zok {

String8 format(char const* fmt, ...) __attribute__((format(printf, 1, 2)));

// Quoted text forms: a string or name between double quotes.
String8 valueToStrep(String8 const& s);
String8 valueToStrep(Name const& n);
String8 valueToStrep(Entity const* e);
template <class T, class = std::enable_if_t<std::is_base_of<Entity, T>::value>>
String8 valueToStrep(Ptr<T> const& p) {
  return valueToStrep(static_cast<Entity const*>(p.ptr()));
}

void needString(String8::IteratorConst& it, String8::IteratorConst const& end, char const* piece);
String8 sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, String8*);

// The live entity whose full name is `path`; null when there is none.
Entity* entityAtPath(String8 const& path);

template <class T>
struct IsPtr : std::false_type {};
template <class T>
struct IsPtr<Ptr<T>> : std::true_type {};

template <class T, class It>
T sequenceToValue(It& it, It const& end) {
  if constexpr (IsPtr<T>::value) {
    // An entity reference: its quoted full name, or null.
    String8 const path = sequenceToValue(it, end, static_cast<String8*>(nullptr));
    if (path == String8("null")) return T();
    typedef typename T::Element Target;
    Entity* e = entityAtPath(path);
    Target* t = e ? dynamic_cast<Target*>(e) : nullptr;
    if (!t) throwRangeException(format("no such entity: %s", path.cString()));
    return T(t);
  } else if constexpr (std::is_enum<T>::value || std::is_same<T, String8>::value) {
    return sequenceToValue(it, end, static_cast<T*>(nullptr));
  } else {
    return T(it, end);
  }
}

template <class T>
T strepToValue(String8 const& s) {
  String8::IteratorConst it = s.begin();
  String8::IteratorConst const end = s.end();
  T v = sequenceToValue<T, String8::IteratorConst>(it, end);
  if (it != end) {
    throw RangeException(format("junk at column %lld deserializing %s", static_cast<long long>(it.pos()), s.cString()),
                         ExceptionIdSet());
  }
  return v;
}

}  // namespace Zok
