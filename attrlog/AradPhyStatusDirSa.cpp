/*
 * Defines the owning AradPhyStatusDir's log adapter through the shared directory macro.
 */
#include "attrlog/AradPhyStatusDirSa.h"

namespace Corvane {

CORVANE_DIRECTORY_SA_DEFINE(AradPhyStatusDir, PhyStatus, phyStatus, Owning, hStatusDirIsNondestructing)

}  // namespace Corvane
