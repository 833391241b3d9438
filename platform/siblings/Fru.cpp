#include "siblings/Fru.h"

namespace Fru {

SIBLINGS_SIMPLE_ENTITY_DEFINE(Gpo, "Fru::Gpo")
SIBLINGS_SIMPLE_ENTITY_DEFINE(IntCtrl, "Fru::IntCtrl")

}  // namespace Fru
