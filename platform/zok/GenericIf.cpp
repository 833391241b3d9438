/*
 * Provides the default behaviour for reaching objects through attribute ids and names instead of
 * their C++ types. The base class mostly refuses: operations and iterations on attributes throw,
 * and cloning yields null, until a derived class overrides them. Iterators keep no logic of their
 * own but pass each step to the interface that made them. The entity layer answers two attributes
 * itself and sends the rest to the base, and plainEntityGenericIf wraps an entity that needs
 * nothing more.
 */
#include "zok/GenericIf.h"

#include "zok/Entity.h"
#include "zok/GenericValue.h"
#include "zok/Text.h"
#include "zok/ZokAttr.h"
#include "zok/ZokType.h"

namespace Zok {

namespace {

// A null type is normal, since the base genericIfType returns one; the label keeps error texts
// readable then.
String8 typeLabel(ZokType const* t) { return t ? t->name().string() : String8("Zok::GenericIf"); }

}  // namespace

// The owner clones the iteration state, because each iterator hands its own to the owner for
// deletion. The initialiser of wrapper_ reads owner_, so owner_ must be declared before it.
GenericIf::AttributeIteratorConst::AttributeIteratorConst(AttributeIteratorConst const& o)
    : owner_(o.owner_), id_(o.id_), wrapper_(owner_ ? owner_->attributeIterator_iterClone(o) : IteratorWrapper()) {}

GenericIf::AttributeIteratorConst::AttributeIteratorConst(AttributeIteratorConst&& o) noexcept
    : owner_(std::move(o.owner_)), id_(o.id_), wrapper_(o.wrapper_.iter()) {
  // Leaves the state with the new iterator alone; otherwise both destructors could pass it to the
  // owner.
  o.wrapper_.iterIs(nullptr);
}

GenericIf::AttributeIteratorConst::~AttributeIteratorConst() {
  if (owner_) owner_->attributeIterator_iterDel(*this);
}

bool GenericIf::AttributeIteratorConst::nonNull() const { return owner_ && owner_->attributeIterator_nonNull(*this); }

Ptr<GenericIf const> GenericIf::AttributeIteratorConst::obj() const {
  if (!owner_) return Ptr<GenericIf const>();
  // Calling through a const pointer selects the const overload of attributeIterator_iterObj.
  GenericIf const* o = owner_.ptr();
  return o->attributeIterator_iterObj(*this);
}

Ptr<GenericIf const> GenericIf::AttributeIteratorConst::key() const {
  return owner_ ? owner_->attributeIterator_iterKey(*this) : Ptr<GenericIf const>();
}

GenericIf::AttributeIteratorConst& GenericIf::AttributeIteratorConst::operator++() {
  if (owner_) owner_->attributeIterator_iterInc(*this);
  return *this;
}

ZokType* GenericIf::genericIfType() const { return nullptr; }

void* GenericIf::ptrForType(Ptr<ZokType const> const&) const { throwTypeException(typeLabel(genericIfType())); }

AttributeId GenericIf::attributeId(String8 const& name) const {
  if (ZokType* t = genericIfType()) {
    ZokAttr* a = t->type_Attr()->attr(Name(name));
    // Enum constants are listed among a type's attributes but have no use as one here, so their
    // names end in the same exception as unknown names.
    if (a && !a->flags().has(ZokAttr::AttrFlags::isEnumConst_())) return a->attribId();
  }
  throwUnknownAttrException(name);
}

Ptr<GenericIf> GenericIf::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const&, Ptr<GenericIf> const&) {
  throwUnknownAttrException(attributeString(op.attributeId()));
}

String8 GenericIf::attributeString(AttributeId id) const { return format("attribute %d", static_cast<int>(id)); }

String8 GenericIf::strRep() const { return String8(); }

