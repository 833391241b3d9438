// The module's description for the framework's introspection registry.

#include <initializer_list>
#include <utility>
#include <vector>

#include "model/AradManagedPhy.h"
#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyConfigVersionConstants.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "model/TypeSupport.h"
#include "zok/Runtime.h"
#include "zok/ZokType.h"

namespace Corvane {

namespace {

typedef Zok::ZokAttr::AttrFlags Flags;
typedef Zok::ZokAttr::ZokAttrIntrospectionFlags IFlags;
typedef Zok::ZokType* (*TypeFn)();

enum Profile {
  enumConstant,
  staticConstant,
  functionAttribute,
  nondestructingFlag,
  scalar,
  key,
  hashKey,
  owningCollection,
  referenceCollection,
};

Flags flagsOf(Profile p) {
  switch (p) {
    case enumConstant:
      return Flags::hasAccessorDef_() | Flags::hasPublicAccessor_() | Flags::isEnumConst_() |
             Flags::isImmutableAttr_() | Flags::isInputSpecified_();
    case staticConstant:
      return Flags::hasAccessorDef_() | Flags::hasInlinedAccessor_() | Flags::hasPublicAccessor_() |
             Flags::isImmutableAttr_() | Flags::isInputSpecified_() | Flags::isStaticAttr_();
    case functionAttribute:
      return Flags::hasAccessorDef_() | Flags::hasPublicAccessor_() | Flags::isInputSpecified_() |
             Flags::mutatorVirtual_();
    case nondestructingFlag:
      return Flags::hasPublicAccessor_() | Flags::hasPublicMutator_() | Flags::isLogging_() | Flags::mutatorVirtual_() |
             Flags::notifyOnUpdate_();
    case scalar:
      return Flags::hasAccessorDef_() | Flags::hasDataMember_() | Flags::hasInlinedAccessor_() |
             Flags::hasPublicAccessor_() | Flags::hasPublicMutator_() | Flags::isInputSpecified_() |
             Flags::isLogging_() | Flags::notifyOnUpdate_();
    case key:
      return Flags::hasAccessorDef_() | Flags::hasDataMember_() | Flags::hasInlinedAccessor_() |
             Flags::hasPublicAccessor_() | Flags::isConstructorParam_() | Flags::isImmutableAttr_() |
             Flags::isInputSpecified_();
    case hashKey: return Flags::hasAccessorDef_() | Flags::hasInlinedAccessor_() | Flags::hasPublicAccessor_();
    case owningCollection: return flagsOf(referenceCollection) | Flags::isInstantiating_();
    case referenceCollection:
      return Flags::hasAccessorDef_() | Flags::hasDataMember_() | Flags::hasInlinedAccessor_() |
             Flags::hasPublicAccessor_() | Flags::hasPublicMutator_() | Flags::isCollection_() |
             Flags::isIndexedCollection_() | Flags::isInputSpecified_() | Flags::isLogging_() | Flags::isPtr_() |
             Flags::notifyOnUpdate_();
  }
  return Flags();
}

IFlags iflagsOf(Profile p) {
  switch (p) {
    case functionAttribute: return IFlags::isFunction_();
    case scalar:
    case key: return IFlags::isIndependentDomainAttr_();
    case owningCollection:
    case referenceCollection: return IFlags::hasInternalIndex_() | IFlags::isIndependentDomainAttr_();
    default: return IFlags(0);
  }
}

typedef std::vector<std::pair<char const*, char const*>> Args;

// One declared attribute or collection of a type, in registration order.
struct Decl {
  char const* name;
  TypeFn valueType;  // the element type, for a collection
  Zok::AttributeId id;
  Profile profile;
  char const* keyName = nullptr;  // collections only
  TypeFn keyType = nullptr;
  Args elementArgs = Args();
};

enum Kind { enumKind, valueKind, entityKind };

// Functions rather than globals: the registration runs from the module's
// static initializer, possibly before this file's globals are constructed.
Args configArgs() {
  return {{"name", "Zok::Name"},
          {"ubexDesc", "MdioUbex::UbexDesc"},
          {"api", "Zok::String"},
          {"minBlobVersion", "Zok::String"}};
}
Args statusArgs() {
  return {{"name", "Zok::Name"},
          {"mdioClause", "Hardware::Phy::MdioClause"},
          {"phyConfig", "Hardware::Phy::PhyConfig"},
          {"ethIntfStatus", "Interface::EthPhyIntfStatus"}};
}
Args laneArgs() { return {{"lane", "U8"}}; }
Args dirArgs() { return {{"name", "Zok::Name"}}; }

void registerCollection(Zok::IntrospectionReactor& r, Zok::ZokType* type, Decl const& c) {
  Zok::ZokAttr* table = type->type_Attr();
  table->attrDel(Zok::Name(c.name));
  Zok::ZokAttr* keyAttr = table->attr(Zok::Name(c.keyName));
  Zok::ValidPtr<Zok::ZokAttr> coll = table->attrIs(Zok::Name(c.name), Zok::Ptr<Zok::ZokType>(c.valueType()), keyAttr,
                                                   nullptr, flagsOf(c.profile), c.id);
  coll->keyTypeIs(Zok::Ptr<Zok::ZokType>(c.keyType()));
  bool const owning = c.profile == owningCollection;
  if (owning) {
    for (auto const& a : c.elementArgs) coll->elementConstructorArgQEnq(Zok::Name(a.first), Zok::Name(a.second));
  }
  coll->keyNameIs(Zok::String8(c.keyName));
  if (owning) coll->descriptorOptionsIs(0);
  coll->introspectionFlagsIs(iflagsOf(c.profile));
  type->attributeQEnq(coll);
  r.handleAttr(coll);
  r.handleAttrContextExit();
}

void registerType(Zok::IntrospectionReactor& r, Zok::ZokType* type, Zok::ZokType* base, unsigned size, Kind kind,
                  Args const& ctorArgs, std::vector<Decl> const& decls) {
  Zok::Ptr<Zok::ZokType> self(type);
  r.handleType(Zok::Ptr<Zok::ZokType const>(type), Zok::Ptr<Zok::ZokType const>(base));
  type->sizeIs(size);
  if (kind == entityKind) {
    type->isEntityIs(true);
  } else {
    type->isValueIs(true);
    if (kind == enumKind) type->isEnumTypeIs(true);
  }
  type->hasGenericIfSupportIs(true);
  if (kind == entityKind) {
    for (auto const& a : ctorArgs) {
      type->constructorArgNameQEnq(Zok::Name(a.first));
      type->constructorArgTypeQEnq(Zok::Name(a.second));
    }
    std::vector<Zok::Ptr<Zok::ZokAttr>> const inherited = base->attributeQIteratorConst();
    for (Zok::Ptr<Zok::ZokAttr> const& a : inherited) {
      Zok::ValidPtr<Zok::ZokAttr> copy = a->copyForType(self);
      type->attributeQEnq(copy);
      r.handleAttr(copy);
      r.handleAttrContextExit();
    }
  }
  for (Decl const& d : decls) {
    if (d.keyName) {
      registerCollection(r, type, d);
    } else {
      r.defNoninstantiatingAttr(self, Zok::Name(d.name), Zok::Ptr<Zok::ZokType>(d.valueType()),
                                Zok::Ptr<Zok::ZokType>(), flagsOf(d.profile), iflagsOf(d.profile), d.id);
    }
  }
  if (kind == enumKind) type->valAttrIs(type->type_Attr()->attr(Zok::Name("value")));
  r.handleScopeExit();
}

template <class T>
void touchPointerOperators() {
  Zok::forcePointerAccess(&Zok::Ptr<T>::operator*);
  Zok::forcePointerAccess(&Zok::Ptr<T>::operator->);
}

Decl directoryCollection(char const* name, TypeFn element, Profile profile, Args const& args) {
  Decl d{name, element, 258, profile};
  d.keyName = "name";
  d.keyType = &Zok::Name::_fwkType;
  d.elementArgs = args;
  return d;
}

std::vector<Decl> directoryDecls(Decl const& collection) {
  return {{"isNondestructing", &Zok::Builtin<bool>::_fwkType, 6, nondestructingFlag},
          {"zokHasAttrLogInterface", &Zok::Builtin<bool>::_fwkType, 154, functionAttribute},
          collection};
}

bool registrationStarted = false;

}  // namespace

void fwkRegisterIntrospection() {
  if (registrationStarted) return;
  Zok::Ptr<Zok::IntrospectionReactor> registry = Zok::IntrospectionReactor::global();
  if (!registry->ready()) return;
  registrationStarted = true;
  Zok::IntrospectionReactor& r = *registry;

  Hardware::Phy::PhyConfig::_fwkType();
  touchPointerOperators<Hardware::Phy::PhyConfig>();
  Hardware::Phy::PhyStatus::_fwkType();
  touchPointerOperators<Hardware::Phy::PhyStatus>();
  _fwkType_AradManagedPhy();
  AradPhyConfig::_fwkType();
  touchPointerOperators<AradPhyConfig>();
  AradPhyConfigDir::_fwkType();
  touchPointerOperators<AradPhyConfigDir>();
  AradPhyConfigPtrDir::_fwkType();
  touchPointerOperators<AradPhyConfigPtrDir>();
  AradPhyConfigVersionConstants::_fwkType();
  AradPhyLaneStatus::_fwkType();
  touchPointerOperators<AradPhyLaneStatus>();
  AradPhyStatus::_fwkType();
  touchPointerOperators<AradPhyStatus>();
  AradPhyStatusDir::_fwkType();
  touchPointerOperators<AradPhyStatusDir>();
  AradPhyStatusPtrDir::_fwkType();
  touchPointerOperators<AradPhyStatusPtrDir>();
  Zok::Entity::_fwkType();
  touchPointerOperators<Zok::Entity>();

  r.handleNameSpace("Corvane");

  TypeFn const managedPhy = &_fwkType_AradManagedPhy;
  registerType(r, _fwkType_AradManagedPhy(), nullptr, sizeof(AradManagedPhy), enumKind, Args(),
               {{"unknown", managedPhy, 0, enumConstant},
                {"noPhy", managedPhy, 1, enumConstant},
                {"externallyManagedPhy", managedPhy, 2, enumConstant},
                {"bcm84328", managedPhy, 3, enumConstant},
                {"bcm84848", managedPhy, 4, enumConstant}});

  registerType(r, AradPhyConfig::_fwkType(), Hardware::Phy::PhyConfig::_fwkType(), sizeof(AradPhyConfig), entityKind,
               configArgs(),
               {{"zokHasAttrLogInterface", &Zok::Builtin<bool>::_fwkType, 154, functionAttribute},
                {"managedPhy", managedPhy, 386, scalar},
                {"txAlwaysEnabledAt10g", &Zok::Builtin<bool>::_fwkType, 387, scalar}});

  std::vector<Decl> lane = {{"isNondestructing", &Zok::Builtin<bool>::_fwkType, 6, nondestructingFlag},
                            {"zokHasAttrLogInterface", &Zok::Builtin<bool>::_fwkType, 154, functionAttribute},
                            {"lane", &Zok::Builtin<unsigned char>::_fwkType, 258, key}};
#define CORVANE_X(id, name, Name, Type, handle) lane.push_back({#name, &Zok::Builtin<Type>::_fwkType, id, scalar});
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  lane.push_back({"fwkKey", &Zok::Builtin<unsigned char>::_fwkType, 0, hashKey});
  registerType(r, AradPhyLaneStatus::_fwkType(), Zok::Entity::_fwkType(), sizeof(AradPhyLaneStatus), entityKind,
               laneArgs(), lane);

  TypeFn const u8 = &Zok::Builtin<unsigned char>::_fwkType;
  registerType(r, AradPhyConfigVersionConstants::_fwkType(), nullptr, sizeof(AradPhyConfigVersionConstants), valueKind,
               Args(),
               {{"null", u8, 2, staticConstant}, {"min", u8, 3, staticConstant}, {"max", u8, 4, staticConstant}});

  Decl laneStatus{"laneStatus", &AradPhyLaneStatus::_fwkType, 387, owningCollection};
  laneStatus.keyName = "lane";
  laneStatus.keyType = u8;
  laneStatus.elementArgs = laneArgs();
  registerType(r, AradPhyStatus::_fwkType(), Hardware::Phy::PhyStatus::_fwkType(), sizeof(AradPhyStatus), entityKind,
               statusArgs(),
               {{"zokHasAttrLogInterface", &Zok::Builtin<bool>::_fwkType, 154, functionAttribute},
                {"pllRange", &Zok::Builtin<int>::_fwkType, 386, scalar},
                laneStatus,
                {"lane", u8, 388, scalar},
                {"aradPhyDetailsValid", &Zok::Builtin<bool>::_fwkType, 389, scalar},
                {"debugStateSnapshotTimestamp", &Zok::Builtin<double>::_fwkType, 390, scalar},
                {"autonegEnabled", &Zok::Builtin<bool>::_fwkType, 391, scalar}});

  registerType(
      r, AradPhyConfigDir::_fwkType(), Zok::Entity::_fwkType(), sizeof(AradPhyConfigDir), entityKind, dirArgs(),
      directoryDecls(directoryCollection("phyConfig", &AradPhyConfig::_fwkType, owningCollection, configArgs())));
  registerType(r, AradPhyConfigPtrDir::_fwkType(), Zok::Entity::_fwkType(), sizeof(AradPhyConfigPtrDir), entityKind,
               dirArgs(),
               directoryDecls(directoryCollection("phyConfig", &AradPhyConfig::_fwkType, referenceCollection, Args())));
  registerType(
      r, AradPhyStatusDir::_fwkType(), Zok::Entity::_fwkType(), sizeof(AradPhyStatusDir), entityKind, dirArgs(),
      directoryDecls(directoryCollection("phyStatus", &AradPhyStatus::_fwkType, owningCollection, statusArgs())));
  registerType(r, AradPhyStatusPtrDir::_fwkType(), Zok::Entity::_fwkType(), sizeof(AradPhyStatusPtrDir), entityKind,
               dirArgs(),
               directoryDecls(directoryCollection("phyStatus", &AradPhyStatus::_fwkType, referenceCollection, Args())));

  r.handleScopeExit();
}

}  // namespace Corvane
