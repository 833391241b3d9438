// The notification pattern shared by every entity type of the module: the
// snapshot walk, the value store of a mutator, the own notifiee list of the
// types based on Zok::Entity and the registration logic of their notifiees.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "zok/AttrLog.h"
#include "zok/Entity.h"
#include "zok/ListRaw.h"
#include "zok/Runtime.h"
#include "zok/SnapshotIterator.h"

namespace Corvane {
namespace detail {

// Stores v unless it equals the stored value (by ==, so a NaN always counts
// as a change and -0.0 over +0.0 does not); tells whether it stored.
template <class T, class V>
bool store(T& field, V const& v) {
  if (field == v) return false;
  field = v;
  return true;
}

// Which notifiees of a base type's list belong to the class N, remembered
// per vtable: the answer of dynamic_cast depends only on the vptr of the
// entry, so it is asked once per dynamic type. A fact is the vptr of a type
// known to be an N at the entry's own address, or known not to be an N (the
// vptr with its low bit set); a type whose N lies elsewhere is never
// remembered. Facts sit in sets of two by a hash of the vptr, the newest
// first, so that two classes met in turn (an adapter and a reactor of the
// same entity) both stay. Each fact is written whole, so a thread reads
// either an old fact or a new one, both true.
template <class N, class E>
class __attribute__((visibility("hidden"))) NotifieeFilter {
 public:
  static N* cast(E* e) {
    std::uintptr_t const key = vptrOf(e);
    std::uintptr_t* const set = setOf(key);
    std::uintptr_t const a = __atomic_load_n(&set[0], __ATOMIC_RELAXED);
    if ((a & ~missBit) == key) return (a & missBit) ? nullptr : static_cast<N*>(e);
    std::uintptr_t const b = __atomic_load_n(&set[1], __ATOMIC_RELAXED);
    if ((b & ~missBit) == key) return (b & missBit) ? nullptr : static_cast<N*>(e);
    return learn(e, key, set);
  }

 private:
  static constexpr unsigned sets = 16;
  static constexpr std::uintptr_t missBit = 1;  // vtables are aligned
  static std::uintptr_t vptrOf(E const* e) {
    std::uintptr_t v;
    std::memcpy(&v, static_cast<void const*>(e), sizeof v);
    return v;
  }
  static std::uintptr_t* setOf(std::uintptr_t key) { return facts_ + 2 * (((key >> 3) ^ (key >> 9)) & (sets - 1)); }
  __attribute__((noinline)) static N* learn(E* e, std::uintptr_t key, std::uintptr_t* set) {
    N* n = dynamic_cast<N*>(e);
    std::uintptr_t const fact = !n ? key | missBit : n == static_cast<N*>(e) ? key : 0;
    if (fact) {
      __atomic_store_n(&set[1], __atomic_load_n(&set[0], __ATOMIC_RELAXED), __ATOMIC_RELAXED);
      __atomic_store_n(&set[0], fact, __ATOMIC_RELAXED);
    }
    return n;
  }
  static inline std::uintptr_t facts_[2 * sets] = {};
};

// The notifiee as the class a handler belongs to; null for another class.
template <class N, class E>
N* castNotifiee(E* e) {
  if constexpr (std::is_same<N, E>::value) return e;
  else return NotifieeFilter<N, E>::cast(e);
}

// Walks a snapshot of the notifiee list, calling `call` on each notifiee that
// is an N. A notifiee that throws, or whose expectation scope cannot be
// opened or closed, hears of it through onNotificationException(id) and the
// walk goes on. Out of line, so that a mutator stays a leaf until it has
// somebody to tell; the try block costs nothing until a notifiee throws.
template <class N, class E, class List, class Call>
__attribute__((visibility("hidden"), noinline)) void notifyWalk(List const& list, Zok::AttributeId id, Call call) {
  auto const visit = [id, &call](E* entry) {
    try {
      Zok::Expect scope(0);
      if (N* n = castNotifiee<N>(entry)) call(*n);
    } catch (...) {
      entry->onNotificationException(id);
    }
  };
  if (list.members() == 1) {
    // A snapshot of one entry, without the array: held, told, released.
    Zok::Ptr<E> const only(list.head());
    visit(only.ptr());
    return;
  }
  Zok::SnapshotIterator<E> snapshot(list);
  snapshot.each(visit);
}

template <class N, class E, class List, class Call>
inline void notify(List const& list, Zok::AttributeId id, Call const& call) {
  if (list.members() != 0) notifyWalk<N, E>(list, id, call);
}

// A link of a circular, doubly linked intrusive list whose head is a link of
// its own (the sentinel). A member leaves in constant time without knowing
// its list, and an unlinked link points to itself.
template <class N>
class NamingLink {
 public:
  NamingLink() : prev_(this), next_(this), member_(nullptr) {}
  NamingLink(NamingLink const&) = delete;
  NamingLink& operator=(NamingLink const&) = delete;
  ~NamingLink() { leave(); }

