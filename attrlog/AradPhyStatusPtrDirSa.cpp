/*
 * Defines AradPhyStatusPtrDir's log adapter through the shared macro's Pointer form.
 */
#include "attrlog/AradPhyStatusPtrDirSa.h"

namespace Corvane {

CORVANE_DIRECTORY_SA_DEFINE(AradPhyStatusPtrDir, PhyStatus, phyStatus, Pointer, hStatusPtrDirIsNondestructing)

}  // namespace Corvane
