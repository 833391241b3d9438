#include "siblings/Led.h"

namespace Hardware {
namespace Led {

SIBLINGS_SIMPLE_ENTITY_DEFINE(LedConfig, "Hardware::Led::LedConfig")

}  // namespace Led
}  // namespace Hardware
