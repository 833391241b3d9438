// The attribute-log state adapter of a PHY configuration: its writers, its
// flow-out with one dirty bit per attribute, and the forwarding notifiee
// through which the configuration's changes reach the writers.
#pragma once

#include <bitset>

#include "siblings/AttrLogSupport.h"
#include "siblings/PhyConfig.h"

namespace Hardware {
namespace Phy {

class PhyConfig::ZokNboAttrLogSa : public Zok::Entity::ZokNboAttrLogSa {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  typedef Zok::StreamAdapter::BitSet BitSet;

  // isNondestructing, the scalars and overrideEthIntfConfig.
  static constexpr std::size_t zokAttributes = 2 + (0 SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_ATTR_LOG_ONE));

  SIBLINGS_ATTR_LOG_SA_MEMBERS(PhyConfig)

  // Writers, in id order.
  virtual void onIsNondestructing();
#define SIBLINGS_WRITER(id, name, Cap, kind, Type) virtual void on##Cap();
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_WRITER)
#undef SIBLINGS_WRITER
  virtual void onOverrideEthIntfConfig();

 private:
  typedef Siblings::AttrLogSlots<ZokNboAttrLogSa, zokAttributes> Slots;
  static Slots const& zokSlots();

  Siblings::AttrLogLink<ZokNboAttrLogSa, ZokNboAttrLogSaAdapter_> link_;
};

class PhyConfig::ZokNboAttrLogSa::FlowOut : public Zok::NboAttrLog::FlowOut {
 public:
  // Marks the framework ids and this type's attributes from `start` on.
  FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
          Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start);
  static Zok::Ptr<FlowOut> FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                     Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                     Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start);
  bool hasDirtyAttributes() const override;

  // By id; an id of no attribute of the type is never dirty.
  bool dirty(Zok::AttributeId id) const;
  void dirtyIs(Zok::AttributeId id, bool v);
  void zokDirtyBitsDel() { dirty_.reset(); }

  bool zokIsIsNondestructingDirty() const { return dirty(6); }
  void zokIsIsNondestructingDirtyIs(bool v) { dirtyIs(6, v); }
#define SIBLINGS_DIRTY(id, name, Cap, kind, Type)      \
  bool zokIs##Cap##Dirty() const { return dirty(id); } \
  void zokIs##Cap##DirtyIs(bool v) { dirtyIs(id, v); }
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_DIRTY)
#undef SIBLINGS_DIRTY
  bool zokIsOverrideEthIntfConfigDirty() const { return dirty(SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID); }
  void zokIsOverrideEthIntfConfigDirtyIs(bool v) { dirtyIs(SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID, v); }

 private:
  std::bitset<zokAttributes> dirty_;
};

class PhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_ : public PhyConfig::Notifiee {
 public:
  // Weak and registered: it enters the head of the entity's list.
  ZokNboAttrLogSaAdapter_(Zok::Ptr<PhyConfig> const& entity, PhyConfig::ZokNboAttrLogSa* sa);
  static Zok::ValidPtr<ZokNboAttrLogSaAdapter_> ZokNboAttrLogSaAdapter_Is(
      Zok::Ptr<PhyConfig> const& entity, Zok::Ptr<PhyConfig::ZokNboAttrLogSa> const& sa);

  void hasNotificationActiveIs(bool v) const override;
  // The adapter is the reactor, so the list puts this notifiee at its head.
  Zok::Ptr<Zok::PtrInterface::NotifieeConst> zokReactor() const override;
  Zok::PtrInterface::NotifieeConst* zokRawReactor() const override { return sa_; }
  Zok::Ptr<PhyConfig::ZokNboAttrLogSa> zokReactorAdapter() const;
  void zokReactorAdapterIs(PhyConfig::ZokNboAttrLogSa* sa) { sa_ = sa; }
  void onNotificationException(Zok::AttributeId id) override;
  void onZeroReferences() override;

  void onIsNondestructing() override;
#define SIBLINGS_HANDLER(id, name, Cap, kind, Type) void on##Cap() override;
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_HANDLER)
#undef SIBLINGS_HANDLER
  void onOverrideEthIntfConfig() override;

  virtual void zokDoZombieReactors(bool marked);
  // The entity is gone: this notifiee and its adapter forget it.
  void zokNotifierGone() override;

 private:
  PhyConfig::ZokNboAttrLogSa* sa_;  // not counted: the adapter owns this notifiee
};

}  // namespace Phy
}  // namespace Hardware
