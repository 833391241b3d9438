// Shared pieces of the sibling stand-ins: the creator helper, the type
// objects of entities, enums and attributes, and the macros that declare the
// trivial entities and the enums.
#pragma once

#include <cstddef>

#include "zok/Entity.h"
#include "zok/Exception.h"
#include "zok/Ptr.h"
#include "zok/String8.h"
#include "zok/ZokType.h"

namespace Siblings {

// Hands a new counted object to the caller as its only owner: the caller's
// pointer takes over from the creation reference.
template <class T>
Zok::ValidPtr<T> created(T* p) {
  Zok::ValidPtr<T> owner(p);
  p->referencesDec(1);
  return owner;
}

// A type object of an entity type based directly on Zok::Entity, bound to its
// qualified name and entered among the entity type's derived types. Callers
// keep it in a function-local static, so it exists from first use on.
Zok::ZokType* newEntityType(char const* shortName, char const* qualifiedName);
// The same for a type object already made.
Zok::ZokType* enterEntityType(Zok::ZokType* t, char const* qualifiedName);

// Appends one attribute to a type's attribute queue.
void attributeIs(Zok::ZokType* type, char const* name, Zok::ZokType* valueType, Zok::AttributeId id);

// An enum's enumerators, in declaration order, and its names.
struct Enumerator {
  int value;
  char const* name;
};
struct EnumInfo {
  char const* shortName;
  char const* qualifiedName;
  Enumerator const* enumerators;
  std::size_t count;
};

// The enumerator of number v; a number outside the list raises the range
// error, whose message is the enum's short name.
int enumInstance(EnumInfo const& info, unsigned v);
// The enumerator's name; a number outside the list as "<Enum>(<n>)".
Zok::String8 enumString(EnumInfo const& info, int v);
Zok::ZokType* newEnumType(EnumInfo const& info);

}  // namespace Siblings

// Enums are declared from a list X(enumerator, value), so that the enum and
// its table of names cannot disagree.
#define SIBLINGS_ENUMERATOR(name, value) name = value,
#define SIBLINGS_ENUMERATOR_ENTRY(name, value) {value, #name},

// The free functions of a namespace-scope enum. fwkTypeOf and
// zokEnumInstance let templates find an enum's type object and its
// number-to-enum conversion by argument-dependent lookup.
#define SIBLINGS_ENUM_FUNCTIONS(Enum)                                \
  Enum Enum##Instance(unsigned v);                                   \
  Zok::String8 stringValue(Enum v);                                  \
  Zok::ZokType* _fwkType_##Enum();                                   \
  inline Zok::ZokType* fwkTypeOf(Enum) { return _fwkType_##Enum(); } \
  inline Enum zokEnumInstance(Enum, unsigned v) { return Enum##Instance(v); }

// The name table Enum##Info of an enum, for its source file.
#define SIBLINGS_ENUM_INFO(Enum, qualifiedName, LIST)                                        \
  static Siblings::Enumerator const Enum##Enumerators[] = {LIST(SIBLINGS_ENUMERATOR_ENTRY)}; \
  static Siblings::EnumInfo const Enum##Info = {#Enum, qualifiedName, Enum##Enumerators,     \
                                                sizeof Enum##Enumerators / sizeof Enum##Enumerators[0]};

// The definitions of SIBLINGS_ENUM_FUNCTIONS, in the enum's namespace.
#define SIBLINGS_ENUM_DEFINE(Enum, qualifiedName, LIST)                                   \
  SIBLINGS_ENUM_INFO(Enum, qualifiedName, LIST)                                           \
  Enum Enum##Instance(unsigned v) { return Enum(Siblings::enumInstance(Enum##Info, v)); } \
  Zok::String8 stringValue(Enum v) { return Siblings::enumString(Enum##Info, v); }        \
  Zok::ZokType* _fwkType_##Enum() {                                                       \
    static Zok::ZokType* const t = Siblings::newEnumType(Enum##Info);                     \
    return t;                                                                             \
  }

// A trivial entity type: named, no attributes of its own. Key and key() let
// it be the element of an optional instantiating attribute keyed by name.
#define SIBLINGS_SIMPLE_ENTITY(Cls)                               \
  class Cls : public Zok::Entity {                                \
   public:                                                        \
    typedef Zok::Name Key;                                        \
    explicit Cls(Zok::Name const& name) : Zok::Entity(name) {}    \
    static Zok::ValidPtr<Cls> Cls##Is(Zok::Name const& name);     \
    Key key() const { return name(); }                            \
    Zok::ZokType* fwkType() const override { return _fwkType(); } \
    static Zok::ZokType* _fwkType();                              \
  };

#define SIBLINGS_SIMPLE_ENTITY_DEFINE(Cls, qualifiedName)                                             \
  Zok::ValidPtr<Cls> Cls::Cls##Is(Zok::Name const& name) { return Siblings::created(new Cls(name)); } \
  Zok::ZokType* Cls::_fwkType() {                                                                     \
    static Zok::ZokType* const t = Siblings::newEntityType(#Cls, qualifiedName);                      \
    return t;                                                                                         \
  }
