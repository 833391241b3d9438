// LEDs.
#pragma once

#include "siblings/Support.h"

namespace Hardware {
namespace Led {

SIBLINGS_SIMPLE_ENTITY(LedConfig)

}  // namespace Led
}  // namespace Hardware
