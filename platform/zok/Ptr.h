// Counted pointers. Ptr may be null; ValidPtr never is.
#pragma once

#include <type_traits>
#include <utility>

#include "zok/PtrInterface.h"

namespace Zok {

[[noreturn]] void throwNullValidPtr();

template <class T>
class Ptr {
 public:
  typedef T Element;

  Ptr() : p_(nullptr) {}
  Ptr(std::nullptr_t) : p_(nullptr) {}
  Ptr(T* p) : p_(p) { inc(); }
  Ptr(Ptr const& o) : p_(o.p_) { inc(); }
  Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  Ptr(Ptr<U> const& o) : p_(o.ptr()) {
    inc();
  }
  ~Ptr() { dec(); }

  Ptr& operator=(Ptr const& o) {
    T* old = p_;
    p_ = o.p_;
    inc();
    if (old) old->referencesDec(1);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) old->referencesDec(1);
    }
    return *this;
  }
  Ptr& operator=(T* p) { return *this = Ptr(p); }
  Ptr& operator=(std::nullptr_t) {
    T* old = p_;
    p_ = nullptr;
    if (old) old->referencesDec(1);
    return *this;
  }

  T& operator*() const { return *p_; }
  T* operator->() const { return p_; }
  T* ptr() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator!() const { return p_ == nullptr; }

  // Gives up the reference without releasing it.
  T* release() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void inc() const {
    if (p_) p_->referencesInc(1);
  }
  void dec() {
    if (p_) p_->referencesDec(1);
  }
  T* p_;
};

template <class T, class U>
bool operator==(Ptr<T> const& a, Ptr<U> const& b) {
  return a.ptr() == b.ptr();
}
template <class T, class U>
bool operator!=(Ptr<T> const& a, Ptr<U> const& b) {
  return a.ptr() != b.ptr();
}
template <class T, class U>
bool operator==(Ptr<T> const& a, U* b) {
  return a.ptr() == b;
}
template <class T, class U>
bool operator!=(Ptr<T> const& a, U* b) {
  return a.ptr() != b;
}
template <class T>
bool operator==(Ptr<T> const& a, std::nullptr_t) {
  return !a;
}
template <class T>
bool operator!=(Ptr<T> const& a, std::nullptr_t) {
  return !!a;
}

template <class T>
class ValidPtr : public Ptr<T> {
 public:
  ValidPtr(T* p) : Ptr<T>(p) { check(); }
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  ValidPtr(Ptr<U> const& o) : Ptr<T>(o) {
    check();
  }
  ValidPtr(ValidPtr const&) = default;
  ValidPtr& operator=(ValidPtr const&) = default;

 private:
  void check() const {
    if (!this->ptr()) throwNullValidPtr();
  }
};

// Down-casts by dynamic type; null when the object is of another type.
template <class T, class U>
Ptr<T> dynamicPtrCast(Ptr<U> const& p) {
  return Ptr<T>(dynamic_cast<T*>(p.ptr()));
}

}  // namespace Zok
