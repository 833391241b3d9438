/*
 * Implements the PHY status from its two attribute lists, so that setters, names, type description
 * and generic access share the same ids. A scalar setter ignores an equal value, stores a
 * different one and then notifies; generic access goes through a table that points to the same
 * getters and setters. A debug state is created by name: its current name returns the existing
 * object, while another name detaches the old object, installs a new one and notifies. Deleting a
 * debug state notifies under the negated id.
 */
#include "siblings/PhyStatus.h"

#include "siblings/GenericIf.h"
#include "zok/ZokAttr.h"

namespace Siblings {

namespace {

// A debug state: read as its entity, written as the name of a new one.
template <Zok::Ptr<Hardware::Phy::TenGBaseTDebugState> (Hardware::Phy::PhyStatus::*Is)(Zok::Name const&)>
void writeDebugState(Hardware::Phy::PhyStatus& x, Zok::GenericIf const* value, char const* name) {
  (x.*Is)(GenericOf<Zok::Name>::held(value, name));
}
template <Zok::Ptr<Hardware::Phy::AutonegDebugState> (Hardware::Phy::PhyStatus::*Is)(Zok::Name const&)>
void writeAnegDebugState(Hardware::Phy::PhyStatus& x, Zok::GenericIf const* value, char const* name) {
  (x.*Is)(GenericOf<Zok::Name>::held(value, name));
}

}  // namespace

template <>
std::vector<GenericAttr<Hardware::Phy::PhyStatus>> const& EntityGenericIf<Hardware::Phy::PhyStatus>::attributes() {
  typedef Hardware::Phy::PhyStatus X;
  // The list entry for id 263 names its type plainly as PhyState, which resolves here, outside the
  // class, only through this typedef.
  typedef X::PhyState PhyState;
// The setter is virtual, so calling it through this member pointer still reaches an override in a
// derived status.
#define SIBLINGS_GENERIC(id, name, Cap, kind, Type) \
  {id, #name, &readAttr<X, Type, &X::name>, &writeAttr<X, Type, &X::name##Is>},
  static std::vector<GenericAttr<X>> const table = [] {
    std::vector<GenericAttr<X>> t = {SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_GENERIC)};
    t.push_back({291, "tenGBaseTDebugState",
                 &readAttr<X, Zok::Ptr<Hardware::Phy::TenGBaseTDebugState>, &X::tenGBaseTDebugState>,
                 &writeDebugState<&X::tenGBaseTDebugStateIs>});
    t.push_back({329, "anegDebugState", &readAttr<X, Zok::Ptr<Hardware::Phy::AutonegDebugState>, &X::anegDebugState>,
                 &writeAnegDebugState<&X::anegDebugStateIs>});
    // The debug states were appended after id 345, so the sort moves 291 between 290 and 292, and
    // 329 between 328 and 330.
    std::sort(t.begin(), t.end(), [](GenericAttr<X> const& a, GenericAttr<X> const& b) { return a.id < b.id; });
    return t;
  }();
#undef SIBLINGS_GENERIC
  return table;
}

}  // namespace Siblings

