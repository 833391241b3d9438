// The attribute-log state adapter of AradPhyConfigPtrDir, its flow-out and its forwarding
// notifiee.
#pragma once

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/DirectorySupport.h"
#include "model/AradPhyConfigPtrDir.h"

namespace Corvane {

CORVANE_DIRECTORY_SA(AradPhyConfigPtrDir, PhyConfig, phyConfig, Pointer, hConfigPtrDirPhyConfig)

}  // namespace Corvane
