#include "model/AradPhyConfigDir.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Text.h"

namespace Corvane {

namespace {
Zok::AttributeId const phyConfigId = 258;
}

AradPhyConfigDir::AradPhyConfigDir(Zok::Name name) : Zok::Entity(name), phyConfig_(1) {}

Zok::ValidPtr<AradPhyConfigDir> AradPhyConfigDir::AradPhyConfigDirIs(Zok::Name name) {
  Zok::Ptr<AradPhyConfigDir> p(new AradPhyConfigDir(name));
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyConfigDir>(p);
}

Zok::Ptr<AradPhyConfigDir> aradPhyConfigDirFactory(Zok::Name name) {
  return AradPhyConfigDir::AradPhyConfigDirIs(name);
}

// Every element leaves with its own notification; no reference to this dying
// entity is taken.
AradPhyConfigDir::~AradPhyConfigDir() {
  detail::removeAllQuietly(phyConfig_, [this](Zok::Name const& name) { phyConfigDel(name); });
}

Zok::ValidPtr<AradPhyConfig> AradPhyConfigDir::phyConfigIs(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc,
                                                           Zok::String8 api, Zok::String8 minBlobVersion) {
  AradPhyConfig* existing = phyConfig_.member(name);
  if (!existing) {
    Zok::Ptr<AradPhyConfig> created = newPhyConfig(name, ubexDesc, std::move(api), std::move(minBlobVersion));
    phyConfigNotify(name);
    return Zok::ValidPtr<AradPhyConfig>(created);
  }
  if (existing->ubexDesc() != ubexDesc) {
    detail::throwReinstantiation(existing->name(), "ubexDesc", Zok::valueToStrep(ubexDesc),
                                 Zok::valueToStrep(existing->ubexDesc()));
  }
  if (existing->api() != api) {
    detail::throwReinstantiation(existing->name(), "api", Zok::valueToStrep(api), Zok::valueToStrep(existing->api()));
  }
  if (existing->minBlobVersion() != minBlobVersion) {
    detail::throwReinstantiation(existing->name(), "minBlobVersion", Zok::valueToStrep(minBlobVersion),
                                 Zok::valueToStrep(existing->minBlobVersion()));
  }
  return Zok::ValidPtr<AradPhyConfig>(existing);
}

Zok::Ptr<AradPhyConfig> AradPhyConfigDir::newPhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc,
                                                       Zok::String8 api, Zok::String8 minBlobVersion) {
  Zok::Ptr<AradPhyConfig> e =
      AradPhyConfig::AradPhyConfigIs(std::move(name), ubexDesc, std::move(api), std::move(minBlobVersion));
  detail::adopt(phyConfig_, this, phyConfigId, e.ptr());
  return e;
}

Zok::Ptr<AradPhyConfig> AradPhyConfigDir::phyConfigDel(Zok::Name name) {
  Zok::Ptr<AradPhyConfig> e = detail::disown(phyConfig_, name);
  if (e) phyConfigNotify(name);
  return e;
}

Zok::Ptr<AradPhyConfig> AradPhyConfigDir::phyConfigDel(PhyConfigIterator& it) {
  if (!it) return Zok::Ptr<AradPhyConfig>();
  Zok::Name name = it.key();
  Zok::Ptr<AradPhyConfig> e = detail::disown(phyConfig_, it);
  if (e) phyConfigNotify(name);
  return e;
}

void AradPhyConfigDir::phyConfigDelAll() {
  detail::removeAll(phyConfig_, [this](Zok::Name const& name) { phyConfigDel(name); });
}

void AradPhyConfigDir::phyConfigNotify(Zok::Name name) {
  notify(phyConfigId, [&name](NotifieeConst& n) { n.onPhyConfig(name); });
}

Zok::String8 AradPhyConfigDir::attributeString(Zok::AttributeId id) const {
  return id == phyConfigId ? Zok::String8("phyConfig") : Zok::Entity::attributeString(id);
}

class CORVANE_HIDDEN AradPhyConfigDir::_Type : public Zok::ZokType {
 public:
  _Type() : Zok::ZokType(Zok::Name("AradPhyConfigDir"), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  // The directory argument is not used.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Name const& name, Zok::Dir*) const override {
    return AradPhyConfigDir::AradPhyConfigDirIs(name);
  }
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    Zok::Name const name(in->nextString());
    return AradPhyConfigDir::AradPhyConfigDirIs(name);
  }
  // The adapter of an element of the collection goes with the owner's on
  // that output; other attributes are the base type's.
  void childAttrLogIs(Zok::Ptr<Zok::ZokAttr const> const& attr, Zok::Ptr<Zok::PtrInterface> const& child,
                      Zok::Ptr<Zok::NboAttrLog::Out> const& out) const override {
    if (attr && attr->name() == Zok::Name("phyConfig")) detail::phyConfigChildAttrLogIs(child, out);
    else if (baseType()) baseType()->childAttrLogIs(attr, child, out);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyConfigDir>(text, isConst);
  }
  using Zok::ZokType::genericIf;
  // An interface made from arguments is never const.
  Zok::Ptr<Zok::GenericIf> genericIf(Zok::GenericIf const* args, bool) const override {
    return detail::genericIfFromArgs<AradPhyConfigDir>(args);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyConfigDir>(entity, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyConfigDir::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
