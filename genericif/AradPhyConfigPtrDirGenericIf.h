// The generic interface of AradPhyConfigPtrDir and its adapter.
#pragma once

#include "genericif/AradPhyConfigGenericIf.h"
#include "genericif/DirectoryGenericIfSupport.h"
#include "model/AradPhyConfigPtrDir.h"

namespace Corvane {

CORVANE_DIRECTORY_GENERIC_IF(AradPhyConfigPtrDir, PhyConfig, phyConfig, AradPhyConfig)

}  // namespace Corvane
