// The generic-interface pattern shared by the seven entity types: the
// adapter that hears the entity, the frame of the generic interface (creation,
// notifier, notification switches, change forwarding at once or deferred and
// coalesced, type checks, clone) and the dispatch of attributeOp over each
// type's table of scalar attributes.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "model/AradManagedPhy.h"
#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Activity.h"
#include "zok/Exception.h"
#include "zok/GenericIf.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Corvane {
namespace detail {

typedef Zok::GenericIf::AttributeOp AttributeOp;

// The type object whose generic values stand for attribute values of type T.
template <class T>
CORVANE_HIDDEN Zok::ZokType* valueTypeOf() {
  if constexpr (std::is_same<T, AradManagedPhy>::value) return _fwkType_AradManagedPhy();
  else return Zok::Builtin<T>::_fwkType();
}

CORVANE_HIDDEN inline bool isModifying(AttributeOp::OpId op) { return op >= 128 && op <= 255; }

// The held value of a generic value as T under T's type object; a null value
// raises the type error with `name`, one of another type its own type error.
template <class T>
CORVANE_HIDDEN T heldValue(Zok::GenericIf const* value, Zok::ZokType* type, char const* name) {
  if (!value) Zok::GenericIf::throwTypeException(name);
  return *static_cast<T const*>(value->ptrForType(Zok::Ptr<Zok::ZokType const>(type)));
}

// The error of a generic interface whose entity is gone (or was never there).
[[noreturn]] CORVANE_HIDDEN void throwNoEntity(char const* typeName);

// Ids sorted ascending, for the deferred delivery of every handler.
CORVANE_HIDDEN inline std::vector<Zok::AttributeId> sortedIds(std::initializer_list<Zok::AttributeId> ids) {
  std::vector<Zok::AttributeId> v(ids);
  std::sort(v.begin(), v.end());
  return v;
}

// One scalar attribute of a type's table: read makes a generic value of a
// copy, write (null for a read-only attribute) stores a generic value's held
// value through the mutator.
template <class X>
struct CORVANE_HIDDEN ScalarAttr {
  Zok::AttributeId id;
  char const* name;
  Zok::Ptr<Zok::GenericIf> (*read)(X const& x, bool isConst);
  void (*write)(X& x, Zok::GenericIf const& value, char const* name);
};

template <class M>
struct Member;
template <class C, class R>
struct Member<R (C::*)() const> {
  typedef C Class;
  typedef std::decay_t<R> Value;
};
template <class C, class A>
struct Member<void (C::*)(A)> {
  typedef C Class;
  typedef std::decay_t<A> Value;
};

template <class X, auto Get>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> readAttr(X const& x, bool isConst) {
  typedef typename Member<decltype(Get)>::Value T;
  T const v = (x.*Get)();
  return valueTypeOf<T>()->genericIf(static_cast<void const*>(&v), isConst);
}

template <class X, auto Set>
CORVANE_HIDDEN void writeAttr(X& x, Zok::GenericIf const& value, char const* name) {
  typedef typename Member<decltype(Set)>::Value T;
  T const v = heldValue<T>(&value, valueTypeOf<T>(), name);
  (x.*Set)(v);
}

// A type's table of scalar attributes, sorted by id.
template <class X>
struct CORVANE_HIDDEN AttrTable {
  ScalarAttr<X> const* begin;
  ScalarAttr<X> const* end;
};

template <class X, std::size_t N>
CORVANE_HIDDEN AttrTable<X> attrTable(ScalarAttr<X> const (&table)[N]) {
  return AttrTable<X>{table, table + N};
}

// The table lookup by id. Most tables hold consecutive ids, so the slot the
// id would have in such a table is tried first; the others are short.
template <class X>
CORVANE_HIDDEN ScalarAttr<X> const* findAttr(AttrTable<X> const& t, Zok::AttributeId id) {
  std::size_t const n = static_cast<std::size_t>(t.end - t.begin);
  if (n == 0) return nullptr;
  std::size_t const at = static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(t.begin->id);
  if (at < n && t.begin[at].id == id) return t.begin + at;
  ScalarAttr<X> const* a =
      std::lower_bound(t.begin, t.end, id, [](ScalarAttr<X> const& e, Zok::AttributeId i) { return e.id < i; });
  return a != t.end && a->id == id ? a : nullptr;
}

// One operation on one scalar attribute.
template <class X>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> scalarOp(ScalarAttr<X> const& a, X& x, AttributeOp const& op,
                                                 Zok::Ptr<Zok::GenericIf const> const& index,
                                                 Zok::Ptr<Zok::GenericIf> const& value, bool isConst) {
  if (index) Zok::GenericIf::throwBadIndexAttrException(a.name);
  if (op.opId() == AttributeOp::get) return a.read(x, isConst);
  if (op.opId() == AttributeOp::set && a.write) {
    if (!value) Zok::GenericIf::throwTypeException(a.name);
    a.write(x, *value, a.name);
    return Zok::Ptr<Zok::GenericIf>();
  }
  Zok::GenericIf::throwOpNotSupportedException(a.name, op.opId(), false);
}

// Reads positional arguments from a generic argument list (a
// Zok::GenericIf::List_): required ones raise the type error with their name
// when the list has run out, optional entity references are then null, and an
// element left over raises the unknown-argument error with `owner`.
class CORVANE_HIDDEN ArgReader {
 public:
  ArgReader(Zok::GenericIf const* value, char const* owner) : owner_(owner), it_(list_.iter()) {
    Zok::GenericIf::List_ const* l = dynamic_cast<Zok::GenericIf::List_ const*>(value);
    if (!l) Zok::GenericIf::throwTypeException("Zok::GenericIf::List_");
    list_ = l->value();
    it_ = list_.iter();
  }
  ArgReader(ArgReader const&) = delete;
  ArgReader& operator=(ArgReader const&) = delete;

