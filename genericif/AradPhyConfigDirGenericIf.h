// The generic interface of AradPhyConfigDir and its adapter.
#pragma once

#include "genericif/AradPhyConfigGenericIf.h"
#include "genericif/DirectoryGenericIfSupport.h"
#include "model/AradPhyConfigDir.h"

namespace Corvane {

CORVANE_DIRECTORY_GENERIC_IF(AradPhyConfigDir, PhyConfig, phyConfig, AradPhyConfig)

}  // namespace Corvane
