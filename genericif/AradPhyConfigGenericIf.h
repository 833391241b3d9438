// The generic interface of AradPhyConfig and its adapter.
#pragma once

#include "genericif/GenericIfSupport.h"
#include "model/AradPhyConfig.h"

namespace Corvane {

namespace detail {
// NoCollection stands where AradPhyStatusGenericIfTraits declares a collection id, key type,
// iterator and insert, so an entity without a collection needs just these three members.
struct CORVANE_HIDDEN AradPhyConfigGenericIfTraits : ImportedBase<Hardware::Phy::PhyConfig>, NoCollection {
  static char const* typeName() { return "AradPhyConfig"; }
  static std::vector<Zok::AttributeId> const& handlerIds();
  static AttrTable<AradPhyConfig> attributes();
};
}  // namespace detail

class CORVANE_HIDDEN AradPhyConfig::GenericIf_
    : public detail::EntityGenericIf<AradPhyConfig::GenericIf_, AradPhyConfig, detail::AradPhyConfigGenericIfTraits> {
 public:
  class GenericIf_Adapter_;

  static Zok::ValidPtr<GenericIf_> GenericIf_Is(Zok::Ptr<AradPhyConfig> const& entity, bool isConst);
  GenericIf_(Zok::Ptr<AradPhyConfig> const& entity, bool isConst);
  ~GenericIf_() override;

// Each entry of the shared attribute list becomes one handler that hands its own id to
// scalarChange. A new entry in the list therefore gains a handler here and an override in the
// adapter together.
#define CORVANE_X(id, name, Cap, kind, Type) \
  void on##Cap() { scalarChange(id); }
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
  void onOverrideEthIntfConfig() { scalarChange(SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID); }
  // Ids have meaning just within their type: 386 and 387 are managedPhy and txAlwaysEnabledAt10g
  // here, but pllRange and laneStatus in AradPhyStatus.
  void onManagedPhy() { scalarChange(386); }
  void onTxAlwaysEnabledAt10g() { scalarChange(387); }
};

class CORVANE_HIDDEN AradPhyConfig::GenericIf_::GenericIf_Adapter_
    : public detail::GenericIfAdapter<AradPhyConfig::GenericIf_, AradPhyConfig> {
 public:
  static Zok::ValidPtr<GenericIf_Adapter_> GenericIf_Adapter_Is(Zok::Ptr<AradPhyConfig> const& entity,
                                                                Zok::Ptr<GenericIf_> const& reactor);
  GenericIf_Adapter_(Zok::Ptr<AradPhyConfig> const& entity, Zok::Ptr<GenericIf_> const& reactor);
  ~GenericIf_Adapter_() override;

// A notification that arrives while reactor_ is null is dropped. The expansion uses Cap alone, so
// the 0 given for overrideEthIntfConfig below is not reported; the id comes from the reactor's
// onOverrideEthIntfConfig.
#define CORVANE_X(id, name, Cap, kind, Type) \
  void on##Cap() override {                  \
    if (reactor_) reactor_->on##Cap();       \
  }
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(CORVANE_X)
  CORVANE_X(0, overrideEthIntfConfig, OverrideEthIntfConfig, reference, void)
  CORVANE_X(386, managedPhy, ManagedPhy, enumeration, AradManagedPhy)
  CORVANE_X(387, txAlwaysEnabledAt10g, TxAlwaysEnabledAt10g, boolean, bool)
#undef CORVANE_X
};

}  // namespace Corvane