  // A null element counts as a missing required argument, and as a null
  // optional reference.
  template <class T>
  T required(Zok::ZokType* type, char const* name) {
    if (!it_) Zok::GenericIf::throwTypeException(name);
    T const v = heldValue<T>(it_.ptr(), type, name);
    ++it_;
    return v;
  }
  template <class E>
  Zok::Ptr<E> optional(Zok::ZokType* type) {
    if (!it_) return Zok::Ptr<E>();
    Zok::GenericIf* g = it_.ptr();
    ++it_;
    return Zok::Ptr<E>(g ? static_cast<E*>(g->ptrForType(Zok::Ptr<Zok::ZokType const>(type))) : nullptr);
  }
  void end() const {
    if (it_) Zok::GenericIf::throwUnknownArgException(owner_);
  }

 private:
  char const* owner_;
  Zok::GenericIf::List list_;
  Zok::GenericIf::List::IteratorConst it_;
};

// The key of a collection element from its generic value; a null one raises
// the type error with the key's name.
template <class C>
CORVANE_HIDDEN typename C::Key keyOf(Zok::GenericIf const* index) {
  return heldValue<typename C::Key>(index, C::keyType(), C::keyName());
}

// The generic interface of an element, the framework's for entities.
template <class E>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> elementGenericIf(E* e, bool isConst) {
  return Zok::ZokType::genericIf(static_cast<Zok::PtrInterface*>(e), isConst);
}

// The creator of a generic interface or adapter T: the caller's pointer is its
// only owner, and its notification is on.
template <class T, class... Args>
CORVANE_HIDDEN Zok::ValidPtr<T> createSwitchedOn(Args const&... args) {
  Zok::Ptr<T> p(new T(args...));
  p->referencesDec(1);
  p->hasNotificationActiveIs(true);
  return Zok::ValidPtr<T>(p);
}

// The generic value GI of value type V (the enum or the value type): a copy of
// one value, with no entity and no adapter. Traits give V's type object and
// the text of its type error.
template <class GI, class V, class Traits>
class CORVANE_HIDDEN ValueGenericIf : public Zok::GenericIf {
 public:
  static Zok::ValidPtr<GI> GenericIf_Is(V v, bool isConst) { return createSwitchedOn<GI>(v, isConst); }