  bool isEmpty() const { return next_ == this; }
  NamingLink* next() const { return next_; }
  N* member() const { return member_; }
  void join(NamingLink& head, N* member) {
    leave();
    member_ = member;
    prev_ = &head;
    next_ = head.next_;
    head.next_->prev_ = this;
    head.next_ = this;
  }
  void leave() {
    prev_->next_ = next_;
    next_->prev_ = prev_;
    prev_ = next_ = this;
  }

 private:
  NamingLink* prev_;
  NamingLink* next_;
  N* member_;
};

// Sets a flag for the life of the scope, however the scope ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(FlagScope const&) = delete;
  FlagScope& operator=(FlagScope const&) = delete;

 private:
  bool& flag_;
};

// The notifiee list of a type based on Zok::Entity: intrusive, holding no
// references; attribute-log adapters at the head (the newest first), every
// other notifiee at the tail. Beside it, every notifiee that names the entity
// as notifier, in the list or not, so that the dying entity reaches them all.
template <class N>
class NotifieeList {
 public:
  NotifieeList() : tellingZeroReferences_(false) {}
  NotifieeList(NotifieeList const&) = delete;
  NotifieeList& operator=(NotifieeList const&) = delete;
  // The notifiees outlive the entity: they must not keep a pointer to it.
  ~NotifieeList() {
    while (!naming_.isEmpty()) {
      NamingLink<N>* l = naming_.next();
      l->leave();
      l->member()->zokNotifierGone();
    }
  }

  Zok::ListRaw<N> const& list() const { return list_; }
  unsigned members() const { return list_.members(); }
  typename Zok::ListRaw<N>::IteratorConst iterator() const { return list_.iterator(); }

  void newNotifiee(N* n) const {
    Zok::Ptr<Zok::PtrInterface::NotifieeConst> reactor = n->zokReactor();
    if (reactor && dynamic_cast<Zok::Entity::ZokNboAttrLogSa*>(reactor.ptr())) list_.newHead(n);
    else list_.newTail(n);
  }
  void deleteNotifiee(N* n) const { list_.deleteMember(n); }
  NamingLink<N>& namingHead() const { return naming_; }

  // True while the drop to zero references is being told.
  bool& tellingZeroReferences() const { return tellingZeroReferences_; }

 private:
  mutable Zok::ListRaw<N> list_;
  mutable NamingLink<N> naming_;
  mutable bool tellingZeroReferences_;
};

// The registration logic of the notifiees of an own-list entity type X whose
// notifiee class is N (deriving from this).
template <class X, class N>
class OwnListNotifiee : public Zok::Entity::NotifieeConst {
 public:
  OwnListNotifiee() : lrNext_(nullptr) {}

  Zok::Ptr<X const> notifier() const { return Zok::Ptr<X const>(zokRawNotifier()); }
  X const* zokRawNotifier() const { return static_cast<X const*>(Zok::PtrInterface::NotifieeConst::zokRawNotifier()); }
  N* lrNext() const { return lrNext_; }
  void lrNextIs(N* n) { lrNext_ = n; }

  void isRegisteredNotifieeIs(bool v) const override {
    if (isRegisteredNotifiee() == v) return;
    Zok::Entity::NotifieeConst::isRegisteredNotifieeIs(v);
    if (X const* x = zokRawNotifier()) {
      if (v) x->newNotifiee(self());
      else x->deleteNotifiee(self());
    }
  }

