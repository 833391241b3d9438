/*
 * Supplies the definitions behind two sibling entities, each with its qualified name.
 */
#include "siblings/Xcvr.h"

namespace Xcvr {

SIBLINGS_SIMPLE_ENTITY_DEFINE(XcvrConfig, "Xcvr::XcvrConfig")
SIBLINGS_SIMPLE_ENTITY_DEFINE(XcvrStatus, "Xcvr::XcvrStatus")

}  // namespace Xcvr
