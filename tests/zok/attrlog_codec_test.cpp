// The attribute log's bytes: value encoders and readers, message framing,
// strings in pieces, the input ring and the output's room and faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "zok/AttrLog.h"

namespace {

using namespace Zok;
using NboAttrLog::In;
using NboAttrLog::Message;
using NboAttrLog::MsgHeader;
using NboAttrLog::Out;
typedef Connection::Out::TransactToken Token;

void begin(Ptr<Out> const& out, AttributeId id = 300) {
  out->nextHeaderIs(MsgHeader(EntityId(7), id, true, 0, 0, false));
  out << Token(1);
}

void end(Ptr<Out> const& out) { out << Token(3); }

std::string hex(std::vector<std::uint8_t> const& bytes) {
  std::string s;
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    s += buf;
  }
  return s;
}

struct RoundTrip {
  char const* type;
  unsigned bytes;
  std::function<void(Ptr<Out> const&)> write;
  std::function<void(Ptr<In> const&)> readBack;
};

TEST(AttrLogCodec, EveryValueTypeRoundTripsInItsWidth) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  std::string longText(5000, 'x');
  longText[17] = '\0';
  std::vector<RoundTrip> cases = {
      {"bool true", 1, [](auto& o) { o << true; }, [](auto& i) { EXPECT_TRUE(i->nextbool()); }},
      {"bool false", 1, [](auto& o) { o << false; }, [](auto& i) { EXPECT_FALSE(i->nextbool()); }},
      {"u8", 1, [](auto& o) { o << static_cast<unsigned char>(255); }, [](auto& i) { EXPECT_EQ(255, i->nextU8()); }},
      {"u16", 2, [](auto& o) { o << static_cast<unsigned short>(65535); },
       [](auto& i) { EXPECT_EQ(65535, i->nextU16()); }},
      {"u32", 4, [](auto& o) { o << 0xfedcba98u; }, [](auto& i) { EXPECT_EQ(0xfedcba98u, i->nextU32()); }},
      {"int min", 4, [](auto& o) { o << std::numeric_limits<int>::min(); },
       [](auto& i) { EXPECT_EQ(std::numeric_limits<int>::min(), i->nextint()); }},
      {"int -1", 4, [](auto& o) { o << -1; }, [](auto& i) { EXPECT_EQ(-1, i->nextint()); }},
      {"seconds", 8, [](auto& o) { o << 1.25e-7; }, [](auto& i) { EXPECT_EQ(1.25e-7, i->nextSeconds()); }},
      {"seconds -0", 8, [](auto& o) { o << -0.0; }, [](auto& i) { EXPECT_TRUE(std::signbit(i->nextSeconds())); }},
      {"seconds nan", 8, [nan](auto& o) { o << nan; }, [](auto& i) { EXPECT_TRUE(std::isnan(i->nextSeconds())); }},
      {"u64", 8, [](auto& o) { o << std::uint64_t(0x0102030405060708ull); },
       [](auto& i) { EXPECT_EQ(0x0102030405060708ull, i->nextU64()); }},
      {"entity id", 8, [](auto& o) { o << EntityId::temporary(9); },
       [](auto& i) { EXPECT_EQ(EntityId::temporary(9), i->nextEntityId()); }},
      {"empty string", 4, [](auto& o) { o << String8(); }, [](auto& i) { EXPECT_EQ(String8(), i->nextString()); }},
      {"string with a NUL", 4 + 5000, [longText](auto& o) { o << String8(longText); },
       [longText](auto& i) { EXPECT_EQ(String8(longText), i->nextString()); }},
      {"literal", 4 + 3, [](auto& o) { o << "abc"; }, [](auto& i) { EXPECT_EQ(String8("abc"), i->nextString()); }},
      {"name", 4 + 2, [](auto& o) { o << Name("d1"); }, [](auto& i) { EXPECT_EQ(Name("d1"), i->nextName()); }},
      {"type id", 4 + 22, [](auto& o) { o << TypeId("Corvane::AradPhyConfig"); },
       [](auto& i) { EXPECT_EQ(TypeId("Corvane::AradPhyConfig"), i->nextTypeId()); }},
  };
  for (RoundTrip const& c : cases) {
    SCOPED_TRACE(c.type);
    Ptr<Out> out = Out::OutIs();
    begin(out);
    c.write(out);
    end(out);
    std::vector<Message> messages = out->pendingMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(c.bytes, messages[0].valueSize);
    Ptr<In> in = messages[0].valueIn();
    c.readBack(in);
    EXPECT_EQ(0u, in->bufferedBytes());
  }
}