  void hasNotificationActiveIs(bool b) const override {
    if (hasNotificationActive() != b) Zok::GenericIf::hasNotificationActiveIs(b);
  }
  Zok::ZokType* genericIfType() const override { return Traits::valueType(); }
  // Only V's own type object: not even Zok::PtrInterface.
  void* ptrForType(Zok::Ptr<Zok::ZokType const> const& type) const override {
    if (type.ptr() != genericIfType()) throwTypeException(Traits::typeName());
    return const_cast<V*>(&value_);
  }
  Zok::String8 strRep() const override { return valueToStrep(value_); }
  void zokDoZombieReactors(bool marked) override {
    if (zokMarkedForDeletion() != marked) zokMarkedForDeletionIs(marked);
  }
  Zok::Ptr<Zok::GenericIf> genericIfClone() override { return GenericIf_Is(value_, isConst()); }
  Zok::Ptr<Zok::GenericIf const> genericIfClone() const { return const_cast<ValueGenericIf*>(this)->genericIfClone(); }
  virtual void valueIs(V v) { Traits::store(value_, v); }

  V const& value() const { return value_; }

 protected:
  ValueGenericIf(V v, bool isConst) : Zok::GenericIf(isConst), value_(v) { isRegisteredNotifieeIs(true); }

  V value_;
};

// The generic interface of an element that has left its collection: it
// holds the element, which may have no other owner now.
template <class E>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> heldElementGenericIf(Zok::Ptr<E> const& e, bool isConst) {
  if (!e) return Zok::Ptr<Zok::GenericIf>();
  Zok::Ptr<typename E::GenericIf_> gi = E::GenericIf_::GenericIf_Is(e, isConst);
  gi->zokKeepEntityAlive();
  return gi;
}

// The adapter of generic interface GI over entity type X: a weak, registered
// notifiee of the entity that hands each change to its generic interface.
// It points back to the interface without a count.
template <class GI, class X>
class CORVANE_HIDDEN GenericIfAdapter : public X::Notifiee {
 public:
  GenericIfAdapter(Zok::Ptr<X> const& entity, Zok::Ptr<GI> const& reactor) : reactor_(reactor.ptr()) {
    this->isRegisteredNotifieeIs(true);
    // Weak before it takes the notifier, so that it never holds a count on
    // the entity.
    this->isWeakReferenceIs(true);
    this->notifierIs(Zok::Ptr<Zok::PtrInterface const>(entity.ptr()));
  }

  Zok::Ptr<GI const> zokReactorAdapter() const { return Zok::Ptr<GI const>(reactor_); }
  Zok::Ptr<GI> zokReactorAdapter() { return Zok::Ptr<GI>(reactor_); }
  void zokReactorAdapterIs(Zok::Ptr<GI> const& r) {
    if (r.ptr() != reactor_) reactor_ = r.ptr();
  }
  GI* zokRawReactorAdapter() const { return reactor_; }

  Zok::Ptr<Zok::PtrInterface::NotifieeConst> zokReactor() const override {
    return Zok::Ptr<Zok::PtrInterface::NotifieeConst>(reactor_);
  }
  Zok::PtrInterface::NotifieeConst* zokRawReactor() const override { return reactor_; }

  void hasNotificationActiveIs(bool b) const override {
    if (this->hasNotificationActive() == b) return;
    X::Notifiee::hasNotificationActiveIs(b);
    if (reactor_ && !this->zokMarkedForDeletion()) reactor_->hasNotificationActiveIs(b);
  }
  void onZeroReferences() override {
    if (reactor_) reactor_->Zok::GenericIf::onZeroReferences();
    hasNotificationActiveIs(false);
  }
  void onNotificationException(Zok::AttributeId id) override {
    if (reactor_) reactor_->Zok::GenericIf::onNotificationException(id);
  }
  // The switch runs before the mark changes: see the interface's.
  void zokDoZombieReactors(bool marked) {
    if (this->zokMarkedForDeletion() == marked) return;
    if (this->zokRawNotifier()) hasNotificationActiveIs(!marked);
    this->zokMarkedForDeletionIs(marked);
  }

  void onIsNondestructing() override {
    if (reactor_) reactor_->onIsNondestructing();
  }

