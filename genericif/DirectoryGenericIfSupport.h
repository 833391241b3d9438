// What the generic interfaces of the four directories share: the classes
// themselves, which differ only in the directory's and the element's names.
// A directory has the handler ids 6 and 258 (its collection, keyed by name).
#pragma once

#include "genericif/GenericIfSupport.h"

namespace Corvane {
namespace detail {

// The traits that CORVANE_DIRECTORY_GENERIC_IF generates return this list from handlerIds(), so a
// change here reaches all the directories made with that macro. The lane and PHY status traits
// build lists of their own, because their ids come from macro lists.
CORVANE_HIDDEN inline std::vector<Zok::AttributeId> const& directoryHandlerIds() {
  // The 258 has to stay equal to collectionId in the macro below. The same number is the lane
  // attribute in AradPhyLaneStatus, which does no harm because ids are looked up per type. The
  // other traits pass their ids through sortedIds; this list does not, so a new id has to be
  // written in ascending order. The vector is built on the first call and then shared.
  static std::vector<Zok::AttributeId> const ids = {6, 258};
  // Returning a reference is sound because the vector is static and lives on after the call.
  return ids;
}

// The generic constructor of a directory: one argument, its name. The new
// directory has no other owner, so its interface holds it.
template <class Dir>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> directoryFromArgs(Zok::Ptr<Zok::GenericIf const> const& args,
                                                          char const* typeName, Zok::Ptr<Dir> (*factory)(Zok::Name)) {
  // The macro below declares genericIfFromArgs and insert without bodies, and the .cpp file of
  // each directory defines both. Its genericIfFromArgs calls this function with the type's name
  // and factory, and Dir is deduced from the factory's return type. The reader is given typeName
  // here, just as the insert functions that read a list give it their collection name.
  ArgReader r(args.ptr(), typeName);
  // The name is read into a local value, so the factory does not depend on the argument list. It
  // is required: an empty list fails at this line, before a directory exists.
  Zok::Name const name = r.required<Zok::Name>(Zok::Name::_fwkType(), "name");
  // This has to follow the last read and come before the factory call. With the list ("a") the
  // reader is at its end and the directory is made; with ("a", "b") the second argument is left
  // over and the list is refused with nothing created.
  r.end();
  // This local reference lasts until the function returns, which is long enough to attach the
  // interface but not to keep the directory for the caller.
  Zok::Ptr<Dir> const dir = factory(name);
  // GenericIf_Is is the static function from the macro below: it calls create, and the constructor
  // attaches the directory through zokConstruct. Passing false for isConst makes the interface a
  // modifying one, so the caller can go on to fill the new directory. The pointer has the
  // directory's own interface type, not Zok::GenericIf, because the next line calls a method on
  // it.
  Zok::Ptr<typename Dir::GenericIf_> gi = Dir::GenericIf_::GenericIf_Is(dir, false);
  // This has to run while dir still holds the directory, so before the return. Without it the last
  // reference would go when dir is destroyed, and the caller would receive an interface to a
  // directory that no longer has an owner. Interfaces made through GenericIf_Is alone do not get
  // this call, as their entity is expected to be held elsewhere.
  gi->zokKeepEntityAlive();
  // The pointer is converted to the general Zok::GenericIf type here, so callers handle the new
  // directory without knowing Dir.
  return gi;
}

}  // namespace detail
}  // namespace Corvane