TEST(AttrLogCodec, AnUpdateHasTheLayoutOfTheWorkedExample) {
  Ptr<Out> out = Out::OutIs();
  out->nextHeaderIs(MsgHeader(EntityId(7), 386, true, 0, 0, false));
  out << Token(1) << 4 << Token(3);
  EXPECT_EQ("11"
            "07"
            "8406"
            "00"
            "00"
            "0004"
            "00000004",
            hex(out->committed()));
}

TEST(AttrLogCodec, HeaderFieldsAndMarkersDecode) {
  Ptr<Out> out = Out::OutIs();
  out->nextHeaderIs(MsgHeader(EntityId(5), -258, false, 2, 151, true));
  out << Token(1) << static_cast<unsigned short>(3) << Token(3);
  out->transactionMarkerIs(EntityId(5), 387, 2, 9);
  EXPECT_EQ("21"
            "05"
            "8304"
            "02"
            "ae02"
            "0002"
            "0003"
            "02"
            "05"
            "8606"
            "02"
            "09"
            "0000",
            hex(out->committed()));

  std::vector<Message> m = out->pendingMessages();
  ASSERT_EQ(2u, m.size());
  EXPECT_FALSE(m[0].isMarker());
  EXPECT_EQ(EntityId(5), m[0].entityId);
  EXPECT_EQ(-258, m[0].attrId);
  EXPECT_FALSE(m[0].flag);
  EXPECT_EQ(2u, m[0].width);
  EXPECT_EQ(151, m[0].record);
  EXPECT_TRUE(m[0].final);
  EXPECT_TRUE(m[1].isMarker());
  EXPECT_EQ(387, m[1].attrId);
  EXPECT_EQ(2u, m[1].transactionType);
  EXPECT_EQ(9u, m[1].transactionCount);
  EXPECT_EQ(0u, m[1].valueSize);
}

TEST(AttrLogCodec, PayloadSectionsCarryTheirLengths) {
  Ptr<Out> out = Out::OutIs();
  out->nextHeaderIs(MsgHeader(EntityId(1), 136, true, 0, 0, false));
  out << Token(1);
  out->currentPayloadSectionIs(1);
  out << TypeId("A::B");
  out->currentPayloadSectionIs(3);
  out->currentPayloadSectionIs(4);
  out << EntityId(12);
  out << Token(3);

  Ptr<In> in = out->pendingMessages().at(0).valueIn();
  NboAttrLog::PayloadSection s = in->nextPayloadSection();
  EXPECT_EQ(1u, s.number);
  EXPECT_EQ(8u, s.length);
  EXPECT_EQ(TypeId("A::B"), in->nextTypeId());
  s = in->nextPayloadSection();
  EXPECT_EQ(3u, s.number);
  EXPECT_EQ(0u, s.length);
  s = in->nextPayloadSection();
  EXPECT_EQ(4u, s.number);
  EXPECT_EQ(8u, s.length);
  EXPECT_EQ(EntityId(12), in->nextEntityId());
}

TEST(AttrLogCodec, FramingMistakesAreRefused) {
  Ptr<Out> out = Out::OutIs();
  EXPECT_THROW(out << 1, InternalException);
  EXPECT_THROW(out << Token(3), InternalException);
  EXPECT_THROW(out << Token(1), InternalException);
  EXPECT_THROW(out << Token(2), RangeException);
  EXPECT_THROW(MsgHeader(EntityId(1), 1, true, 256, 0, false), RangeException);
  begin(out);
  out->currentPayloadSectionIs(3);
  EXPECT_THROW(out->currentPayloadSectionIs(1), InternalException);
  EXPECT_EQ(0u, out->committedBytes());
}

TEST(AttrLogCodec, AMessageLeftOpenIsDroppedByTheNext) {
  Ptr<Out> out = Out::OutIs();
  begin(out, 1);
  out << 11;  // its writer stopped here
  begin(out, 2);
  out << 22;
  end(out);
  std::vector<Message> m = out->pendingMessages();
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(2, m[0].attrId);
  EXPECT_EQ(22, m[0].valueIn()->nextint());
  EXPECT_EQ(1ul, out->abandonedMessages());
}

TEST(AttrLogCodec, APayloadLargerThanTheLargestMessageIsRefused) {
  Ptr<Out> out = Out::OutIs(200000);
  begin(out);
  out << String8(std::string(Out::maxAttrLogMessageSize(), 'y'));
  EXPECT_THROW(end(out), InternalException);
  EXPECT_EQ(0u, out->committedBytes());
  EXPECT_EQ(0u, out->heldBytes());
}

