// The enum AradManagedPhy and the value type AradPhyConfigVersionConstants:
// conversions, text forms, stream output, operators and messages.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "model/AradManagedPhy.h"
#include "model/AradPhyConfigVersionConstants.h"
#include "zok/Exception.h"
#include "zok/Text.h"

using namespace Corvane;

namespace {

template <class F>
std::string rangeError(F const& f) {
  try {
    f();
  } catch (Zok::RangeException const& e) {
    return e.message().str();
  }
  return "(no range error)";
}

TEST(AradManagedPhy, ConvertsBetweenNumbersNamesAndTexts) {
  struct Row {
    unsigned number;
    char const* name;
    AradManagedPhy value;
  } const rows[] = {{0, "unknown", unknown},
                    {1, "noPhy", noPhy},
                    {2, "externallyManagedPhy", externallyManagedPhy},
                    {3, "bcm84328", bcm84328},
                    {4, "bcm84848", bcm84848}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.value, AradManagedPhyInstance(r.number));
    EXPECT_EQ(r.value, AradManagedPhyInstance(Zok::String8(r.name)));
    EXPECT_EQ(Zok::String8(r.name), stringValue(r.value));
    EXPECT_EQ(Zok::String8("'") + r.name + "'", valueToStrep(r.value));
    std::ostringstream os;
    os << r.value;
    EXPECT_EQ(r.name, os.str());
    // The quoted form reads back.
    EXPECT_EQ(r.value, Zok::strepToValue<AradManagedPhy>(valueToStrep(r.value)));
    EXPECT_EQ(r.value, Zok::strepToValue<AradManagedPhy>(Zok::String8(r.name)));
  }
  EXPECT_EQ(unknown, AradManagedPhy());
}

TEST(AradManagedPhy, RefusesNumbersAndNamesOutsideTheList) {
  EXPECT_EQ("AradManagedPhy", rangeError([] { AradManagedPhyInstance(5u); }));
  EXPECT_EQ("AradManagedPhy", rangeError([] { AradManagedPhyInstance(UINT_MAX); }));
  for (char const* name : {"Unknown", " noPhy", "noPhy ", "", "bcm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ("AradManagedPhy", rangeError([name] { AradManagedPhyInstance(Zok::String8(name)); }));
  }
  EXPECT_EQ("AradManagedPhy", rangeError([] { Zok::strepToValue<AradManagedPhy>("'Unknown'"); }));
}

TEST(AradManagedPhy, PrintsNumbersOutsideTheListAsSigned) {
  EXPECT_EQ(Zok::String8("AradManagedPhy(7)"), stringValue(static_cast<AradManagedPhy>(7)));
  EXPECT_EQ(Zok::String8("AradManagedPhy(-1)"), stringValue(static_cast<AradManagedPhy>(-1)));
}

TEST(AradManagedPhy, RefusesTextLeftOverWithItsColumn) {
  EXPECT_EQ("junk at column 10 deserializing 'bcm84328'x",
            rangeError([] { Zok::strepToValue<AradManagedPhy>("'bcm84328'x"); }));
  EXPECT_EQ("junk at column 5 deserializing noPhy  ,",
            rangeError([] { Zok::strepToValue<AradManagedPhy>("noPhy  ,"); }));
}

TEST(AradPhyConfigVersionConstants, HasItsConstantsAndNoData) {
  EXPECT_EQ(0, AradPhyConfigVersionConstants::null());
  EXPECT_EQ(1, AradPhyConfigVersionConstants::min());
  EXPECT_EQ(126, AradPhyConfigVersionConstants::max());
  AradPhyConfigVersionConstants a, b;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(!a);
  EXPECT_EQ(Zok::String8(), valueToStrep(a));
  std::ostringstream os;
  os << a;
  EXPECT_EQ("", os.str());
}

TEST(AradPhyConfigVersionConstants, ReadsItsTextForm) {
  char const* const forms[] = {
      "Value('Corvane::AradPhyConfigVersionConstants',**{})",
      " Value ( 'Corvane::AradPhyConfigVersionConstants' , ** { } ) ",
  };
  for (char const* form : forms) {
    SCOPED_TRACE(form);
    EXPECT_NO_THROW(Zok::strepToValue<AradPhyConfigVersionConstants>(form));
  }
}

TEST(AradPhyConfigVersionConstants, RefusesOtherTextsWithTheirMessages) {
  using V = AradPhyConfigVersionConstants;
  // Reading the empty text back fails at the first piece.
  EXPECT_EQ("expected \" Value\" at column 0", rangeError([] { Zok::strepToValue<V>(""); }));
  EXPECT_EQ("premature end of value type AradPhyConfigVersionConstants",
            rangeError([] { Zok::strepToValue<V>("Value('Corvane::AradPhyConfigVersionConstants',**{"); }));
  EXPECT_EQ("AradPhyConfigVersionConstants has no such attribute: max",
            rangeError([] { Zok::strepToValue<V>("Value('Corvane::AradPhyConfigVersionConstants',**{max : 3})"); }));
  EXPECT_EQ("junk at column 52 deserializing Value('Corvane::AradPhyConfigVersionConstants',**{})x",
            rangeError([] { Zok::strepToValue<V>("Value('Corvane::AradPhyConfigVersionConstants',**{})x"); }));
}

}  // namespace