// The traits, generic interface and adapter of directory Dir (in namespace
// Corvane), whose collection `element` (Element its capitalised name) holds
// or refers to entities of type Target.
#define CORVANE_DIRECTORY_GENERIC_IF(Dir, Element, element, Target)                                                  \
  namespace detail {                                                                                                 \
  struct CORVANE_HIDDEN Dir##GenericIfTraits : NoImportedBase {                                                      \
    static char const* typeName() { return #Dir; }                                                                   \
    static std::vector<Zok::AttributeId> const& handlerIds() { return directoryHandlerIds(); }                       \
    static AttrTable<Dir> attributes() { return AttrTable<Dir>{nullptr, nullptr}; }                                  \
    static constexpr Zok::AttributeId collectionId = 258;                                                            \
    typedef Zok::Name Key;                                                                                           \
    typedef Dir::Element##IteratorConst Iterator;                                                                    \
    static char const* collectionName() { return #element; }                                                         \
    static char const* keyName() { return "name"; }                                                                  \
    static Zok::ZokType* keyType() { return Zok::Name::_fwkType(); }                                                 \
    template <class A>                                                                                               \
    static Key key(A const& a) {                                                                                     \
      return a.zokKeyFor##Element();                                                                                 \
    }                                                                                                                \
    template <class A>                                                                                               \
    static void keyIs(A& a, Key const& k) {                                                                          \
      a.zokKeyFor##Element##Is(k);                                                                                   \
    }                                                                                                                \
    template <class A>                                                                                               \
    static unsigned char changes(A const& a) {                                                                       \
      return a.zok##Element##Changes();                                                                              \
    }                                                                                                                \
    template <class A>                                                                                               \
    static void changesIs(A& a, unsigned char n) {                                                                   \
      a.zok##Element##Changes##Is(n);                                                                                \
    }                                                                                                                \
    static Zok::Ptr<Target> find(Dir const& x, Key const& k) { return x.element(k); }                                \
    static unsigned members(Dir const& x) { return x.element##Coll().members(); }                                    \
    static unsigned version(Dir const& x) { return x.element##Version(); }                                           \
    static Zok::Ptr<Target> del(Dir& x, Key const& k) { return x.element##Del(k); }                                  \
    static Iterator iterator(Dir const& x) { return x.element##IteratorConst(); }                                    \
    static Iterator iterator(Dir const& x, Key const& k) { return x.element##IteratorConst(k); }                     \
    static Zok::Ptr<Zok::GenericIf> insert(Dir& x, Zok::GenericIf const* args, bool isConst);                        \
  };                                                                                                                 \
  }                                                                                                                  \
                                                                                                                     \
  class CORVANE_HIDDEN Dir::GenericIf_                                                                               \
      : public detail::EntityGenericIf<Dir::GenericIf_, Dir, detail::Dir##GenericIfTraits> {                         \
   public:                                                                                                           \
    class GenericIf_Adapter_;                                                                                        \
    static Zok::ValidPtr<GenericIf_> GenericIf_Is(Zok::Ptr<Dir> const& entity, bool isConst) {                       \
      return create(entity, isConst);                                                                                \
    }                                                                                                                \
    static Zok::Ptr<Zok::GenericIf> genericIfFromArgs(Zok::Ptr<Zok::GenericIf const> const& args);                   \
    GenericIf_(Zok::Ptr<Dir> const& entity, bool isConst) : EntityGenericIf(isConst) { zokConstruct(entity); }       \
    ~GenericIf_() override {}                                                                                        \
    void on##Element(Zok::Name const& name) { collectionChange(name); }                                              \
    void on##Element() { collectionChange(); }                                                                       \
  };                                                                                                                 \
                                                                                                                     \
  class CORVANE_HIDDEN Dir::GenericIf_::GenericIf_Adapter_ : public detail::GenericIfAdapter<Dir::GenericIf_, Dir> { \
   public:                                                                                                           \
    static Zok::ValidPtr<GenericIf_Adapter_> GenericIf_Adapter_Is(Zok::Ptr<Dir> const& entity,                       \
                                                                  Zok::Ptr<GenericIf_> const& reactor) {             \
      return detail::createSwitchedOn<GenericIf_Adapter_>(entity, reactor);                                          \
    }                                                                                                                \
    GenericIf_Adapter_(Zok::Ptr<Dir> const& entity, Zok::Ptr<GenericIf_> const& reactor)                             \
        : GenericIfAdapter(entity, reactor) {}                                                                       \
    ~GenericIf_Adapter_() override {}                                                                                \
    unsigned char* zokChangeCounter() { return &zok##Element##Changes_; }                                            \
    /* The key is copied: the interface's reactors may change the directory. */                                      \
    void on##Element(Zok::Name name) override {                                                                      \
      if (reactor_) reactor_->on##Element(Zok::Name(name));                                                          \
    }                                                                                                                \
    void on##Element() override {                                                                                    \
      if (reactor_) reactor_->on##Element();                                                                         \
    }                                                                                                                \
  };
