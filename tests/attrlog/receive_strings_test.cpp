// Strings received in pieces: put together per attribute in the entity's
// flow-in record, applied once when the last piece is in, bounded in size.
#include <gtest/gtest.h>

#include <string>

#include "attrlog/Replicas.h"
#include "tests/model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::ConfigReplica;
using testing_support::make;
using testing_support::StatusReplica;
using testing_support::Wire;
using testing_support::operator+;

// Each test hands string pieces to a replica and checks the attribute's value, how often its
// notifiee ran, and whether the peer still holds a flow-in record for the entity.
// Wire().piece(total, offset, bytes) makes one piece, and deliver() returns an empty text when it
// is accepted and a refusal text otherwise. A string is complete when its pieces, taken in order,
// reach the total. The counters here tell one application at the end from one per piece.
class ModelEars : public AradPhyConfig::Notifiee {
 public:
  void onModel() override { ++model; }
  void onHwRev() override { ++hwRev; }
  int model = 0;
  int hwRev = 0;
};

struct Strings : ::testing::Test {
  // Both r and ears have been built by their member initialisers when this body runs, so the
  // replica exists before the notifiee is attached.
  Strings() { testing_support::attach(*ears, r.replica); }
  // Looked up afresh on each call, since the record comes and goes with the pieces. It is kept per
  // entity, not per attribute, and tests false when there is none.
  Zok::Ptr<Zok::NboAttrLog::FlowIn> record() const { return r.link.peer()->flowIn(r.eid()); }
  ConfigReplica r;
  Zok::Ptr<ModelEars> ears = make<ModelEars>();
};

TEST_F(Strings, OneMessageOrAnEmptyValueIsAppliedAtOnceAndLeavesNoRecord) {
  EXPECT_EQ("", r.deliver(261, Wire().piece(3, 0, "abc").bytes));
  EXPECT_EQ(Zok::String8("abc"), r.replica->model());
  EXPECT_FALSE(record());
  // An empty string comes as no bytes at all, without even a piece's length and offset.
  EXPECT_EQ("", r.deliver(261, {}));
  EXPECT_EQ(Zok::String8(), r.replica->model());
  EXPECT_EQ(2, ears->model);
  EXPECT_FALSE(record());
}

TEST_F(Strings, PiecesAreAppliedOnceAfterTheLastAndTheRecordGoesWithIt) {
  EXPECT_EQ("", r.deliver(261, Wire().piece(6, 0, "ab").bytes));
  ASSERT_TRUE(record());
  EXPECT_EQ(261, record()->aid());
  EXPECT_EQ("", r.deliver(261, Wire().piece(6, 2, "cd").bytes));
  // Four of six bytes are in, and the notifiee must not have heard of them yet.
  EXPECT_EQ(0, ears->model);
  EXPECT_EQ("", r.deliver(261, Wire().piece(6, 4, "ef").bytes));
  EXPECT_EQ(Zok::String8("abcdef"), r.replica->model());
  EXPECT_EQ(1, ears->model);
  EXPECT_FALSE(record());
}

TEST_F(Strings, TwoStringsInPiecesKeepTheirOwnPartsAndTheRecordLivesWhileOneIsOpen) {
  EXPECT_EQ("", r.deliver(261, Wire().piece(4, 0, "mo").bytes));
  EXPECT_EQ("", r.deliver(262, Wire().piece(4, 0, "hw").bytes));
  EXPECT_EQ("", r.deliver(261, Wire().piece(4, 2, "de").bytes));
  EXPECT_EQ(Zok::String8("mode"), r.replica->model());
  // The other string's part is still there, and with it the record.
  ASSERT_TRUE(record());
  EXPECT_EQ(1u, record()->partials());
  // With 261 finished, the record names the string that is still open.
  EXPECT_EQ(262, record()->aid());
  EXPECT_EQ("", r.deliver(262, Wire().piece(4, 2, "rv").bytes));
  EXPECT_EQ(Zok::String8("hwrv"), r.replica->hwRev());
  EXPECT_FALSE(record());
}

TEST_F(Strings, ARecordThatServesATransactionOutlivesTheString) {
  EXPECT_EQ("", r.deliver(292, Wire().piece(2, 0, "x").bytes));
  // Set by hand, so that the record has a second reason to stay once its last partial string is
  // gone; the test then has to delete it itself.
  record()->handlingTransactionIs(true);
  EXPECT_EQ("", r.deliver(292, Wire().piece(2, 1, "y").bytes));
  EXPECT_EQ(Zok::String8("xy"), r.replica->overrideMediaType());
  ASSERT_TRUE(record());
  EXPECT_EQ(0u, record()->partials());
  r.link.peer()->flowInDel(r.eid());
}

