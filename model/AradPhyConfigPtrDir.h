// A named directory of references to PHY configurations owned elsewhere.
#pragma once

#include "model/AradPhyConfig.h"
#include "model/AttrLogHooks.h"
#include "model/CollectionSupport.h"
#include "model/NotifieeSupport.h"
#include "zok/HashMap.h"

namespace Corvane {

class AradPhyConfigPtrDir : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;

  // An entry of the collection: a counted reference to the target.
  class ZokPhyConfig : public Zok::PtrInterface {
   public:
    explicit ZokPhyConfig(Zok::Ptr<AradPhyConfig> const& target) : phyConfig_(target) {}
    static Zok::Ptr<ZokPhyConfig> ZokPhyConfigIs(Zok::Ptr<AradPhyConfig> const& target);
    ~ZokPhyConfig() override {}

    Zok::Ptr<AradPhyConfig const> phyConfig() const { return Zok::Ptr<AradPhyConfig const>(phyConfig_.ptr()); }
    Zok::Ptr<AradPhyConfig> phyConfig() { return phyConfig_; }
    // Another target of the same name; a null one or one of another name
    // raises the range error.
    void phyConfigIs(Zok::Ptr<AradPhyConfig> const& target);

    Zok::Name fwkKey() const { return phyConfig_->name(); }
    Zok::Ptr<AradPhyConfig const> fwkValue() const { return phyConfig(); }
    ZokPhyConfig const* fwkHmNext() const { return fwkHmNext_.ptr(); }
    ZokPhyConfig* fwkHmNext() { return fwkHmNext_.ptr(); }
    void fwkHmNextIs(ZokPhyConfig* n) { fwkHmNext_ = n; }

   private:
    Zok::Ptr<AradPhyConfig> phyConfig_;
    Zok::Ptr<ZokPhyConfig> fwkHmNext_;
  };

  typedef Zok::HashMap<ZokPhyConfig, Zok::Name> PhyConfigMap;
  typedef detail::CollectionIteratorConst<ZokPhyConfig, Zok::Name, AradPhyConfig> PhyConfigIteratorConst;
  typedef detail::CollectionIterator<AradPhyConfigPtrDir, ZokPhyConfig, Zok::Name, AradPhyConfig> PhyConfigIterator;
  typedef detail::CollectionIterator<AradPhyConfigPtrDir, ZokPhyConfig, Zok::Name> ZokPhyConfigIterator;

  explicit AradPhyConfigPtrDir(Zok::Name name);
  static Zok::ValidPtr<AradPhyConfigPtrDir> AradPhyConfigPtrDirIs(Zok::Name name);

  // Inserts the reference, or replaces another target of the same name; a
  // null target raises the range error.
  void phyConfigIs(Zok::Ptr<AradPhyConfig> const& target);
  Zok::Ptr<ZokPhyConfig> newPhyConfig(Zok::Ptr<AradPhyConfig> const& target);
  Zok::Ptr<AradPhyConfig> phyConfigDel(Zok::Name name);
  Zok::Ptr<AradPhyConfig> phyConfigDel(PhyConfigIterator& it);
  void phyConfigDelAll();
  void phyConfigNotify(Zok::Name name);
  Zok::Ptr<AradPhyConfig> phyConfig(Zok::Name name) const {
    ZokPhyConfig* e = phyConfig_.member(name);
    return e ? e->phyConfig() : Zok::Ptr<AradPhyConfig>();
  }
  Zok::Ptr<ZokPhyConfig> zokPhyConfig(Zok::Name name) const { return Zok::Ptr<ZokPhyConfig>(phyConfig_.member(name)); }
  PhyConfigMap const& phyConfigColl() const { return phyConfig_; }
  PhyConfigIteratorConst phyConfigIteratorConst() const { return PhyConfigIteratorConst(phyConfig_); }
  PhyConfigIteratorConst phyConfigIteratorConst(Zok::Name name) const {
    return PhyConfigIteratorConst(phyConfig_, name);
  }
  PhyConfigIterator phyConfigIterator() { return PhyConfigIterator(Zok::Ptr<AradPhyConfigPtrDir>(this), phyConfig_); }
  ZokPhyConfigIterator zokPhyConfigIterator() {
    return ZokPhyConfigIterator(Zok::Ptr<AradPhyConfigPtrDir>(this), phyConfig_);
  }
  unsigned phyConfigVersion() const { return phyConfig_.version(); }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyConfigPtrDir() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  static Zok::ZokType* _fwkType();

  CORVANE_OWN_NOTIFIEE_LIST()
  CORVANE_ATTRLOG_HOOKS()

 private:
  PhyConfigMap phyConfig_;
  detail::NotifieeList<NotifieeConst> notifiees_;
};

class AradPhyConfigPtrDir::NotifieeConst
    : public detail::OwnListNotifiee<AradPhyConfigPtrDir, AradPhyConfigPtrDir::NotifieeConst> {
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

class AradPhyConfigPtrDir::Notifiee : public AradPhyConfigPtrDir::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyConfigPtrDir> notifier() const { return Zok::Ptr<AradPhyConfigPtrDir>(zokRawNotifier()); }
  AradPhyConfigPtrDir* zokRawNotifier() const {
    return const_cast<AradPhyConfigPtrDir*>(NotifieeConst::zokRawNotifier());
  }
};

Zok::Ptr<AradPhyConfigPtrDir> aradPhyConfigPtrDirFactory(Zok::Name name);

}  // namespace Corvane
