#include "model/AradPhyConfigVersionConstants.h"

#include <ostream>

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/AttrLog.h"
#include "zok/Text.h"

namespace Corvane {

AradPhyConfigVersionConstants::AradPhyConfigVersionConstants(Zok::String8::IteratorConst& it,
                                                             Zok::String8::IteratorConst const& end) {
  static char const* const opening[] = {" Value", " (", " 'Corvane::AradPhyConfigVersionConstants'", " ,", " **",
                                        " {",     " "};
  for (char const* piece : opening) Zok::needString(it, end, piece);
  if (it == end) Zok::throwRangeException("premature end of value type AradPhyConfigVersionConstants");
  if (*it == '}') {
    Zok::needString(it, end, "} ");
    Zok::needString(it, end, ") ");
    return;
  }
  // The type has no attribute a text could set.
  Zok::String8 attribute = Zok::sequenceToValue<Zok::String8, Zok::String8::IteratorConst>(it, end);
  Zok::needString(it, end, " : ");
  Zok::throwRangeException(Zok::String8("AradPhyConfigVersionConstants has no such attribute: ") + attribute);
}

Zok::String8 valueToStrep(AradPhyConfigVersionConstants const&) { return Zok::String8(); }

std::ostream& operator<<(std::ostream& os, AradPhyConfigVersionConstants const& v) {
  return Zok::operator<<(os, valueToStrep(v));
}

class CORVANE_HIDDEN AradPhyConfigVersionConstants::_Type : public Zok::ZokType {
 public:
  _Type() : Zok::ZokType(Zok::Name("AradPhyConfigVersionConstants"), nullptr, nullptr, ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  // The type holds no data: every value is the same.
  Zok::Ptr<Zok::GenericIf> genericIf(void const*, bool isConst) const override {
    return detail::genericIfOfValue<AradPhyConfigVersionConstants>(nullptr, isConst);
  }
  // An interface made from arguments is never const.
  Zok::Ptr<Zok::GenericIf> genericIf(Zok::GenericIf const* args, bool) const override {
    return detail::genericIfFromArgs<AradPhyConfigVersionConstants>(args);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyConfigVersionConstants>(text, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyConfigVersionConstants::_fwkType() { return detail::typeObject<_Type>(typeSlot, false); }

AradPhyConfigVersionConstants::AradPhyConfigVersionConstants(Zok::NboAttrLog::In*, Zok::StreamBogon) {}

Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                 AradPhyConfigVersionConstants) {
  return out;
}

}  // namespace Corvane
