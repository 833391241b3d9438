// The generic value of AradPhyConfigVersionConstants: its constants null (2),
// min (3) and max (4) and its operators ==, != and ! (attribute 0).
#pragma once

#include "genericif/GenericIfSupport.h"
#include "model/AradPhyConfigVersionConstants.h"

namespace Corvane {

namespace detail {
struct CORVANE_HIDDEN AradPhyConfigVersionConstantsGenericIfTraits {
  static Zok::ZokType* valueType() { return AradPhyConfigVersionConstants::_fwkType(); }
  static char const* typeName() { return "AradPhyConfigVersionConstants"; }
  // The type holds nothing: there is nothing to replace.
  static void store(AradPhyConfigVersionConstants&, AradPhyConfigVersionConstants) {}
};
}  // namespace detail

class CORVANE_HIDDEN AradPhyConfigVersionConstants::GenericIf_
    : public detail::ValueGenericIf<AradPhyConfigVersionConstants::GenericIf_, AradPhyConfigVersionConstants,
                                    detail::AradPhyConfigVersionConstantsGenericIfTraits> {
 public:
  // The generic constructor: an empty argument list.
  static Zok::Ptr<Zok::GenericIf> genericIfFromArgs(Zok::Ptr<Zok::GenericIf const> const& args);
  GenericIf_(AradPhyConfigVersionConstants v, bool isConst);
  ~GenericIf_() override;

  Zok::AttributeId attributeId(Zok::String8 const& name) const override;
  Zok::Ptr<Zok::GenericIf> attributeOp(AttributeOp const& op, Zok::Ptr<Zok::GenericIf const> const& index,
                                       Zok::Ptr<Zok::GenericIf> const& value) override;
};

}  // namespace Corvane