 protected:
  GI* reactor_;
};

// The frame of the generic interface X::GenericIf_ (GI) over entity type X.
// Traits give the type's name, its accepted types, its handler ids and its
// collection, if any.
template <class GI, class X, class Traits>
class CORVANE_HIDDEN EntityGenericIf : public Zok::GenericIfEntity {
 public:
  typedef typename X::Notifiee AdapterBase;

  // The creator of the concrete interface.
  static Zok::ValidPtr<GI> create(Zok::Ptr<X> const& entity, bool isConst) {
    return createSwitchedOn<GI>(entity, isConst);
  }

  Zok::ZokType* genericIfType() const override { return X::_fwkType(); }

  void* ptrForType(Zok::Ptr<Zok::ZokType const> const& type) const override {
    X* x = const_cast<X*>(zokNotifierEntity());
    if (type.ptr() == X::_fwkType()) return x;
    if (Traits::acceptsImportedBase(type.ptr())) return Traits::asImportedBase(x);
    if (type.ptr() == Zok::Entity::_fwkType()) return x ? static_cast<Zok::Entity*>(x) : nullptr;
    if (type.ptr() == Zok::PtrInterface::_fwkType()) return x ? static_cast<Zok::PtrInterface*>(x) : nullptr;
    throwTypeException(Traits::typeName());
  }

  // The entity watched; null when there is none or it is gone. The adapter
  // is in the entity's notifiee list, which forgets it when the entity dies.
  X const* zokNotifierEntity() const {
    typename X::Notifiee const* a = adapter_.ptr();
    return a ? a->zokRawNotifier() : nullptr;
  }
  X* zokNotifierEntity() { return const_cast<X*>(static_cast<EntityGenericIf const*>(this)->zokNotifierEntity()); }
  Zok::Ptr<X const> notifier() const { return Zok::Ptr<X const>(zokNotifierEntity()); }
  Zok::Ptr<X> notifier() { return Zok::Ptr<X>(zokNotifierEntity()); }

  // The adapter (GI::GenericIf_Adapter_).
  auto* zokNotifieeForReactor() const { return static_cast<typename GI::GenericIf_Adapter_*>(adapter_.ptr()); }
  template <class Adapter>
  void zokNotifieeForReactorIs(Zok::Ptr<Adapter> const& a) {
    adapter_ = Zok::Ptr<AdapterBase>(a.ptr());
  }

  void hasNotificationActiveIs(bool b) const override {
    if (hasNotificationActive() == b) return;
    Zok::GenericIfEntity::hasNotificationActiveIs(b);
    if (adapter_) adapter_->hasNotificationActiveIs(b);
  }

  // A notifier of another type counts as none, as for genericIf_: the
  // interface then watches no entity and holds no count.
  void notifierIs(Zok::Ptr<Zok::PtrInterface const> const& p) override {
    forgetDeadEntity();
    Zok::Ptr<Zok::PtrInterface const> const none;
    Zok::Ptr<Zok::PtrInterface const> const& n = !p || dynamic_cast<X const*>(p.ptr()) ? p : none;
    if (adapter_) adapter_->notifierIs(n);
    Zok::PtrInterface const* old = zokRawNotifier();
    if (isWeakReference() && old) old->referencesInc(1);
    Zok::GenericIfEntity::notifierIs(n);
    if (isWeakReference() && n) n->referencesDec(1);
    isRegisteredNotifieeIs(false);
  }

  void zokDoZombieReactors(bool marked) override {
    if (zokMarkedForDeletion() == marked) return;
    if (adapter_) zokNotifieeForReactor()->zokDoZombieReactors(marked);
    zokMarkedForDeletionIs(marked);
  }

  // The clone holds the entity when this interface does.
  Zok::Ptr<Zok::GenericIf> genericIfClone() override {
    Zok::Ptr<GI> const clone = GI::GenericIf_Is(Zok::Ptr<X>(zokNotifierEntity()), isConst());
    if (!isWeakReference()) clone->zokKeepEntityAlive();
    return clone;
  }
  Zok::Ptr<Zok::GenericIf const> genericIfClone() const { return const_cast<EntityGenericIf*>(this)->genericIfClone(); }

  // Makes the interface hold a count on its entity, for an entity that
  // nothing else holds (one made from generic arguments).
  void zokKeepEntityAlive() {
    X* x = zokNotifierEntity();
    if (!x || !isWeakReference()) return;
    x->referencesInc(1);
    isWeakReferenceIs(false);
  }