namespace Hardware {
namespace Phy {

// Only the name table is generated, because PhyStateInstance is a static member and not the free
// function that SIBLINGS_ENUM_DEFINE would write.
SIBLINGS_ENUM_INFO(PhyState, "Hardware::Phy::PhyStatus::PhyState", SIBLINGS_PHY_STATE)

PhyStatus::PhyState PhyStatus::PhyStateInstance(unsigned v) {
  return PhyState(Siblings::enumInstance(PhyStateInfo, v));
}
Zok::String8 stringValue(PhyStatus::PhyState v) { return Siblings::enumString(PhyStateInfo, v); }
Zok::ZokType* _fwkType_PhyState() {
  static Zok::ZokType* const t = Siblings::newEnumType(PhyStateInfo);
  return t;
}

// The leading comma lets the expansion continue the initialiser list after ethIntfStatus_. The
// empty parentheses zero the built-in types and enums, so phyState starts as phyStateUnknown;
// without them these fields would be indeterminate.
#define SIBLINGS_INIT(id, name, Cap, kind, Type) , name##_()

PhyStatus::PhyStatus(Zok::Name name, MdioClause mdioClause, Zok::Ptr<PhyConfig> const& phyConfig,
                     Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus)
    : Zok::Entity(std::move(name)),
      mdioClause_(mdioClause),
      phyConfig_(phyConfig),
      ethIntfStatus_(ethIntfStatus) SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_INIT) {}

#undef SIBLINGS_INIT

// Debug states are counted and may outlive this status in other hands, so their parent is cleared
// before it would dangle.
PhyStatus::~PhyStatus() {
#define SIBLINGS_ORPHAN(id, name, Cap, Type) \
  if (name##_) name##_->parentIs(nullptr);
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_ORPHAN)
#undef SIBLINGS_ORPHAN
}

// The value is stored before the notification, so a handler that reads the status sees the new
// one. Setting resetCount to 3 when it is already 3 notifies nobody.
#define SIBLINGS_SETTER(id, name, Cap, kind, Type)     \
  void PhyStatus::name##Is(Type const& v) {            \
    if (name##_ == v) return;                          \
    name##_ = v;                                       \
    notify(id, [](NotifieeConst& n) { n.on##Cap(); }); \
  }
SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_SETTER)
#undef SIBLINGS_SETTER

#define SIBLINGS_DEBUG_STATE(id, attr, Cap, Type)                 \
  Zok::Ptr<Type> PhyStatus::attr##Is(Zok::Name const& key) {      \
    if (attr##_ && attr##_->name() == key) return attr##_;        \
    if (attr##_) attr##_->parentIs(nullptr);                      \
    Zok::Ptr<Type> const made = Siblings::created(new Type(key)); \
    attr##_ = made;                                               \
    made->parentIs(this);                                         \
    made->parentAttrIdIs(id);                                     \
    /* A reactor may drop the last pointer to this status. */     \
    notify(id, [](NotifieeConst& n) { n.on##Cap(); });            \
    return made;                                                  \
  }                                                               \
  void PhyStatus::attr##Del() {                                   \
    if (!attr##_) return;                                         \
    attr##_->parentIs(nullptr);                                   \
    attr##_ = nullptr;                                            \
    notify(-(id), [](NotifieeConst& n) { n.on##Cap(); });         \
  }
SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_DEBUG_STATE)
#undef SIBLINGS_DEBUG_STATE

Zok::String8 PhyStatus::attributeString(Zok::AttributeId id) const {
  // Two list entries with the same id would give duplicate case labels and fail to compile. A
  // negated deletion id such as -291 matches no case and goes to the base class.
  switch (id) {
#define SIBLINGS_NAME(id, name, Cap, kind, Type) \
  case id: return #name;
    SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_NAME)
#undef SIBLINGS_NAME
#define SIBLINGS_NAME(id, name, Cap, Type) \
  case id: return #name;
    SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_NAME)
#undef SIBLINGS_NAME
    default: return Zok::Entity::attributeString(id);
  }
}

Zok::ZokType* PhyStatus::_fwkType() {
  static Zok::ZokType* const t = [] {
    Zok::ZokType* type =
        Siblings::enterEntityType(new Siblings::GenericEntityType<PhyStatus>("PhyStatus"), "Hardware::Phy::PhyStatus");
    Siblings::attributeIs(type, "isNondestructing", Zok::Builtin<bool>::_fwkType(), 6);
#define SIBLINGS_ATTR(id, name, Cap, kind, Type) \
  Siblings::attributeIs(type, #name, Siblings::ValueType<Type>::get(), id);
    // Attributes are entered scalars first and debug states last, so unlike the generic table this
    // order is not by id: 291 and 329 follow 345.
    SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_ATTR)
#undef SIBLINGS_ATTR
#define SIBLINGS_ATTR(id, name, Cap, Type) Siblings::attributeIs(type, #name, Type::_fwkType(), id);
    SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_ATTR)
#undef SIBLINGS_ATTR
    return type;
  }();
  return t;
}

}  // namespace Phy
}  // namespace Hardware
