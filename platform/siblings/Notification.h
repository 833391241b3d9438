// The notifiee list of the sibling entity types, its notification walk, the
// registration logic of their notifiees and the value-type lookup that their
// attribute tables use.
#pragma once

#include <type_traits>

#include "siblings/Bounded.h"
#include "zok/AttrLog.h"
#include "zok/Entity.h"
#include "zok/ListRaw.h"
#include "zok/Runtime.h"
#include "zok/SnapshotIterator.h"
#include "zok/ZokType.h"

namespace Siblings {

// The type object of an attribute's value type.
template <class T>
struct ValueType {
  static Zok::ZokType* get() {
    if constexpr (std::is_enum<T>::value) return fwkTypeOf(T());
    else return Zok::Builtin<T>::_fwkType();
  }
};
template <class T>
struct ValueType<Zok::Ptr<T>> {
  static Zok::ZokType* get() { return T::_fwkType(); }
};
template <unsigned Bits>
struct ValueType<Bounded<Bits>> {
  static Zok::ZokType* get() { return Bounded<Bits>::_fwkType(); }
};

// A link of a circular, doubly linked intrusive list headed by a link of its
// own; a member leaves in constant time, and an unlinked link points to itself.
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

// An intrusive list that holds no references; attribute-log adapters go to
// the head (the newest first), every other notifiee to the tail. Beside it,
// every notifiee that names the entity, listed or not: the dying entity
// tells each of them that it is gone.
template <class N>
class NotifieeList {
 public:
  NotifieeList() : tellingZeroReferences_(false) {}
  NotifieeList(NotifieeList const&) = delete;
  NotifieeList& operator=(NotifieeList const&) = delete;
  ~NotifieeList() {
    while (!naming_.isEmpty()) {
      NamingLink<N>* l = naming_.next();
      l->leave();
      l->member()->zokNotifierGone();
    }
  }
  Zok::ListRaw<N> const& list() const { return list_; }
  void newNotifiee(N* n) const {
    Zok::Ptr<Zok::PtrInterface::NotifieeConst> reactor = n->zokReactor();
    if (reactor && reactor->isStreamAdapter()) list_.newHead(n);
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

// Calls `call` on every notifiee of a snapshot of the list that is an N; a
// notifiee that throws hears of it through onNotificationException(id).
template <class N, class E, class Call>
void notify(Zok::ListRaw<E> const& list, Zok::AttributeId id, Call const& call) {
  if (list.members() == 0) return;
  for (Zok::SnapshotIterator<E> it(list); it; ++it) {
    E* entry = it.ptr();
    try {
      Zok::Expect scope(0);
      if (N* n = dynamic_cast<N*>(entry)) call(*n);
    } catch (...) {
      entry->onNotificationException(id);
    }
  }
}

// Registration of a notifiee N of entity type X in X's list; a weak notifiee
// holds no count on its notifier.
template <class X, class N>
class ListNotifiee : public Zok::Entity::NotifieeConst {
 public:
  ListNotifiee() : lrNext_(nullptr) {}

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
      if (current) current->referencesInc(1);
      if (next) next->referencesDec(1);
    }
    if (isRegisteredNotifiee()) {
      if (current) current->deleteNotifiee(self());
      if (next) next->newNotifiee(self());
    }
  }

 protected:
  // Run by the destructor: leaves a live notifier's list and balances the
  // base's release of a weak notifier.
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
  N* self() const { return static_cast<N*>(const_cast<ListNotifiee*>(this)); }
  N* lrNext_;
  NamingLink<N> naming_;
};

}  // namespace Siblings

// The notifiee-list members of a sibling entity type whose notifiee class is
// its nested NotifieeConst, with the notification of the framework
// attributes isNondestructing (6) and zeroReferences (5). Used in the class
// body; ends in the private section.
#define SIBLINGS_NOTIFIEE_LIST()                                                                               \
 public:                                                                                                       \
  unsigned notifiees() const { return notifiees_.list().members(); }                                           \
  Zok::ListRaw<NotifieeConst>::IteratorConst notifieeIterator() const { return notifiees_.list().iterator(); } \
  Zok::ListRaw<NotifieeConst> const& notifieeList() const { return notifiees_.list(); }                        \
  void newNotifiee(NotifieeConst* n) const { notifiees_.newNotifiee(n); }                                      \
  void deleteNotifiee(NotifieeConst* n) const { notifiees_.deleteNotifiee(n); }                                \
  Siblings::NamingLink<NotifieeConst>& zokNamingHead() const { return notifiees_.namingHead(); }               \
  void isNondestructingIs(bool v) override {                                                                   \
    bool const was = isNondestructing();                                                                       \
    /* A repeated set still reaches the framework, which keeps */                                              \
    /* who set the flag; the notifiees hear of a change only. */                                               \
    Zok::PtrInterface::isNondestructingIs(v);                                                                  \
    if (was == v) return;                                                                                      \
    notify(6, [](auto& n) { n.onIsNondestructing(); });                                                        \
  }                                                                                                            \
  void zeroReferencesIs(bool) override {                                                                       \
    if (notifiees_.tellingZeroReferences()) return;                                                            \
    notifiees_.tellingZeroReferences() = true;                                                                 \
    try {                                                                                                      \
      notify(5, [](auto& n) { n.onZeroReferences(); });                                                        \
    } catch (...) {                                                                                            \
      notifiees_.tellingZeroReferences() = false;                                                              \
      throw;                                                                                                   \
    }                                                                                                          \
    notifiees_.tellingZeroReferences() = false;                                                                \
  }                                                                                                            \
                                                                                                               \
 private:                                                                                                      \
  template <class Call>                                                                                        \
  void notify(Zok::AttributeId id, Call const& call) {                                                         \
    Siblings::notify<NotifieeConst>(notifiees_.list(), id, call);                                              \
  }                                                                                                            \
  Siblings::NotifieeList<NotifieeConst> notifiees_;

// The attribute-log hooks of a sibling entity type: its state adapter for an
// output. Used in the class body, in its public section.
#define SIBLINGS_ATTR_LOG_HOOKS()                                                                                   \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa const> zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out)     \
      const override;                                                                                               \
  bool zokHasAttrLogInterface() const override;                                                                     \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) override; \
  Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSaIs(                                                    \
      BitSet flags, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context) override;    \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) override;