  // The deferred delivery: one id alone, every handler (-1), every handler
  // with the collection as a whole (-2), or the framework's own handling.
  void handleNotification(Zok::ActivityConfig* config) override {
    Zok::AttributeId const a = notificationAttribute();
    notificationAttributeIs(0);
    Zok::ActivitySm* act = actsm();
    if (a == -1 || a == -2) {
      bool const whole = a == -2;
      notificationAttributeIs(a);
      Zok::GenericIfEntity::handleNotification(config);
      redispatch(act);
      std::vector<Zok::AttributeId> const& ids = Traits::handlerIds();
      for (std::size_t i = 0; i < ids.size(); ++i) {
        deliver(ids[i], whole);
        if (i + 1 < ids.size()) redispatch(act);
      }
      return;
    }
    if (std::binary_search(Traits::handlerIds().begin(), Traits::handlerIds().end(), a)) {
      deliver(a, false);
      return;
    }
    notificationAttributeIs(a);
    Zok::GenericIfEntity::handleNotification(config);
  }

  // Handlers: a scalar attribute, isNondestructing (told to no generic
  // reactor) and the collection's unkeyed change.
  void scalarChange(Zok::AttributeId id) {
    if (zokOnAttribute(id, nullptr)) return;
    actsm();
    onAttribute(id);
  }
  void onIsNondestructing() {
    if (zokOnAttribute(6, nullptr)) return;
    actsm();
  }
  void collectionChange() { onAttribute(Traits::collectionId); }

  // The keyed change of the collection: the key is kept in the adapter and
  // the framework counts deferred changes in the adapter's counter. The count
  // saturates at 255, "many", so that no number of changes wraps it back to
  // one or none.
  template <class Key>
  void collectionChange(Key const& key) {
    typename GI::GenericIf_Adapter_* a = zokNotifieeForReactor();
    Traits::keyIs(*a, key);
    unsigned char* const counter = a->zokChangeCounter();
    unsigned char const before = *counter;
    bool const taken = zokOnAttribute(Traits::collectionId, counter);
    if (*counter < before) *counter = 255;
    if (taken) return;
    actsm();
    Key copy = key;
    onAttribute(Traits::collectionId, Traits::keyType()->genericIf(static_cast<void const*>(&copy), isConst()));
  }

  // The frame of every attributeOp: the const check, the entity check, the
  // own scalar attributes, the collection, and everything else passed on.
  Zok::Ptr<Zok::GenericIf> attributeOp(AttributeOp const& op, Zok::Ptr<Zok::GenericIf const> const& index,
                                       Zok::Ptr<Zok::GenericIf> const& value) override {
    if (isModifying(op.opId()) && isConst()) throwConstException("attempting to modify a const instance");
    X* x = zokNotifierEntity();
    if (!x) throwNoEntity(Traits::typeName());
    if (ScalarAttr<X> const* a = findAttr(Traits::attributes(), op.attributeId()))
      return scalarOp(*a, *x, op, index, value, isConst());
    if constexpr (Traits::collectionId != 0) {
      if (op.attributeId() == Traits::collectionId) return static_cast<GI*>(this)->collectionOp(*x, op, index, value);
    }
    if constexpr (Traits::hasImportedBase) return liveBase()->attributeOp(op, index, value);
    else return Zok::GenericIfEntity::attributeOp(op, index, value);
  }

  Zok::AttributeId attributeId(Zok::String8 const& name) const override {
    if (Zok::ZokAttr* a = X::_fwkType()->type_Attr()->attr(Zok::Name(name))) return a->attribId();
    if constexpr (Traits::hasImportedBase) {
      return liveBase()->attributeId(name);
    } else {
      return Zok::GenericIfEntity::attributeId(name);
    }
  }

