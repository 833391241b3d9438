#include "siblings/MdioUbex.h"

namespace MdioUbex {

SIBLINGS_SIMPLE_ENTITY_DEFINE(UbexDesc, "MdioUbex::UbexDesc")

}  // namespace MdioUbex
