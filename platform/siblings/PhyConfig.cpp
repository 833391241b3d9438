#include "siblings/PhyConfig.h"

#include "siblings/GenericIf.h"
#include "zok/ZokAttr.h"

namespace Siblings {

template <>
std::vector<GenericAttr<Hardware::Phy::PhyConfig>> const& EntityGenericIf<Hardware::Phy::PhyConfig>::attributes() {
  typedef Hardware::Phy::PhyConfig X;
#define SIBLINGS_GENERIC(id, name, Cap, kind, Type) \
  {id, #name, &readAttr<X, Type, &X::name>, &writeAttr<X, Type, &X::name##Is>},
  static std::vector<GenericAttr<X>> const table = [] {
    std::vector<GenericAttr<X>> t = {SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_GENERIC)};
    // Made by its key through its own creator: read only here.
    t.push_back({SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, "overrideEthIntfConfig",
                 &readAttr<X, Zok::Ptr<Interface::EthPhyIntfConfig>, &X::overrideEthIntfConfig>, nullptr});
    std::sort(t.begin(), t.end(), [](GenericAttr<X> const& a, GenericAttr<X> const& b) { return a.id < b.id; });
    return t;
  }();
#undef SIBLINGS_GENERIC
  return table;
}

}  // namespace Siblings

namespace Hardware {
namespace Phy {

#define SIBLINGS_INIT(id, name, Cap, kind, Type) , name##_()

PhyConfig::PhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc, Zok::String8 api,
                     Zok::String8 minBlobVersion)
    : Zok::Entity(std::move(name)),
      ubexDesc_(ubexDesc),
      api_(std::move(api)),
      minBlobVersion_(std::move(minBlobVersion)) SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_INIT) {}

#undef SIBLINGS_INIT

// A child that outlives its config has no parent.
PhyConfig::~PhyConfig() {
  if (overrideEthIntfConfig_) overrideEthIntfConfig_->parentIs(nullptr);
}

#define SIBLINGS_SETTER(id, name, Cap, kind, Type)     \
  void PhyConfig::name##Is(Type const& v) {            \
    if (name##_ == v) return;                          \
    name##_ = v;                                       \
    notify(id, [](NotifieeConst& n) { n.on##Cap(); }); \
  }
SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_SETTER)
#undef SIBLINGS_SETTER

Zok::Ptr<Interface::EthPhyIntfConfig> PhyConfig::overrideEthIntfConfigIs(Dovex::IntfId intfId) {
  if (overrideEthIntfConfig_ && overrideEthIntfConfig_->intfId() == intfId) return overrideEthIntfConfig_;
  Zok::Ptr<Interface::EthPhyIntfConfig> const made = Interface::EthPhyIntfConfig::EthPhyIntfConfigIs(intfId);
  overrideEthIntfConfig_ = made;
  made->parentIs(this);
  made->parentAttrIdIs(SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID);
  // A reactor may drop the last pointer to this config.
  notify(SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, [](NotifieeConst& n) { n.onOverrideEthIntfConfig(); });
  return made;
}

void PhyConfig::overrideEthIntfConfigDel() {
  if (!overrideEthIntfConfig_) return;
  overrideEthIntfConfig_->parentIs(nullptr);
  overrideEthIntfConfig_ = nullptr;
  notify(-SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, [](NotifieeConst& n) { n.onOverrideEthIntfConfig(); });
}

Zok::String8 PhyConfig::attributeString(Zok::AttributeId id) const {
  switch (id) {
#define SIBLINGS_NAME(id, name, Cap, kind, Type) \
  case id: return #name;
    SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_NAME)
#undef SIBLINGS_NAME
    case SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID: return "overrideEthIntfConfig";
    default: return Zok::Entity::attributeString(id);
  }
}

Zok::ZokType* PhyConfig::_fwkType() {
  static Zok::ZokType* const t = [] {
    Zok::ZokType* type =
        Siblings::enterEntityType(new Siblings::GenericEntityType<PhyConfig>("PhyConfig"), "Hardware::Phy::PhyConfig");
    Siblings::attributeIs(type, "isNondestructing", Zok::Builtin<bool>::_fwkType(), 6);
#define SIBLINGS_ATTR(id, name, Cap, kind, Type) \
  Siblings::attributeIs(type, #name, Siblings::ValueType<Type>::get(), id);
    SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_ATTR)
#undef SIBLINGS_ATTR
    Siblings::attributeIs(type, "overrideEthIntfConfig", Interface::EthPhyIntfConfig::_fwkType(),
                          SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID);
    return type;
  }();
  return t;
}

}  // namespace Phy
}  // namespace Hardware
