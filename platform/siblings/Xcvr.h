// Transceivers.
#pragma once

#include "siblings/Support.h"

namespace Xcvr {

// Each entity declared here has its matching SIBLINGS_SIMPLE_ENTITY_DEFINE line in Xcvr.cpp.
SIBLINGS_SIMPLE_ENTITY(XcvrConfig)
SIBLINGS_SIMPLE_ENTITY(XcvrStatus)

}  // namespace Xcvr
