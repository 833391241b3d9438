// Entities: named, counted model objects with a parent, and the base of
// their notifiees.
#pragma once

#include <map>
#include <vector>

#include "zok/EntityId.h"
#include "zok/Notifiee.h"
#include "zok/String8.h"

namespace Zok {

class Entity : public PtrInterface {
 public:
  class NotifieeConst;
  class Notifiee;
  class ZokNboAttrLogSa;
  typedef PtrInterface::NotifieeConst::Zok_BitSet BitSet;

  explicit Entity(Name const& name);
  explicit Entity(Name&& name);

  virtual void isNondestructingIs(bool v);
  virtual void zeroReferencesIs(bool v);
  virtual ZokType* fwkType() const;
  ~Entity() override;
  // The name of one of the entity's attributes; for ids a type does not know,
  // "attribute <id>".
  virtual String8 attributeString(AttributeId id) const;
  virtual void zokNotifieeAdapterIs(PtrInterface::NotifieeConst*) {}
  virtual void handleParent(Entity*) {}

  // Attribute-log hooks: find, create and delete the entity's state adapter.
  virtual Ptr<ZokNboAttrLogSa const> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const;
  virtual bool zokHasAttrLogInterface() const;
  virtual Ptr<ZokNboAttrLogSa> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out);
  virtual Ptr<ZokNboAttrLogSa> zokNboAttrLogSaForMsgChannel(Ptr<ZokNboAttrLogSa> const& sa) const;
  virtual ValidPtr<ZokNboAttrLogSa> zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                                      PtrInterface* context);
  virtual Ptr<ZokNboAttrLogSa> zokNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const& out);

  // The entity's id on the attribute-log output `out`: its adapter's there,
  // else one bound to it there, else (with `create`) a new one. The stand-in
  // knows one kind of id, so the last two flags change nothing.
  EntityId entityId(Ptr<NboAttrLog::Out const> const& out, bool create, bool unified, bool persistent) const;
  // Set by an output that binds an id to the entity: the dying entity then
  // drops its bindings.
  void zokNumberedIs() const { numbered_ = true; }

  virtual Name name() const { return name_; }
  // The name without a copy, for keys that are looked up often.
  Name const& fwkName() const { return name_; }
  // The names from the root down to this entity, joined by '/'.
  String8 fullName() const;

  Entity* parent() const { return parent_; }
  void parentIs(Entity* p) { parent_ = p; }
  AttributeId parentAttrId() const { return parentAttrId_; }
  void parentAttrIdIs(AttributeId id) { parentAttrId_ = id; }

  static ZokType* _fwkType();
  // Every entity alive in the process, in no particular order.
  static std::vector<Entity*> zokLiveEntities();

 protected:
  void onLastReference() const override;

 private:
  Name name_;
  Entity* parent_;
  AttributeId parentAttrId_;
  mutable bool numbered_;
};

class Entity::NotifieeConst : public PtrInterface::NotifieeConst {
 public:
  NotifieeConst() {}
  void isRegisteredNotifieeIs(bool v) const override;
  virtual Name name() const;
  void notifierIs(Ptr<PtrInterface const> const& n) override;
  virtual void onParent() {}
  virtual void onVersion() {}
};

class Entity::Notifiee : public Entity::NotifieeConst {
 public:
  Notifiee() {}
};

// A directory of the framework: entries by name, each referring to an
// entity it holds. None of the module's directories is one.
class Dir : public Entity {
 public:
  class Entry : public PtrInterface {
   public:
    Entry(Name const& name, Ptr<Entity> const& e) : name_(name), ptr_(e), value_(0) {}
    Name const& name() const { return name_; }
    Entity* ptr() const { return ptr_.ptr(); }
    // The framework's state of the entry; an attribute log that mounts the
    // entity afresh gives it 3.
    unsigned value() const { return value_; }
    virtual void valueIs(unsigned v) { value_ = v; }

   private:
    friend class Dir;
    Name name_;
    Ptr<Entity> ptr_;
    unsigned value_;
  };

  explicit Dir(Name const& name) : Entity(name) {}
  ~Dir() override;

  // The entry of `name`; null when there is none.
  Ptr<Entry> entry(Name const& name) const;
  // Enters `e` under `name` (a null `e` removes the entry); the entity's
  // parent becomes this directory. An earlier entry of the name is removed.
  Ptr<Entry> entryIs(Name const& name, Ptr<Entity> const& e);
  Ptr<Entry> entryDel(Name const& name);
  unsigned entries() const { return static_cast<unsigned>(entries_.size()); }

 private:
  // An entity whose parent is this directory no longer has one.
  void orphaned(Entry& entry);
  std::map<Name, Ptr<Entry>> entries_;
};

}  // namespace Zok
