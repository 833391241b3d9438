// Helpers of the generic-interface tests: a generic reactor that writes what
// it hears into the framework's call log (so that it interleaves with the
// framework's own deferred handling), generic values, interfaces made by the
// type objects, and a live-object check.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "siblings/Interface.h"
#include "siblings/MdioUbex.h"
#include "siblings/PhyEnums.h"
#include "support/CallLogView.h"
#include "support/Counted.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"
#include "zok/Runtime.h"
#include "zok/ZokType.h"

namespace testing_support {

class LoggingReactor : public Zok::GenericIf::Reactor {
 public:
  void onAttribute(Zok::AttributeId id) override { Zok::CallLog::global().add("onAttribute " + std::to_string(id)); }
  void onAttribute(Zok::AttributeId id, Zok::Ptr<Zok::GenericIf const> const& key) override {
    std::string k = key ? key->strRep().str() : "null";
    if (key && key->isConst()) k += " const";
    Zok::CallLog::global().add("onAttribute " + std::to_string(id) + " " + k);
  }
};

// Everything a LoggingReactor and the framework's deferred handling wrote
// since `from`.
inline std::vector<std::string> heard(std::size_t from) {
  return support::logEntries({"onAttribute", "handleNotification", "redispatch"}, from);
}
inline std::size_t logMark() { return Zok::CallLog::global().added(); }

template <class T>
Zok::Ptr<Zok::GenericIf> value(T const& v, bool isConst = false) {
  return Zok::Builtin<T>::_fwkType()->genericIf(static_cast<void const*>(&v), isConst);
}
inline Zok::Ptr<Zok::GenericIf> nameValue(char const* s) {
  Zok::Name const n(s);
  return Zok::Name::_fwkType()->genericIf(static_cast<void const*>(&n), false);
}
template <class T>
T held(Zok::Ptr<Zok::GenericIf> const& g) {
  return *static_cast<T const*>(g->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Builtin<T>::_fwkType())));
}

// The generic interface of an entity, as its type object makes it.
template <class E>
Zok::Ptr<Zok::GenericIf> genericIf(Zok::Ptr<E> const& e, bool isConst = false) {
  return E::_fwkType()->genericIf_(e.ptr(), isConst);
}

// The entity's only notifiee: the adapter of its one generic interface.
template <class E>
typename E::NotifieeConst* onlyNotifiee(Zok::Ptr<E> const& e) {
  EXPECT_EQ(1u, e->notifiees());
  return e->notifieeIterator().ptr();
}

inline Zok::Ptr<Zok::GenericIf> list(std::vector<Zok::Ptr<Zok::GenericIf>> const& items) {
  Zok::GenericIf::List l;
  for (auto const& i : items) l.newMember(i);
  return Zok::GenericIf::List_::List_Is(l, false);
}

// Creates the type objects that live for good, so that they do not count as
// leaks of the test that first uses them.
inline long liveObjectsAfterTypes() {
  Zok::Builtin<bool>::_fwkType();
  Zok::Builtin<unsigned char>::_fwkType();
  Zok::Builtin<unsigned short>::_fwkType();
  Zok::Builtin<unsigned int>::_fwkType();
  Zok::Builtin<int>::_fwkType();
  Zok::Builtin<double>::_fwkType();
  Zok::Builtin<Zok::String8>::_fwkType();
  Zok::Name::_fwkType();
  Zok::GenericIf::List::_fwkType();
  Zok::Entity::_fwkType();
  Zok::PtrInterface::_fwkType();
  MdioUbex::UbexDesc::_fwkType();
  Interface::EthPhyIntfStatus::_fwkType();
  Hardware::Phy::_fwkType_MdioClause();
  U22::_fwkType();
  return Zok::VFPtrInterface::liveObjects();
}

// Fails when a test leaks counted objects or frees one twice.
class LiveObjects : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(live_, Zok::VFPtrInterface::liveObjects()) << "leaked or freed twice"; }
  long const live_ = liveObjectsAfterTypes();
};

}  // namespace testing_support
