/*
 * Expands the simple-entity definition macro for two debug state types in Hardware::Phy.
 */
#include "siblings/DebugState.h"

namespace Hardware {
namespace Phy {

SIBLINGS_SIMPLE_ENTITY_DEFINE(TenGBaseTDebugState, "Hardware::Phy::TenGBaseTDebugState")
SIBLINGS_SIMPLE_ENTITY_DEFINE(AutonegDebugState, "Hardware::Phy::AutonegDebugState")

}  // namespace Phy
}  // namespace Hardware