TEST(AttrLogCodec, ReadersRefuseBadBoolsAndReadingPastALimit) {
  Ptr<In> in = In::InIs(std::vector<std::uint8_t>{2, 0, 0, 0, 1, 9});
  EXPECT_THROW(in->nextbool(), RangeException);
  EXPECT_EQ(2, in->nextU8());  // the refused byte is still there
  {
    ConnectionInSizeAnchor limit(Ptr<Connection::In>(in), 3);
    EXPECT_EQ(3u, in->readableBytes());
    EXPECT_THROW(in->nextU32(), RangeException);
    EXPECT_EQ(0, in->nextU16());
  }
  EXPECT_EQ(3u, in->readableBytes());
  EXPECT_THROW(in->nextU32(), RangeException);
}

// A string in pieces, written by the sender's iterator and read back into a
// partial string, piece by piece.
class StringPieces : public ::testing::Test {
 protected:
  std::vector<Message> send(String8 const& s) {
    out->pieceBytesIs(1024);
    String8::IteratorConst it = s.iter(0);
    bool started = false;
    while (it || !started) {
      begin(out, 262);
      Ptr<Connection::Out>(out) << it;
      end(out);
      started = true;
      keys.push_back(it.key());
    }
    return out->pendingMessages();
  }
  Ptr<Out> out = Out::OutIs();
  std::vector<std::uint64_t> keys;
};

TEST_F(StringPieces, ALongStringGoesInPiecesAndIsCompleteAfterTheLast) {
  std::string text;
  for (int i = 0; i < 2500; ++i) text += static_cast<char>('a' + i % 26);
  std::vector<Message> m = send(String8(text));
  ASSERT_EQ(3u, m.size());
  EXPECT_EQ((std::vector<std::uint64_t>{1, 2, 3}), keys);
  EXPECT_EQ(12u + 1024, m[0].valueSize);
  EXPECT_EQ(12u + 452, m[2].valueSize);

  String8Iterator received;
  for (std::size_t i = 0; i < m.size(); ++i) {
    Ptr<In> in = m[i].valueIn();
    Ptr<Connection::In>(in) >> received;
    EXPECT_EQ(0u, in->bufferedBytes());
    EXPECT_EQ(i + 1 == m.size(), NboAttrLog::zokIsAllReceived(received)) << "after piece " << i;
  }
  EXPECT_EQ(String8(text), String8(received));
}

TEST_F(StringPieces, AnEmptyStringIsOnePieceThatCompletes) {
  std::vector<Message> m = send(String8());
  ASSERT_EQ(1u, m.size());
  String8Iterator received;
  Ptr<Connection::In>(m[0].valueIn()) >> received;
  EXPECT_TRUE(NboAttrLog::zokIsAllReceived(received));
  EXPECT_EQ(String8(), received.string());
}

TEST_F(StringPieces, APieceOutOfOrderIsRefused) {
  std::vector<Message> m = send(String8(std::string(3000, 'q')));
  String8Iterator received;
  EXPECT_THROW(Ptr<Connection::In>(m[1].valueIn()) >> received, RangeException);
  EXPECT_EQ(0u, received.length());
}

TEST(AttrLogRing, PeekAndRestoreWorkAcrossTheEndOfTheRing) {
  Ptr<In> in = In::InIs(16);
  std::vector<std::uint8_t> filler(12, 0);
  in->bytesIs(filler.data(), 12);
  in->nextBytes(12);
  std::vector<std::uint8_t> id = {0, 0, 0, 0, 0, 0, 1, 2, 0xee};
  ASSERT_EQ(9u, in->bytesIs(id.data(), 9));

  char const* at = in->readPtr();
  EXPECT_EQ(in->buffer() + 12, at);
  EXPECT_EQ(EntityId(0x102), in->nextEntityId());
  in->readPtrIs(at);
  EXPECT_EQ(EntityId(0x102), in->nextEntityId());
  EXPECT_EQ(0xee, in->nextU8());

  // Overwriting the 8 bytes at `at` puts the last four at the ring's start.
  char* p = const_cast<char*>(at);
  std::uint64_t v = 0x1122334455667788ull;
  unsigned first = static_cast<unsigned>(in->bufferEnd() - p);
  for (unsigned i = 0; i < 8; ++i) {
    char b = static_cast<char>(v >> (8 * (7 - i)));
    if (i < first) p[i] = b;
    else const_cast<char*>(in->buffer())[i - first] = b;
  }
  in->readPtrIs(at);
  EXPECT_EQ(EntityId(v), in->nextEntityId());
}

