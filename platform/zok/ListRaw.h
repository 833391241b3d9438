// An intrusive singly linked list that holds no references. Members link
// through T::lrNext() and T::lrNextIs(T*).
#pragma once

namespace Zok {

template <class T>
class ListRaw {
 public:
  class IteratorConst {
   public:
    explicit IteratorConst(T* p = nullptr) : p_(p) {}
    T* ptr() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    IteratorConst& operator++() {
      p_ = p_->lrNext();
      return *this;
    }

   private:
    T* p_;
  };

  ListRaw() : head_(nullptr), tail_(nullptr), members_(0) {}
  ListRaw(ListRaw const&) = delete;
  ListRaw& operator=(ListRaw const&) = delete;
  // Unlinks every member, clearing its link, and tells nobody.
  ~ListRaw() { clear(); }

  void newHead(T* n) {
    n->lrNextIs(head_);
    head_ = n;
    if (!tail_) tail_ = n;
    ++members_;
  }
  void newTail(T* n) {
    n->lrNextIs(nullptr);
    if (tail_) tail_->lrNextIs(n);
    else head_ = n;
    tail_ = n;
    ++members_;
  }
  // Removes n, keeping the order of the rest; nothing happens when n is absent.
  void deleteMember(T* n) {
    T* prev = nullptr;
    for (T* p = head_; p; prev = p, p = p->lrNext()) {
      if (p != n) continue;
      if (prev) prev->lrNextIs(p->lrNext());
      else head_ = p->lrNext();
      if (tail_ == p) tail_ = prev;
      p->lrNextIs(nullptr);
      --members_;
      return;
    }
  }
  bool isMember(T const* n) const {
    for (T* p = head_; p; p = p->lrNext())
      if (p == n) return true;
    return false;
  }
  void clear() {
    T* p = head_;
    while (p) {
      T* next = p->lrNext();
      p->lrNextIs(nullptr);
      p = next;
    }
    head_ = tail_ = nullptr;
    members_ = 0;
  }
  unsigned members() const { return members_; }
  T* head() const { return head_; }
  IteratorConst iterator() const { return IteratorConst(head_); }

 private:
  T* head_;
  T* tail_;
  unsigned members_;
};

}  // namespace Zok
