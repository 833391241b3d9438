// The configuration of the Ethernet PHY of one port of an Arad-family device.
#pragma once

#include "model/AradManagedPhy.h"
#include "model/AttrLogHooks.h"
#include "model/NotifieeSupport.h"
#include "siblings/MdioUbex.h"
#include "siblings/PhyConfig.h"
#include "zok/Ptr.h"

namespace Corvane {

class AradPhyConfig : public Hardware::Phy::PhyConfig {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;

  AradPhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc, Zok::String8 api,
                Zok::String8 minBlobVersion);
  static Zok::ValidPtr<AradPhyConfig> AradPhyConfigIs(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc,
                                                      Zok::String8 api, Zok::String8 minBlobVersion);

  AradManagedPhy managedPhy() const { return managedPhy_; }
  void managedPhyIs(AradManagedPhy v);
  bool txAlwaysEnabledAt10g() const { return txAlwaysEnabledAt10g_; }
  void txAlwaysEnabledAt10gIs(bool v);

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyConfig() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  Zok::Name const& fwkKey() const { return fwkName(); }
  AradPhyConfig const* fwkHmNext() const { return fwkHmNext_.ptr(); }
  AradPhyConfig* fwkHmNext() { return fwkHmNext_.ptr(); }
  void fwkHmNextIs(AradPhyConfig* n) { fwkHmNext_ = n; }

  static Zok::ZokType* _fwkType();

  CORVANE_ATTRLOG_HOOKS()

 private:
  template <class Call>
  void notify(Zok::AttributeId id, Call const& call);

  Zok::Ptr<AradPhyConfig> fwkHmNext_;
  AradManagedPhy managedPhy_;
  bool txAlwaysEnabledAt10g_;
};

class AradPhyConfig::NotifieeConst : public Hardware::Phy::PhyConfig::NotifieeConst {
 public:
  NotifieeConst() {}
  ~NotifieeConst() override {}
  Zok::Ptr<AradPhyConfig const> notifier() const { return Zok::Ptr<AradPhyConfig const>(zokRawNotifier()); }
  AradPhyConfig const* zokRawNotifier() const {
    return dynamic_cast<AradPhyConfig const*>(Hardware::Phy::PhyConfig::NotifieeConst::zokRawNotifier());
  }

  virtual void onManagedPhy() {}
  virtual void onTxAlwaysEnabledAt10g() {}
};

class AradPhyConfig::Notifiee : public AradPhyConfig::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyConfig> notifier() const { return Zok::Ptr<AradPhyConfig>(zokRawNotifier()); }
  AradPhyConfig* zokRawNotifier() const { return const_cast<AradPhyConfig*>(NotifieeConst::zokRawNotifier()); }
};

}  // namespace Corvane
