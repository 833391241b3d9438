// The generic operations of the module's type objects. The type objects
// belong to the model; the generic interfaces and values that these make
// belong to the generic interface, which defines them for each type
// (CORVANE_GENERICIF_HOOKS_DEFINE and its kin in genericif/).
#pragma once

#include "model/TypeSupport.h"
#include "zok/GenericIf.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Corvane {
namespace detail {

// genericIf_ of an entity type X: a new generic interface over `object`
// taken as an X; over no entity when it is null or no X.
template <class X>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> genericIfOf(Zok::PtrInterface* object, bool isConst);

// genericIfFromStrep of any of the nine types: a new generic interface or
// value over what X's text form names.
template <class X>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> genericIfFromText(Zok::String8 const& text, bool isConst);

// genericIf for a value, of the enum and the value type: a new generic value
// over a copy of *value (the default value when it is null).
template <class X>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> genericIfOfValue(void const* value, bool isConst);

// genericIf for an argument list, of the directories and the value type: a
// new X made from the generic arguments, as its non-const generic interface.
template <class X>
CORVANE_HIDDEN Zok::Ptr<Zok::GenericIf> genericIfFromArgs(Zok::GenericIf const* args);

}  // namespace detail
}  // namespace Corvane
