/*
 * Maps the attribute ids of a PHY status to writer methods and defines those writers from the same
 * lists. Scalars pass the getter's value, and debug states pass through Siblings::child.
 */
#include "siblings/PhyStatusSa.h"

namespace Hardware {
namespace Phy {

SIBLINGS_ATTR_LOG_SA_FRAME(PhyStatus)

PhyStatus::ZokNboAttrLogSa::Slots const& PhyStatus::ZokNboAttrLogSa::zokSlots() {
  typedef ZokNboAttrLogSa Sa;
#define SIBLINGS_SLOT(id, name, Cap, kind, Type) {id, &Sa::on##Cap},
#define SIBLINGS_DEBUG_SLOT(id, name, Cap, Type) {id, &Sa::on##Cap},
  // The array is sized by zokAttributes, so too many entries fail to compile, but too few leave
  // empty slots at the end.
  static Slots const slots(std::array<Siblings::AttrLogSlot<Sa>, zokAttributes>{
      {{6, &Sa::onIsNondestructing},
       SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_SLOT) SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_DEBUG_SLOT)}});
#undef SIBLINGS_DEBUG_SLOT
#undef SIBLINGS_SLOT
  return slots;
}

SIBLINGS_ATTR_LOG_WRITER(PhyStatus, 6, isNondestructing, IsNondestructing, e.isNondestructing())
#define SIBLINGS_WRITER(id, name, Cap, kind, Type) SIBLINGS_ATTR_LOG_WRITER(PhyStatus, id, name, Cap, e.name())
SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_WRITER)
#undef SIBLINGS_WRITER
#define SIBLINGS_WRITER(id, name, Cap, Type) \
  SIBLINGS_ATTR_LOG_WRITER(PhyStatus, id, name, Cap, Siblings::child(e.name()))
SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_WRITER)
#undef SIBLINGS_WRITER

}  // namespace Phy
}  // namespace Hardware
