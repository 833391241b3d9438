/*
 * Lets generic callers put an existing AradPhyConfig into a directory of references and build such
 * a directory from a name.
 */
#include "genericif/AradPhyConfigPtrDirGenericIf.h"

namespace Corvane {

namespace detail {

// A reference to an existing entity; the directory refuses a null one.
Zok::Ptr<Zok::GenericIf> AradPhyConfigPtrDirGenericIfTraits::insert(AradPhyConfigPtrDir& x, Zok::GenericIf const* value,
                                                                    bool) {
  // The type asked of ptrForType and the type in the cast have to stay the same, since the cast
  // itself checks nothing at run time.
  Zok::Ptr<AradPhyConfig> const target(
      value ? static_cast<AradPhyConfig*>(value->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())))
            : nullptr);
  x.phyConfigIs(target);
  // The null result means that no interface is made for the added entity.
  return Zok::Ptr<Zok::GenericIf>();
}

}  // namespace detail

Zok::Ptr<Zok::GenericIf> AradPhyConfigPtrDir::GenericIf_::genericIfFromArgs(
    Zok::Ptr<Zok::GenericIf const> const& args) {
  return detail::directoryFromArgs(args, "AradPhyConfigPtrDir", &aradPhyConfigPtrDirFactory);
}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyConfigPtrDir)
CORVANE_GENERICIF_ARGS_HOOK_DEFINE(AradPhyConfigPtrDir)

}  // namespace Corvane
