/*
 * Builds the runtime descriptions of model types: registers type objects under qualified names,
 * fills in their properties and attribute tables, and makes the framework's own type objects on
 * first use. Registration calls go either to a type object's setters or to the single reactor,
 * which creates attributes and puts them in the type's table and queue. Nearly every step also
 * adds a line to the global call log, so the order of calls is observable. The name registry and
 * the ready switch are process-wide state.
 */
#include "zok/ZokType.h"

#include <cstdio>
#include <map>

#include "zok/Exception.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"
#include "zok/Runtime.h"
#include "zok/Text.h"

namespace Zok {

namespace {

// Log text for a type changes once it is bound: the String8 type reads "String" before typeNodeIs
// and "Zok::String" after it.
std::string label(ZokType const* t) {
  if (!t) return "null";
  return (t->qualifiedName().isEmpty() ? t->name() : t->qualifiedName()).string().str();
}

void logType(char const* op, ZokType const* t, std::string const& detail) {
  CallLog::global().add(std::string(op) + " " + label(t) + (detail.empty() ? "" : " " + detail));
}

// The map is allocated on first use and never deleted, so lookups work during static
// initialization and destruction alike. It holds bare pointers: a registered type has to outlive
// its entry.
std::map<Name, ZokType*>& typeNodes() {
  static std::map<Name, ZokType*>* m = new std::map<Name, ZokType*>;
  return *m;
}

bool& registryReady() {
  static bool ready = true;
  return ready;
}

// A type object that is created once, bound to its name and never released.
template <class Type = ZokType>
ZokType* newFrameworkType(char const* shortName, char const* qualifiedName) {
  ZokType* t;
  if constexpr (std::is_same<Type, ZokType>::value) {
    t = new ZokType(Name(shortName), nullptr, nullptr, ZokType::ZokTypeFlags::zokEmpty());
  } else {
    t = new Type(Name(shortName));
  }
  // Set before binding, because the registry entry takes no reference that would keep the object
  // alive.
  t->isNondestructingIs(true);
  ZokType::typeNodeIs(t, Name(qualifiedName));
  return t;
}

}  // namespace

ZokType::ZokType(Name const& shortName, ZokType* enclosing, ZokType* base, ZokTypeFlags const&)
    : name_(shortName), enclosing_(enclosing), base_(base) {
  // The table is itself an attribute, named "type" with id 0, and points back to this type as its
  // owner. The reference is dropped only after the Ptr has taken hold of the table.
  table_ = Ptr<ZokAttr>(new ZokAttr(Name("type"), this, Ptr<ZokType>(), ZokAttr::AttrFlags(), 0));
  table_->referencesDec(1);
  CallLog::global().add("newType " + shortName.string().str());
}

ZokType::~ZokType() {}

Ptr<Entity> ZokType::newEntity(Name const&, Dir*) const { return Ptr<Entity>(); }
Ptr<Entity> ZokType::newEntity(Ptr<NboAttrLog::In> const&, BitSet, unsigned, PtrInterface*) const {
  return Ptr<Entity>();
}
void ZokType::childAttrLogIs(Ptr<ZokAttr const> const&, Ptr<PtrInterface> const&, Ptr<NboAttrLog::Out> const&) const {}
Ptr<GenericIf> ZokType::genericIf(void const*, bool) const { return Ptr<GenericIf>(); }
Ptr<GenericIf> ZokType::genericIf(GenericIf const*, bool) const { return Ptr<GenericIf>(); }
Ptr<GenericIf> ZokType::genericIfFromStrep(String8 const&, bool) const { return Ptr<GenericIf>(); }
Ptr<GenericIf> ZokType::genericIf_(PtrInterface* entity, bool isConst) const {
  return plainEntityGenericIf(dynamic_cast<Entity*>(entity), isConst);
}
// Dispatches through the entity's own type object, so an override of genericIf_ decides first. An
// empty answer falls back to the plain entity interface; a pointer to something other than an
// Entity gives null, just as a null one does.
Ptr<GenericIf> ZokType::genericIf(PtrInterface* entity, bool isConst) {
  Entity* e = dynamic_cast<Entity*>(entity);
  if (!e) return Ptr<GenericIf>();
  Ptr<GenericIf> gi = e->fwkType()->genericIf_(e, isConst);
  return gi ? gi : plainEntityGenericIf(e, isConst);
}

void ZokType::derivedTypeQEnq(Ptr<ZokType> const& t) {
  derived_.push_back(t);
  logType("derivedTypeQEnq", this, label(t.ptr()));
}

// Binding a second type to the same name replaces the first in the lookup. Rebinding one type to a
// new name leaves its old entry in place.
void ZokType::typeNodeIs(ZokType* t, Name const& qualifiedName) {
  t->qualifiedName_ = qualifiedName;
  typeNodes()[qualifiedName] = t;
  CallLog::global().add("typeNodeIs " + t->name().string().str() + " " + qualifiedName.string().str());
}

ZokType* ZokType::typeNode(Name const& qualifiedName) {
  auto it = typeNodes().find(qualifiedName);
  return it == typeNodes().end() ? nullptr : it->second;
}

void ZokType::sizeIs(unsigned s) {
  size_ = s;
  logType("sizeIs", this, std::to_string(s));
}
void ZokType::isValueIs(bool v) {
  isValue_ = v;
  logType("isValueIs", this, std::to_string(v));
}
void ZokType::isEnumTypeIs(bool v) {
  isEnumType_ = v;
  // An enum's table describes its held value too.
  if (v && !table_->attr(Name("value"))) {
    // Entered in the table alone, so "value" is found by name but is absent from the attribute
    // queue. The check above keeps a repeated call from adding another, and passing false later
    // does not remove it.
    Ptr<ZokAttr> value(new ZokAttr(Name("value"), this, Ptr<ZokType>(this), ZokAttr::AttrFlags(), 0));
    value->referencesDec(1);
    table_->attrEnter(value);
  }
  logType("isEnumTypeIs", this, std::to_string(v));
}
void ZokType::isEntityIs(bool v) {
  isEntity_ = v;
  logType("isEntityIs", this, std::to_string(v));
}
void ZokType::hasGenericIfSupportIs(bool v) {
  hasGenericIfSupport_ = v;
  logType("hasGenericIfSupportIs", this, std::to_string(v));
}
void ZokType::constructorArgNameQEnq(Name const& n) {
  ctorArgNames_.push_back(n);
  logType("constructorArgNameQEnq", this, n.string().str());
}
void ZokType::constructorArgTypeQEnq(Name const& n) {
  ctorArgTypes_.push_back(n);
  logType("constructorArgTypeQEnq", this, n.string().str());
}
// The queue keeps duplicates while the table keeps the first: after "x" with id 5 and then "x"
// with id 9, the queue holds both and the table still finds 5.
void ZokType::attributeQEnq(Ptr<ZokAttr> const& a) {
  attributeQ_.push_back(a);
  if (!table_->attr(a->name())) table_->attrEnter(a);
  logType("attributeQEnq", this, a->name().string().str() + " " + std::to_string(a->attribId()));
}
// Callable on a const type because valAttr_ is mutable; null clears it.
void ZokType::valAttrIs(ZokAttr* a) const {
  valAttr_ = a;
  logType("valAttrIs", this, a ? a->name().string().str() : "null");
}

Ptr<IntrospectionReactor> IntrospectionReactor::global() {
  static IntrospectionReactor* r = [] {
    IntrospectionReactor* g = new IntrospectionReactor;
    g->isNondestructingIs(true);
    return g;
  }();
  CallLog::global().add("global");
  return Ptr<IntrospectionReactor>(r);
}

bool IntrospectionReactor::ready() const {
  CallLog::global().add("ready");
  return registryReady();
}

void IntrospectionReactor::readyIs(bool v) { registryReady() = v; }

void IntrospectionReactor::handleNameSpace(char const* ns) {
  CallLog::global().add(std::string("handleNameSpace ") + ns);
}

// Only logs. The base link comes from the ZokType constructor, and derived types are listed
// through derivedTypeQEnq.
void IntrospectionReactor::handleType(Ptr<ZokType const> const& type, Ptr<ZokType const> const& base) {
  CallLog::global().add("handleType " + label(type.ptr()) + " " + label(base.ptr()));
}

// The type must be non-null, and the second value type is ignored. Unlike attributeQEnq, this
// enters the attribute in the table unconditionally, so a later declaration of a name takes over
// the lookup while the queue keeps both.
Ptr<ZokAttr> IntrospectionReactor::defNoninstantiatingAttr(Ptr<ZokType> const& type, Name const& name,
                                                           Ptr<ZokType> const& valueType, Ptr<ZokType> const&,
                                                           ZokAttr::AttrFlags const& flags,
                                                           ZokAttr::ZokAttrIntrospectionFlags iflags, AttributeId id) {
  Ptr<ZokAttr> a(new ZokAttr(name, type.ptr(), valueType, flags, id, iflags));
  a->referencesDec(1);
  char buf[96];
  // Id 258 with flag bits 0 and 8 and introspection flags 2 gives " 258 0x101 2". The longest
  // result is well under 96 characters.
  std::snprintf(buf, sizeof buf, " %d 0x%llx %u", static_cast<int>(id), static_cast<unsigned long long>(flags.bits()),
                iflags.bits());
  CallLog::global().add("defNoninstantiatingAttr " + label(type.ptr()) + " " + name.string().str() + " " +
                        label(valueType.ptr()) + buf);
  type->type_Attr()->attrEnter(a);
  type->attributeQ_.push_back(a);
  return a;
}

void IntrospectionReactor::handleAttr(Ptr<ZokAttr> const& a) {
  CallLog::global().add("handleAttr " + a->name().string().str() + " " + std::to_string(a->attribId()));
}
void IntrospectionReactor::handleAttrContextExit() { CallLog::global().add("handleAttrContextExit"); }
void IntrospectionReactor::handleScopeExit() { CallLog::global().add("handleScopeExit"); }

// The local static constructs the type once even when threads race into make(). The release store
// pairs with the acquire load in Builtin::_fwkType, so a thread that sees the pointer also sees
// the finished object; later calls skip make().
#define ZOK_BUILTIN(T, shortName, qualifiedName)                                               \
  template <>                                                                                  \
  ZokType* Builtin<T>::made_ = nullptr;                                                        \
  template <>                                                                                  \
  ZokType* Builtin<T>::make() {                                                                \
    static ZokType* const t = newFrameworkType<GenericValueType<T>>(shortName, qualifiedName); \
    __atomic_store_n(&made_, t, __ATOMIC_RELEASE);                                             \
    return t;                                                                                  \
  }
// Lookup goes by these strings, not the C++ names: double is found as "Seconds". Each binding
// happens on the first _fwkType call for that type, so typeNode does not find it through these
// lines any earlier.
ZOK_BUILTIN(bool, "bool", "bool")
ZOK_BUILTIN(unsigned char, "U8", "U8")
ZOK_BUILTIN(int, "I32", "I32")
ZOK_BUILTIN(unsigned short, "U16", "U16")
ZOK_BUILTIN(unsigned int, "U32", "U32")
ZOK_BUILTIN(double, "Seconds", "Seconds")
ZOK_BUILTIN(String8, "String", "Zok::String")
#undef ZOK_BUILTIN

ZokType* Name::_fwkType() {
  static ZokType* t = newFrameworkType<GenericValueType<Name>>("Name", "Zok::Name");
  return t;
}

// Uses the plain ZokType, whose genericIf overloads for raw values and text return null.
ZokType* GenericIf::List::_fwkType() {
  static ZokType* t = newFrameworkType("List", "Zok::GenericIf::List");
  return t;
}

ZokType* PtrInterface::_fwkType() {
  static ZokType* t = newFrameworkType("PtrInterface", "Zok::PtrInterface");
  return t;
}

}  // namespace Zok
