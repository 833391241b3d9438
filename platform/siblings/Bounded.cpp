/*
 * Supplies the out-of-line parts of Bounded: the range error and one framework type object per
 * width.
 */
#include "siblings/Bounded.h"

#include "zok/Exception.h"
#include "zok/GenericValue.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Siblings {

void throwBoundedRange(unsigned bits) {
  // The maximum is printed in the width of the storage: 2 hex digits for 8
  // bits, 8 for 32.
  unsigned const digits = bits <= 8 ? 2 : 8;
  // Bits 4 prints 0x0f, and bits 22 prints 0x003fffff.
  Zok::throwRangeException(Zok::format("U%u::value < 0 or > 0x%0*x not allowed", bits, static_cast<int>(digits),
                                       static_cast<unsigned>((std::uint32_t(1) << bits) - 1)));
}

}  // namespace Siblings

template <unsigned Bits>
Zok::ZokType* Bounded<Bits>::_fwkType() {
  // Built and registered on the first call; later calls return the same pointer.
  static Zok::ZokType* const t = [] {
    Zok::String8 const name = Zok::format("U%u", Bits);
    Zok::ZokType* type = new Zok::GenericValueType<Bounded<Bits>>(Zok::Name(name));
    type->isNondestructingIs(true);
    Zok::ZokType::typeNodeIs(type, Zok::Name(name));
    return type;
  }();
  return t;
}

// The header declares these extern, so their code must be instantiated here.
template class Bounded<1>;
template class Bounded<4>;
template class Bounded<6>;
template class Bounded<22>;
