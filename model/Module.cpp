// The module's start-up: the static initializer that binds the nine type
// objects to their qualified names and caches the attribute handles, and the
// data section that lists the qualified names.

#include <iostream>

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

// The nine qualified type names in registration order, each ending in a NUL;
// the fourth starts at the next multiple of 32. Nothing in the library reads it.
__attribute__((section(".zok.type"), aligned(32), used)) char corvaneZokTypeSection[268] =
    "Corvane::AradManagedPhy\0"
    "Corvane::AradPhyConfig\0"
    "Corvane::AradPhyLaneStatus\0"
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "Corvane::AradPhyConfigVersionConstants\0"
    "Corvane::AradPhyStatus\0"
    "Corvane::AradPhyConfigDir\0"
    "Corvane::AradPhyConfigPtrDir\0"
    "Corvane::AradPhyStatusDir\0"
    "Corvane::AradPhyStatusPtrDir";

namespace Corvane {

namespace {

char const* const handleNames[detail::attrHandleCount] = {
    "managedPhy",
    "txAlwaysEnabledAt10g",
    "isNondestructing",
#define CORVANE_X(id, name, Name, Type, handle) #name,
    CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
        "pllRange",
    "laneStatus",
    "lane",
    "aradPhyDetailsValid",
    "debugStateSnapshotTimestamp",
    "autonegEnabled",
    "isNondestructing",
    "phyConfig",
    "isNondestructing",
    "phyConfig",
    "isNondestructing",
    "phyStatus",
    "isNondestructing",
    "phyStatus",
};

Zok::Ptr<Zok::ZokAttr> handles[detail::attrHandleCount];
Zok::TraceHandle* traceHandle = nullptr;

// Binds a type object to its qualified name, then looks up the handles
// [first, end) in its attribute table.
void bind(Zok::ZokType* type, char const* qualifiedName, int first = 0, int end = 0) {
  Zok::ZokType::typeNodeIs(type, Zok::Name(qualifiedName));
  Zok::ZokType const* constType = type;
  for (int i = first; i < end; ++i) handles[i] = constType->type_Attr()->attr(Zok::Name(handleNames[i]));
}

void fwkStaticInit() {
  using namespace detail;
  traceHandle = new Zok::TraceHandle(Zok::String8("RootPathBase::Zok"), false);
  bind(_fwkType_AradManagedPhy(), "Corvane::AradManagedPhy");
  bind(AradPhyConfig::_fwkType(), "Corvane::AradPhyConfig", hConfigManagedPhy, hLaneIsNondestructing);
  bind(AradPhyLaneStatus::_fwkType(), "Corvane::AradPhyLaneStatus", hLaneIsNondestructing, hStatusPllRange);
  bind(AradPhyConfigVersionConstants::_fwkType(), "Corvane::AradPhyConfigVersionConstants");
  bind(AradPhyStatus::_fwkType(), "Corvane::AradPhyStatus", hStatusPllRange, hConfigDirIsNondestructing);
  bind(AradPhyConfigDir::_fwkType(), "Corvane::AradPhyConfigDir", hConfigDirIsNondestructing,
       hConfigPtrDirIsNondestructing);
  bind(AradPhyConfigPtrDir::_fwkType(), "Corvane::AradPhyConfigPtrDir", hConfigPtrDirIsNondestructing,
       hStatusDirIsNondestructing);
  bind(AradPhyStatusDir::_fwkType(), "Corvane::AradPhyStatusDir", hStatusDirIsNondestructing,
       hStatusPtrDirIsNondestructing);
  bind(AradPhyStatusPtrDir::_fwkType(), "Corvane::AradPhyStatusPtrDir", hStatusPtrDirIsNondestructing, attrHandleCount);
  fwkRegisterIntrospection();
}

// At unload the handles go in the reverse order of their lookup, then the
// trace handle; the type objects stay.
void fwkStaticFini() {
  for (int i = detail::attrHandleCount - 1; i >= 0; --i) handles[i] = nullptr;
  delete traceHandle;
  traceHandle = nullptr;
}

struct StaticInit {
  StaticInit() { fwkStaticInit(); }
  ~StaticInit() { fwkStaticFini(); }
} staticInit;

}  // namespace

namespace detail {

Zok::Ptr<Zok::ZokAttr const> attrHandle(AttrHandle h) { return Zok::Ptr<Zok::ZokAttr const>(handles[h].ptr()); }

}  // namespace detail

}  // namespace Corvane
