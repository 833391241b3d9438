// Change notification: who is told, in which order, and what happens when a
// reactor throws or changes the list during a walk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "tests/model/Reactors.h"
#include "zok/AttrLog.h"

namespace {

using namespace Corvane;
using testing_support::attach;
using testing_support::Journal;
using testing_support::make;

// Records every txMain change and every exception report.
class LaneReactor : public AradPhyLaneStatus::Notifiee {
 public:
  LaneReactor(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void onTxMain() override {
    journal_.push_back(label_ + ":txMain");
    if (action) action();
    if (throws) throw std::runtime_error("reactor failed");
  }
  void onIsNondestructing() override { journal_.push_back(label_ + ":isNondestructing"); }
  void onZeroReferences() override { journal_.push_back(label_ + ":zeroReferences"); }
  void onNotificationException(Zok::AttributeId id) override {
    journal_.push_back(label_ + ":exception " + std::to_string(id));
    if (reportThrows) throw std::runtime_error("report failed");
  }
  std::function<void()> action;
  bool throws = false;
  bool reportThrows = false;

 private:
  Journal& journal_;
  std::string label_;
};

// A state adapter of the attribute log, as the notification list sees it.
class TestStateAdapter : public Zok::Entity::ZokNboAttrLogSa {};

// A reactor whose reactor object is a state adapter.
class AdapterNotifiee : public LaneReactor {
 public:
  using LaneReactor::LaneReactor;
  Zok::PtrInterface::NotifieeConst* zokRawReactor() const override { return adapter_.ptr(); }

 private:
  Zok::Ptr<TestStateAdapter> adapter_ = make<TestStateAdapter>();
};

class LaneNotification : public ::testing::Test {
 protected:
  Zok::Ptr<LaneReactor> reactor(std::string const& label) {
    Zok::Ptr<LaneReactor> r = make<LaneReactor>(journal, label);
    attach(*r, lane);
    return r;
  }
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Journal journal;
};

TEST_F(LaneNotification, TellsAdaptersFirstNewestFirstThenOthersInRegistrationOrder) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> b = reactor("b");
  Zok::Ptr<AdapterNotifiee> sa1 = make<AdapterNotifiee>(journal, "sa1");
  attach(*sa1, lane);
  Zok::Ptr<AdapterNotifiee> sa2 = make<AdapterNotifiee>(journal, "sa2");
  attach(*sa2, lane);
  EXPECT_EQ(4u, lane->notifiees());

  lane->txMainIs(5);
  lane->txMainIs(5);
  EXPECT_EQ((Journal{"sa2:txMain", "sa1:txMain", "a:txMain", "b:txMain"}), journal);
}

TEST_F(LaneNotification, ReportsAThrowingReactorAndGoesOn) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> b = reactor("b");
  a->throws = true;
  lane->txMainIs(1);
  EXPECT_EQ((Journal{"a:txMain", "a:exception 260", "b:txMain"}), journal);
  EXPECT_EQ(1, lane->txMain());
}

TEST_F(LaneNotification, AReportThatThrowsEndsTheWalkAndKeepsTheValue) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> b = reactor("b");
  a->throws = true;
  a->reportThrows = true;
  EXPECT_THROW(lane->txMainIs(1), std::runtime_error);
  EXPECT_EQ((Journal{"a:txMain", "a:exception 260"}), journal);
  EXPECT_EQ(1, lane->txMain());
  EXPECT_EQ(1u, b->references());
  // The snapshot was released: the next change walks the whole list again.
  a->reportThrows = a->throws = false;
  journal.clear();
  lane->txMainIs(2);
  EXPECT_EQ((Journal{"a:txMain", "b:txMain"}), journal);
  EXPECT_EQ(1u, a->references());
  EXPECT_EQ(1u, b->references());
}

TEST_F(LaneNotification, AScopeThatCannotOpenIsReportedInPlaceOfTheCallAndTheWalkGoesOn) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> b = reactor("b");
  Zok::Expect::failNextOpenings(1);
  lane->txMainIs(1);
  EXPECT_EQ((Journal{"a:exception 260", "b:txMain"}), journal);
  EXPECT_EQ(1, lane->txMain());
  EXPECT_TRUE(Zok::Expect::openScopes().empty());
}

TEST_F(LaneNotification, SkipsAReactorReleasedDuringTheWalkButNotOneOnlyUnregistered) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> b = reactor("b");
  Zok::Ptr<LaneReactor> c = reactor("c");
  a->action = [&] {
    b = nullptr;                       // its last outside reference
    c->isRegisteredNotifieeIs(false);  // still referenced here
  };
  lane->txMainIs(1);
  EXPECT_EQ((Journal{"a:txMain", "c:txMain"}), journal);

  journal.clear();
  a->action = nullptr;
  lane->txMainIs(2);
  EXPECT_EQ((Journal{"a:txMain"}), journal);
}

TEST_F(LaneNotification, DoesNotCallAReactorRegisteredDuringTheWalk) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  Zok::Ptr<LaneReactor> late;
  a->action = [&] {
    if (!late) late = reactor("late");
  };
  lane->txMainIs(1);
  EXPECT_EQ((Journal{"a:txMain"}), journal);
  lane->txMainIs(2);
  EXPECT_EQ((Journal{"a:txMain", "a:txMain", "late:txMain"}), journal);
}

TEST_F(LaneNotification, TellsNonDestructingChangesOnceAndEveryZeroReferences) {
  Zok::Ptr<LaneReactor> a = reactor("a");
  lane->isNondestructingIs(true);
  lane->isNondestructingIs(true);
  lane->zeroReferencesIs(false);
  lane->zeroReferencesIs(true);
  EXPECT_EQ((Journal{"a:isNondestructing", "a:zeroReferences", "a:zeroReferences"}), journal);
  lane->isNondestructingIs(false);
}

