// Creation records: what each type's record carries, and the replica a peer
// makes of it through the type object.
#include <gtest/gtest.h>

#include <string>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogFixture.h"
#include "model/AradPhyConfigVersionConstants.h"

namespace {

using namespace Corvane;
using testing_support::Message;
// Checks the record that doSerializeOrphan writes for an entity, first section by section and then
// through the replica a second Demuxer builds from it. The round-trip cases go through roundTrip,
// which makes the adapter, serializes, reads the pending message with decode and only then flushes
// it to the peer. The other cases that write a record drive the adapter themselves, with a fault
// set on the output or a value the peer must refuse, and look at what is left behind.
typedef Zok::NboAttrLog::Demuxer Demuxer;

// A record as the peer reads it.
struct Record {
  std::vector<std::string> typeIds;
  std::vector<std::uint8_t> arguments;
  Zok::EntityId entityId;
};

// The sections must come in the order 1, 3, 4: type ids, arguments, entity id. The checks are
// EXPECT rather than ASSERT because a fatal assertion needs a function returning void, so after a
// mismatch the reading goes on and the Record may hold nonsense.
Record decode(Message const& m) {
  EXPECT_EQ(Zok::EntityId(1), m.entityId);
  EXPECT_EQ(136, m.attrId);
  EXPECT_TRUE(m.flag);
  EXPECT_EQ(0u, m.width);
  EXPECT_EQ(0, m.record);
  EXPECT_FALSE(m.final);
  Record r;
  Zok::Ptr<Zok::NboAttrLog::In> in = m.valueIn();
  Zok::NboAttrLog::PayloadSection s = in->nextPayloadSection();
  EXPECT_EQ(1u, s.number);
  // The section gives its length in bytes, not a count of type ids, so the end is fixed before the
  // first id is read and the loop runs up to that position.
  std::uint64_t const end = in->readPosition() + s.length;
  while (in->readPosition() < end) r.typeIds.push_back(in->nextTypeId().name().str());
  s = in->nextPayloadSection();
  EXPECT_EQ(3u, s.number);
  r.arguments.resize(s.length);
  // An empty section leaves the vector without storage, and data() may then be null, so nothing is
  // read into it.
  if (s.length) in->nextBytesTo(r.arguments.data(), s.length);
  s = in->nextPayloadSection();
  EXPECT_EQ(4u, s.number);
  r.entityId = in->nextEntityId();
  // The entity id must be the last thing in the record; a byte left over would mean a field this
  // reader does not know.
  EXPECT_EQ(0u, in->bufferedBytes());
  return r;
}

// Two connected ends: the local one writes, the peer makes replicas.
struct Connection {
  Connection() : local(Demuxer::DemuxerIs("local")), peer(Demuxer::DemuxerIs("peer")) {
    Demuxer::connect(local.ptr(), peer.ptr());
  }
  // The body runs before the members are released, so the peer is still there to give up its
  // replicas.
  ~Connection() { dropReplicas(); }
  // Expects exactly one message to be dispatched, so a record must not be left waiting in the
  // local output when the next one is delivered.
  Zok::Ptr<Zok::Entity> deliver(Zok::EntityId const& id) {
    local->out()->flush();
    EXPECT_EQ(1u, peer->dispatch());
    return peer->replica(id);
  }
  void dropReplicas() {
    for (Zok::EntityId const& id : replicaIds) peer->reactorDel(id);
    replicaIds.clear();
  }
  Zok::Ptr<Demuxer> local;
  Zok::Ptr<Demuxer> peer;
  // Filled by roundTrip. The replicas stay registered until the connection ends, so that a later
  // record can refer to one made by an earlier record.
  std::vector<Zok::EntityId> replicaIds;
};

// Writes the record of `entity` and returns what the peer made of it.
template <class SA, class E>
Zok::Ptr<E> roundTrip(Connection& c, Zok::Ptr<E> const& entity, std::vector<std::string> const& typeIds,
                      std::size_t argumentBytes) {
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> base = c.local->stateAdapterIs(entity, Zok::Entity::BitSet());
  Zok::Ptr<SA> sa(dynamic_cast<SA*>(base.ptr()));
  EXPECT_TRUE(sa);
  // Callers get a null pointer when the adapter is of another type, which is why they assert the
  // result before using it.
  if (!sa) return Zok::Ptr<E>();
  // Forgets the calls noted while the adapter was being made, so that the single "doThis" expected
  // below can come only from the serialization.
  sa->frameworkCallsDel();
  sa->doSerializeOrphan();
  EXPECT_EQ(std::vector<std::string>{"doThis"}, sa->frameworkCalls());
  // The record has to be read here, while it is still pending: deliver flushes the output.
  Record r = decode(testing_support::onlyMessage(c.local->out()->pendingMessages()));
  EXPECT_EQ(typeIds, r.typeIds);
  EXPECT_EQ(argumentBytes, r.arguments.size());
  EXPECT_EQ(sa->entityId(), r.entityId);
  Zok::Ptr<Zok::Entity> replica = c.deliver(r.entityId);
  c.replicaIds.push_back(r.entityId);
  // Only the writing end's adapter goes away here; the replica stays at the peer under the same
  // id.
  c.local->reactorDel(sa->entityId());
  Zok::Ptr<E> typed(dynamic_cast<E*>(replica.ptr()));
  EXPECT_TRUE(typed);
  // Both ends live in one process, so this shows that the peer built an object of its own and did
  // not hand back the original.
  EXPECT_NE(entity.ptr(), typed.ptr());
  return typed;
}

// 255 is the largest value an unsigned byte holds, so a lane that was sign-extended or cut on the
// way would come back as another number.
TEST(AttrLogCreationRecord, TheLaneStatusCarriesItsLaneAsOneByte) {
  Connection c;
  auto replica = roundTrip<AradPhyLaneStatus::ZokNboAttrLogSa>(c, AradPhyLaneStatus::AradPhyLaneStatusIs(255),
                                                               {"Corvane::AradPhyLaneStatus"}, 1);
  ASSERT_TRUE(replica);
  EXPECT_EQ(255, replica->lane());
}

TEST(AttrLogCreationRecord, EachDirectoryCarriesItsName) {
  Connection c;
  // A string takes four bytes plus one for each character: "d1" makes 6, "pointers" 12, the empty
  // name 4 and "s p" 7.
  auto a = roundTrip<AradPhyConfigDir::ZokNboAttrLogSa>(c, AradPhyConfigDir::AradPhyConfigDirIs("d1"),
                                                        {"Corvane::AradPhyConfigDir"}, 4 + 2);
  auto b = roundTrip<AradPhyConfigPtrDir::ZokNboAttrLogSa>(c, AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("pointers"),
                                                           {"Corvane::AradPhyConfigPtrDir"}, 4 + 8);
  auto d = roundTrip<AradPhyStatusDir::ZokNboAttrLogSa>(c, AradPhyStatusDir::AradPhyStatusDirIs(""),
                                                        {"Corvane::AradPhyStatusDir"}, 4);
  auto e = roundTrip<AradPhyStatusPtrDir::ZokNboAttrLogSa>(c, AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("s p"),
                                                           {"Corvane::AradPhyStatusPtrDir"}, 4 + 3);
  ASSERT_TRUE(a && b && d && e);
  EXPECT_EQ(Zok::Name("d1"), a->name());
  EXPECT_EQ(Zok::Name("pointers"), b->name());
  EXPECT_EQ(Zok::Name(""), d->name());
  EXPECT_EQ(Zok::Name("s p"), e->name());
}

// The fault is set without a repeat count, as in the interrupted configuration record below, where
// the second attempt succeeds. Here the exception reaches the caller, so no second attempt was
// made, and neither a message, a "doThis" call nor an open scope remains.
TEST(AttrLogCreationRecord, ARecordWithoutReferencesIsNotRestarted) {
  testing_support::AttrLogEnd end;
  auto dir = AradPhyConfigDir::AradPhyConfigDirIs("d1");
  auto sa = end.attach<AradPhyConfigDir::ZokNboAttrLogSa>(dir);
  sa->frameworkCallsDel();
  end.out()->faultIs(Zok::Connection::Out::Fault::attrLogRecord, 2);
  EXPECT_THROW(sa->doSerializeOrphan(), Zok::AttrLogRecordException);
  EXPECT_TRUE(sa->frameworkCalls().empty());
  EXPECT_TRUE(end.sent().empty());
  EXPECT_TRUE(Zok::Expect::openScopes().empty());
}

TEST(AttrLogCreationRecord, TheConfigurationCarriesItsBaseTypeAndANullReferenceAsZero) {
  Connection c;
  auto config = AradPhyConfig::AradPhyConfigIs("p1", Zok::Ptr<MdioUbex::UbexDesc>(), "bcm-api", "2.1");
  // The entity's own type comes before its base. The arguments add up to 6 for the name, 8 for the
  // reference, 11 for the api and 7 for the version, 32 bytes in all; a null reference takes the
  // same 8 bytes as a set one.
  auto replica = roundTrip<AradPhyConfig::ZokNboAttrLogSa>(
      c, config, {"Corvane::AradPhyConfig", "Hardware::Phy::PhyConfig"}, (4 + 2) + 8 + (4 + 7) + (4 + 3));
  ASSERT_TRUE(replica);
  EXPECT_EQ(Zok::Name("p1"), replica->name());
  EXPECT_FALSE(replica->ubexDesc());
  EXPECT_EQ(Zok::String8("bcm-api"), replica->api());
  EXPECT_EQ(Zok::String8("2.1"), replica->minBlobVersion());
}

TEST(AttrLogCreationRecord, ReferencesNameTheEntitiesThePeerKnowsUnderTheirIds) {
  Connection c;
  auto ubex = MdioUbex::UbexDesc::UbexDescIs("ubex");
  auto config = AradPhyConfig::AradPhyConfigIs("p1", ubex, "api", "1");
  // Gives the local object its id on this output before the record is written. The peer's own
  // object is then entered under that id, which must happen before the record is dispatched, or
  // the reference would have nothing to name there.
  Zok::EntityId const ubexId = ubex->entityId(Zok::Ptr<Zok::NboAttrLog::Out const>(c.local->out()), true, true, true);
  auto peerUbex = MdioUbex::UbexDesc::UbexDescIs("ubex");
  c.peer->entityIs(ubexId, peerUbex);
  auto replica = roundTrip<AradPhyConfig::ZokNboAttrLogSa>(
      c, config, {"Corvane::AradPhyConfig", "Hardware::Phy::PhyConfig"}, (4 + 2) + 8 + (4 + 3) + (4 + 1));
  ASSERT_TRUE(replica);
  // Compares addresses: the replica must point to the peer's object, not to the equally named
  // local one.
  EXPECT_EQ(peerUbex.ptr(), replica->ubexDesc().ptr());

  // The status's clause goes out as its number, its configuration as a
  // reference, which at the peer names the configuration's replica.
  auto status = AradPhyStatus::AradPhyStatusIs("s1", Hardware::Phy::mdioClause45, config,
                                               Zok::Ptr<Interface::EthPhyIntfStatus>());
  // 6 bytes for the name, 4 for the clause and 8 for each of the two references make 26.
  auto statusReplica = roundTrip<AradPhyStatus::ZokNboAttrLogSa>(
      c, status, {"Corvane::AradPhyStatus", "Hardware::Phy::PhyStatus"}, (4 + 2) + 4 + 8 + 8);
  ASSERT_TRUE(statusReplica);
  EXPECT_EQ(Hardware::Phy::mdioClause45, statusReplica->mdioClause());
  // This works because the configuration's replica from the first round trip is still registered
  // at the peer.
  EXPECT_EQ(static_cast<Hardware::Phy::PhyConfig*>(replica.ptr()), statusReplica->phyConfig().ptr());
  EXPECT_FALSE(statusReplica->ethIntfStatus());
}

TEST(AttrLogCreationRecord, AReferenceToAnEntityOfAnotherTypeMakesNoReplica) {
  Connection c;
  auto config = AradPhyConfig::AradPhyConfigIs("p1", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1");
  Zok::EntityId const configId =
      config->entityId(Zok::Ptr<Zok::NboAttrLog::Out const>(c.local->out()), true, true, true);
  // At the peer that id names a status, not a configuration.
  auto wrong = AradPhyStatus::AradPhyStatusIs("x", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                              Zok::Ptr<Interface::EthPhyIntfStatus>());
  c.peer->entityIs(configId, wrong);
  auto status = AradPhyStatus::AradPhyStatusIs("s1", Hardware::Phy::mdioClause22, config,
                                               Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = c.local->stateAdapterIs(status, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  c.local->out()->flush();
  // Caught by hand instead of with EXPECT_THROW, because the text of the exception is checked as
  // well as its type.
  try {
    c.peer->dispatch();
    FAIL() << "the record was taken";
  } catch (Zok::AttrLogEntityException const& e) {
    EXPECT_STREQ("Entity is the wrong type", e.what());
  }
  EXPECT_FALSE(c.peer->replica(sa->entityId()));
  c.local->reactorDel(sa->entityId());
}

TEST(AttrLogCreationRecord, AnUnknownClauseIsTheRangeErrorAndMakesNoReplica) {
  Connection c;
  auto status =
      AradPhyStatus::AradPhyStatusIs("s1", static_cast<Hardware::Phy::MdioClause>(99),
                                     Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = c.local->stateAdapterIs(status, Zok::Entity::BitSet());
  sa->doSerializeOrphan();
  c.local->out()->flush();
  // Counted after the flush and before the dispatch, so the comparison below covers only what the
  // peer creates while reading. An equal count after the exception means that no half-made object
  // was kept.
  long const live = Zok::VFPtrInterface::liveObjects();
  EXPECT_THROW(c.peer->dispatch(), Zok::RangeException);
  EXPECT_FALSE(c.peer->replica(sa->entityId()));
  EXPECT_FALSE(c.peer->rawReactor(sa->entityId()));
  EXPECT_EQ(live, Zok::VFPtrInterface::liveObjects());
  // The refused record must be consumed to its end, or the next read would begin in the middle of
  // it.
  EXPECT_EQ(0u, c.peer->in()->bufferedBytes());
  c.local->reactorDel(sa->entityId());
}

TEST(AttrLogCreationRecord, AnInterruptedRecordIsWrittenAgainFromItsHeader) {
  testing_support::AttrLogEnd end;
  auto config = AradPhyConfig::AradPhyConfigIs("p1", Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1");
  auto sa = end.attach<AradPhyConfig::ZokNboAttrLogSa>(config);
  sa->frameworkCallsDel();
  long const openings = Zok::Expect::openings();
  end.out()->faultIs(Zok::Connection::Out::Fault::attrLogRecord, 4);
  sa->doSerializeOrphan();
  // One opening for the interrupted attempt and one for the restart. The first message is
  // abandoned, so just one complete message is sent, and "doThis" is noted once although the
  // record was begun twice.
  EXPECT_EQ(2, Zok::Expect::openings() - openings);
  EXPECT_EQ(1ul, end.out()->abandonedMessages());
  Record r = decode(testing_support::onlyMessage(end.sent()));
  EXPECT_EQ(2u, r.typeIds.size());
  EXPECT_EQ(std::vector<std::string>{"doThis"}, sa->frameworkCalls());
  EXPECT_TRUE(Zok::Expect::openScopes().empty());
}

TEST(AttrLogCreationRecord, RestartsAreBoundedThenTheErrorPropagates) {
  testing_support::AttrLogEnd end;
  auto status = AradPhyStatus::AradPhyStatusIs("s1", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                               Zok::Ptr<Interface::EthPhyIntfStatus>());
  auto sa = end.attach<AradPhyStatus::ZokNboAttrLogSa>(status);
  sa->frameworkCallsDel();
  long const openings = Zok::Expect::openings();
  // The large last argument makes the fault outlast the permitted restarts, so that every attempt
  // fails.
  end.out()->faultIs(Zok::Connection::Out::Fault::attrLogRecord, 1, 1000);
  EXPECT_THROW(sa->doSerializeOrphan(), Zok::AttrLogRecordException);
  // The first attempt is not a restart, hence the one added: a bound of 3 would give 4 openings.
  EXPECT_EQ(long(detail::creationRecordRestarts) + 1, Zok::Expect::openings() - openings);
  EXPECT_TRUE(sa->frameworkCalls().empty());
  EXPECT_TRUE(Zok::Expect::openScopes().empty());
  // Clears the strikes that are still left before the end is torn down.
  end.out()->faultsDel();
}

TEST(AttrLogCreationRecord, TheValueTypeReadsAndWritesNothing) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = Zok::NboAttrLog::Out::OutIs();
  out << AradPhyConfigVersionConstants();
  EXPECT_EQ(0u, out->heldBytes());
  // The input is not empty, so a constructor that read even one byte would show in the count
  // below.
  Zok::Ptr<Zok::NboAttrLog::In> in = Zok::NboAttrLog::In::InIs(std::vector<std::uint8_t>{1, 2, 3});
  AradPhyConfigVersionConstants v(in.ptr(), Zok::StreamBogon());
  EXPECT_EQ(AradPhyConfigVersionConstants(), v);
  EXPECT_EQ(3u, in->bufferedBytes());
}

}  // namespace