  Zok::Name name() const override {
    X const* x = zokRawNotifier();
    return x ? x->name() : Zok::Name();
  }

  void notifierIs(Zok::Ptr<Zok::PtrInterface const> const& p) override {
    X const* next = dynamic_cast<X const*>(p.ptr());
    X const* current = zokRawNotifier();
    if (next == current) return;
    Zok::Ptr<X const> old(current);
    Zok::Entity::NotifieeConst::notifierIs(Zok::Ptr<Zok::PtrInterface const>(next));
    if (next) naming_.join(next->zokNamingHead(), self());
    else naming_.leave();
    if (isWeakReference()) {
      // A weak notifiee never holds its notifier alive.
      if (current) current->referencesInc(1);
      if (next) next->referencesDec(1);
    }
    if (isRegisteredNotifiee()) {
      if (current) current->deleteNotifiee(self());
      if (next) next->newNotifiee(self());
    }
  }

 protected:
  // Run first by N's destructor: balances the base's release of a weak
  // notifier and leaves the notifier's list. The notifiee always leaves a
  // live notifier's list, also when it is marked for deletion, so that no
  // list keeps a destroyed member.
  void leaveNotifier() {
    naming_.leave();
    X const* x = zokRawNotifier();
    if (!x) return;
    if (isWeakReference()) x->referencesInc(1);
    if (isRegisteredNotifiee()) x->deleteNotifiee(self());
  }

 public:
  // Told by the dying notifier in place of a release: forget it without
  // touching its count.
  virtual void zokNotifierGone() { zokNotifierClear(); }

 private:
  N* self() const { return static_cast<N*>(const_cast<OwnListNotifiee*>(this)); }
  N* lrNext_;
  NamingLink<N> naming_;
};

}  // namespace detail
}  // namespace Corvane

// The members of the module's types that keep their own notifiee list (those
// based on Zok::Entity): the list's members, and the notification of the
// framework attributes isNondestructing (6) and zeroReferences (5). Used in
// the class body; the class holds `detail::NotifieeList<NotifieeConst>
// notifiees_`.
#define CORVANE_OWN_NOTIFIEE_LIST()                                                                     \
 public:                                                                                                \
  unsigned notifiees() const { return notifiees_.members(); }                                           \
  Zok::ListRaw<NotifieeConst>::IteratorConst notifieeIterator() const { return notifiees_.iterator(); } \
  Zok::ListRaw<NotifieeConst> const& notifieeList() const { return notifiees_.list(); }                 \
  void newNotifiee(NotifieeConst* n) const { notifiees_.newNotifiee(n); }                               \
  void deleteNotifiee(NotifieeConst* n) const { notifiees_.deleteNotifiee(n); }                         \
  detail::NamingLink<NotifieeConst>& zokNamingHead() const { return notifiees_.namingHead(); }          \
  void isNondestructingIs(bool v) override {                                                            \
    bool const was = isNondestructing();                                                                \
    /* A repeated set still reaches the framework, which keeps */                                       \
    /* who set the flag; the notifiees hear of a change only. */                                        \
    Zok::PtrInterface::isNondestructingIs(v);                                                           \
    if (was == v) return;                                                                               \
    notify(6, [](auto& n) { n.onIsNondestructing(); });                                                 \
  }                                                                                                     \
  /* Tells the notifiees; nothing is stored. A reference taken and dropped */                           \
  /* while they hear of it does not start the telling again. */                                         \
  void zeroReferencesIs(bool) override {                                                                \
    if (notifiees_.tellingZeroReferences()) return;                                                     \
    detail::FlagScope telling(notifiees_.tellingZeroReferences());                                      \
    notify(5, [](auto& n) { n.onZeroReferences(); });                                                   \
  }                                                                                                     \
                                                                                                        \
 private:                                                                                               \
  template <class Call>                                                                                 \
  void notify(Zok::AttributeId id, Call const& call) {                                                  \
    detail::notify<NotifieeConst, NotifieeConst>(notifiees_.list(), id, call);                          \
  }                                                                                                     \
                                                                                                        \
 public:
