#include "siblings/Dovex.h"

#include "zok/Exception.h"
#include "zok/NboAttrLog.h"

namespace Dovex {

IntfId::IntfId(Zok::NboAttrLog::In* in, Zok::StreamBogon) : v_(0) {
  if (!in) Zok::throwInternalException("interface id read from no input");
  v_ = in->nextU32();
}

Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out, IntfId const& v) {
  return Zok::NboAttrLog::operator<<(out, static_cast<unsigned>(v.value()));
}

}  // namespace Dovex
