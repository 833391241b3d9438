/*
 * Implements a directory that refers to PHY statuses made elsewhere, filed under their own names.
 * Each target is wrapped in a ZokPhyStatus entry, and the map holds the entries, so a status can
 * be listed here while another directory owns it. Setting a target adds an entry or redirects the
 * existing one, and notifies unless that very target was already set. Removing an entry drops this
 * directory's reference and leaves the status itself untouched.
 */
#include "model/AradPhyStatusPtrDir.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Exception.h"

namespace Corvane {

namespace {
Zok::AttributeId const phyStatusId = 258;
// Shared by the entry factory, the entry's mutator and the directory's mutator, so they report a
// null target alike.
char const nullTargetMessage[] =
    "null _phyStatus parameter to mutator for Corvane::AradPhyStatusPtrDir::phyStatus not allowed\"";
}  // namespace

Zok::Ptr<AradPhyStatusPtrDir::ZokPhyStatus> AradPhyStatusPtrDir::ZokPhyStatus::ZokPhyStatusIs(
    Zok::Ptr<AradPhyStatus> const& target) {
  // An entry without a target has no key: the next lookup would reach through null.
  if (!target) Zok::throwRangeException(nullTargetMessage);
  Zok::Ptr<ZokPhyStatus> p(new ZokPhyStatus(target));
  // Takes back the surplus count, leaving p as the holder of the entry.
  p->referencesDec(1);
  return p;
}

void AradPhyStatusPtrDir::ZokPhyStatus::phyStatusIs(Zok::Ptr<AradPhyStatus> const& target) {
  // Comes before the assignment, so that if the check throws, the entry keeps its old target. The
  // dereference relies on the factory never making an entry without one.
  detail::checkEntryTarget(*phyStatus_, target.ptr(), nullTargetMessage, "Corvane::AradPhyStatusPtrDir::phyStatus");
  phyStatus_ = target;
}

AradPhyStatusPtrDir::AradPhyStatusPtrDir(Zok::Name name) : Zok::Entity(name), phyStatus_(1) {}

Zok::ValidPtr<AradPhyStatusPtrDir> AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(Zok::Name name) {
  Zok::Ptr<AradPhyStatusPtrDir> p(new AradPhyStatusPtrDir(name));
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyStatusPtrDir>(p);
}

Zok::Ptr<AradPhyStatusPtrDir> aradPhyStatusPtrDirFactory(Zok::Name name) {
  return AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name);
}

// The map releases every entry, and so every target reference; nobody is told.
AradPhyStatusPtrDir::~AradPhyStatusPtrDir() {}

// The name of the target is the key, so callers pass no name. If status A named "phy1" is listed,
// setting A again does nothing, while setting another status B of that name redirects the entry to
// B and notifies once, the number of entries staying the same.
void AradPhyStatusPtrDir::phyStatusIs(Zok::Ptr<AradPhyStatus> const& target) {
  // Must precede the next line, which reads the name through the pointer.
  if (!target) Zok::throwRangeException(nullTargetMessage);
  Zok::Name key = target->name();
  if (ZokPhyStatus* entry = phyStatus_.member(key)) {
    if (entry->phyStatus() == target) return;
    entry->phyStatusIs(target);
  } else {
    newPhyStatus(target);
  }
  // Reached both for a new entry and for a redirected one, after the map is up to date.
  phyStatusNotify(key);
}

// Adds the entry without a lookup or a notification; phyStatusIs has done the first and does the
// second.
Zok::Ptr<AradPhyStatusPtrDir::ZokPhyStatus> AradPhyStatusPtrDir::newPhyStatus(Zok::Ptr<AradPhyStatus> const& target) {
  Zok::Ptr<ZokPhyStatus> entry = ZokPhyStatus::ZokPhyStatusIs(target);
  phyStatus_.newMember(entry.ptr());
  return entry;
}

Zok::Ptr<AradPhyStatus> AradPhyStatusPtrDir::phyStatusDel(Zok::Name name) {
  // The local pointer keeps the entry, and through it the target, alive while the handlers run.
  // Without it the target could be gone before it is returned.
  Zok::Ptr<ZokPhyStatus> entry = phyStatus_.deleteMember(name);
  if (!entry) return Zok::Ptr<AradPhyStatus>();
  phyStatusNotify(name);
  return entry->phyStatus();
}

Zok::Ptr<AradPhyStatus> AradPhyStatusPtrDir::phyStatusDel(PhyStatusIterator& it) {
  if (!it) return Zok::Ptr<AradPhyStatus>();
  // The name is needed for the notification, but the iterator may have moved on by then.
  Zok::Name name = it.key();
  Zok::Ptr<ZokPhyStatus> entry = phyStatus_.deleteMember(it);
  if (!entry) return Zok::Ptr<AradPhyStatus>();
  phyStatusNotify(name);
  return entry->phyStatus();
}

void AradPhyStatusPtrDir::phyStatusDelAll() {
  // Each entry goes through phyStatusDel and is announced, unlike in the destructor.
  detail::removeAll(phyStatus_, [this](Zok::Name const& name) { phyStatusDel(name); });
}

void AradPhyStatusPtrDir::phyStatusNotify(Zok::Name name) {
  // Handlers get only the name, whether the entry was added, redirected or removed, and must look
  // it up to see what is there now.
  notify(phyStatusId, [&name](NotifieeConst& n) { n.onPhyStatus(name); });
}

Zok::String8 AradPhyStatusPtrDir::attributeString(Zok::AttributeId id) const {
  return id == phyStatusId ? Zok::String8("phyStatus") : Zok::Entity::attributeString(id);
}

class CORVANE_HIDDEN AradPhyStatusPtrDir::_Type : public Zok::ZokType {
 public:
  _Type()
      : Zok::ZokType(Zok::Name("AradPhyStatusPtrDir"), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  // The directory argument is not used.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Name const& name, Zok::Dir*) const override {
    return AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name);
  }
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    // Only the name is read, so a replica starts out listing no statuses.
    Zok::Name const name(in->nextString());
    return AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(name);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyStatusPtrDir>(text, isConst);
  }
  using Zok::ZokType::genericIf;
  // An interface made from arguments is never const.
  Zok::Ptr<Zok::GenericIf> genericIf(Zok::GenericIf const* args, bool) const override {
    // Passes on the arguments alone; the constness asked for plays no part.
    return detail::genericIfFromArgs<AradPhyStatusPtrDir>(args);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyStatusPtrDir>(entity, isConst);
  }
};

namespace {
// Null at start; each _fwkType call passes it to detail::typeObject.
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyStatusPtrDir::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
