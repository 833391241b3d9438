// A named directory that creates and owns PHY configurations by name.
#pragma once

#include "model/AradPhyConfig.h"
#include "model/AttrLogHooks.h"
#include "model/CollectionSupport.h"
#include "model/NotifieeSupport.h"
#include "zok/HashMap.h"

namespace Corvane {

class AradPhyConfigDir : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;
  typedef Zok::HashMap<AradPhyConfig, Zok::Name> PhyConfigMap;
  typedef detail::CollectionIteratorConst<AradPhyConfig, Zok::Name> PhyConfigIteratorConst;
  typedef detail::CollectionIterator<AradPhyConfigDir, AradPhyConfig, Zok::Name> PhyConfigIterator;

  explicit AradPhyConfigDir(Zok::Name name);
  static Zok::ValidPtr<AradPhyConfigDir> AradPhyConfigDirIs(Zok::Name name);

  // Finds the element of that name, or creates it; an element that exists
  // with other constructor arguments raises the name-in-use error.
  Zok::ValidPtr<AradPhyConfig> phyConfigIs(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc,
                                           Zok::String8 api, Zok::String8 minBlobVersion);
  Zok::Ptr<AradPhyConfig> newPhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc, Zok::String8 api,
                                       Zok::String8 minBlobVersion);
  Zok::Ptr<AradPhyConfig> phyConfigDel(Zok::Name name);
  Zok::Ptr<AradPhyConfig> phyConfigDel(PhyConfigIterator& it);
  void phyConfigDelAll();
  void phyConfigNotify(Zok::Name name);
  Zok::Ptr<AradPhyConfig> phyConfig(Zok::Name name) const { return Zok::Ptr<AradPhyConfig>(phyConfig_.member(name)); }
  PhyConfigMap const& phyConfigColl() const { return phyConfig_; }
  PhyConfigIteratorConst phyConfigIteratorConst() const { return PhyConfigIteratorConst(phyConfig_); }
  PhyConfigIteratorConst phyConfigIteratorConst(Zok::Name name) const {
    return PhyConfigIteratorConst(phyConfig_, name);
  }
  PhyConfigIterator phyConfigIterator() { return PhyConfigIterator(Zok::Ptr<AradPhyConfigDir>(this), phyConfig_); }
  unsigned phyConfigVersion() const { return phyConfig_.version(); }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyConfigDir() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  static Zok::ZokType* _fwkType();

  CORVANE_OWN_NOTIFIEE_LIST()
  CORVANE_ATTRLOG_HOOKS()

 private:
  PhyConfigMap phyConfig_;
  detail::NotifieeList<NotifieeConst> notifiees_;
};

class AradPhyConfigDir::NotifieeConst
    : public detail::OwnListNotifiee<AradPhyConfigDir, AradPhyConfigDir::NotifieeConst> {
 public:
  NotifieeConst() : zokPhyConfigChanges_(0) {}
  ~NotifieeConst() override { leaveNotifier(); }

  Zok::Name zokKeyForPhyConfig() const { return zokKeyForPhyConfig_; }
  void zokKeyForPhyConfigIs(Zok::Name v) { zokKeyForPhyConfig_ = v; }
  unsigned char zokPhyConfigChanges() const { return zokPhyConfigChanges_; }
  void zokPhyConfigChangesIs(unsigned char v) { zokPhyConfigChanges_ = v; }

  virtual void onIsNondestructing() {}
  virtual void onPhyConfig(Zok::Name) {}
  virtual void onPhyConfigzokImmediate() {}
  virtual void onPhyConfig() {}

  // Protected: a derived notifiee hands the framework the counter itself,
  // which the framework counts in.
 protected:
  Zok::Name zokKeyForPhyConfig_;
  unsigned char zokPhyConfigChanges_;
};

class AradPhyConfigDir::Notifiee : public AradPhyConfigDir::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyConfigDir> notifier() const { return Zok::Ptr<AradPhyConfigDir>(zokRawNotifier()); }
  AradPhyConfigDir* zokRawNotifier() const { return const_cast<AradPhyConfigDir*>(NotifieeConst::zokRawNotifier()); }
};

Zok::Ptr<AradPhyConfigDir> aradPhyConfigDirFactory(Zok::Name name);

}  // namespace Corvane