// Headers and values that lie in one run of the ring are read in one go,
// those that run round its end byte by byte: both must read alike, cut or
// whole, wherever the ring's end falls.
TEST(AttrLogRing, HeadersAndValuesReadAlikeWhereverTheRingEnds) {
  Ptr<Out> out = Out::OutIs();
  out->nextHeaderIs(MsgHeader(EntityId(0x123456789abull), -300, true, 9, -5, true));
  out << Token(1);
  out << static_cast<unsigned char>(0xab) << static_cast<unsigned short>(0xcdef) << 0x89abcdefu
      << std::uint64_t(0x0102030405060708ull) << -2.5 << String8("text");
  out << Token(3);
  out->transactionMarkerIs(EntityId(77), 258, 2, 100000);
  std::vector<std::uint8_t> const bytes = out->committed();
  unsigned const cap = static_cast<unsigned>(bytes.size()) + 3;

  auto ringAt = [&](unsigned offset) {
    Ptr<In> in = In::InIs(cap);
    std::vector<std::uint8_t> filler(offset, 0);
    in->bytesIs(filler.data(), offset);
    in->nextBytes(offset);
    return in;
  };
  for (unsigned offset = 0; offset < cap; ++offset) {
    SCOPED_TRACE("ring end " + std::to_string(cap - offset) + " bytes on");
    Ptr<In> in = ringAt(offset);
    ASSERT_EQ(bytes.size(), in->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size())));
    ASSERT_TRUE(in->messageReady());
    Message h = in->nextMessageHeader();
    EXPECT_EQ(EntityId(0x123456789abull), h.entityId);
    EXPECT_EQ(-300, h.attrId);
    EXPECT_TRUE(h.flag);
    EXPECT_TRUE(h.final);
    EXPECT_EQ(9u, h.width);
    EXPECT_EQ(-5, h.record);
    EXPECT_EQ(1u + 2 + 4 + 8 + 8 + 8, h.valueSize);
    EXPECT_EQ(0xab, in->nextU8());
    EXPECT_EQ(0xcdef, in->nextU16());
    EXPECT_EQ(0x89abcdefu, in->nextU32());
    EXPECT_EQ(0x0102030405060708ull, in->nextU64());
    EXPECT_EQ(-2.5, in->nextDouble());
    EXPECT_EQ(String8("text"), in->nextString());
    ASSERT_TRUE(in->messageReady());
    Message m = in->nextMessageHeader();
    EXPECT_TRUE(m.isMarker());
    EXPECT_EQ(EntityId(77), m.entityId);
    EXPECT_EQ(258, m.attrId);
    EXPECT_EQ(2u, m.transactionType);
    EXPECT_EQ(100000u, m.transactionCount);
    EXPECT_EQ(0u, in->bufferedBytes());
    // readPtr() follows the reader round the ring.
    EXPECT_EQ(in->buffer() + (offset + bytes.size()) % cap, in->readPtr());
  }
  // A header cut anywhere is not ready and is left unread.
  unsigned header = 0;
  {
    Ptr<In> in = ringAt(0);
    in->bytesIs(bytes.data(), static_cast<unsigned>(bytes.size()));
    in->nextMessageHeader();
    header = static_cast<unsigned>(in->readPosition());
  }
  for (unsigned offset = 0; offset < cap; ++offset) {
    for (unsigned cut = 0; cut < header; ++cut) {
      SCOPED_TRACE("ring end " + std::to_string(cap - offset) + " bytes on, header cut at " + std::to_string(cut));
      Ptr<In> in = ringAt(offset);
      in->bytesIs(bytes.data(), cut);
      EXPECT_FALSE(in->messageReady());
      EXPECT_THROW(in->nextMessageHeader(), RangeException);
      EXPECT_EQ(offset, in->readPosition());
      // A value cut short at a reading limit is refused and left unread too.
      in->bytesIs(bytes.data() + cut, static_cast<unsigned>(bytes.size()) - cut);
      in->nextMessageHeader();
      std::uint64_t const at = in->readPosition();
      in->limitPush(cut % 8);
      EXPECT_THROW(in->nextU64(), RangeException);
      EXPECT_EQ(at, in->readPosition());
      in->limitPop();
    }
  }
  // A header number too long is refused wherever the ring ends.
  std::vector<std::uint8_t> tooLong = {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02, 0, 0, 0, 0, 0};
  for (unsigned offset = 0; offset < cap; ++offset) {
    Ptr<In> in = ringAt(offset);
    in->bytesIs(tooLong.data(), static_cast<unsigned>(tooLong.size()));
    EXPECT_THROW(in->nextMessageHeader(), RangeException);
    EXPECT_EQ(offset, in->readPosition());
    EXPECT_THROW(in->messageReady(), RangeException);
    EXPECT_TRUE(in->isBroken());
  }
}

