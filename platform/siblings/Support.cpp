#include "siblings/Support.h"

#include "zok/Text.h"
#include "zok/ZokAttr.h"

namespace Siblings {

Zok::ZokType* newEntityType(char const* shortName, char const* qualifiedName) {
  Zok::ZokType* base = Zok::Entity::_fwkType();
  Zok::ZokType* t = new Zok::ZokType(Zok::Name(shortName), nullptr, base, Zok::ZokType::ZokTypeFlags::zokEmpty());
  t->isNondestructingIs(true);
  Zok::ZokType::typeNodeIs(t, Zok::Name(qualifiedName));
  t->isEntityIs(true);
  base->derivedTypeQEnq(Zok::Ptr<Zok::ZokType>(t));
  return t;
}

void attributeIs(Zok::ZokType* type, char const* name, Zok::ZokType* valueType, Zok::AttributeId id) {
  typedef Zok::ZokAttr::AttrFlags F;
  F const flags = F::hasPublicAccessor_() | F::hasPublicMutator_() | F::notifyOnUpdate_() | F::mutatorVirtual_();
  Zok::Ptr<Zok::ZokAttr> a(new Zok::ZokAttr(Zok::Name(name), type, Zok::Ptr<Zok::ZokType>(valueType), flags, id));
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
  return Zok::format("%s(%d)", info.shortName, v);
}

Zok::ZokType* newEnumType(EnumInfo const& info) {
  Zok::ZokType* t = new Zok::ZokType(Zok::Name(info.shortName), nullptr, nullptr, Zok::ZokType::ZokTypeFlags::zokEmpty());
  t->isNondestructingIs(true);
  t->isEnumTypeIs(true);
  Zok::ZokType::typeNodeIs(t, Zok::Name(info.qualifiedName));
  return t;
}

}  // namespace Siblings
