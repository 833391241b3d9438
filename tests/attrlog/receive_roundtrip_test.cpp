// Round trips: every attribute of AradPhyConfig and AradPhyStatus, own and
// inherited, changed on the source, reaches the replica at the peer of an
// in-memory connection through its mutator, and the replica's reactors hear
// it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/AttrLogConnection.h"
#include "tests/model/Reactors.h"

namespace {

using namespace Corvane;
using testing_support::AttrLogLink;
using testing_support::make;

// Two tests each publish one source entity over an AttrLogLink, attach a hearing notifiee to its
// replica and hand a table of Cases to run(). For each case run() changes the source, pumps the
// link, and checks that the replica has the value and that exactly the expected attribute id was
// heard. The cases share one source and one replica and run in table order, so a case that clears
// or deletes relies on the one before it that set the value. Samples supplies the values of the
// table-driven cases and keeps the referenced entities alive.
typedef Hardware::Phy::PhyStatus::PhyState PhyState;

// Values unlike every default, one per value type; strings long enough to
// travel in several pieces.
struct Samples {
  explicit Samples(AttrLogLink& l) : link(l) {}

  // The pointer parameter only selects the overload by type; SCALAR_CASE passes a null Type*, so
  // it is never read.
  bool value(bool*, Zok::AttributeId) { return true; }
  // The id is mixed in so that attributes of one type get different values and one stored in the
  // wrong place shows. The sum stays within 200 to 249 and fits the byte: id 261 gives 200 + 11 =
  // 211.
  unsigned char value(unsigned char*, Zok::AttributeId id) { return static_cast<unsigned char>(200 + id % 50); }
  unsigned short value(unsigned short*, Zok::AttributeId id) { return static_cast<unsigned short>(60000 + id); }
  unsigned value(unsigned*, Zok::AttributeId id) { return 0xfff00000u + static_cast<unsigned>(id); }
  // A quarter is exact in binary, so same() can compare doubles with ==.
  double value(double*, Zok::AttributeId id) { return id + 0.25; }
  Zok::String8 value(Zok::String8*, Zok::AttributeId id) {
    return Zok::String8(std::string(2500, static_cast<char>('a' + id % 26)));
  }
  template <class E, class = std::enable_if_t<std::is_enum<E>::value>>
  E value(E*, Zok::AttributeId) {
    // One value serves every enum type, so 1 has to be a value the receiver knows: run() expects
    // no unknown enums at the end.
    return static_cast<E>(1);
  }
  template <unsigned Bits>
  Bounded<Bits> value(Bounded<Bits>*, Zok::AttributeId) {
    // The largest value the type takes, so that a bit lost at the top of the field shows.
    return Bounded<Bits>(Bounded<Bits>::max);
  }
  // A reference: an entity the peer knows as the twin of the local one.
  template <class T>
  Zok::Ptr<T> value(Zok::Ptr<T>*, Zok::AttributeId id) {
    std::string const name = "ref" + std::to_string(id);
    Zok::Ptr<T> here = make<T>(Zok::Name(name));
    Zok::Ptr<T> there = make<T>(Zok::Name(name));
    // Both ends are held for as long as the Samples object lives, so neither depends on the source
    // or the replica still pointing at it.
    kept.push_back(here);
    kept.push_back(there);
    return link.twin(here, there);
  }

  template <class T>
  bool same(T const& source, T const& replica) const {
    return source == replica;
  }
  // The two sides hold different objects, so plain equality would fail; the replica must hold the
  // twin of the source's entity. A null source counts as a mismatch, or a reference that was never
  // set would pass.
  template <class T>
  bool same(Zok::Ptr<T> const& source, Zok::Ptr<T> const& replica) const {
    return source && link.twinOf(source.ptr()) == replica.ptr();
  }

