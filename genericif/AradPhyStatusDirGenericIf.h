// The generic interface of AradPhyStatusDir and its adapter.
#pragma once

#include "genericif/AradPhyStatusGenericIf.h"
#include "genericif/DirectoryGenericIfSupport.h"
#include "model/AradPhyStatusDir.h"

namespace Corvane {

CORVANE_DIRECTORY_GENERIC_IF(AradPhyStatusDir, PhyStatus, phyStatus, AradPhyStatus)

}  // namespace Corvane
