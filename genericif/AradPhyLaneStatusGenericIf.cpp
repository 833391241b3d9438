/*
 * Describes AradPhyLaneStatus to the generic layer: which ids have handlers, how attributes are
 * read and written, and how the interface and its adapter are created. The readings come from one
 * macro list, which fills both the id list and the attribute table, so the two stay in step.
 */
#include "genericif/AradPhyLaneStatusGenericIf.h"

namespace Corvane {

namespace detail {

std::vector<Zok::AttributeId> const& AradPhyLaneStatusGenericIfTraits::handlerIds() {
#define CORVANE_X(id, name, Name, Type, handle) , id
  // The macro puts the comma before the id, so the leading 6 is needed: two readings a and b would
  // give {6 , a , b}.
  static std::vector<Zok::AttributeId> const ids = sortedIds({6 CORVANE_LANE_STATUS_READINGS(CORVANE_X)});
#undef CORVANE_X
  return ids;
}

// The key `lane` is read only: it is a constructor argument.
AttrTable<AradPhyLaneStatus> AradPhyLaneStatusGenericIfTraits::attributes() {
  // The table is static so that its rows outlive this call.
  static ScalarAttr<AradPhyLaneStatus> const table[] = {
      {258, "lane", &readAttr<AradPhyLaneStatus, &AradPhyLaneStatus::lane>, nullptr},
#define CORVANE_X(id, name, Name, Type, handle)                       \
  {id, #name, &readAttr<AradPhyLaneStatus, &AradPhyLaneStatus::name>, \
   &writeAttr<AradPhyLaneStatus, &AradPhyLaneStatus::name##Is>},
      CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  };
  return attrTable(table);
}

}  // namespace detail

Zok::ValidPtr<AradPhyLaneStatus::GenericIf_> AradPhyLaneStatus::GenericIf_::GenericIf_Is(
    Zok::Ptr<AradPhyLaneStatus> const& entity, bool isConst) {
  return create(entity, isConst);
}

AradPhyLaneStatus::GenericIf_::GenericIf_(Zok::Ptr<AradPhyLaneStatus> const& entity, bool isConst)
    : EntityGenericIf(isConst) {
  // The base constructor receives just the const flag; the entity is attached here, after the base
  // is built.
  zokConstruct(entity);
}

AradPhyLaneStatus::GenericIf_::~GenericIf_() {}

Zok::ValidPtr<AradPhyLaneStatus::GenericIf_::GenericIf_Adapter_>
AradPhyLaneStatus::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_Is(Zok::Ptr<AradPhyLaneStatus> const& entity,
                                                                        Zok::Ptr<GenericIf_> const& reactor) {
  // The constructor merely passes its arguments to the base, so an adapter built directly would
  // bypass createSwitchedOn.
  return detail::createSwitchedOn<GenericIf_Adapter_>(entity, reactor);
}

AradPhyLaneStatus::GenericIf_::GenericIf_Adapter_::GenericIf_Adapter_(Zok::Ptr<AradPhyLaneStatus> const& entity,
                                                                      Zok::Ptr<GenericIf_> const& reactor)
    : GenericIfAdapter(entity, reactor) {}

AradPhyLaneStatus::GenericIf_::GenericIf_Adapter_::~GenericIf_Adapter_() {}

CORVANE_GENERICIF_HOOKS_DEFINE(AradPhyLaneStatus)

}  // namespace Corvane