  // Not owned: the link has to outlive the samples, which is why the tests declare it first.
  AttrLogLink& link;
  std::vector<Zok::Ptr<Zok::Entity>> kept;
};

// The two functions capture the test's locals by reference, so a table may be used only inside the
// test that builds it.
struct Case {
  std::string attribute;
  Zok::AttributeId id;
  std::function<void()> change;
  std::function<bool()> reached;
};

// Records the ids of every change it hears.
class ConfigHearing : public AradPhyConfig::Notifiee {
 public:
// Each row of the table becomes one override that pushes its own id, so a notification raised for
// the wrong attribute shows as a wrong id. Attributes outside the table have their overrides
// written out below.
#define HEAR(id, name, Cap, kind, Type) \
  void on##Cap() override { heard.push_back(id); }
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(HEAR)
#undef HEAR
  void onIsNondestructing() override { heard.push_back(6); }
  void onOverrideEthIntfConfig() override { heard.push_back(297); }
  void onManagedPhy() override { heard.push_back(386); }
  void onTxAlwaysEnabledAt10g() override { heard.push_back(387); }
  std::vector<Zok::AttributeId> heard;
};

class StatusHearing : public AradPhyStatus::Notifiee {
 public:
#define HEAR(id, name, Cap, kind, Type) \
  void on##Cap() override { heard.push_back(id); }
  SIBLINGS_PHY_STATUS_ATTRIBUTES(HEAR)
#undef HEAR
#define HEAR(id, name, Cap, Type) \
  void on##Cap() override { heard.push_back(id); }
  SIBLINGS_PHY_STATUS_DEBUG_STATES(HEAR)
#undef HEAR
  void onIsNondestructing() override { heard.push_back(6); }
  void onPllRange() override { heard.push_back(386); }
  // The lane number is dropped here, and an insert and a delete both record 387; the cases check
  // lane 3 itself on the replica.
  void onLaneStatus(unsigned char) override { heard.push_back(387); }
  void onLane() override { heard.push_back(388); }
  void onAradPhyDetailsValid() override { heard.push_back(389); }
  void onDebugStateSnapshotTimestamp() override { heard.push_back(390); }
  void onAutonegEnabled() override { heard.push_back(391); }
  std::vector<Zok::AttributeId> heard;
};

template <class Hearing>
void run(AttrLogLink& link, Hearing& hearing, std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.attribute);
    // Cleared before the change, so that nothing heard in an earlier case counts for this one.
    hearing.heard.clear();
    c.change();
    EXPECT_LT(0u, link.pump());
    EXPECT_TRUE(c.reached());
    // Comparing the whole list catches a missing, a repeated and a stray notification alike. A
    // string of 2500 bytes must be heard once as well, not once per piece.
    EXPECT_EQ(std::vector<Zok::AttributeId>{c.id}, hearing.heard);
    // A flow-in record left over here would mean that a string was still waiting for pieces.
    EXPECT_EQ(0u, link.peer()->flowIns());
  }
  EXPECT_EQ(0u, link.peer()->unknownEnums());
  EXPECT_EQ(0u, link.peer()->unrouted());
}

// A scalar of the siblings' table X(id, name, Cap, kind, Type).
#define SCALAR_CASE(id, name, Cap, kind, Type)                                               \
  Case{#name, id, [&] { source->name##Is(samples.value(static_cast<Type*>(nullptr), id)); }, \
       [&] { return samples.same(source->name(), replica->name()); }},

