// Generic values: a copy of one value of a value type behind the generic
// interface, and the type object that makes them from a value or from text.
#pragma once

#include <cstdlib>
#include <string>
#include <type_traits>

#include "zok/GenericIf.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Zok {

// Text forms of the built-in values.
inline String8 genericValueText(bool v) { return v ? "true" : "false"; }
inline String8 genericValueText(unsigned char v) { return format("%u", unsigned(v)); }
inline String8 genericValueText(unsigned short v) { return format("%u", unsigned(v)); }
inline String8 genericValueText(unsigned int v) { return format("%u", v); }
inline String8 genericValueText(int v) { return format("%d", v); }
inline String8 genericValueText(double v) { return format("%.17g", v); }
inline String8 genericValueText(String8 const& v) { return valueToStrep(v); }
inline String8 genericValueText(Name const& v) { return valueToStrep(v); }

// Reads a built-in value from the whole text; text left over raises the
// range error "junk at column ...".
template <class T>
T genericValueFromText(String8 const& text) {
  if constexpr (std::is_same<T, String8>::value || std::is_same<T, Name>::value) {
    return T(strepToValue<String8>(text));
  } else {
    std::string const& s = text.str();
    char const* begin = s.c_str();
    char* end = nullptr;
    T v{};
    if constexpr (std::is_same<T, bool>::value) {
      if (s.compare(0, 4, "true") == 0) {
        v = true;
        end = const_cast<char*>(begin) + 4;
      } else if (s.compare(0, 5, "false") == 0) {
        v = false;
        end = const_cast<char*>(begin) + 5;
      } else end = const_cast<char*>(begin);
    } else if constexpr (std::is_floating_point<T>::value) {
      v = std::strtod(begin, &end);
    } else {
      v = static_cast<T>(std::strtoll(begin, &end, 0));
    }
    if (*end != '\0' || end == begin) {
      throw RangeException(format("junk at column %lld deserializing %s", static_cast<long long>(end - begin), begin));
    }
    return v;
  }
}

template <class T>
class GenericValue final : public GenericIf {
 public:
  static ValidPtr<GenericValue> GenericValueIs(ZokType* type, T const& v, bool isConst) {
    return ValidPtr<GenericValue>(made<GenericValue>(type, v, isConst));
  }
  // The same as the generic interface, the caller's pointer its only owner:
  // the value is made and dropped on every generic read.
  static Ptr<GenericIf> zokGenericValue(ZokType* type, T const& v, bool isConst) {
    return made<GenericIf>(type, v, isConst);
  }
  T const& value() const { return value_; }
  void valueIs(T const& v) { value_ = v; }

  ZokType* genericIfType() const override { return type_; }
  void* ptrForType(Ptr<ZokType const> const& type) const override {
    if (type.ptr() != type_) throwTypeException(type_->name().string());
    return const_cast<T*>(&value_);
  }
  String8 strRep() const override { return genericValueText(value_); }
  Ptr<GenericIf> genericIfClone() override { return GenericValueIs(type_, value_, isConst()); }

 private:
  // Registered, its notification on (what hasNotificationActiveIs(true)
  // sets, without the virtual call).
  GenericValue(ZokType* type, T const& v, bool isConst) : GenericIf(isConst), type_(type), value_(v) {
    isRegisteredNotifieeIs(true);
    hasNotificationActiveFlagIs(true);
  }
  template <class R>
  static Ptr<R> made(ZokType* type, T const& v, bool isConst) {
    GenericValue* g = new GenericValue(type, v, isConst);
    Ptr<R> p(g);
    g->referencesDec(1);
    return p;
  }
  ZokType* type_;
  T value_;
};

// The type object of a value type whose generic values are GenericValue<T>.
template <class T>
class GenericValueType : public ZokType {
 public:
  explicit GenericValueType(Name const& shortName) : ZokType(shortName, nullptr, nullptr, ZokTypeFlags::zokEmpty()) {}
  using ZokType::genericIf;
  Ptr<GenericIf> genericIf(void const* value, bool isConst) const override {
    return GenericValue<T>::zokGenericValue(self(), value ? *static_cast<T const*>(value) : T(), isConst);
  }
  Ptr<GenericIf> genericIfFromStrep(String8 const& text, bool isConst) const override {
    return GenericValue<T>::GenericValueIs(self(), genericValueFromText<T>(text), isConst);
  }

 private:
  ZokType* self() const { return const_cast<GenericValueType*>(this); }
};

// The value a generic value holds as T under type; a null value or one of
// another type raises the type error.
template <class T>
T const& genericValueOf(Ptr<GenericIf const> const& v, ZokType* type, String8 const& name) {
  if (!v) GenericIf::throwTypeException(name);
  return *static_cast<T const*>(v->ptrForType(Ptr<ZokType const>(type)));
}

}  // namespace Zok
