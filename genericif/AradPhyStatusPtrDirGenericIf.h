// The generic interface of AradPhyStatusPtrDir and its adapter.
#pragma once

#include "genericif/AradPhyStatusGenericIf.h"
#include "genericif/DirectoryGenericIfSupport.h"
#include "model/AradPhyStatusPtrDir.h"

namespace Corvane {

CORVANE_DIRECTORY_GENERIC_IF(AradPhyStatusPtrDir, PhyStatus, phyStatus, AradPhyStatus)

}  // namespace Corvane
