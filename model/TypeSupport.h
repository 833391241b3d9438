// The module's type-object accessors and attribute handles (module-private).
#pragma once

#include "zok/Ptr.h"
#include "zok/ZokType.h"

#define CORVANE_HIDDEN __attribute__((visibility("hidden")))

namespace Corvane {

// Describes the module to the introspection registry, at most once, and only
// once the registry is ready.
CORVANE_HIDDEN void fwkRegisterIntrospection();

namespace detail {

// The accessor of one type object: created lazily and once, never released.
// The first request runs the module registration, which itself fetches the
// type objects; the nested request then creates the object.
template <class TypeClass>
__attribute__((noinline)) Zok::ZokType* typeObjectMake(Zok::ZokType*& slot, bool isEntityType) {
  fwkRegisterIntrospection();
  if (slot) return slot;
  TypeClass* t = new TypeClass;
  slot = t;
  t->isNondestructingIs(true);
  if (isEntityType) t->baseType()->derivedTypeQEnq(Zok::Ptr<Zok::ZokType>(t));
  return slot;
}

// The made object is a load away; only the first request leaves the line.
template <class TypeClass>
inline Zok::ZokType* typeObject(Zok::ZokType*& slot, bool isEntityType) {
  if (__builtin_expect(slot != nullptr, 1)) return slot;
  return typeObjectMake<TypeClass>(slot, isEntityType);
}

// The attribute handles that the attribute-log writers pass to the read-only
// report, in the order the static initializer looks them up.
enum AttrHandle {
  hConfigManagedPhy,
  hConfigTxAlwaysEnabledAt10g,
  hLaneIsNondestructing,
  hLaneTxPreCursor,
  hLaneTxMain,
  hLaneTxPostCursor,
  hLaneVgaBiasReduced,
  hLanePostcMetric,
  hLanePfCtrl,
  hLaneVgaSum,
  hLaneDfe1Bin,
  hLaneDfe2Bin,
  hLaneDfe3Bin,
  hLaneDfe4Bin,
  hLaneDfe5Bin,
  hLaneIntegReg,
  hLaneIntegRegXfer,
  hLaneClk90Offset,
  hLaneSlicerTarget,
  hLaneOffsetPe,
  hLaneOffsetZe,
  hLaneOffsetMe,
  hLaneOffsetPo,
  hLaneOffsetZo,
  hLaneOffsetMo,
  hLaneAnalogPLLlock,
  hLaneAnalogPLLraw,
  hStatusPllRange,
  hStatusLaneStatus,
  hStatusLane,
  hStatusAradPhyDetailsValid,
  hStatusDebugStateSnapshotTimestamp,
  hStatusAutonegEnabled,
  hConfigDirIsNondestructing,
  hConfigDirPhyConfig,
  hConfigPtrDirIsNondestructing,
  hConfigPtrDirPhyConfig,
  hStatusDirIsNondestructing,
  hStatusDirPhyStatus,
  hStatusPtrDirIsNondestructing,
  hStatusPtrDirPhyStatus,
  attrHandleCount
};

CORVANE_HIDDEN Zok::Ptr<Zok::ZokAttr const> attrHandle(AttrHandle h);

}  // namespace detail
}  // namespace Corvane
