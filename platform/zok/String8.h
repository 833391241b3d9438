// The framework's 8-bit string and the name string that keys directories.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "zok/Forward.h"

namespace Zok {

class String8 {
 public:
  // A read cursor over the string. pos() is the column of the cursor: the
  // number of characters before it, counted from 0.
  class IteratorConst {
   public:
    IteratorConst() : s_(nullptr), i_(0), key_(0) {}
    IteratorConst(String8 const* s, std::size_t i) : s_(s), i_(i), key_(0) {}

    char operator*() const { return s_->data_[i_]; }
    IteratorConst& operator++() {
      ++i_;
      return *this;
    }
    IteratorConst operator++(int) {
      IteratorConst t = *this;
      ++i_;
      return t;
    }
    bool operator==(IteratorConst const& o) const { return i_ == o.i_; }
    bool operator!=(IteratorConst const& o) const { return i_ != o.i_; }
    std::int64_t pos() const { return static_cast<std::int64_t>(i_); }
    // True while the cursor is inside the string.
    explicit operator bool() const { return s_ && i_ < s_->data_.size(); }
    std::uint64_t key() const { return key_; }
    void keyIs(std::uint64_t k) { key_ = k; }
    String8 const* string() const { return s_; }
    std::size_t index() const { return i_; }
    void indexIs(std::size_t i) { i_ = i; }

   private:
    String8 const* s_;
    std::size_t i_;
    std::uint64_t key_;
  };

  String8() {}
  String8(char const* s) : data_(s ? s : "") {}
  String8(std::string s) : data_(std::move(s)) {}
  String8(char const* s, std::size_t n) : data_(s, n) {}

  char const* cString() const { return data_.c_str(); }
  std::string const& str() const { return data_; }
  std::size_t length() const { return data_.size(); }
  bool isEmpty() const { return data_.empty(); }

  IteratorConst iter(std::size_t pos = 0) const { return IteratorConst(this, pos); }
  IteratorConst begin() const { return IteratorConst(this, 0); }
  IteratorConst end() const { return IteratorConst(this, data_.size()); }

  String8& operator+=(String8 const& o) {
    data_ += o.data_;
    return *this;
  }
  friend String8 operator+(String8 a, String8 const& b) {
    a += b;
    return a;
  }
  friend String8 operator+(String8 a, char const* b) {
    a += String8(b);
    return a;
  }
  friend String8 operator+(char const* a, String8 const& b) { return String8(a) + b; }
  bool operator==(String8 const& o) const { return data_ == o.data_; }
  bool operator!=(String8 const& o) const { return data_ != o.data_; }
  bool operator<(String8 const& o) const { return data_ < o.data_; }

 private:
  std::string data_;
};

std::ostream& operator<<(std::ostream& os, String8 const& s);

class Name {
 public:
  Name() {}
  Name(char const* s) : s_(s) {}
  Name(String8 const& s) : s_(s) {}

  String8 const& string() const { return s_; }
  operator String8 const&() const { return s_; }
  char const* cString() const { return s_.cString(); }
  bool isEmpty() const { return s_.isEmpty(); }
  // Names are short: compared and hashed four bytes at a time, in line.
  bool operator==(Name const& o) const {
    std::string const& a = s_.str();
    std::string const& b = o.s_.str();
    std::size_t const n = a.size();
    if (n != b.size()) return false;
    char const* p = a.data();
    char const* q = b.data();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
      if (word(p + i) != word(q + i)) return false;
    for (; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }
  bool operator!=(Name const& o) const { return !(*this == o); }
  bool operator<(Name const& o) const { return s_ < o.s_; }
  // Multiplicative, a word at a time, the length folded in; the high bits
  // are folded down so that the low ones serve as a table index too.
  std::uint32_t hash() const {
    std::string const& a = s_.str();
    std::size_t const n = a.size();
    char const* p = a.data();
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(n);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) h = (h ^ word(p + i)) * 0x9e3779b1u;
    std::uint32_t tail = 0;
    for (; i < n; ++i) tail = (tail << 8) | static_cast<unsigned char>(p[i]);
    h = (h ^ tail) * 0x85ebca6bu;
    return h ^ (h >> 16);
  }

  static ZokType* _fwkType();

 private:
  static std::uint32_t word(char const* p) {
    std::uint32_t w;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
  }
  String8 s_;
};

std::ostream& operator<<(std::ostream& os, Name const& n);

}  // namespace Zok