  // The collection branch of attributeOp.
  Zok::Ptr<Zok::GenericIf> collectionOp(X& x, AttributeOp const& op, Zok::Ptr<Zok::GenericIf const> const& index,
                                        Zok::Ptr<Zok::GenericIf> const& value) {
    typedef typename Traits::Key Key;
    switch (op.opId()) {
      case AttributeOp::get: return elementGenericIf(Traits::find(x, keyOf<Traits>(index.ptr())).ptr(), isConst());
      case AttributeOp::members: {
        unsigned const n = Traits::members(x);
        return Zok::Builtin<unsigned>::_fwkType()->genericIf(static_cast<void const*>(&n), isConst());
      }
      case AttributeOp::version: {
        unsigned const v = Traits::version(x);
        return Zok::Builtin<unsigned>::_fwkType()->genericIf(static_cast<void const*>(&v), isConst());
      }
      case AttributeOp::isMember: {
        Key const k = keyOf<Traits>(index.ptr());
        bool const b = Traits::find(x, k).ptr() != nullptr;
        return Zok::Builtin<bool>::_fwkType()->genericIf(static_cast<void const*>(&b), isConst());
      }
      case AttributeOp::set:
        if (index) throwBadIndexAttrException(Traits::collectionName());
        return Traits::insert(x, value.ptr(), isConst());
      case AttributeOp::del: {
        // Read first: a reactor told of the delete may drop this interface.
        bool const c = isConst();
        return heldElementGenericIf(Traits::del(x, keyOf<Traits>(index.ptr())), c);
      }
      default: throwOpNotSupportedException(Traits::collectionName(), op.opId(), false);
    }
  }

