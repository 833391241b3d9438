// The PHY that manages a port's link.
#pragma once

#include <iosfwd>

#include "zok/String8.h"

namespace Zok {
class ZokType;
}

namespace Corvane {

enum AradManagedPhy : int {
  unknown = 0,
  noPhy = 1,
  externallyManagedPhy = 2,
  bcm84328 = 3,
  bcm84848 = 4,
};

// From a number; numbers outside the list raise the range error.
AradManagedPhy AradManagedPhyInstance(unsigned int v);
// From an enumerator's exact name; other names raise the range error.
AradManagedPhy AradManagedPhyInstance(Zok::String8 name);
// The enumerator's name; a number outside the list as "AradManagedPhy(<n>)".
Zok::String8 stringValue(AradManagedPhy v);
// The name between single quotes.
Zok::String8 valueToStrep(AradManagedPhy const& v);
std::ostream& operator<<(std::ostream& os, AradManagedPhy const& v);
AradManagedPhy sequenceToValue(Zok::String8::IteratorConst& it, Zok::String8::IteratorConst const& end,
                               AradManagedPhy*);

Zok::ZokType* _fwkType_AradManagedPhy();

}  // namespace Corvane
