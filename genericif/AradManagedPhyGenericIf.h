// The generic value of the enum AradManagedPhy: a copy of one enumerator,
// read through its one attribute "value" (id 1).
#pragma once

#include "genericif/GenericIfSupport.h"
#include "model/AradManagedPhy.h"

namespace Corvane {

namespace detail {
struct CORVANE_HIDDEN AradManagedPhyGenericIfTraits {
  static Zok::ZokType* valueType() { return _fwkType_AradManagedPhy(); }
  static char const* typeName() { return "AradManagedPhy"; }
  static void store(AradManagedPhy& held, AradManagedPhy v) { held = v; }
};
}  // namespace detail

class CORVANE_HIDDEN AradManagedPhy_GenericIf_
    : public detail::ValueGenericIf<AradManagedPhy_GenericIf_, AradManagedPhy, detail::AradManagedPhyGenericIfTraits> {
 public:
  AradManagedPhy_GenericIf_(AradManagedPhy v, bool isConst);
  ~AradManagedPhy_GenericIf_() override;

  Zok::AttributeId attributeId(Zok::String8 const& name) const override;
  Zok::Ptr<Zok::GenericIf> attributeOp(AttributeOp const& op, Zok::Ptr<Zok::GenericIf const> const& index,
                                       Zok::Ptr<Zok::GenericIf> const& value) override;
};

namespace detail {
template <>
struct CORVANE_HIDDEN GenericIfClass<AradManagedPhy> {
  typedef AradManagedPhy_GenericIf_ Type;
};
}  // namespace detail

}  // namespace Corvane