  // Attribute iterators over the collection; other ids go to the base.
  AttributeIteratorConst attributeIteratorConst(Zok::AttributeId id) const override {
    if constexpr (Traits::collectionId != 0) {
      if (id == Traits::collectionId) {
        X const& x = liveEntity();
        return AttributeIteratorConst(self(), id, Zok::GenericIf::IteratorWrapper(new Iterator(Traits::iterator(x))));
      }
    }
    if constexpr (Traits::hasImportedBase && Traits::collectionId != 0) {
      return liveBase()->attributeIteratorConst(id);
    } else {
      return Zok::GenericIfEntity::attributeIteratorConst(id);
    }
  }
  AttributeIteratorConst attributeIteratorKeyConst(Zok::AttributeId id,
                                                   Zok::Ptr<Zok::GenericIf const> const& key) const override {
    if constexpr (Traits::collectionId != 0) {
      if (id == Traits::collectionId) {
        typename Traits::Key const k = keyOf<Traits>(key.ptr());
        X const& x = liveEntity();
        Iterator i = Traits::iterator(x, k);
        if (i && !(i.key() == k))
          while (i) ++i;
        return AttributeIteratorConst(self(), id, Zok::GenericIf::IteratorWrapper(new Iterator(i)));
      }
    }
    if constexpr (Traits::hasImportedBase && Traits::collectionId != 0) {
      return liveBase()->attributeIteratorKeyConst(id, key);
    } else {
      return Zok::GenericIfEntity::attributeIteratorKeyConst(id, key);
    }
  }
  Zok::Ptr<Zok::GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& it) override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterObj(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_iterObj(it);
        else return Zok::GenericIfEntity::attributeIterator_iterObj(it);
      }
      Iterator* i = iteratorOf(it);
      return i && *i ? elementGenericIf(i->ptr(), isConst()) : Zok::Ptr<Zok::GenericIf>();
    }
  }
  Zok::Ptr<Zok::GenericIf const> attributeIterator_iterObj(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterObj(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) {
          Zok::GenericIf const* b = liveBase().ptr();
          return b->attributeIterator_iterObj(it);
        } else {
          return Zok::GenericIfEntity::attributeIterator_iterObj(it);
        }
      }
      return const_cast<EntityGenericIf*>(this)->attributeIterator_iterObj(it);
    }
  }
  // An exhausted (or deleted) iterator stays where it is.
  Zok::Ptr<Zok::GenericIf const> attributeIterator_iterInc(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterInc(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_iterInc(it);
        else return Zok::GenericIfEntity::attributeIterator_iterInc(it);
      }
      Iterator* i = iteratorOf(it);
      if (i && *i) ++*i;
      return Zok::Ptr<Zok::GenericIf const>();
    }
  }
  Zok::Ptr<Zok::GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterKey(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_iterKey(it);
        else return Zok::GenericIfEntity::attributeIterator_iterKey(it);
      }
      Iterator* i = iteratorOf(it);
      if (!i || !*i) return Zok::Ptr<Zok::GenericIf const>();
      typename Traits::Key const k = i->key();
      return Traits::keyType()->genericIf(static_cast<void const*>(&k), true);
    }
  }
  Zok::GenericIf::IteratorWrapper attributeIterator_iterClone(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterClone(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_iterClone(it);
        else return Zok::GenericIfEntity::attributeIterator_iterClone(it);
      }
      Iterator* i = iteratorOf(it);
      return Zok::GenericIf::IteratorWrapper(i ? new Iterator(*i) : nullptr);
    }
  }
  bool attributeIterator_nonNull(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_nonNull(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_nonNull(it);
        else return Zok::GenericIfEntity::attributeIterator_nonNull(it);
      }
      Iterator* i = iteratorOf(it);
      return i && *i;
    }
  }
  // Clears the wrapper, so that a second call or the wrapper's own clean-up
  // deletes nothing.
  Zok::Ptr<Zok::GenericIf const> attributeIterator_iterDel(AttributeIteratorConst const& it) const override {
    if constexpr (Traits::collectionId == 0) {
      return Zok::GenericIfEntity::attributeIterator_iterDel(it);
    } else {
      if (!ours(it)) {
        if constexpr (Traits::hasImportedBase) return liveBase()->attributeIterator_iterDel(it);
        else return Zok::GenericIfEntity::attributeIterator_iterDel(it);
      }
      Iterator* i = iteratorOf(it);
      it.wrapper().iterIs(nullptr);
      delete i;
      return Zok::Ptr<Zok::GenericIf const>();
    }
  }

 protected:
  explicit EntityGenericIf(bool isConst) : Zok::GenericIfEntity(isConst) {}

  // The rest of the constructor, run by GI's own once it is a GI: the
  // adapter, then the entity as notifier. The interface itself never enters
  // the entity's notifiee list.
  void zokConstruct(Zok::Ptr<X> const& entity) {
    GI* self = static_cast<GI*>(this);
    zokNotifieeForReactorIs(GI::GenericIf_Adapter_::GenericIf_Adapter_Is(entity, Zok::Ptr<GI>(self)));
    isRegisteredNotifieeIs(false);
    notifierIs(Zok::Ptr<Zok::PtrInterface const>(entity.ptr()));
  }

  ~EntityGenericIf() override {
    forgetDeadEntity();
    // A weak interface holds no count to give back.
    if (isWeakReference()) zokNotifierClear();
    isWeakReferenceIs(false);
    if (adapter_) {
      adapter_->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
      zokNotifieeForReactor()->zokReactorAdapterIs(Zok::Ptr<GI>());
    }
    adapter_ = nullptr;
  }

  Zok::Entity* zokGenericEntity() const override { return const_cast<X*>(zokNotifierEntity()); }

 private:
  typedef typename Traits::Iterator Iterator;

  Zok::Ptr<Zok::GenericIf> self() const { return Zok::Ptr<Zok::GenericIf>(const_cast<EntityGenericIf*>(this)); }
  X const& liveEntity() const {
    X const* x = zokNotifierEntity();
    if (!x) throwNoEntity(Traits::typeName());
    return *x;
  }
  bool ours(AttributeIteratorConst const& it) const {
    return Traits::collectionId != 0 && it.attributeId() == Traits::collectionId;
  }
  // The wrapped iterator of an attribute iterator under the collection's id,
  // which only an interface of this type can have made; another's is refused.
  Iterator* iteratorOf(AttributeIteratorConst const& it) const {
    Zok::GenericIf const* const maker = it.genericIf();
    if (maker != this && !dynamic_cast<GI const*>(maker)) throwTypeException(Traits::typeName());
    return static_cast<Iterator*>(it.iter());
  }
  // The base type's interface, for ids this type does not handle.
  Zok::Ptr<Zok::GenericIf> liveBase() const {
    liveEntity();
    return baseGenericIf();
  }

  // Once the entity is gone, its address is forgotten without touching it.
  void forgetDeadEntity() {
    if (zokRawNotifier() && !zokNotifierEntity()) zokNotifierClear();
  }

  void deliver(Zok::AttributeId id, bool whole) {
    if (id == 6) {
      onIsNondestructing();
      return;
    }
    if constexpr (Traits::collectionId != 0) {
      if (id == Traits::collectionId) {
        typename GI::GenericIf_Adapter_* a = zokNotifieeForReactor();
        auto const key = Traits::key(*a);
        unsigned char const n = Traits::changes(*a);
        Traits::changesIs(*a, 0);
        if (n > 1 || whole) collectionChange();
        else if (n == 1) collectionChange(key);
        return;
      }
    }
    scalarChange(id);
  }

  Zok::Ptr<AdapterBase> adapter_;
};

