/*
 * Creates PHY status entries in an AradPhyStatusDir from a generic argument list, and creates the
 * directory itself from a name. Unlike the directories of references, insert here returns an
 * interface to the element.
 */
#include "genericif/AradPhyStatusDirGenericIf.h"

#include "siblings/Interface.h"
#include "siblings/PhyEnums.h"

namespace Corvane {

namespace detail {

// (name, mdioClause, phyConfig, ethIntfStatus); the two references may be
// left out from the end.
Zok::Ptr<Zok::GenericIf> AradPhyStatusDirGenericIfTraits::insert(AradPhyStatusDir& x, Zok::GenericIf const* args,
                                                                 bool isConst) {
  ArgReader r(args, collectionName());
  // Arguments are taken by position, so the order of these reads is the order callers have to use.
  Zok::Name const name = r.required<Zok::Name>(Zok::Name::_fwkType(), "name");
  std::int32_t const mdioClause = r.required<std::int32_t>(Hardware::Phy::_fwkType_MdioClause(), "mdioClause");
  Zok::Ptr<Hardware::Phy::PhyConfig> const phyConfig =
      r.optional<Hardware::Phy::PhyConfig>(Hardware::Phy::PhyConfig::_fwkType());
  Zok::Ptr<Interface::EthPhyIntfStatus> const ethIntfStatus =
      r.optional<Interface::EthPhyIntfStatus>(Interface::EthPhyIntfStatus::_fwkType());
  // Checking for surplus arguments before phyStatusIs leaves the directory unchanged when the list
  // is refused.
  r.end();
  return elementGenericIf(x.phyStatusIs(name, Hardware::Phy::MdioClause(mdioClause), phyConfig, ethIntfStatus).ptr(),
                          isConst);
}

}  // namespace detail

Zok::Ptr<Zok::GenericIf> AradPhyStatusDir::GenericIf_::genericIfFromArgs(Zok::Ptr<Zok::GenericIf const> const& args) {
  return detail::directoryFromArgs(args, "AradPhyStatusDir", &aradPhyStatusDirFactory);
}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyStatusDir)
CORVANE_GENERICIF_ARGS_HOOK_DEFINE(AradPhyStatusDir)

}  // namespace Corvane
