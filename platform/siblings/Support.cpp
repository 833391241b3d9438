/*
 * Builds the run-time type objects of entities and enums and converts enum values from and to
 * numbers and text. Entity types are entered below the type of Zok::Entity and given attributes
 * one by one. Enum conversions search an EnumInfo table in order, and a generic enum value refers
 * to that table without copying it, so the table must outlive the value.
 */
#include "siblings/Support.h"

#include "siblings/GenericIf.h"

#include "zok/Text.h"
#include "zok/ZokAttr.h"

namespace Siblings {

Zok::ZokType* newEntityType(char const* shortName, char const* qualifiedName) {
  return enterEntityType(
      new Zok::ZokType(Zok::Name(shortName), nullptr, Zok::Entity::_fwkType(), Zok::ZokType::ZokTypeFlags::zokEmpty()),
      qualifiedName);
}

Zok::ZokType* enterEntityType(Zok::ZokType* t, char const* qualifiedName) {
  Zok::ZokType* base = Zok::Entity::_fwkType();
  t->isNondestructingIs(true);
  Zok::ZokType::typeNodeIs(t, Zok::Name(qualifiedName));
  t->isEntityIs(true);
  base->derivedTypeQEnq(Zok::Ptr<Zok::ZokType>(t));
  // The creation reference is not dropped here, unlike in attributeIs, so it stays behind for the
  // static pointer in which callers keep the type.
  return t;
}

void attributeIs(Zok::ZokType* type, char const* name, Zok::ZokType* valueType, Zok::AttributeId id) {
  typedef Zok::ZokAttr::AttrFlags F;
  F const flags = F::hasPublicAccessor_() | F::hasPublicMutator_() | F::notifyOnUpdate_() | F::mutatorVirtual_();
  Zok::Ptr<Zok::ZokAttr> a(new Zok::ZokAttr(Zok::Name(name), type, Zok::Ptr<Zok::ZokType>(valueType), flags, id));
  // The pointer a already counts the object, so this gives up only the creation reference and
  // leaves the queue as the lasting owner.
  a->referencesDec(1);
  type->attributeQEnq(a);
}

int enumInstance(EnumInfo const& info, unsigned v) {
  for (std::size_t i = 0; i < info.count; ++i) {
    if (static_cast<unsigned>(info.enumerators[i].value) == v) return info.enumerators[i].value;
  }
  Zok::throwRangeException(info.shortName);
}

Zok::String8 enumString(EnumInfo const& info, int v) {
  for (std::size_t i = 0; i < info.count; ++i) {
    if (info.enumerators[i].value == v) return info.enumerators[i].name;
  }
  // For example, 5 in DiagsMode becomes DiagsMode(5).
  return Zok::format("%s(%d)", info.shortName, v);
}

Zok::ZokType* newEnumType(EnumInfo const& info) {
  Zok::ZokType* t = new EnumType(info);
  t->isNondestructingIs(true);
  t->isEnumTypeIs(true);
  Zok::ZokType::typeNodeIs(t, Zok::Name(info.qualifiedName));
  return t;
}

EnumType::EnumType(EnumInfo const& info)
    : Zok::ZokType(Zok::Name(info.shortName), nullptr, nullptr, ZokTypeFlags::zokEmpty()), info_(info) {}

namespace {

// Holds the enumerator's number; prints its name.
class EnumValue : public Zok::GenericIf {
 public:
  EnumValue(EnumType* type, EnumInfo const& info, int v, bool isConst)
      : Zok::GenericIf(isConst), type_(type), info_(info), value_(v) {}
  Zok::ZokType* genericIfType() const override { return type_; }
  void* ptrForType(Zok::Ptr<Zok::ZokType const> const& type) const override {
    // Types match by address, so another type object is refused even if it describes the same
    // enum.
    if (type.ptr() != type_) throwTypeException(info_.shortName);
    return const_cast<int*>(&value_);
  }
  Zok::String8 strRep() const override { return "'" + enumString(info_, value_) + "'"; }
  Zok::Ptr<Zok::GenericIf> genericIfClone() override {
    return type_->genericIf(static_cast<void const*>(&value_), isConst());
  }

 private:
  EnumType* type_;
  EnumInfo const& info_;
  int value_;
};

}  // namespace

Zok::Ptr<Zok::GenericIf> EnumType::genericIf(void const* value, bool isConst) const {
  // A null value selects the first enumerator listed, which need not be zero: for MdioClause it is
  // mdioClause22, number 1.
  int const v = value ? *static_cast<int const*>(value) : info_.enumerators[0].value;
  Zok::Ptr<Zok::GenericIf> p(new EnumValue(const_cast<EnumType*>(this), info_, v, isConst));
  p->referencesDec(1);
  return p;
}

// The enumerator's name.
Zok::Ptr<Zok::GenericIf> EnumType::genericIfFromStrep(Zok::String8 const& text, bool isConst) const {
  Zok::String8 const name = Zok::strepToValue<Zok::String8>(text);
  for (std::size_t i = 0; i < info_.count; ++i) {
    if (name == Zok::String8(info_.enumerators[i].name)) {
      int const v = info_.enumerators[i].value;
      // Passing the address of a local is fine, because genericIf copies the number before it
      // returns.
      return genericIf(static_cast<void const*>(&v), isConst);
    }
  }
  Zok::throwRangeException(info_.shortName);
}

}  // namespace Siblings
