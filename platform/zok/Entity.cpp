/*
 * Maintains named, counted model objects and the directories that hold them. Constructing an
 * entity puts it in a process-wide set and destroying it takes it out; path lookup and listing
 * both walk that set. Names chain through raw parent pointers. A directory holds counted
 * references to its entities, while they point back to it uncounted, so the directory has to clear
 * those pointers when an entry or the directory itself goes.
 */
#include "zok/Entity.h"

#include <unordered_set>

#include "zok/AttrLog.h"
#include "zok/Exception.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Zok {

namespace {

// Every live entity, so that a text form can name one.
std::unordered_set<Entity const*>& liveEntities() {
  // Allocated once and not freed, so an entity destroyed late in program exit still finds a set to
  // leave.
  static auto* s = new std::unordered_set<Entity const*>;
  return *s;
}

}  // namespace

Entity::Entity(Name const& name) : name_(name), parent_(nullptr), parentAttrId_(0), numbered_(false) {
  liveEntities().insert(this);
}

Entity::Entity(Name&& name) : name_(std::move(name)), parent_(nullptr), parentAttrId_(0), numbered_(false) {
  liveEntities().insert(this);
}

Entity::~Entity() {
  liveEntities().erase(this);
  // The derived parts are already destroyed here, so the entity can serve only as an Entity. One
  // that no output numbered has no bindings to drop.
  if (numbered_) NboAttrLog::Out::zokEntityGone(this);
}

std::vector<Entity*> Entity::zokLiveEntities() {
  std::vector<Entity*> all;
  for (Entity const* e : liveEntities()) all.push_back(const_cast<Entity*>(e));
  return all;
}

Entity* entityAtPath(String8 const& path) {
  // Builds the full path of one entity after another until one matches, so the cost grows with the
  // number alive. If two share a path, which one is returned is unspecified.
  for (Entity const* e : liveEntities())
    if (e->fullName() == path) return const_cast<Entity*>(e);
  return nullptr;
}

void Entity::isNondestructingIs(bool v) { PtrInterface::isNondestructingIs(v); }

void Entity::zeroReferencesIs(bool) {}

void Entity::onLastReference() const { const_cast<Entity*>(this)->zeroReferencesIs(true); }

ZokType* Entity::fwkType() const { return _fwkType(); }

String8 Entity::attributeString(AttributeId id) const {
  switch (id) {
    case 5: return "zeroReferences";
    case 6: return "isNondestructing";
    default: return format("attribute %d", static_cast<int>(id));
  }
}

String8 Entity::fullName() const {
  String8 s = name_.string();
  // Walks upwards, putting each ancestor in front: "c" becomes "b/c", then "a/b/c". A cycle of
  // parents would never end.
  for (Entity const* p = parent_; p; p = p->parent_) s = p->name_.string() + "/" + s;
  return s;
}

Ptr<Entity::ZokNboAttrLogSa const> Entity::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const&) const {
  return Ptr<ZokNboAttrLogSa const>();
}
bool Entity::zokHasAttrLogInterface() const { return false; }
Ptr<Entity::ZokNboAttrLogSa> Entity::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const&) {
  return Ptr<ZokNboAttrLogSa>();
}
Ptr<Entity::ZokNboAttrLogSa> Entity::zokNboAttrLogSaForMsgChannel(Ptr<ZokNboAttrLogSa> const&) const {
  return Ptr<ZokNboAttrLogSa>();
}
ValidPtr<Entity::ZokNboAttrLogSa> Entity::zokNboAttrLogSaIs(BitSet, unsigned, Ptr<NboAttrLog::Out> const&,
                                                            PtrInterface*) {
  throwInternalException("entity has no attribute-log interface");
}
Ptr<Entity::ZokNboAttrLogSa> Entity::zokNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const&) {
  return Ptr<ZokNboAttrLogSa>();
}

ZokType* Entity::_fwkType() {
  // Built on the first call and shared afterwards, so types can be compared by pointer.
  static ZokType* t = [] {
    ZokType* type = new ZokType(Name("Entity"), nullptr, nullptr, ZokType::ZokTypeFlags::zokEmpty());
    type->isNondestructingIs(true);
    type->isEntityIs(true);
    ZokType::typeNodeIs(type, Name("Zok::Entity"));
    return type;
  }();
  return t;
}

void Entity::NotifieeConst::isRegisteredNotifieeIs(bool v) const {
  PtrInterface::NotifieeConst::isRegisteredNotifieeIs(v);
}

Name Entity::NotifieeConst::name() const {
  Entity const* e = dynamic_cast<Entity const*>(zokRawNotifier());
  return e ? e->name() : Name();
}

void Entity::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& n) { PtrInterface::NotifieeConst::notifierIs(n); }

EntityId Entity::entityId(Ptr<NboAttrLog::Out const> const& out, bool create, bool, bool) const {
  if (!out) return EntityId();
  return const_cast<NboAttrLog::Out*>(out.ptr())->entityIdFor(this, create);
}

Dir::~Dir() {
  for (auto& e : entries_) orphaned(*e.second);
}

Ptr<Dir::Entry> Dir::entry(Name const& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? Ptr<Entry>() : it->second;
}

Ptr<Dir::Entry> Dir::entryIs(Name const& name, Ptr<Entity> const& e) {
  if (!e) {
    entryDel(name);
    return Ptr<Entry>();
  }
  Ptr<Entry> fresh(new Entry(name, e));
  fresh->referencesDec(1);
  Ptr<Entry>& slot = entries_[name];
  // Keeps the replaced entry alive once its slot is overwritten, as orphaned still reads it.
  Ptr<Entry> old = slot;
  slot = fresh;
  if (old) orphaned(*old);
  // Must follow orphaned: entering the same entity again under its name clears its parent there,
  // and this restores it.
  e->parentIs(this);
  return fresh;
}

Ptr<Dir::Entry> Dir::entryDel(Name const& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return Ptr<Entry>();
  Ptr<Entry> old = it->second;
  entries_.erase(it);
  orphaned(*old);
  return old;
}

void Dir::orphaned(Entry& entry) {
  // An entity since entered in another directory keeps its new parent.
  if (entry.ptr_ && entry.ptr_->parent() == this) entry.ptr_->parentIs(nullptr);
}

}  // namespace Zok
