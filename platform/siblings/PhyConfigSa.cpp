#include "siblings/PhyConfigSa.h"

namespace Hardware {
namespace Phy {

SIBLINGS_ATTR_LOG_SA_FRAME(PhyConfig)

PhyConfig::ZokNboAttrLogSa::Slots const& PhyConfig::ZokNboAttrLogSa::zokSlots() {
  typedef ZokNboAttrLogSa Sa;
#define SIBLINGS_SLOT(id, name, Cap, kind, Type) {id, &Sa::on##Cap},
  static Slots const slots(std::array<Siblings::AttrLogSlot<Sa>, zokAttributes>{{
      {6, &Sa::onIsNondestructing},
      SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_SLOT){SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID,
                                                    &Sa::onOverrideEthIntfConfig},
  }});
#undef SIBLINGS_SLOT
  return slots;
}

SIBLINGS_ATTR_LOG_WRITER(PhyConfig, 6, isNondestructing, IsNondestructing, e.isNondestructing())
#define SIBLINGS_WRITER(id, name, Cap, kind, Type) SIBLINGS_ATTR_LOG_WRITER(PhyConfig, id, name, Cap, e.name())
SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_WRITER)
#undef SIBLINGS_WRITER
SIBLINGS_ATTR_LOG_WRITER(PhyConfig, SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, overrideEthIntfConfig,
                         OverrideEthIntfConfig, Siblings::child(e.overrideEthIntfConfig()))

}  // namespace Phy
}  // namespace Hardware
