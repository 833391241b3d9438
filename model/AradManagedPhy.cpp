#include "model/AradManagedPhy.h"

#include <ostream>

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"
#include "zok/Text.h"

namespace Corvane {

namespace {

char const* const names[] = {"unknown", "noPhy", "externallyManagedPhy", "bcm84328", "bcm84848"};
unsigned const nameCount = sizeof names / sizeof names[0];

}  // namespace

AradManagedPhy AradManagedPhyInstance(unsigned int v) {
  if (v >= nameCount) Zok::throwRangeException("AradManagedPhy");
  return static_cast<AradManagedPhy>(v);
}

AradManagedPhy AradManagedPhyInstance(Zok::String8 name) {
  for (unsigned i = 0; i < nameCount; ++i)
    if (name == Zok::String8(names[i])) return static_cast<AradManagedPhy>(i);
  Zok::throwRangeException("AradManagedPhy");
}

Zok::String8 stringValue(AradManagedPhy v) {
  unsigned n = static_cast<unsigned>(v);
  if (n < nameCount) return Zok::String8(names[n]);
  return Zok::format("AradManagedPhy(%d)", static_cast<int>(v));
}

Zok::String8 valueToStrep(AradManagedPhy const& v) { return "'" + stringValue(v) + "'"; }

std::ostream& operator<<(std::ostream& os, AradManagedPhy const& v) { return Zok::operator<<(os, stringValue(v)); }

AradManagedPhy sequenceToValue(Zok::String8::IteratorConst& it, Zok::String8::IteratorConst const& end,
                               AradManagedPhy*) {
  return AradManagedPhyInstance(Zok::sequenceToValue(it, end, static_cast<Zok::String8*>(nullptr)));
}

class CORVANE_HIDDEN AradManagedPhy__Type : public Zok::ZokType {
 public:
  AradManagedPhy__Type() : Zok::ZokType(Zok::Name("AradManagedPhy"), nullptr, nullptr, ZokTypeFlags::zokEmpty()) {}
  ~AradManagedPhy__Type() override {}
  using Zok::ZokType::genericIf;
  // A null pointer gives unknown.
  Zok::Ptr<Zok::GenericIf> genericIf(void const* value, bool isConst) const override {
    return detail::genericIfOfValue<AradManagedPhy>(value, isConst);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradManagedPhy>(text, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* _fwkType_AradManagedPhy() { return detail::typeObject<AradManagedPhy__Type>(typeSlot, false); }

}  // namespace Corvane
