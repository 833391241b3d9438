// The collection pattern shared by the module's collections: iterators over
// the framework's hash map, insertion into and removal from an owning
// collection, and removal of every element.
#pragma once

#include <type_traits>
#include <vector>

#include "zok/Entity.h"
#include "zok/HashMap.h"
#include "zok/Ptr.h"

namespace Corvane {
namespace detail {

// What an iterator hands out for a map entry: the entry itself, or, for the
// entries of a pointer directory, the entity it refers to.
template <class Value, class Entry>
Value* valueOf(Entry* e) {
  if constexpr (std::is_same<Value, Entry>::value) return e;
  else return e ? const_cast<Value*>(e->fwkValue().ptr()) : nullptr;
}

// An iterator that holds no reference to the collection's owner.
template <class Entry, class Key, class Value = Entry>
class CollectionIteratorConst : public Zok::HashMap<Entry, Key>::IteratorConst {
 public:
  typedef Zok::HashMap<Entry, Key> Map;
  typedef typename Map::IteratorConst Base;

  explicit CollectionIteratorConst(Map const& m) : Base(m) {}
  // At key, or, when it is absent, at the element after its place.
  CollectionIteratorConst(Map const& m, Key const& k) : Base(m, k) {}
  CollectionIteratorConst(CollectionIteratorConst const& o) : Base(o) {}
  CollectionIteratorConst& operator=(CollectionIteratorConst const& o) {
    Base::operator=(o);
    return *this;
  }
  ~CollectionIteratorConst() override {}

  Key key() const { return Base::ptr()->fwkKey(); }
  Value* ptr() const { return valueOf<Value>(Base::ptr()); }
  Value* operator->() const { return ptr(); }
};

// An iterator that keeps the collection's owner alive while it exists.
template <class Owner, class Entry, class Key, class Value = Entry>
class CollectionIterator : public Zok::HashMap<Entry, Key>::Iterator {
 public:
  typedef Zok::HashMap<Entry, Key> Map;
  typedef typename Map::Iterator Base;

  CollectionIterator(Zok::Ptr<Owner> const& owner, Map& m) : Base(m), owner_(owner) {}
  CollectionIterator(CollectionIterator const&) = default;
  CollectionIterator& operator=(CollectionIterator const&) = default;
  ~CollectionIterator() override {}

  Key key() const { return Base::ptr()->fwkKey(); }
  Value* ptr() const { return valueOf<Value>(Base::ptr()); }
  Value* operator->() const { return ptr(); }
  Owner* owner() const { return owner_.ptr(); }

 private:
  Zok::Ptr<Owner> owner_;
};

// Inserts a new element into an owning collection, parented by its owner;
// nobody is told.
template <class Entry, class Key>
void adopt(Zok::HashMap<Entry, Key>& map, Zok::Entity* owner, Zok::AttributeId id, Entry* e) {
  e->parentAttrIdIs(id);
  map.newMember(e);
  e->parentIs(owner);
}

// Removes the element of key from an owning collection and clears its parent;
// null when there is none.
template <class Entry, class Key>
Zok::Ptr<Entry> disown(Zok::HashMap<Entry, Key>& map, Key const& key) {
  Zok::Ptr<Entry> e = map.deleteMember(key);
  if (e) e->parentIs(nullptr);
  return e;
}

// Removes the element under the iterator; the iterator moves on at its next ++.
template <class Entry, class Key>
Zok::Ptr<Entry> disown(Zok::HashMap<Entry, Key>& map, typename Zok::HashMap<Entry, Key>::IteratorConst const& it) {
  Zok::Ptr<Entry> e = map.deleteMember(it);
  if (e) e->parentIs(nullptr);
  return e;
}

// Removes every element present when it starts, each by its key through
// del(key), in map order: one pass, each removal notified once. An element a
// reactor removes first is skipped; one a reactor inserts meanwhile (also
// under a key already passed) stays. The elements are held until reached, so
// none is freed under the pass and no later element takes a held address. No
// reference to the owner is taken, so this also serves the owner's destructor.
template <class Entry, class Key, class Del>
void removeAll(Zok::HashMap<Entry, Key> const& map, Del const& del) {
  std::vector<Zok::Ptr<Entry>> present;
  present.reserve(map.members());
  for (typename Zok::HashMap<Entry, Key>::IteratorConst it(map); it; ++it) present.push_back(Zok::Ptr<Entry>(it.ptr()));
  for (Zok::Ptr<Entry>& e : present) {
    Key const key = e->fwkKey();
    if (map.member(key) == e.ptr()) del(key);
    e = nullptr;
  }
}

// removeAll for an owner's destructor: a failing notification must not leave
// the destructor, and every element present is still removed. What reactors
// inserted meanwhile the map then releases, without a parent.
template <class Entry, class Key, class Del>
void removeAllQuietly(Zok::HashMap<Entry, Key>& map, Del const& del) {
  removeAll(map, [&del](Key const& key) {
    try {
      del(key);
    } catch (...) {
    }
  });
  for (typename Zok::HashMap<Entry, Key>::IteratorConst it(map); it; ++it) it.ptr()->parentIs(nullptr);
}

}  // namespace detail
}  // namespace Corvane

namespace Corvane {
namespace detail {

// The name-in-use error of a find-or-create whose element exists with a
// different constructor argument.
[[noreturn]] __attribute__((visibility("hidden"))) void throwReinstantiation(Zok::Name const& name,
                                                                             char const* parameter,
                                                                             Zok::String8 const& given,
                                                                             Zok::String8 const& current);

// Refuses a pointer-directory entry's new target with the range error when
// it is null (`nullMessage`, the directory mutator's own) or of another name
// than the current one: the entry would stay under a key it no longer has.
__attribute__((visibility("hidden"))) void checkEntryTarget(Zok::Entity const& current, Zok::Entity const* target,
                                                            char const* nullMessage, char const* collection);

}  // namespace detail
}  // namespace Corvane