TEST(AttrLogRing, TheRingTakesOnlyWhatFitsAndFreesWhatIsRead) {
  Ptr<In> in = In::InIs(10);
  std::vector<std::uint8_t> bytes(14, 7);
  EXPECT_EQ(10u, in->bytesIs(bytes.data(), 14));
  EXPECT_EQ(0u, in->freeBytes());
  in->nextBytes(6);
  EXPECT_EQ(6u, in->freeBytes());
  in->retainFromIs(in->readPosition() - 4);  // a message being dispatched keeps its start
  EXPECT_EQ(2u, in->freeBytes());
  in->retainDel();
  EXPECT_EQ(4u, in->bytesIs(bytes.data(), 4));
  EXPECT_EQ(8u, in->bufferedBytes());
}

TEST(AttrLogOut, RoomBudgetAndFlushAreRealState) {
  Ptr<Out> out = Out::OutIs(Out::maxAttrLogMessageSize() + 10);
  Ptr<In> peer = In::InIs(1000);
  out->peerIs(peer);
  EXPECT_TRUE(out->hasSufficientBuffer());
  EXPECT_TRUE(out->continueFlowOut());
  begin(out);
  out << 1;
  EXPECT_EQ(0u, out->flush());  // an open message stays
  end(out);
  EXPECT_FALSE(out->hasSufficientBuffer());
  EXPECT_FALSE(out->continueFlowOut());
  EXPECT_EQ(12u, out->flush());
  EXPECT_TRUE(out->hasSufficientBuffer());
  EXPECT_EQ(12u, peer->bufferedBytes());

  out->messageBudgetIs(1);
  EXPECT_TRUE(out->continueFlowOut());
  out->transactionMarkerIs(EntityId(3), 258, 0, 0);
  EXPECT_FALSE(out->continueFlowOut());
}

TEST(AttrLogOut, FlushStopsWhereThePeerIsFull) {
  Ptr<Out> out = Out::OutIs();
  Ptr<In> peer = In::InIs(18);
  out->peerIs(peer);
  for (int i = 0; i < 3; ++i) {
    begin(out);
    out << i;
    end(out);
  }
  EXPECT_EQ(18u, out->flush());
  EXPECT_EQ(18u, out->committedBytes());
  EXPECT_TRUE(peer->messageReady());
  EXPECT_EQ(0, peer->nextMessage().value.back());
  EXPECT_FALSE(peer->messageReady());  // the second is cut
  EXPECT_EQ(12u, out->flush());
  EXPECT_EQ(1, peer->nextMessage().value.back());
}

TEST(AttrLogOut, InjectedFaultsInterruptTheStepTheyAreSetFor) {
  Ptr<Out> out = Out::OutIs();
  out->faultIs(Connection::Out::Fault::attrLogRecord, 2, 2);
  begin(out);  // header, token 1
  EXPECT_THROW(out << 5, AttrLogRecordException);
  begin(out);
  EXPECT_THROW(out << 5, AttrLogRecordException);
  begin(out);
  out << 6;
  end(out);
  std::vector<Message> m = out->pendingMessages();
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(6, m[0].valueIn()->nextint());

  out->faultIs(Connection::Out::Fault::entityIdUnavailable, 0);
  EXPECT_THROW(begin(out), EntityIdUnavailableException);
}

TEST(AttrLogOut, EntityIdsRunOutWhenThePoolIsEmpty) {
  Ptr<Out> out = Out::OutIs();
  out->nextEntityIdIs(40);
  out->entityIdsLeftIs(2);
  EXPECT_EQ(EntityId(40), out->newEntityId());
  out->temporaryEntityIdsIs(true);
  EntityId t = out->newEntityId();
  EXPECT_TRUE(t.isTemporary());
  EXPECT_EQ(EntityId::temporary(41), t);
  EXPECT_THROW(out->newEntityId(), EntityIdUnavailableException);
}

TEST(AttrLogOut, OutputsHandOutDisjointIds) {
  Ptr<Out> a = Out::OutIs();
  Ptr<Out> b = Out::OutIs();
  EntityId ia = a->newEntityId();
  EntityId ib = b->newEntityId();
  EXPECT_NE(ia, ib);
  EXPECT_GT(ia.value(), 1u);
  EXPECT_FALSE(ia.isTemporary());
}

}  // namespace
