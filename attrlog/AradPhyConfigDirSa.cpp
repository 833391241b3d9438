/*
 * Defines the owning AradPhyConfigDir's log adapter through the shared directory macro.
 */
#include "attrlog/AradPhyConfigDirSa.h"

namespace Corvane {

CORVANE_DIRECTORY_SA_DEFINE(AradPhyConfigDir, PhyConfig, phyConfig, Owning, hConfigDirIsNondestructing)

}  // namespace Corvane
