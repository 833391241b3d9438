// Clause 45 link states.
#pragma once

#include "siblings/Support.h"

namespace HalClause45 {

#define SIBLINGS_LINK_UP_DOWN(X) X(linkDown, 0) X(linkUp, 1)
enum LinkUpDown : int { SIBLINGS_LINK_UP_DOWN(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(LinkUpDown)

}  // namespace HalClause45