void GenericIf::zokDoZombieReactors(bool marked) { zokMarkedForDeletionIs(marked); }

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorConst(AttributeId id) const {
  throwUnknownAttrException(attributeString(id));
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorKeyConst(AttributeId id,
                                                                       Ptr<GenericIf const> const&) const {
  throwUnknownAttrException(attributeString(id));
}

Ptr<GenericIf> GenericIf::attributeIterator_iterObj(AttributeIteratorConst const&) { return Ptr<GenericIf>(); }
Ptr<GenericIf const> GenericIf::attributeIterator_iterObj(AttributeIteratorConst const&) const {
  return Ptr<GenericIf const>();
}
Ptr<GenericIf const> GenericIf::attributeIterator_iterInc(AttributeIteratorConst const&) const {
  return Ptr<GenericIf const>();
}
Ptr<GenericIf const> GenericIf::attributeIterator_iterKey(AttributeIteratorConst const&) const {
  return Ptr<GenericIf const>();
}
GenericIf::IteratorWrapper GenericIf::attributeIterator_iterClone(AttributeIteratorConst const&) const {
  return IteratorWrapper();
}
bool GenericIf::attributeIterator_nonNull(AttributeIteratorConst const&) const { return false; }
Ptr<GenericIf const> GenericIf::attributeIterator_iterDel(AttributeIteratorConst const&) const {
  return Ptr<GenericIf const>();
}

Ptr<GenericIf> GenericIf::genericIfClone() { return Ptr<GenericIf>(); }
// Forwards to the non-const overload, so a derived class needs to override only that one.
Ptr<GenericIf const> GenericIf::genericIfClone() const { return const_cast<GenericIf*>(this)->genericIfClone(); }

void GenericIf::reactorIs(Ptr<Reactor> const& r) {
  if (r) reactors_.push_back(r);
}

// Removes the first match only: a reactor added twice is notified twice and needs two removals.
void GenericIf::reactorDel(Reactor* r) {
  for (auto it = reactors_.begin(); it != reactors_.end(); ++it) {
    if (it->ptr() == r) {
      reactors_.erase(it);
      return;
    }
  }
}

void GenericIf::onAttribute(AttributeId id) {
  // Iterates over a copy, so a reactor may add or remove reactors during the call. The copy also
  // holds references: one removed midway stays alive and is still notified this round, while one
  // added waits for the next.
  std::vector<Ptr<Reactor>> const now = reactors_;
  for (Ptr<Reactor> const& r : now) r->onAttribute(id);
}

void GenericIf::onAttribute(AttributeId id, Ptr<GenericIf const> const& key) {
  std::vector<Ptr<Reactor>> const now = reactors_;
  for (Ptr<Reactor> const& r : now) r->onAttribute(id, key);
}

// Only records the failure: a running count and the latest attribute id.
void GenericIf::onNotificationException(AttributeId id) {
  ++notificationExceptions_;
  lastExceptionAttribute_ = id;
}

void GenericIf::onZeroReferences() { ++zeroReferences_; }

// These helpers pass the text twice, once inside the message and once bare, so a handler can get
// at the name without parsing the message.
void GenericIf::throwTypeException(String8 const& text) { throw TypeException("type error: " + text, text); }
void GenericIf::throwConstException(String8 const& text) { throw ConstException(text, text); }
void GenericIf::throwBadIndexAttrException(String8 const& text) {
  throw BadIndexException("bad index for attribute " + text, text);
}
void GenericIf::throwOpNotSupportedException(String8 const& text, AttributeOp::OpId opId, bool flag) {
  throw OpNotSupportedException(format("operation %d not supported on %s", static_cast<int>(opId), text.cString()),
                                text, opId, flag);
}
void GenericIf::throwUnknownAttrException(String8 const& text) {
  throw UnknownAttrException("unknown attribute " + text, text);
}
void GenericIf::throwUnknownArgException(String8 const& text) {
  throw UnknownArgException("unknown argument for " + text, text);
}

ValidPtr<GenericIf::List_> GenericIf::List_::List_Is(List const& l, bool isConst) {
  Ptr<List_> p(new List_(l, isConst));
  p->referencesDec(1);
  return ValidPtr<List_>(p);
}

// Accepts exactly the List type. The pointer comes back without const even from a const interface,
// so the caller must respect isConst.
void* GenericIf::List_::ptrForType(Ptr<ZokType const> const& type) const {
  if (type.ptr() != List::_fwkType()) throwTypeException("Zok::GenericIf::List");
  return const_cast<List*>(&value_);
}

Ptr<GenericIf> GenericIf::List_::genericIfClone() { return List_Is(value_, isConst()); }

GenericIfPtrInterface::~GenericIfPtrInterface() {}

PtrInterface* GenericIfPtrInterface::zokGenericObject() const { return const_cast<PtrInterface*>(zokRawNotifier()); }

// Builds the interface for the base type on first use and caches it. Without a type or a base type
// the result is null, and the next call looks again.
Ptr<GenericIf> GenericIfPtrInterface::baseGenericIf() const {
  if (!base_) {
    ZokType* t = genericIfType();
    ZokType* b = t ? t->baseType() : nullptr;
    if (b) base_ = b->genericIf_(zokGenericObject(), isConst());
  }
  return base_;
}

void GenericIfPtrInterface::notifierIs(Ptr<PtrInterface const> const& n) {
  // The cached base interface was built for the former object, so it goes when the object changes;
  // setting the same object again keeps it.
  if (n.ptr() != zokRawNotifier()) base_ = nullptr;
  GenericIf::notifierIs(n);
}

GenericIfEntity::GenericIfEntity(bool isConst) : GenericIfPtrInterface(isConst) { isWeakReferenceIs(true); }

GenericIfEntity::~GenericIfEntity() {}

// Null when nothing is attached or the object is not an Entity, so callers have to check.
Entity* GenericIfEntity::zokGenericEntity() const {
  return dynamic_cast<Entity*>(const_cast<PtrInterface*>(zokRawNotifier()));
}

PtrInterface* GenericIfEntity::zokGenericObject() const { return zokGenericEntity(); }

AttributeId GenericIfEntity::attributeId(String8 const& name) const { return GenericIf::attributeId(name); }

// Handles id 6, isNondestructing, and id 154, whether the entity has an attribute-log interface.
// Both can be read, but only 6 can be set: a set on 154 falls through to the unsupported-operation
// exception, and a set on 6 through a const interface throws ConstException.
Ptr<GenericIf> GenericIfEntity::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                                            Ptr<GenericIf> const& value) {
  AttributeId const id = op.attributeId();
  if (id != 6 && id != 154) return GenericIf::attributeOp(op, index, value);
  // Works before the entity check below, since attributeString copes with a missing entity.
  String8 const name = attributeString(id);
  Entity* e = zokGenericEntity();
  if (!e) throwRangeException(format("%s: no entity", typeLabel(genericIfType()).cString()));
  if (index) throwBadIndexAttrException(name);
  if (op.opId() == AttributeOp::get) {
    bool v = id == 6 ? e->isNondestructing() : e->zokHasAttrLogInterface();
    return Builtin<bool>::_fwkType()->genericIf(&v, isConst());
  }
  if (op.opId() == AttributeOp::set && id == 6) {
    if (isConst()) throwConstException("attempting to modify a const instance");
    e->isNondestructingIs(genericValueOf<bool>(value, Builtin<bool>::_fwkType(), name));
    return Ptr<GenericIf>();
  }
  throwOpNotSupportedException(name, op.opId(), false);
}

