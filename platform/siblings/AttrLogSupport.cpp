#include "siblings/AttrLogSupport.h"

#include "zok/ZokType.h"

namespace Siblings {

Zok::Ptr<Zok::NboAttrLog::Out> const& operator<<(Zok::Ptr<Zok::NboAttrLog::Out> const& out, StringPieces const& s) {
  typedef Zok::Connection::Out::TransactToken Token;
  Zok::Ptr<Zok::Connection::Out> stream(out);
  Zok::String8::IteratorConst it = s.value.iter(0);
  // An empty string still makes one piece.
  Zok::operator<<(stream, it);
  while (it) {
    out << Token(3);
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(s.entityId, s.id, true, 0, 0, false));
    out << Token(1);
    Zok::operator<<(stream, it);
  }
  return out;
}

Zok::Ptr<Zok::ZokAttr const> attrHandle(Zok::ZokType* type, char const* name) {
  Zok::ZokAttr* table = type ? type->type_Attr() : nullptr;
  return Zok::Ptr<Zok::ZokAttr const>(table ? table->attr(Zok::Name(name)) : nullptr);
}

}  // namespace Siblings