// Traits pieces: a type without a collection, and the accepted imported base.
struct CORVANE_HIDDEN NoCollection {
  static constexpr Zok::AttributeId collectionId = 0;
  typedef int Key;
  typedef void Iterator;
};

template <class Base>
struct CORVANE_HIDDEN ImportedBase {
  static constexpr bool hasImportedBase = true;
  static bool acceptsImportedBase(Zok::ZokType const* type) { return type == Base::_fwkType(); }
  template <class X>
  static void* asImportedBase(X* x) {
    return static_cast<Base*>(x);
  }
};

struct CORVANE_HIDDEN NoImportedBase {
  static constexpr bool hasImportedBase = false;
  static bool acceptsImportedBase(Zok::ZokType const*) { return false; }
  template <class X>
  static void* asImportedBase(X*) {
    return nullptr;
  }
};

// The generic interface or value class of type X.
template <class X>
struct CORVANE_HIDDEN GenericIfClass {
  typedef typename X::GenericIf_ Type;
};

// The type objects' generic operations (model/GenericIfHooks.h).
template <class X>
Zok::Ptr<Zok::GenericIf> genericIfOf(Zok::PtrInterface* object, bool isConst) {
  X* x = object ? dynamic_cast<X*>(object) : nullptr;
  return X::GenericIf_::GenericIf_Is(Zok::Ptr<X>(x), isConst);
}

template <class X>
Zok::Ptr<Zok::GenericIf> genericIfFromText(Zok::String8 const& text, bool isConst) {
  typedef typename GenericIfClass<X>::Type GI;
  if constexpr (std::is_base_of<Zok::PtrInterface, X>::value) {
    return GI::GenericIf_Is(Zok::strepToValue<Zok::Ptr<X>>(text), isConst);
  } else {
    return GI::GenericIf_Is(Zok::strepToValue<X>(text), isConst);
  }
}

template <class X>
Zok::Ptr<Zok::GenericIf> genericIfOfValue(void const* value, bool isConst) {
  return GenericIfClass<X>::Type::GenericIf_Is(value ? *static_cast<X const*>(value) : X(), isConst);
}

template <class X>
Zok::Ptr<Zok::GenericIf> genericIfFromArgs(Zok::GenericIf const* args) {
  return X::GenericIf_::genericIfFromArgs(Zok::Ptr<Zok::GenericIf const>(args));
}

}  // namespace detail
}  // namespace Corvane

// The definitions of the type objects' generic operations for entity type X,
// for value type V (the enum and the value type) and, for a type made from
// generic arguments, of that constructor. At namespace Corvane.
#define CORVANE_GENERICIF_HOOKS_DEFINE(X)                                             \
  template Zok::Ptr<Zok::GenericIf> detail::genericIfOf<X>(Zok::PtrInterface*, bool); \
  template Zok::Ptr<Zok::GenericIf> detail::genericIfFromText<X>(Zok::String8 const&, bool);
#define CORVANE_GENERICIF_VALUE_HOOKS_DEFINE(V)                                     \
  template Zok::Ptr<Zok::GenericIf> detail::genericIfOfValue<V>(void const*, bool); \
  template Zok::Ptr<Zok::GenericIf> detail::genericIfFromText<V>(Zok::String8 const&, bool);
#define CORVANE_GENERICIF_ARGS_HOOK_DEFINE(X) \
  template Zok::Ptr<Zok::GenericIf> detail::genericIfFromArgs<X>(Zok::GenericIf const*);
