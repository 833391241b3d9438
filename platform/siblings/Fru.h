// Field-replaceable unit parts: outputs and interrupt controllers.
#pragma once

#include "siblings/Support.h"

namespace Fru {

SIBLINGS_SIMPLE_ENTITY(Gpo)
SIBLINGS_SIMPLE_ENTITY(IntCtrl)

}  // namespace Fru
