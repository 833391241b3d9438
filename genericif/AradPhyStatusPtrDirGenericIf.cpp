/*
 * Lets generic callers put an existing AradPhyStatus into a directory of references and build such
 * a directory from a name.
 */
#include "genericif/AradPhyStatusPtrDirGenericIf.h"

namespace Corvane {

namespace detail {

// A reference to an existing entity; the directory refuses a null one.
Zok::Ptr<Zok::GenericIf> AradPhyStatusPtrDirGenericIfTraits::insert(AradPhyStatusPtrDir& x, Zok::GenericIf const* value,
                                                                    bool) {
  // A null value skips the lookup and gives a null target. Otherwise the type asked for and the
  // type in the cast have to match.
  Zok::Ptr<AradPhyStatus> const target(
      value ? static_cast<AradPhyStatus*>(value->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyStatus::_fwkType())))
            : nullptr);
  x.phyStatusIs(target);
  // Null is returned because no interface is made for the added entity.
  return Zok::Ptr<Zok::GenericIf>();
}

}  // namespace detail

Zok::Ptr<Zok::GenericIf> AradPhyStatusPtrDir::GenericIf_::genericIfFromArgs(
    Zok::Ptr<Zok::GenericIf const> const& args) {
  return detail::directoryFromArgs(args, "AradPhyStatusPtrDir", &aradPhyStatusPtrDirFactory);
}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyStatusPtrDir)
CORVANE_GENERICIF_ARGS_HOOK_DEFINE(AradPhyStatusPtrDir)

}  // namespace Corvane
