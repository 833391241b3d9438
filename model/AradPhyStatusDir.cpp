/*
 * Implements a directory that creates PHY statuses, files them by name and announces each arrival
 * and removal. A status is found or created in phyStatusIs, which also refuses a second request
 * for a known name if its constructor arguments differ. Removal takes the element out of the map
 * before the notification, and the caller receives the removed entity. The nested type object can
 * make a directory from a name or from a creation record, and passes adapters for its elements on.
 */
#include "model/AradPhyStatusDir.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Text.h"

namespace Corvane {

namespace {
// Ids count within one type: the lane entity uses 258 as well, for its lane number.
Zok::AttributeId const phyStatusId = 258;
}

AradPhyStatusDir::AradPhyStatusDir(Zok::Name name) : Zok::Entity(name), phyStatus_(1) {}

Zok::ValidPtr<AradPhyStatusDir> AradPhyStatusDir::AradPhyStatusDirIs(Zok::Name name) {
  Zok::Ptr<AradPhyStatusDir> p(new AradPhyStatusDir(name));
  // Gives back the count that is no longer needed once p holds the directory.
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyStatusDir>(p);
}

Zok::Ptr<AradPhyStatusDir> aradPhyStatusDirFactory(Zok::Name name) {
  return AradPhyStatusDir::AradPhyStatusDirIs(name);
}

// Every element leaves with its own notification; no reference to this dying
// entity is taken.
AradPhyStatusDir::~AradPhyStatusDir() {
  // Runs in the body because phyStatusDel needs both the map and the notifiee list, which are
  // destroyed after it.
  detail::removeAllQuietly(phyStatus_, [this](Zok::Name const& name) { phyStatusDel(name); });
}

// The three arguments besides the name are fixed when a status is created, so for a known name
// they can only be confirmed, not changed. Suppose "phy1" exists with config A: a call with config
// A returns the existing entity silently, and one with config B raises the error and leaves both
// the entity and the map as they were.
Zok::ValidPtr<AradPhyStatus> AradPhyStatusDir::phyStatusIs(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                                                           Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                                                           Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus) {
  AradPhyStatus* existing = phyStatus_.member(name);
  if (!existing) {
    // The name is copied here and not moved, because the notification on the next line still needs
    // it.
    Zok::Ptr<AradPhyStatus> created = newPhyStatus(name, mdioClause, phyConfig, ethIntfStatus);
    phyStatusNotify(name);
    return Zok::ValidPtr<AradPhyStatus>(created);
  }
  // The checks run in order and the first mismatch throws, so the error names one argument even if
  // several differ. The requested value is passed first, then the one in force.
  if (existing->mdioClause() != mdioClause) {
    detail::throwReinstantiation(existing->name(), "mdioClause", Hardware::Phy::valueToStrep(mdioClause),
                                 Hardware::Phy::valueToStrep(existing->mdioClause()));
  }
  // The pointers are compared, so a different config object counts as a mismatch.
  if (existing->phyConfig() != phyConfig) {
    detail::throwReinstantiation(existing->name(), "phyConfig", Zok::valueToStrep(phyConfig),
                                 Zok::valueToStrep(existing->phyConfig()));
  }
  if (existing->ethIntfStatus() != ethIntfStatus) {
    detail::throwReinstantiation(existing->name(), "ethIntfStatus", Zok::valueToStrep(ethIntfStatus),
                                 Zok::valueToStrep(existing->ethIntfStatus()));
  }
  return Zok::ValidPtr<AradPhyStatus>(existing);
}

// Makes the status and gives it to the map with this directory as its owner. It neither looks for
// an element of that name nor notifies.
Zok::Ptr<AradPhyStatus> AradPhyStatusDir::newPhyStatus(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                                                       Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                                                       Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus) {
  Zok::Ptr<AradPhyStatus> e = AradPhyStatus::AradPhyStatusIs(std::move(name), mdioClause, phyConfig, ethIntfStatus);
  detail::adopt(phyStatus_, this, phyStatusId, e.ptr());
  return e;
}

Zok::Ptr<AradPhyStatus> AradPhyStatusDir::phyStatusDel(Zok::Name name) {
  // e holds the element through the handlers, which by then no longer find it under its name. An
  // unknown name gives null and no notification.
  Zok::Ptr<AradPhyStatus> e = detail::disown(phyStatus_, name);
  if (e) phyStatusNotify(name);
  return e;
}

Zok::Ptr<AradPhyStatus> AradPhyStatusDir::phyStatusDel(PhyStatusIterator& it) {
  if (!it) return Zok::Ptr<AradPhyStatus>();
  // A copy of the key, taken while the iterator still stands on the element; the notification
  // needs it after the removal.
  Zok::Name name = it.key();
  Zok::Ptr<AradPhyStatus> e = detail::disown(phyStatus_, it);
  if (e) phyStatusNotify(name);
  return e;
}

void AradPhyStatusDir::phyStatusDelAll() {
  // Removes by name through phyStatusDel, so reactors hear of each element separately.
  detail::removeAll(phyStatus_, [this](Zok::Name const& name) { phyStatusDel(name); });
}

void AradPhyStatusDir::phyStatusNotify(Zok::Name name) {
  // One id serves additions and removals; a handler tells them apart by looking the name up.
  notify(phyStatusId, [&name](NotifieeConst& n) { n.onPhyStatus(name); });
}

Zok::String8 AradPhyStatusDir::attributeString(Zok::AttributeId id) const {
  return id == phyStatusId ? Zok::String8("phyStatus") : Zok::Entity::attributeString(id);
}

class CORVANE_HIDDEN AradPhyStatusDir::_Type : public Zok::ZokType {
 public:
  _Type() : Zok::ZokType(Zok::Name("AradPhyStatusDir"), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  // The directory argument is not used.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Name const& name, Zok::Dir*) const override {
    return AradPhyStatusDir::AradPhyStatusDirIs(name);
  }
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    // The record supplies only the name, so the replica begins with an empty collection.
    Zok::Name const name(in->nextString());
    return AradPhyStatusDir::AradPhyStatusDirIs(name);
  }
  // The adapter of an element of the collection goes with the owner's on
  // that output; other attributes are the base type's.
  void childAttrLogIs(Zok::Ptr<Zok::ZokAttr const> const& attr, Zok::Ptr<Zok::PtrInterface> const& child,
                      Zok::Ptr<Zok::NboAttrLog::Out> const& out) const override {
    // The comparison uses the attribute's name, which must match the one attributeString gives for
    // phyStatusId.
    if (attr && attr->name() == Zok::Name("phyStatus")) detail::phyStatusChildAttrLogIs(child, out);
    else if (baseType()) baseType()->childAttrLogIs(attr, child, out);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyStatusDir>(text, isConst);
  }
  using Zok::ZokType::genericIf;
  // An interface made from arguments is never const.
  Zok::Ptr<Zok::GenericIf> genericIf(Zok::GenericIf const* args, bool) const override {
    // The bool is ignored, so a caller that asks for a const interface does not get one here.
    return detail::genericIfFromArgs<AradPhyStatusDir>(args);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyStatusDir>(entity, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyStatusDir::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
