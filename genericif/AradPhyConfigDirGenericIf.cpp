#include "genericif/AradPhyConfigDirGenericIf.h"

#include "siblings/MdioUbex.h"

namespace Corvane {

namespace detail {

// (name, ubexDesc, api, minBlobVersion); ubexDesc may be left out only with
// the two after it.
Zok::Ptr<Zok::GenericIf> AradPhyConfigDirGenericIfTraits::insert(AradPhyConfigDir& x, Zok::GenericIf const* args,
                                                                 bool isConst) {
  ArgReader r(args, collectionName());
  Zok::Name const name = r.required<Zok::Name>(Zok::Name::_fwkType(), "name");
  Zok::Ptr<MdioUbex::UbexDesc> const ubexDesc = r.optional<MdioUbex::UbexDesc>(MdioUbex::UbexDesc::_fwkType());
  Zok::ZokType* const string = Zok::Builtin<Zok::String8>::_fwkType();
  Zok::String8 const api = r.required<Zok::String8>(string, "api");
  Zok::String8 const minBlobVersion = r.required<Zok::String8>(string, "minBlobVersion");
  r.end();
  return elementGenericIf(x.phyConfigIs(name, ubexDesc, api, minBlobVersion).ptr(), isConst);
}

}  // namespace detail

Zok::Ptr<Zok::GenericIf> AradPhyConfigDir::GenericIf_::genericIfFromArgs(Zok::Ptr<Zok::GenericIf const> const& args) {
  return detail::directoryFromArgs(args, "AradPhyConfigDir", &aradPhyConfigDirFactory);
}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyConfigDir)
CORVANE_GENERICIF_ARGS_HOOK_DEFINE(AradPhyConfigDir)

}  // namespace Corvane