TEST(AttrLogRoundTrip, EveryAttributeOfAPhyConfigReachesItsReplica) {
  AttrLogLink link;
  Samples samples(link);
  auto source = AradPhyConfig::AradPhyConfigIs("cfg", nullptr, "api1", "v1");
  auto replica = link.publish<AradPhyConfig::ZokNboAttrLogSa>(source);
  ASSERT_TRUE(replica);
  // Checked before any change is made, so the value can only have come with the publishing.
  EXPECT_EQ(Zok::String8("api1"), replica->api());
  auto hearing = make<ConfigHearing>();
  testing_support::attach(*hearing, replica);

  std::vector<Case> const cases = {
      SIBLINGS_PHY_CONFIG_ATTRIBUTES(SCALAR_CASE) Case{"isNondestructing", 6, [&] { source->isNondestructingIs(true); },
                                                       [&] { return replica->isNondestructing(); }},
      Case{"isNondestructing cleared", 6, [&] { source->isNondestructingIs(false); },
           [&] { return !replica->isNondestructing(); }},
      Case{"overrideEthIntfConfig", 297, [&] { source->overrideEthIntfConfigIs(Dovex::IntfId(7)); },
           [&] {
             // The replica has a child of its own, so it is compared by interface id; its presence
             // is tested first because the child may be absent.
             return replica->overrideEthIntfConfig() && replica->overrideEthIntfConfig()->intfId() == Dovex::IntfId(7);
           }},
      Case{"overrideEthIntfConfig deleted", 297, [&] { source->overrideEthIntfConfigDel(); },
           [&] { return !replica->overrideEthIntfConfig(); }},
      Case{"managedPhy", 386, [&] { source->managedPhyIs(AradManagedPhy::bcm84848); },
           [&] { return replica->managedPhy() == AradManagedPhy::bcm84848; }},
      Case{"txAlwaysEnabledAt10g", 387, [&] { source->txAlwaysEnabledAt10gIs(true); },
           [&] { return replica->txAlwaysEnabledAt10g(); }},
  };
  run(link, *hearing, cases);
}

// The cases written out by hand use telling values: -7 needs its sign kept, 255 fills the lane
// byte, and 1.5e9 is exact as a double.
TEST(AttrLogRoundTrip, EveryAttributeOfAPhyStatusReachesItsReplica) {
  AttrLogLink link;
  Samples samples(link);
  auto source = AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, nullptr, nullptr);
  auto replica = link.publish<AradPhyStatus::ZokNboAttrLogSa>(source);
  ASSERT_TRUE(replica);
  EXPECT_EQ(Hardware::Phy::mdioClause45, replica->mdioClause());
  auto hearing = make<StatusHearing>();
  testing_support::attach(*hearing, replica);

// Each debug state gives two cases under one id: the child is created under its attribute's name
// with a 1 added, found at the replica by that name, and then deleted.
#define CHILD_CASES(id, attr, Cap, Type)                                                    \
  Case{#attr, id, [&] { source->attr##Is(Zok::Name(#attr "1")); },                          \
       [&] { return replica->attr() && replica->attr()->name() == Zok::Name(#attr "1"); }}, \
      Case{#attr " deleted", id, [&] { source->attr##Del(); }, [&] { return !replica->attr(); }},
  std::vector<Case> const cases = {
      SIBLINGS_PHY_STATUS_ATTRIBUTES(SCALAR_CASE) SIBLINGS_PHY_STATUS_DEBUG_STATES(CHILD_CASES)
          Case{"isNondestructing", 6, [&] { source->isNondestructingIs(true); },
               [&] { return replica->isNondestructing(); }},
      Case{"isNondestructing cleared", 6, [&] { source->isNondestructingIs(false); },
           [&] { return !replica->isNondestructing(); }},
      Case{"pllRange", 386, [&] { source->pllRangeIs(-7); }, [&] { return replica->pllRange() == -7; }},
      Case{"laneStatus inserted", 387, [&] { source->laneStatusIs(3); },
           [&] { return replica->laneStatus(3) && replica->laneStatus(3)->lane() == 3; }},
      Case{"laneStatus deleted", 387, [&] { source->laneStatusDel(3); }, [&] { return !replica->laneStatus(3); }},
      Case{"lane", 388, [&] { source->laneIs(255); }, [&] { return replica->lane() == 255; }},
      Case{"aradPhyDetailsValid", 389, [&] { source->aradPhyDetailsValidIs(true); },
           [&] { return replica->aradPhyDetailsValid(); }},
      Case{"debugStateSnapshotTimestamp", 390, [&] { source->debugStateSnapshotTimestampIs(1.5e9); },
           [&] { return replica->debugStateSnapshotTimestamp() == 1.5e9; }},
      Case{"autonegEnabled", 391, [&] { source->autonegEnabledIs(true); }, [&] { return replica->autonegEnabled(); }},
  };
#undef CHILD_CASES
  run(link, *hearing, cases);
}

}  // namespace
