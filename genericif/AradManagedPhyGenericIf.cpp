#include "genericif/AradManagedPhyGenericIf.h"

namespace Corvane {

AradManagedPhy_GenericIf_::AradManagedPhy_GenericIf_(AradManagedPhy v, bool isConst) : ValueGenericIf(v, isConst) {}

AradManagedPhy_GenericIf_::~AradManagedPhy_GenericIf_() {}

// Id 1 always means "value". The enumerators' names are values, not
// attributes of a generic value: they are refused rather than answered with
// their enumerator numbers, of which 1 (noPhy) would be taken for "value".
Zok::AttributeId AradManagedPhy_GenericIf_::attributeId(Zok::String8 const& name) const {
  if (name == Zok::String8("value")) return 1;
  for (unsigned v = unknown; v <= bcm84848; ++v)
    if (stringValue(AradManagedPhy(v)) == name) throwUnknownAttrException(name);
  return Zok::GenericIf::attributeId(name);
}

// Every operation on "value" gives a new, non-const copy; nothing is written.
Zok::Ptr<Zok::GenericIf> AradManagedPhy_GenericIf_::attributeOp(AttributeOp const& op,
                                                                Zok::Ptr<Zok::GenericIf const> const&,
                                                                Zok::Ptr<Zok::GenericIf> const&) {
  if (op.attributeId() != 1) throwUnknownAttrException("AradManagedPhy");
  return GenericIf_Is(value_, false);
}

CORVANE_GENERICIF_VALUE_HOOKS_DEFINE(AradManagedPhy)

}  // namespace Corvane
