#include "genericif/AradPhyConfigGenericIf.h"

namespace Corvane {

namespace detail {

std::vector<Zok::AttributeId> const& AradPhyConfigGenericIfTraits::handlerIds() {
#define CORVANE_X(id, name, Cap, kind, Type) id,
  static std::vector<Zok::AttributeId> const ids = sortedIds(
      {6, SIBLINGS_PHY_CONFIG_ATTRIBUTES(CORVANE_X) SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, 386, 387});
#undef CORVANE_X
  return ids;
}

AttrTable<AradPhyConfig> AradPhyConfigGenericIfTraits::attributes() {
  static ScalarAttr<AradPhyConfig> const table[] = {
      {386, "managedPhy", &readAttr<AradPhyConfig, &AradPhyConfig::managedPhy>,
       &writeAttr<AradPhyConfig, &AradPhyConfig::managedPhyIs>},
      {387, "txAlwaysEnabledAt10g", &readAttr<AradPhyConfig, &AradPhyConfig::txAlwaysEnabledAt10g>,
       &writeAttr<AradPhyConfig, &AradPhyConfig::txAlwaysEnabledAt10gIs>},
  };
  return attrTable(table);
}

}  // namespace detail

Zok::ValidPtr<AradPhyConfig::GenericIf_> AradPhyConfig::GenericIf_::GenericIf_Is(Zok::Ptr<AradPhyConfig> const& entity,
                                                                                 bool isConst) {
  return create(entity, isConst);
}

AradPhyConfig::GenericIf_::GenericIf_(Zok::Ptr<AradPhyConfig> const& entity, bool isConst) : EntityGenericIf(isConst) {
  zokConstruct(entity);
}

AradPhyConfig::GenericIf_::~GenericIf_() {}

Zok::ValidPtr<AradPhyConfig::GenericIf_::GenericIf_Adapter_>
AradPhyConfig::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_Is(Zok::Ptr<AradPhyConfig> const& entity,
                                                                    Zok::Ptr<GenericIf_> const& reactor) {
  return detail::createSwitchedOn<GenericIf_Adapter_>(entity, reactor);
}

AradPhyConfig::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_(Zok::Ptr<AradPhyConfig> const& entity,
                                                                  Zok::Ptr<GenericIf_> const& reactor)
    : GenericIfAdapter(entity, reactor) {}

AradPhyConfig::GenericIf_::GenericIf_Adapter_::~GenericIf_Adapter_() {}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyConfig)

}  // namespace Corvane
