// The stand-in's attribute table: children found by name through its own
// hashed index, which must follow every entry, replacement and removal.
#include <gtest/gtest.h>

#include <string>

#include "zok/ZokAttr.h"
#include "zok/ZokType.h"

namespace {

Zok::Name nameOf(int i) { return Zok::Name(Zok::String8("attr" + std::to_string(i))); }

TEST(AttrTable, FindsEveryNameThroughGrowthReplacementAndRemoval) {
  Zok::Ptr<Zok::ZokType> type(
      new Zok::ZokType(Zok::Name("T"), nullptr, nullptr, Zok::ZokType::ZokTypeFlags::zokEmpty()));
  type->referencesDec(1);
  Zok::ZokAttr* table = type->type_Attr();
  EXPECT_EQ(nullptr, table->attr(Zok::Name("attr0")));  // empty
  int const n = 300;                                    // many times the first index size
  for (int i = 0; i < n; ++i) table->attrIs(nameOf(i), Zok::Ptr<Zok::ZokType>(), nullptr, nullptr, {}, 1000 + i);
  for (int i = 0; i < n; ++i) {
    Zok::ZokAttr* a = table->attr(nameOf(i));
    ASSERT_NE(nullptr, a) << i;
    EXPECT_EQ(1000 + i, a->attribId());
  }
  // Names that share a prefix, a length or nothing with the entered ones.
  for (char const* absent : {"", "attr", "attr300", "attr-1", "attr0 ", "ATTR0", "x"})
    EXPECT_EQ(nullptr, table->attr(Zok::Name(absent))) << absent;

  table->attrIs(nameOf(7), Zok::Ptr<Zok::ZokType>(), nullptr, nullptr, {}, 7);  // replaces
  EXPECT_EQ(7, table->attr(nameOf(7))->attribId());
  EXPECT_EQ(static_cast<std::size_t>(n), table->attributes().size());

  for (int i = 0; i < n; i += 3) EXPECT_TRUE(table->attrDel(nameOf(i))) << i;
  for (int i = 0; i < n; ++i) {
    Zok::ZokAttr* a = table->attr(nameOf(i));
    if (i % 3 == 0) EXPECT_EQ(nullptr, a) << i;
    else ASSERT_NE(nullptr, a) << i;
  }
  EXPECT_FALSE(table->attrDel(nameOf(0)));
}

}  // namespace
