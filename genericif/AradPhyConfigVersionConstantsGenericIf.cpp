/*
 * Gives generic callers the three version constants and the comparison operators of a value type
 * that holds no data. A caller turns a name into an id with attributeId and passes that id to
 * attributeOp, which picks the operation. Results come back wrapped as generic bool or unsigned
 * char values that take over this interface's constness. What is not handled here goes on to
 * Zok::GenericIf.
 */
#include "genericif/AradPhyConfigVersionConstantsGenericIf.h"

#include "zok/ZokAttr.h"

namespace Corvane {

namespace {

// The pointer passed on is to the parameter v, so it is good just until this function returns.
Zok::Ptr<Zok::GenericIf> genericBool(bool v, bool isConst) {
  return Zok::Builtin<bool>::_fwkType()->genericIf(static_cast<void const*>(&v), isConst);
}

}  // namespace

typedef AradPhyConfigVersionConstants::GenericIf_ VersionGenericIf;

Zok::Ptr<Zok::GenericIf> VersionGenericIf::genericIfFromArgs(Zok::Ptr<Zok::GenericIf const> const& args) {
  detail::ArgReader r(args.ptr(), "AradPhyConfigVersionConstants");
  r.end();
  return GenericIf_Is(AradPhyConfigVersionConstants(), false);
}

VersionGenericIf::GenericIf_(AradPhyConfigVersionConstants v, bool isConst) : ValueGenericIf(v, isConst) {}

VersionGenericIf::~GenericIf_() {}

Zok::AttributeId VersionGenericIf::attributeId(Zok::String8 const& name) const {
  // The type's own attributes are tried first; the base class resolves the names that they lack.
  if (Zok::ZokAttr* a = genericIfType()->type_Attr()->attr(Zok::Name(name))) return a->attribId();
  return Zok::GenericIf::attributeId(name);
}

Zok::Ptr<Zok::GenericIf> VersionGenericIf::attributeOp(AttributeOp const& op,
                                                       Zok::Ptr<Zok::GenericIf const> const& index,
                                                       Zok::Ptr<Zok::GenericIf> const& value) {
  // This stands before the switch so that it also covers the operations passed on to the base
  // class.
  if (detail::isModifying(op.opId()) && isConst()) throwConstException("attempting to modify a const instance");
  switch (op.attributeId()) {
    case 0:
      // The right-hand operand of == and != arrives in index, not in value, and a missing one is a
      // type error.
      if (op.opId() == AttributeOp::equal || op.opId() == AttributeOp::notEqual) {
        if (!index) throwTypeException("zokOpArg");
        AradPhyConfigVersionConstants const other = detail::heldValue<AradPhyConfigVersionConstants>(
            index.ptr(), AradPhyConfigVersionConstants::_fwkType(), "zokOpArg");
        return genericBool(op.opId() == AttributeOp::equal ? value_ == other : value_ != other, isConst());
      }
      if (op.opId() == AttributeOp::logicalNot) return genericBool(!value_, isConst());
      return Zok::GenericIf::attributeOp(op, index, value);
    case 2:
    case 3:
    case 4: {
      static char const* const names[] = {"null", "min", "max"};
      // Ids 2 to 4 map to positions 0 to 2, so id 3 gives names[1], "min". The choice of c below
      // has to keep the same order.
      char const* const name = names[op.attributeId() - 2];
      if (index) throwBadIndexAttrException(name);
      if (op.opId() != AttributeOp::get) throwOpNotSupportedException(name, op.opId(), false);
      unsigned char const c = op.attributeId() == 2   ? AradPhyConfigVersionConstants::null()
                              : op.attributeId() == 3 ? AradPhyConfigVersionConstants::min()
                                                      : AradPhyConfigVersionConstants::max();
      return Zok::Builtin<unsigned char>::_fwkType()->genericIf(static_cast<void const*>(&c), isConst());
    }
    default: return Zok::GenericIf::attributeOp(op, index, value);
  }
}

CORVANE_GENERICIF_VALUE_HOOKS_DEFINE(AradPhyConfigVersionConstants)
CORVANE_GENERICIF_ARGS_HOOK_DEFINE(AradPhyConfigVersionConstants)

}  // namespace Corvane
