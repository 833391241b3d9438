// A short tour of the module: its nine types bound to their names, what the
// registration told the introspection registry, and the enum's conversions.
#include <iostream>

#include "model/AradManagedPhy.h"
#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyConfigVersionConstants.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "zok/Exception.h"
#include "zok/Runtime.h"
#include "zok/Text.h"
#include "zok/ZokAttr.h"
#include "zok/ZokType.h"

using namespace Corvane;

namespace {

void showTypes() {
  std::cout << "Types bound to their names:\n";
  char const* const names[] = {"Corvane::AradManagedPhy",      "Corvane::AradPhyConfig",
                               "Corvane::AradPhyLaneStatus",   "Corvane::AradPhyConfigVersionConstants",
                               "Corvane::AradPhyStatus",       "Corvane::AradPhyConfigDir",
                               "Corvane::AradPhyConfigPtrDir", "Corvane::AradPhyStatusDir",
                               "Corvane::AradPhyStatusPtrDir"};
  for (char const* name : names) {
    Zok::ZokType* t = Zok::ZokType::typeNode(Zok::Name(name));
    std::cout << "  " << name << ": " << (t ? "bound" : "missing");
    if (t) std::cout << ", " << t->attributeQIteratorConst().size() << " attributes";
    std::cout << "\n";
  }
}

void showRegistration() {
  std::cout << "Registration of AradPhyStatus, its own attributes:\n";
  for (auto const& a : AradPhyStatus::_fwkType()->attributeQIteratorConst()) {
    if (a->attribId() < 386 && a->attribId() != 154) continue;
    std::cout << "  " << a->attribId() << " " << a->name() << " : "
              << (a->valueType() ? a->valueType()->name().string().str() : "?") << "\n";
  }
}

void showEnum() {
  std::cout << "AradManagedPhy:\n";
  for (unsigned v = 0; v <= 5; ++v) {
    try {
      AradManagedPhy p = AradManagedPhyInstance(v);
      std::cout << "  " << v << " -> " << p << ", quoted " << valueToStrep(p) << "\n";
    } catch (Zok::RangeException const& e) {
      std::cout << "  " << v << " -> range error \"" << e.what() << "\", printed as "
                << stringValue(AradManagedPhy(v)) << "\n";
    }
  }
  std::cout << "  text 'bcm84848' reads back as " << Zok::strepToValue<AradManagedPhy>("'bcm84848'") << "\n";
  std::cout << "  configuration versions " << int(AradPhyConfigVersionConstants::min()) << " to "
            << int(AradPhyConfigVersionConstants::max()) << "\n";
}

}  // namespace

int main() {
  showTypes();
  showRegistration();
  showEnum();
  return 0;
}
