#include "siblings/HalClause45.h"

namespace HalClause45 {

SIBLINGS_ENUM_DEFINE(LinkUpDown, "HalClause45::LinkUpDown", SIBLINGS_LINK_UP_DOWN)

}  // namespace HalClause45
