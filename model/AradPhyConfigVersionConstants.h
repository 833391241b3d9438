// A value type without data that carries the configuration-version constants.
#pragma once

#include <iosfwd>

#include "zok/Forward.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Zok {
class StreamBogon;
}

namespace Corvane {

class AradPhyConfigVersionConstants {
 public:
  class _Type;
  class GenericIf_;

  AradPhyConfigVersionConstants() {}
  // Reads the value's text form, advancing it.
  AradPhyConfigVersionConstants(Zok::String8::IteratorConst& it, Zok::String8::IteratorConst const& end);
  // Reads the value from an attribute-log input: nothing, as it holds nothing.
  AradPhyConfigVersionConstants(Zok::NboAttrLog::In* in, Zok::StreamBogon);

  static unsigned char null() { return 0; }
  static unsigned char min() { return 1; }
  static unsigned char max() { return 126; }

  // Every instance equals every other.
  bool operator==(AradPhyConfigVersionConstants) const { return true; }
  bool operator!=(AradPhyConfigVersionConstants o) const { return !(*this == o); }
  bool operator!() const { return *this == AradPhyConfigVersionConstants(); }

  Zok::ZokType* fwkType() const { return _fwkType(); }
  static Zok::ZokType* _fwkType();
};

// Always the empty string: the type holds nothing.
Zok::String8 valueToStrep(AradPhyConfigVersionConstants const& v);
std::ostream& operator<<(std::ostream& os, AradPhyConfigVersionConstants const& v);
// Writes the value to an attribute-log output: nothing.
Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                 AradPhyConfigVersionConstants);

}  // namespace Corvane
