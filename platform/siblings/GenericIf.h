// The generic interfaces of the sibling types: generic values of their enums,
// and the generic interface of an entity type over its attribute table (the
// PHY configuration's and status's own attributes).
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "siblings/Notification.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Siblings {

struct EnumInfo;

// The type object of an enum; its generic values hold the enumerator's number.
class EnumType : public Zok::ZokType {
 public:
  explicit EnumType(EnumInfo const& info);
  using Zok::ZokType::genericIf;
  Zok::Ptr<Zok::GenericIf> genericIf(void const* value, bool isConst) const override;
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override;

 private:
  EnumInfo const& info_;
};

template <>
struct ValueType<Zok::Name> {
  static Zok::ZokType* get() { return Zok::Name::_fwkType(); }
};

// One attribute of a sibling entity type X, read and written generically.
template <class X>
struct GenericAttr {
  Zok::AttributeId id;
  char const* name;
  Zok::Ptr<Zok::GenericIf> (*read)(X const& x, bool isConst);
  void (*write)(X& x, Zok::GenericIf const* value, char const* name);  // null: read only
};

template <class T>
struct GenericOf {
  static Zok::Ptr<Zok::GenericIf> make(T const& v, bool isConst) {
    if constexpr (std::is_enum<T>::value) {
      int const n = static_cast<int>(v);
      return ValueType<T>::get()->genericIf(static_cast<void const*>(&n), isConst);
    } else {
      return ValueType<T>::get()->genericIf(static_cast<void const*>(&v), isConst);
    }
  }
  static T held(Zok::GenericIf const* value, char const* name) {
    if (!value) Zok::GenericIf::throwTypeException(name);
    void* p = value->ptrForType(Zok::Ptr<Zok::ZokType const>(ValueType<T>::get()));
    if constexpr (std::is_enum<T>::value) return T(*static_cast<int const*>(p));
    else return *static_cast<T const*>(p);
  }
};

// An entity reference: the entity's own generic interface; null clears it.
template <class E>
struct GenericOf<Zok::Ptr<E>> {
  static Zok::Ptr<Zok::GenericIf> make(Zok::Ptr<E> const& v, bool isConst) {
    return Zok::ZokType::genericIf(static_cast<Zok::PtrInterface*>(v.ptr()), isConst);
  }
  static Zok::Ptr<E> held(Zok::GenericIf const* value, char const*) {
    if (!value) return Zok::Ptr<E>();
    return Zok::Ptr<E>(static_cast<E*>(value->ptrForType(Zok::Ptr<Zok::ZokType const>(E::_fwkType()))));
  }
};

template <class X, class T, T (X::*Get)() const>
Zok::Ptr<Zok::GenericIf> readAttr(X const& x, bool isConst) {
  return GenericOf<T>::make((x.*Get)(), isConst);
}

template <class X, class T, void (X::*Set)(T const&)>
void writeAttr(X& x, Zok::GenericIf const* value, char const* name) {
  (x.*Set)(GenericOf<T>::held(value, name));
}

// The generic interface of sibling entity type X: its attributes by id and
// name, every other id to the framework's entity interface. A weak reference
// with a registered adapter, so that it knows when its entity is gone.
template <class X>
class EntityGenericIf : public Zok::GenericIfEntity {
 public:
  static Zok::Ptr<Zok::GenericIf> make(Zok::PtrInterface* object, bool isConst) {
    Zok::Ptr<EntityGenericIf> p(new EntityGenericIf(dynamic_cast<X*>(object), isConst));
    p->referencesDec(1);
    p->hasNotificationActiveIs(true);
    return p;
  }
  ~EntityGenericIf() override {
    zokNotifierClear();
    adapter_->notifierIs(Zok::Ptr<Zok::PtrInterface const>());
  }

  Zok::ZokType* genericIfType() const override { return X::_fwkType(); }
  void* ptrForType(Zok::Ptr<Zok::ZokType const> const& type) const override {
    X* x = entity();
    if (type.ptr() == X::_fwkType()) return x;
    if (type.ptr() == Zok::Entity::_fwkType() || type.ptr() == Zok::PtrInterface::_fwkType())
      return static_cast<Zok::Entity*>(x);
    throwTypeException(X::_fwkType()->name().string());
  }
  Zok::Ptr<Zok::GenericIf> attributeOp(AttributeOp const& op, Zok::Ptr<Zok::GenericIf const> const& index,
                                       Zok::Ptr<Zok::GenericIf> const& value) override {
    if (op.opId() >= 128 && op.opId() <= 255 && isConst()) throwConstException("attempting to modify a const instance");
    X* x = entity();
    if (!x) Zok::throwRangeException(Zok::format("%s: no entity", X::_fwkType()->name().cString()));
    std::vector<GenericAttr<X>> const& table = attributes();
    auto a = std::lower_bound(table.begin(), table.end(), op.attributeId(),
                              [](GenericAttr<X> const& e, Zok::AttributeId id) { return e.id < id; });
    if (a == table.end() || a->id != op.attributeId()) return Zok::GenericIfEntity::attributeOp(op, index, value);
    if (index) throwBadIndexAttrException(a->name);
    if (op.opId() == AttributeOp::get) return a->read(*x, isConst());
    if (op.opId() == AttributeOp::set && a->write) {
      a->write(*x, value.ptr(), a->name);
      return Zok::Ptr<Zok::GenericIf>();
    }
    throwOpNotSupportedException(a->name, op.opId(), false);
  }
  Zok::Ptr<Zok::GenericIf> genericIfClone() override { return make(entity(), isConst()); }

  // The type's table, sorted by id; defined with the type.
  static std::vector<GenericAttr<X>> const& attributes();

 protected:
  Zok::Entity* zokGenericEntity() const override { return entity(); }

 private:
  class Adapter : public X::Notifiee {
   public:
    explicit Adapter(X* x) {
      this->isRegisteredNotifieeIs(true);
      this->isWeakReferenceIs(true);
      this->notifierIs(Zok::Ptr<Zok::PtrInterface const>(x));
    }
  };

  EntityGenericIf(X* x, bool isConst) : Zok::GenericIfEntity(isConst), adapter_(new Adapter(x)) {
    adapter_->referencesDec(1);
    isRegisteredNotifieeIs(false);
    notifierIs(Zok::Ptr<Zok::PtrInterface const>(x));
    if (x) x->referencesDec(1);
  }
  X* entity() const { return const_cast<X*>(adapter_->zokRawNotifier()); }

  Zok::Ptr<Adapter> adapter_;
};

// The type object of sibling entity type X, whose generic interface is
// EntityGenericIf<X>.
template <class X>
class GenericEntityType : public Zok::ZokType {
 public:
  GenericEntityType(char const* shortName)
      : Zok::ZokType(Zok::Name(shortName), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return EntityGenericIf<X>::make(entity, isConst);
  }
};

}  // namespace Siblings