TEST_F(LaneNotification, RegistersOnlyWithBothFlagAndNotifier) {
  Zok::Ptr<LaneReactor> a = make<LaneReactor>(journal, "a");
  a->isRegisteredNotifieeIs(true);
  EXPECT_EQ(0u, lane->notifiees());
  a->notifierIs(lane);
  EXPECT_EQ(1u, lane->notifiees());
  EXPECT_EQ(2u, lane->references());  // a strong notifiee counts its notifier

  // A notifier of another type counts as none.
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs(Zok::Name("dir"));
  a->notifierIs(dir);
  EXPECT_EQ(0u, lane->notifiees());
  EXPECT_EQ(nullptr, a->zokRawNotifier());
  EXPECT_EQ(Zok::Name(), a->name());
  EXPECT_EQ(1u, lane->references());
}

TEST_F(LaneNotification, AWeakReactorHoldsNoCount) {
  Zok::Ptr<LaneReactor> a = make<LaneReactor>(journal, "a");
  a->isWeakReferenceIs(true);
  attach(*a, lane);
  EXPECT_EQ(1u, lane->references());
  lane->txMainIs(3);
  a = nullptr;
  EXPECT_EQ(1u, lane->references());
  EXPECT_EQ(0u, lane->notifiees());
}

TEST(StatusNotification, ComparesDoublesByFloatingPointEquality) {
  Zok::Ptr<AradPhyStatus> status =
      AradPhyStatus::AradPhyStatusIs(Zok::Name("s"), Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                     Zok::Ptr<Interface::EthPhyIntfStatus>());
  struct R : AradPhyStatus::Notifiee {
    int heard = 0;
    void onDebugStateSnapshotTimestamp() override { ++heard; }
  };
  Zok::Ptr<R> r = make<R>();
  attach(*r, status);
  double const nan = std::numeric_limits<double>::quiet_NaN();
  status->debugStateSnapshotTimestampIs(-0.0);  // equal to the stored +0.0
  EXPECT_EQ(0, r->heard);
  EXPECT_FALSE(std::signbit(status->debugStateSnapshotTimestamp()));
  status->debugStateSnapshotTimestampIs(nan);
  status->debugStateSnapshotTimestampIs(nan);
  EXPECT_EQ(2, r->heard);
}

TEST(ConfigNotification, SkipsReactorsOfTheBaseTypeForItsOwnAttributes) {
  Zok::Ptr<AradPhyConfig> config =
      AradPhyConfig::AradPhyConfigIs(Zok::Name("c"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1");
  struct BaseOnly : Hardware::Phy::PhyConfig::Notifiee {
    int inherited = 0;
    void onLinkStatePollInterval() override { ++inherited; }
  };
  struct Own : AradPhyConfig::Notifiee {
    int managed = 0, inherited = 0;
    void onManagedPhy() override { ++managed; }
    void onLinkStatePollInterval() override { ++inherited; }
  };
  Zok::Ptr<BaseOnly> base = make<BaseOnly>();
  Zok::Ptr<Own> own = make<Own>();
  attach(*base, config);
  attach(*own, config);
  config->managedPhyIs(bcm84328);
  config->linkStatePollIntervalIs(0.25);
  EXPECT_EQ(1, own->managed);
  EXPECT_EQ(1, own->inherited);
  EXPECT_EQ(1, base->inherited);
  EXPECT_EQ(config.ptr(), own->zokRawNotifier());
  EXPECT_EQ("managedPhy", config->attributeString(386).str());
  EXPECT_EQ("linkStatePollInterval", config->attributeString(268).str());
}

// The filter remembers its answer per dynamic type: it must still be the
// answer of every walk, also for a reactor whose notifiee part does not start
// the object, and for classes that meet in one slot of its memory.
TEST(ConfigNotification, FiltersByDynamicTypeOnEveryWalk) {
  Zok::Ptr<AradPhyConfig> config =
      AradPhyConfig::AradPhyConfigIs(Zok::Name("c"), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "1");
  struct BaseOnly : Hardware::Phy::PhyConfig::Notifiee {
    int heard = 0;
    void onLinkStatePollInterval() override { ++heard; }
  };
  struct Own : AradPhyConfig::Notifiee {
    int heard = 0;
    void onManagedPhy() override { ++heard; }
  };
  struct Other {
    virtual ~Other() {}
    int padding[3] = {};
  };
  struct Mixed : Other, AradPhyConfig::Notifiee {
    int heard = 0;
    void onManagedPhy() override { ++heard; }
  };
  struct MixedBaseOnly : Other, Hardware::Phy::PhyConfig::Notifiee {
    int heard = 0;
    void onLinkStatePollInterval() override { ++heard; }
  };
  Zok::Ptr<BaseOnly> base = make<BaseOnly>();
  Zok::Ptr<Own> own = make<Own>();
  Zok::Ptr<Mixed> mixed = make<Mixed>();
  Zok::Ptr<MixedBaseOnly> mixedBase = make<MixedBaseOnly>();
  attach(*mixedBase, config);
  attach(*own, config);
  attach(*base, config);
  attach(*mixed, config);
  for (int i = 0; i < 5; ++i) config->managedPhyIs(i % 2 ? bcm84328 : bcm84848);
  config->linkStatePollIntervalIs(0.5);
  EXPECT_EQ(5, own->heard);
  EXPECT_EQ(5, mixed->heard);
  EXPECT_EQ(1, base->heard);
  EXPECT_EQ(1, mixedBase->heard);
}

}  // namespace
