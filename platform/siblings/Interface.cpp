#include "siblings/Interface.h"

#include "zok/Text.h"

namespace Interface {

SIBLINGS_ENUM_DEFINE(EthSpeed, "Interface::EthSpeed", SIBLINGS_ETH_SPEED)

SIBLINGS_SIMPLE_ENTITY_DEFINE(EthPhyIntfStatus, "Interface::EthPhyIntfStatus")

EthPhyIntfConfig::EthPhyIntfConfig(Dovex::IntfId intfId)
    : Zok::Entity(Zok::Name(Zok::format("intf%u", static_cast<unsigned>(intfId.value())))), intfId_(intfId) {}

Zok::ValidPtr<EthPhyIntfConfig> EthPhyIntfConfig::EthPhyIntfConfigIs(Dovex::IntfId intfId) {
  return Siblings::created(new EthPhyIntfConfig(intfId));
}

Zok::ZokType* EthPhyIntfConfig::_fwkType() {
  static Zok::ZokType* const t = Siblings::newEntityType("EthPhyIntfConfig", "Interface::EthPhyIntfConfig");
  return t;
}

}  // namespace Interface
