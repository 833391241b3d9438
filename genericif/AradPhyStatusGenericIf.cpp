/*
 * Describes AradPhyStatus to the generic layer: its handler ids, its own scalar attributes and the
 * insertion of lanes. Ids from the two shared PHY lists are joined with this type's own ids, 386
 * to 391. Scalars go through the attribute table, while the lane collection goes through the
 * functions of the traits. The factories at the end create the interface and the adapter that
 * feeds it.
 */
#include "genericif/AradPhyStatusGenericIf.h"

namespace Corvane {

namespace detail {

std::vector<Zok::AttributeId> const& AradPhyStatusGenericIfTraits::handlerIds() {
// Two macros are needed because the lists pass different numbers of arguments, five and four. Both
// end in a comma, so the lists can be followed directly by 386.
#define CORVANE_X(id, name, Cap, kind, Type) id,
#define CORVANE_Y(id, name, Cap, Type) id,
  static std::vector<Zok::AttributeId> const ids =
      sortedIds({6, SIBLINGS_PHY_STATUS_ATTRIBUTES(CORVANE_X) SIBLINGS_PHY_STATUS_DEBUG_STATES(CORVANE_Y) 386, 387, 388,
                 389, 390, 391});
#undef CORVANE_Y
#undef CORVANE_X
  return ids;
}

AttrTable<AradPhyStatus> AradPhyStatusGenericIfTraits::attributes() {
  // Id 387 has a handler but no row here, because it is the lane collection and not a scalar. The
  // ids of the shared lists have no rows either; this table holds just the attributes that
  // AradPhyStatus adds.
  static ScalarAttr<AradPhyStatus> const table[] = {
      {386, "pllRange", &readAttr<AradPhyStatus, &AradPhyStatus::pllRange>,
       &writeAttr<AradPhyStatus, &AradPhyStatus::pllRangeIs>},
      {388, "lane", &readAttr<AradPhyStatus, &AradPhyStatus::lane>, &writeAttr<AradPhyStatus, &AradPhyStatus::laneIs>},
      {389, "aradPhyDetailsValid", &readAttr<AradPhyStatus, &AradPhyStatus::aradPhyDetailsValid>,
       &writeAttr<AradPhyStatus, &AradPhyStatus::aradPhyDetailsValidIs>},
      {390, "debugStateSnapshotTimestamp", &readAttr<AradPhyStatus, &AradPhyStatus::debugStateSnapshotTimestamp>,
       &writeAttr<AradPhyStatus, &AradPhyStatus::debugStateSnapshotTimestampIs>},
      {391, "autonegEnabled", &readAttr<AradPhyStatus, &AradPhyStatus::autonegEnabled>,
       &writeAttr<AradPhyStatus, &AradPhyStatus::autonegEnabledIs>},
  };
  return attrTable(table);
}

Zok::Ptr<Zok::GenericIf> AradPhyStatusGenericIfTraits::insert(AradPhyStatus& x, Zok::GenericIf const* args,
                                                              bool isConst) {
  ArgReader r(args, collectionName());
  // A lane is created from its number alone; the readings are set afterwards through the lane's
  // own interface.
  unsigned char const lane = r.required<unsigned char>(keyType(), "lane");
  // This has to come before laneStatusIs, so that a list such as (3, 4) is refused before lane 3
  // is touched.
  r.end();
  return elementGenericIf(x.laneStatusIs(lane).ptr(), isConst);
}

}  // namespace detail

Zok::ValidPtr<AradPhyStatus::GenericIf_> AradPhyStatus::GenericIf_::GenericIf_Is(Zok::Ptr<AradPhyStatus> const& entity,
                                                                                 bool isConst) {
  return create(entity, isConst);
}

AradPhyStatus::GenericIf_::GenericIf_(Zok::Ptr<AradPhyStatus> const& entity, bool isConst) : EntityGenericIf(isConst) {
  // The entity is attached in the body because the base constructor takes just the const flag.
  zokConstruct(entity);
}

AradPhyStatus::GenericIf_::~GenericIf_() {}

Zok::ValidPtr<AradPhyStatus::GenericIf_::GenericIf_Adapter_>
AradPhyStatus::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_Is(Zok::Ptr<AradPhyStatus> const& entity,
                                                                    Zok::Ptr<GenericIf_> const& reactor) {
  // Adapters are to be made here, since the constructor by itself does not go through
  // createSwitchedOn.
  return detail::createSwitchedOn<GenericIf_Adapter_>(entity, reactor);
}

AradPhyStatus::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_(Zok::Ptr<AradPhyStatus> const& entity,
                                                                  Zok::Ptr<GenericIf_> const& reactor)
    : GenericIfAdapter(entity, reactor) {}

AradPhyStatus::GenericIf_::GenericIf_Adapter_::~GenericIf_Adapter_() {}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyStatus)

}  // namespace Corvane
