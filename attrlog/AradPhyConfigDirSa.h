// The attribute-log state adapter of AradPhyConfigDir, its flow-out and its forwarding
// notifiee.
#pragma once

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/DirectorySupport.h"
#include "model/AradPhyConfigDir.h"

namespace Corvane {

CORVANE_DIRECTORY_SA(AradPhyConfigDir, PhyConfig, phyConfig, Owning, hConfigDirPhyConfig)

}  // namespace Corvane
