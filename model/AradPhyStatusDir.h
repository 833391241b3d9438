// A named directory that creates and owns PHY statuses by name.
#pragma once

#include "model/AradPhyStatus.h"
#include "model/AttrLogHooks.h"
#include "model/CollectionSupport.h"
#include "model/NotifieeSupport.h"
#include "zok/HashMap.h"

namespace Corvane {

// Owns PHY statuses in a map keyed by name and is the usual place to create them. Reactors
// registered in its own list hear of elements that come and go; changes inside a status are
// reported by that status to its own reactors.
class AradPhyStatusDir : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;
  typedef Zok::HashMap<AradPhyStatus, Zok::Name> PhyStatusMap;
  typedef detail::CollectionIteratorConst<AradPhyStatus, Zok::Name> PhyStatusIteratorConst;
  // The mutable iterator carries the directory type as well, so that it can be given the owner;
  // the const one needs only element and key.
  typedef detail::CollectionIterator<AradPhyStatusDir, AradPhyStatus, Zok::Name> PhyStatusIterator;

  explicit AradPhyStatusDir(Zok::Name name);
  static Zok::ValidPtr<AradPhyStatusDir> AradPhyStatusDirIs(Zok::Name name);

  // Finds the element of that name, or creates it; an element that exists
  // with other constructor arguments raises the name-in-use error.
  Zok::ValidPtr<AradPhyStatus> phyStatusIs(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                                           Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                                           Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus);
  // Skips the search and the notification that phyStatusIs performs. A direct caller has to make
  // sure that the name is free.
  Zok::Ptr<AradPhyStatus> newPhyStatus(Zok::Name name, Hardware::Phy::MdioClause mdioClause,
                                       Zok::Ptr<Hardware::Phy::PhyConfig> const& phyConfig,
                                       Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus);
  // Returns the removed status, or null if there was none. Another holder's pointer keeps the
  // status alive after it has left the directory.
  Zok::Ptr<AradPhyStatus> phyStatusDel(Zok::Name name);
  Zok::Ptr<AradPhyStatus> phyStatusDel(PhyStatusIterator& it);
  void phyStatusDelAll();
  void phyStatusNotify(Zok::Name name);
  // Gives null for an unknown name and never creates, unlike phyStatusIs.
  Zok::Ptr<AradPhyStatus> phyStatus(Zok::Name name) const { return Zok::Ptr<AradPhyStatus>(phyStatus_.member(name)); }
  PhyStatusMap const& phyStatusColl() const { return phyStatus_; }
  PhyStatusIteratorConst phyStatusIteratorConst() const { return PhyStatusIteratorConst(phyStatus_); }
  PhyStatusIteratorConst phyStatusIteratorConst(Zok::Name name) const {
    return PhyStatusIteratorConst(phyStatus_, name);
  }
  // The iterator takes a counted pointer to the directory, so the directory must not be in
  // destruction when this is called.
  PhyStatusIterator phyStatusIterator() { return PhyStatusIterator(Zok::Ptr<AradPhyStatusDir>(this), phyStatus_); }
  unsigned phyStatusVersion() const { return phyStatus_.version(); }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyStatusDir() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  static Zok::ZokType* _fwkType();

  CORVANE_OWN_NOTIFIEE_LIST()
  CORVANE_ATTRLOG_HOOKS()

 private:
  // The map holds the elements by their own link field, which is why a status belongs to one
  // directory at a time.
  PhyStatusMap phyStatus_;
  detail::NotifieeList<NotifieeConst> notifiees_;
};

class AradPhyStatusDir::NotifieeConst
    : public detail::OwnListNotifiee<AradPhyStatusDir, AradPhyStatusDir::NotifieeConst> {
 public:
  NotifieeConst() : zokPhyStatusChanges_(0) {}
  // The notifier is left here and not further down in the base, while this part of the object
  // still exists.
  ~NotifieeConst() override { leaveNotifier(); }

  Zok::Name zokKeyForPhyStatus() const { return zokKeyForPhyStatus_; }
  void zokKeyForPhyStatusIs(Zok::Name v) { zokKeyForPhyStatus_ = v; }
  unsigned char zokPhyStatusChanges() const { return zokPhyStatusChanges_; }
  void zokPhyStatusChangesIs(unsigned char v) { zokPhyStatusChanges_ = v; }

  virtual void onIsNondestructing() {}
  // Called by phyStatusNotify with the name of the element; the default ignores it.
  virtual void onPhyStatus(Zok::Name) {}
  virtual void onPhyStatuszokImmediate() {}
  virtual void onPhyStatus() {}

  // Protected: a derived notifiee hands the framework the counter itself,
  // which the framework counts in.
 protected:
  // Default-made until zokKeyForPhyStatusIs or a derived class writes it.
  Zok::Name zokKeyForPhyStatus_;
  unsigned char zokPhyStatusChanges_;
};

class AradPhyStatusDir::Notifiee : public AradPhyStatusDir::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyStatusDir> notifier() const { return Zok::Ptr<AradPhyStatusDir>(zokRawNotifier()); }
  // Restores the mutable view, so that a reactor of this kind can add or remove elements. Doing so
  // from onPhyStatus leads back into phyStatusNotify.
  AradPhyStatusDir* zokRawNotifier() const { return const_cast<AradPhyStatusDir*>(NotifieeConst::zokRawNotifier()); }
};

Zok::Ptr<AradPhyStatusDir> aradPhyStatusDirFactory(Zok::Name name);

}  // namespace Corvane