// The entity names its own attributes: for id 6 Entity gives "isNondestructing", while without an
// entity the result is "attribute 6".
String8 GenericIfEntity::attributeString(AttributeId id) const {
  Entity* e = zokGenericEntity();
  return e ? e->attributeString(id) : GenericIf::attributeString(id);
}

String8 GenericIfEntity::strRep() const { return valueToStrep(zokGenericEntity()); }

namespace {

class PlainEntityGenericIf : public GenericIfEntity {
 public:
  PlainEntityGenericIf(Entity* e, bool isConst) : GenericIfEntity(isConst) {
    // Undoes the weak setting made by the GenericIfEntity constructor, and does so before
    // notifierIs attaches the entity.
    isWeakReferenceIs(false);
    notifierIs(Ptr<PtrInterface const>(e));
  }
  ZokType* genericIfType() const override {
    Entity* e = zokGenericEntity();
    return e ? e->fwkType() : Entity::_fwkType();
  }
  // Matches the entity's own type or one of its base types, then Entity and PtrInterface by name
  // in case the chain does not list them. A match returns the same Entity pointer, which is null
  // if no entity is attached; another type throws.
  void* ptrForType(Ptr<ZokType const> const& type) const override {
    Entity* e = zokGenericEntity();
    for (ZokType const* t = genericIfType(); t; t = t->baseType())
      if (t == type.ptr()) return e;
    if (type.ptr() == Entity::_fwkType() || type.ptr() == PtrInterface::_fwkType()) return e;
    throwTypeException(genericIfType()->name().string());
  }
  // Makes a second interface to the same entity with the same constness; the entity is not copied,
  // nor are the reactors.
  Ptr<GenericIf> genericIfClone() override { return plainEntityGenericIf(zokGenericEntity(), isConst()); }
};

}  // namespace

Ptr<GenericIf> plainEntityGenericIf(Entity* e, bool isConst) {
  Ptr<GenericIf> p(new PlainEntityGenericIf(e, isConst));
  // Gives up the count the new object starts with, so that p's reference alone keeps it alive.
  p->referencesDec(1);
  p->hasNotificationActiveIs(true);
  return p;
}

}  // namespace Zok
