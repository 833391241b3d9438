#include "model/AradPhyConfigPtrDir.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Exception.h"

namespace Corvane {

namespace {
Zok::AttributeId const phyConfigId = 258;
char const nullTargetMessage[] =
    "null _phyConfig parameter to mutator for Corvane::AradPhyConfigPtrDir::phyConfig not allowed\"";
}  // namespace

Zok::Ptr<AradPhyConfigPtrDir::ZokPhyConfig> AradPhyConfigPtrDir::ZokPhyConfig::ZokPhyConfigIs(
    Zok::Ptr<AradPhyConfig> const& target) {
  // An entry without a target has no key: the next lookup would reach through null.
  if (!target) Zok::throwRangeException(nullTargetMessage);
  Zok::Ptr<ZokPhyConfig> p(new ZokPhyConfig(target));
  p->referencesDec(1);
  return p;
}

void AradPhyConfigPtrDir::ZokPhyConfig::phyConfigIs(Zok::Ptr<AradPhyConfig> const& target) {
  detail::checkEntryTarget(*phyConfig_, target.ptr(), nullTargetMessage, "Corvane::AradPhyConfigPtrDir::phyConfig");
  phyConfig_ = target;
}

AradPhyConfigPtrDir::AradPhyConfigPtrDir(Zok::Name name) : Zok::Entity(name), phyConfig_(1) {}

Zok::ValidPtr<AradPhyConfigPtrDir> AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(Zok::Name name) {
  Zok::Ptr<AradPhyConfigPtrDir> p(new AradPhyConfigPtrDir(name));
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyConfigPtrDir>(p);
}

Zok::Ptr<AradPhyConfigPtrDir> aradPhyConfigPtrDirFactory(Zok::Name name) {
  return AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name);
}

// The map releases every entry, and so every target reference; nobody is told.
AradPhyConfigPtrDir::~AradPhyConfigPtrDir() {}

void AradPhyConfigPtrDir::phyConfigIs(Zok::Ptr<AradPhyConfig> const& target) {
  if (!target) Zok::throwRangeException(nullTargetMessage);
  Zok::Name key = target->name();
  if (ZokPhyConfig* entry = phyConfig_.member(key)) {
    if (entry->phyConfig() == target) return;
    entry->phyConfigIs(target);
  } else {
    newPhyConfig(target);
  }
  phyConfigNotify(key);
}

Zok::Ptr<AradPhyConfigPtrDir::ZokPhyConfig> AradPhyConfigPtrDir::newPhyConfig(Zok::Ptr<AradPhyConfig> const& target) {
  Zok::Ptr<ZokPhyConfig> entry = ZokPhyConfig::ZokPhyConfigIs(target);
  phyConfig_.newMember(entry.ptr());
  return entry;
}

Zok::Ptr<AradPhyConfig> AradPhyConfigPtrDir::phyConfigDel(Zok::Name name) {
  Zok::Ptr<ZokPhyConfig> entry = phyConfig_.deleteMember(name);
  if (!entry) return Zok::Ptr<AradPhyConfig>();
  phyConfigNotify(name);
  return entry->phyConfig();
}

Zok::Ptr<AradPhyConfig> AradPhyConfigPtrDir::phyConfigDel(PhyConfigIterator& it) {
  if (!it) return Zok::Ptr<AradPhyConfig>();
  Zok::Name name = it.key();
  Zok::Ptr<ZokPhyConfig> entry = phyConfig_.deleteMember(it);
  if (!entry) return Zok::Ptr<AradPhyConfig>();
  phyConfigNotify(name);
  return entry->phyConfig();
}

void AradPhyConfigPtrDir::phyConfigDelAll() {
  detail::removeAll(phyConfig_, [this](Zok::Name const& name) { phyConfigDel(name); });
}

void AradPhyConfigPtrDir::phyConfigNotify(Zok::Name name) {
  notify(phyConfigId, [&name](NotifieeConst& n) { n.onPhyConfig(name); });
}

Zok::String8 AradPhyConfigPtrDir::attributeString(Zok::AttributeId id) const {
  return id == phyConfigId ? Zok::String8("phyConfig") : Zok::Entity::attributeString(id);
}

class CORVANE_HIDDEN AradPhyConfigPtrDir::_Type : public Zok::ZokType {
 public:
  _Type()
      : Zok::ZokType(Zok::Name("AradPhyConfigPtrDir"), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  // The directory argument is not used.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Name const& name, Zok::Dir*) const override {
    return AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name);
  }
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    Zok::Name const name(in->nextString());
    return AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(name);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyConfigPtrDir>(text, isConst);
  }
  using Zok::ZokType::genericIf;
  // An interface made from arguments is never const.
  Zok::Ptr<Zok::GenericIf> genericIf(Zok::GenericIf const* args, bool) const override {
    return detail::genericIfFromArgs<AradPhyConfigPtrDir>(args);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyConfigPtrDir>(entity, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyConfigPtrDir::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
