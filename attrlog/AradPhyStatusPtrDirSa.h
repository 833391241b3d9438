// The attribute-log state adapter of AradPhyStatusPtrDir, its flow-out and its forwarding
// notifiee.
#pragma once

#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/DirectorySupport.h"
#include "model/AradPhyStatusPtrDir.h"

namespace Corvane {

CORVANE_DIRECTORY_SA(AradPhyStatusPtrDir, PhyStatus, phyStatus, Pointer, hStatusPtrDirPhyStatus)

}  // namespace Corvane
