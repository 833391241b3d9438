// The attribute-log state adapter of AradPhyStatusDir, its flow-out and its forwarding
// notifiee.
#pragma once

#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/DirectorySupport.h"
#include "model/AradPhyStatusDir.h"

namespace Corvane {

CORVANE_DIRECTORY_SA(AradPhyStatusDir, PhyStatus, phyStatus, Owning, hStatusDirPhyStatus)

}  // namespace Corvane
