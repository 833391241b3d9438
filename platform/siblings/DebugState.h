// Debug states that a PHY status instantiates, keyed by name.
#pragma once

#include "siblings/Support.h"

namespace Hardware {
namespace Phy {

SIBLINGS_SIMPLE_ENTITY(TenGBaseTDebugState)
SIBLINGS_SIMPLE_ENTITY(AutonegDebugState)

}  // namespace Phy
}  // namespace Hardware
