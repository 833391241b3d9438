// The stand-in's generic interface: activities that defer notifications,
// generic values of the built-in types, argument lists and raisers.
#include <gtest/gtest.h>

#include "support/Counted.h"
#include "zok/Activity.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"
#include "zok/ZokType.h"

namespace {

using testing_support::make;

// Notes the attribute waiting at each delivery, so that seen shows both how often the activity
// called and what it had merged.
struct Recorder : Zok::GenericIf {
  Recorder() : Zok::GenericIf(false) {}
  void handleNotification(Zok::ActivityConfig*) override {
    seen.push_back(notificationAttribute());
    // Clears the pending attribute, so that changes deferred after this delivery are merged afresh
    // and not with the one just seen.
    notificationAttributeIs(0);
  }
  std::vector<Zok::AttributeId> seen;
};

TEST(Activity, DefersMergesAndDeliversEachNotifieeOnce) {
  Zok::Ptr<Zok::ActivitySm> act = Zok::ActivitySm::ActivitySmIs();
  Zok::Ptr<Recorder> r = make<Recorder>();
  EXPECT_FALSE(r->zokOnAttribute(7, nullptr));  // no activity
  r->actsmIs(act);
  EXPECT_FALSE(r->zokOnAttribute(7, nullptr));  // not deferring
  act->defersIs(true);
  // Two changes take the count from 254 to 255 and then round to 0.
  unsigned char n = 254;
  EXPECT_TRUE(r->zokOnAttribute(7, &n));
  EXPECT_TRUE(r->zokOnAttribute(7, &n));
  EXPECT_EQ(0, n);  // a plain 8-bit count
  EXPECT_EQ(&n, act->lastChangeCounter());
  EXPECT_EQ(7, r->notificationAttribute());
  // Two deferred changes of the same attribute leave a single entry waiting, with the attribute
  // still 7.
  EXPECT_EQ(1u, act->waiting());
  act->run();
  EXPECT_EQ(std::vector<Zok::AttributeId>{7}, r->seen);
  r->zokOnAttribute(7, nullptr);
  r->zokOnAttribute(8, nullptr);
  act->run();
  // Two different attributes merge into -1, so the second run makes one call that names neither 7
  // nor 8.
  EXPECT_EQ((std::vector<Zok::AttributeId>{7, -1}), r->seen);
  EXPECT_EQ(0u, act->waiting());
}

TEST(GenericValue, HoldsACopyAndAcceptsOnlyItsOwnType) {
  int const v = 5;
  Zok::Ptr<Zok::GenericIf> g = Zok::Builtin<int>::_fwkType()->genericIf(static_cast<void const*>(&v), true);
  EXPECT_TRUE(g->isConst());
  EXPECT_EQ(Zok::String8("5"), g->strRep());
  EXPECT_EQ(5, *static_cast<int const*>(g->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Builtin<int>::_fwkType()))));
  // Asking for the pointer as another type throws and does not hand out an int as a bool.
  EXPECT_THROW(g->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Builtin<bool>::_fwkType())), Zok::TypeException);
  // Single quotes are accepted on input; the value is printed with double quotes.
  EXPECT_EQ(Zok::String8("\"a b\""), Zok::Name::_fwkType()->genericIfFromStrep("'a b'", false)->strRep());
  // Trailing characters refuse the whole text; it is not read as 12.
  EXPECT_THROW(Zok::Builtin<int>::_fwkType()->genericIfFromStrep("12x", false), Zok::RangeException);
  EXPECT_EQ(Zok::String8("true"), Zok::Builtin<bool>::_fwkType()->genericIfFromStrep("true", false)->strRep());
}

TEST(GenericIf, RaisersCarryTheirText) {
  try {
    Zok::GenericIf::throwOpNotSupportedException("max", Zok::GenericIf::AttributeOp::set, false);
  } catch (Zok::OpNotSupportedException const& e) {
    EXPECT_EQ(Zok::String8("max"), e.text());
    EXPECT_EQ(128, e.opId());
    EXPECT_FALSE(e.flag());
  }
  Zok::GenericIf::List l;
  // A null member still counts, so the list below has one.
  l.newMember(Zok::Ptr<Zok::GenericIf>());
  Zok::Ptr<Zok::GenericIf> list = Zok::GenericIf::List_::List_Is(l, false);
  EXPECT_EQ(1u, static_cast<Zok::GenericIf::List*>(
                    list->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::GenericIf::List::_fwkType())))
                    ->members());
}

}  // namespace
