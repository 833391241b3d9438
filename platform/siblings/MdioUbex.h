// Descriptors of MDIO buses.
#pragma once

#include "siblings/Support.h"

namespace MdioUbex {

SIBLINGS_SIMPLE_ENTITY(UbexDesc)

}  // namespace MdioUbex
