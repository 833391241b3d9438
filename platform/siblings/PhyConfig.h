// The configuration of an Ethernet PHY: the base of the PHY configurations
// of every device family.
#pragma once

#include "siblings/Fru.h"
#include "siblings/Interface.h"
#include "siblings/Led.h"
#include "siblings/MdioUbex.h"
#include "siblings/Notification.h"
#include "siblings/PhyEnums.h"
#include "siblings/Xcvr.h"

// The scalar attributes, X(id, name, Cap, kind, Type), in id order. The kind
// says how a value travels on the attribute log.
#define SIBLINGS_PHY_CONFIG_ATTRIBUTES(X)                                           \
  X(261, model, Model, string, Zok::String8)                                        \
  X(262, hwRev, HwRev, string, Zok::String8)                                        \
  X(263, datasheetRegisterBase, DatasheetRegisterBase, u8, unsigned char)           \
  X(264, reset, Reset, reference, Zok::Ptr<Fru::Gpo>)                               \
  X(265, interruptCtrl, InterruptCtrl, reference, Zok::Ptr<Fru::IntCtrl>)           \
  X(266, xcvrConfig, XcvrConfig, reference, Zok::Ptr<Xcvr::XcvrConfig>)             \
  X(267, managingMedia, ManagingMedia, boolean, bool)                               \
  X(268, linkStatePollInterval, LinkStatePollInterval, seconds, double)             \
  X(270, linkStatePollIntIrqLinkUp, LinkStatePollIntIrqLinkUp, seconds, double)     \
  X(272, linkStatePollIntIrqLinkDown, LinkStatePollIntIrqLinkDown, seconds, double) \
  X(274, irqModerationInterval, IrqModerationInterval, seconds, double)             \
  X(276, snapshotInterval, SnapshotInterval, seconds, double)                       \
  X(278, xcvrDetectInterval, XcvrDetectInterval, seconds, double)                   \
  X(280, irqXcvrDetectInterval, IrqXcvrDetectInterval, seconds, double)             \
  X(282, domUpdateInterval, DomUpdateInterval, seconds, double)                     \
  X(284, domHwAccessInterval, DomHwAccessInterval, seconds, double)                 \
  X(286, maxXcvrIdEepromReadTime, MaxXcvrIdEepromReadTime, seconds, double)         \
  X(288, resetDwellTime, ResetDwellTime, seconds, double)                           \
  X(290, wakeupTime, WakeupTime, seconds, double)                                   \
  X(292, overrideMediaType, OverrideMediaType, string, Zok::String8)                \
  X(293, ledConfig, LedConfig, reference, Zok::Ptr<Hardware::Led::LedConfig>)       \
  X(294, diagsMode, DiagsMode, enumeration, Hardware::Phy::DiagsMode)               \
  X(295, diagsModeEpoch, DiagsModeEpoch, u32, unsigned)                             \
  X(296, driverRunMode, DriverRunMode, enumeration, Hardware::Phy::DriverRunMode)   \
  X(298, useOverrideEthIntfConfig, UseOverrideEthIntfConfig, boolean, bool)         \
  X(300, loopback, Loopback, enumeration, Hardware::Phy::Loopback)                  \
  X(301, debugStateSnapshotRequest, DebugStateSnapshotRequest, seconds, double)     \
  X(302, maxXauiSyncsUntilAlign, MaxXauiSyncsUntilAlign, u32, unsigned)             \
  X(303, configReady, ConfigReady, boolean, bool)

// The optional instantiating attribute, created by its key.
#define SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID 297

namespace Hardware {
namespace Phy {

class PhyConfig : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class ZokNboAttrLogSa;

  PhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc, Zok::String8 api,
            Zok::String8 minBlobVersion);
  ~PhyConfig() override;

  Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc() const { return ubexDesc_; }
  Zok::String8 const& api() const { return api_; }
  Zok::String8 const& minBlobVersion() const { return minBlobVersion_; }

#define SIBLINGS_ACCESSORS(id, name, Cap, kind, Type) \
  Type name() const { return name##_; }               \
  virtual void name##Is(Type const& v);
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_ACCESSORS)
#undef SIBLINGS_ACCESSORS

  Zok::Ptr<Interface::EthPhyIntfConfig> overrideEthIntfConfig() const { return overrideEthIntfConfig_; }
  // The override for the interface, made anew when the key differs.
  virtual Zok::Ptr<Interface::EthPhyIntfConfig> overrideEthIntfConfigIs(Dovex::IntfId intfId);
  virtual void overrideEthIntfConfigDel();

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  SIBLINGS_ATTR_LOG_HOOKS()

  static Zok::ZokType* _fwkType();

  SIBLINGS_NOTIFIEE_LIST()
  Zok::Ptr<MdioUbex::UbexDesc> const ubexDesc_;
  Zok::String8 const api_;
  Zok::String8 const minBlobVersion_;
#define SIBLINGS_FIELD(id, name, Cap, kind, Type) Type name##_;
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_FIELD)
#undef SIBLINGS_FIELD
  Zok::Ptr<Interface::EthPhyIntfConfig> overrideEthIntfConfig_;
};

class PhyConfig::NotifieeConst : public Siblings::ListNotifiee<PhyConfig, PhyConfig::NotifieeConst> {
 public:
  NotifieeConst() {}
  ~NotifieeConst() override { leaveNotifier(); }

  Zok::Ptr<PhyConfig const> notifier() const { return Zok::Ptr<PhyConfig const>(zokRawNotifier()); }

  virtual void onIsNondestructing() {}
#define SIBLINGS_HANDLER(id, name, Cap, kind, Type) \
  virtual void on##Cap() {}
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIBLINGS_HANDLER)
#undef SIBLINGS_HANDLER
  virtual void onOverrideEthIntfConfig() {}
};

class PhyConfig::Notifiee : public PhyConfig::NotifieeConst {
 public:
  Zok::Ptr<PhyConfig> notifier() const { return Zok::Ptr<PhyConfig>(const_cast<PhyConfig*>(zokRawNotifier())); }
};

}  // namespace Phy
}  // namespace Hardware
