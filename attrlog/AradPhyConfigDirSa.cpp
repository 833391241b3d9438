#include "attrlog/AradPhyConfigDirSa.h"

namespace Corvane {

CORVANE_DIRECTORY_SA_DEFINE(AradPhyConfigDir, hConfigDirIsNondestructing)

}  // namespace Corvane