TEST_F(Strings, ABadPieceIsRefusedAndLeavesThePartialStringAsItWas) {
  unsigned const bound = static_cast<unsigned>(detail::maxReceivedStringBytes);
  EXPECT_EQ("", r.deliver(261, Wire().piece(6, 0, "ab").bytes));
  struct Row {
    char const* what;
    testing_support::Bytes piece;
  };
  // Two of six bytes are held, so the next piece must have total 6 and offset 2. The rows break
  // this in turn: offset 3, total 9, an end at 2 + 5 = 7, a total over the bound, and a byte left
  // behind the piece.
  Row const rows[] = {
      {"out of order", Wire().piece(6, 3, "cd").bytes},
      {"at its offset, of a string of another length", Wire().piece(9, 2, "cd").bytes},
      {"past its string", Wire().piece(6, 2, "cdefg").bytes},
      {"announcing a string over the bound", Wire().piece(bound + 1, 2, "cd").bytes},
      {"longer than the message", Wire().piece(6, 2, "cd").bytes + Wire().u8(0).bytes},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_NE("", r.deliver(261, row.piece));
    ASSERT_TRUE(record());
    EXPECT_EQ(Zok::String8("ab"), record()->zokPartial(261)->string());
  }
  // The string can still be finished after all the refusals: 2 + 4 = 6.
  EXPECT_EQ("", r.deliver(261, Wire().piece(6, 2, "cdef").bytes));
  EXPECT_EQ(Zok::String8("abcdef"), r.replica->model());
  // A string of the bound is taken; one byte more is not.
  std::string const full(bound, 'z');
  // The bound is 65536, so the three pieces bring 30000, 30000 and 5536 bytes.
  EXPECT_EQ("", r.deliver(262, Wire().piece(bound, 0, full.substr(0, 30000)).bytes));
  EXPECT_EQ("", r.deliver(262, Wire().piece(bound, 30000, full.substr(30000, 30000)).bytes));
  EXPECT_EQ("", r.deliver(262, Wire().piece(bound, 60000, full.substr(60000)).bytes));
  EXPECT_EQ(bound, r.replica->hwRev().length());
  // The announced total decides: 65537 is refused at the first piece, though that brings only one
  // byte, and no record is made.
  EXPECT_NE(std::string::npos, r.deliver(262, Wire().piece(bound + 1, 0, "z").bytes).find("at most 65536"));
  EXPECT_FALSE(record());
}

// A piece at offset 0 while part of a string is held starts that string
// again: the earlier sending never ended. Any other piece must continue the
// string under way, at its offset and with its length.
TEST_F(Strings, APieceAtOffsetZeroStartsTheStringAgain) {
  EXPECT_EQ("", r.deliver(261, Wire().piece(10, 0, "abcd").bytes));
  std::string const value = "a longer value, in pieces";
  // The value has 25 bytes, so seven pieces go out at offsets 0 to 24, the last of one byte. The
  // first, at offset 0, displaces the four bytes held of the ten announced.
  for (std::size_t at = 0; at < value.size(); at += 4) {
    EXPECT_EQ("", r.deliver(261, Wire()
                                     .piece(static_cast<std::uint32_t>(value.size()), static_cast<std::uint32_t>(at),
                                            value.substr(at, 4))
                                     .bytes));
  }
  EXPECT_EQ(Zok::String8(value.c_str()), r.replica->model());
  // One notification in all: the abandoned part was never applied.
  EXPECT_EQ(1, ears->model);
  EXPECT_FALSE(record());
  // A whole value in one piece replaces a part held, too.
  EXPECT_EQ("", r.deliver(261, Wire().piece(10, 0, "abcd").bytes));
  EXPECT_EQ("", r.deliver(261, Wire().piece(3, 0, "xyz").bytes));
  EXPECT_EQ(Zok::String8("xyz"), r.replica->model());
  EXPECT_FALSE(record());
}

TEST_F(Strings, AnExplicitInputReSendsThroughTheNotifieeAndChangesNothing) {
  r.resent();
  EXPECT_EQ("", r.resend(261, Wire().piece(3, 0, "abc").bytes));
  auto ms = r.resent();
  // The complete value on this path causes one message for 261 and is not stored: the model stays
  // empty and no record is made.
  ASSERT_EQ(1u, ms.size());
  EXPECT_EQ(261, ms[0].attrId);
  EXPECT_EQ(Zok::String8(), r.replica->model());
  EXPECT_FALSE(record());
}

TEST(StatusStrings, TheNextPhyNameArrivesInPiecesToo) {
  StatusReplica r;
  EXPECT_EQ("", r.deliver(337, Wire().piece(4, 0, "ph").bytes));
  EXPECT_EQ(Zok::String8(), r.replica->nextPhyEntityFullName());
  EXPECT_EQ("", r.deliver(337, Wire().piece(4, 2, "y1").bytes));
  EXPECT_EQ(Zok::String8("phy1"), r.replica->nextPhyEntityFullName());
  EXPECT_FALSE(r.link.peer()->flowIn(r.eid()));
}

}  // namespace
