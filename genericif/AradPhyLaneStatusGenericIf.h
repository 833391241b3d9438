// The generic interface of AradPhyLaneStatus and its adapter.
#pragma once

#include "genericif/GenericIfSupport.h"
#include "model/AradPhyLaneStatus.h"

namespace Corvane {

namespace detail {
// NoImportedBase and NoCollection leave an entity whose attributes are all in its own table: the
// key lane and the readings.
struct CORVANE_HIDDEN AradPhyLaneStatusGenericIfTraits : NoImportedBase, NoCollection {
  static char const* typeName() { return "AradPhyLaneStatus"; }
  static std::vector<Zok::AttributeId> const& handlerIds();
  static AttrTable<AradPhyLaneStatus> attributes();
};
}  // namespace detail

class CORVANE_HIDDEN AradPhyLaneStatus::GenericIf_
    : public detail::EntityGenericIf<AradPhyLaneStatus::GenericIf_, AradPhyLaneStatus,
                                     detail::AradPhyLaneStatusGenericIfTraits> {
 public:
  // Declared here and defined after this class, because the adapter's base and its inline
  // overrides need GenericIf_ to be complete.
  class GenericIf_Adapter_;

  static Zok::ValidPtr<GenericIf_> GenericIf_Is(Zok::Ptr<AradPhyLaneStatus> const& entity, bool isConst);
  GenericIf_(Zok::Ptr<AradPhyLaneStatus> const& entity, bool isConst);
  ~GenericIf_() override;

// Handlers exist for the readings but not for lane, which has no setter in the attribute table.
#define CORVANE_X(id, name, Name, Type, handle) \
  void on##Name() { scalarChange(id); }
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};

class CORVANE_HIDDEN AradPhyLaneStatus::GenericIf_::GenericIf_Adapter_
    : public detail::GenericIfAdapter<AradPhyLaneStatus::GenericIf_, AradPhyLaneStatus> {
 public:
  static Zok::ValidPtr<GenericIf_Adapter_> GenericIf_Adapter_Is(Zok::Ptr<AradPhyLaneStatus> const& entity,
                                                                Zok::Ptr<GenericIf_> const& reactor);
  GenericIf_Adapter_(Zok::Ptr<AradPhyLaneStatus> const& entity, Zok::Ptr<GenericIf_> const& reactor);
  ~GenericIf_Adapter_() override;

// The same list drives these overrides and the handlers above, so a reading's name leads from the
// entity's notification to the reactor's scalarChange with that reading's id. Without a reactor
// the call does nothing.
#define CORVANE_X(id, name, Name, Type, handle) \
  void on##Name() override {                    \
    if (reactor_) reactor_->on##Name();         \
  }
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};

}  // namespace Corvane
