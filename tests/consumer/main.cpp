// A program of its own, built against the module as a user builds it: makes
// a PHY configuration in a directory, changes it and prints it.
#include <iostream>

#include "model/AradPhyConfigDir.h"

int main() {
  using namespace Corvane;
  Zok::Ptr<AradPhyConfigDir> configs = aradPhyConfigDirFactory(Zok::Name("configs"));
  Zok::Ptr<AradPhyConfig> et1 = configs->phyConfigIs(Zok::Name("et1"), Zok::Ptr<MdioUbex::UbexDesc>(), "bcm", "1.2");
  et1->managedPhyIs(bcm84848);
  et1->modelIs("BCM84848 rev B");
  std::cout << et1->fullName() << ": managedPhy " << et1->managedPhy() << ", model \"" << et1->model() << "\"\n";
  return 0;
}
