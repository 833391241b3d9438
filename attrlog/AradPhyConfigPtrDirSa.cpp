/*
 * Defines AradPhyConfigPtrDir's log adapter through the shared macro's Pointer form.
 */
#include "attrlog/AradPhyConfigPtrDirSa.h"

namespace Corvane {

CORVANE_DIRECTORY_SA_DEFINE(AradPhyConfigPtrDir, PhyConfig, phyConfig, Pointer, hConfigPtrDirIsNondestructing)

}  // namespace Corvane
