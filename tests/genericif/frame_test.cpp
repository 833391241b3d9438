// The generic interface frame: creation from an entity and from text, the
// adapter in the entity's notifiee list, reference counts and lifetimes,
// changes passed on at once and deferred, coalescing, type checks, clones and
// marking for deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "tests/genericif/GenericIfFixture.h"
#include "zok/ZokAttr.h"

namespace {

using namespace Corvane;
using testing_support::heard;
using testing_support::LoggingReactor;
using testing_support::logMark;
using testing_support::make;
using Strings = std::vector<std::string>;

using testing_support::genericIf;
using testing_support::onlyNotifiee;
// Op pairs an operation code with an attribute id. The calls below use 0 to read, 128 to write or
// insert, and 129 to delete, so Op(129, 387) takes an entry out of attribute 387.
typedef Zok::GenericIf::AttributeOp Op;
// A counting pointer to an interface. Tests set it to nullptr on purpose, because releasing the
// interface is what takes its adapter off the entity.
typedef Zok::Ptr<Zok::GenericIf> G;

// The name is the sole thing a caller varies, and it matters where a test tells two configs apart.
// The descriptor is null in every config made here.
Zok::Ptr<AradPhyConfig> newConfig(char const* name = "c1") {
  return AradPhyConfig::AradPhyConfigIs(Zok::Name(name), Zok::Ptr<MdioUbex::UbexDesc>(), "api", "v1");
}
// The default name "s1" also shows up in expected log lines, because a pointer directory keys a
// status by its name. A test that puts several statuses in one directory must give them different
// names.
Zok::Ptr<AradPhyStatus> newStatus(char const* name = "s1") {
  return AradPhyStatus::AradPhyStatusIs(Zok::Name(name), Hardware::Phy::mdioClause45,
                                        Zok::Ptr<Hardware::Phy::PhyConfig>(), Zok::Ptr<Interface::EthPhyIntfStatus>());
}

// A generic interface with a logging reactor.
template <class E>
G watched(Zok::Ptr<E> const& e, bool isConst = false) {
  // Each call makes a new interface with a reactor of its own. Two calls on one entity therefore
  // give two log entries for one change, which several tests count on. The reactor is set before
  // the interface is returned, so no later change is missed.
  G gi = genericIf(e, isConst);
  gi->reactorIs(make<LoggingReactor>());
  return gi;
}

// The ids that a type's interface has a handler for, in id order: 6 and
// every attribute of the type and its base types above the framework's own.
std::vector<Zok::AttributeId> handlerIds(std::initializer_list<Zok::ZokType*> types) {
  // Id 6 is put in by hand because the loop below takes ids from 258 up and would skip it.
  std::vector<Zok::AttributeId> ids{6};
  for (Zok::ZokType* t : types)
    for (Zok::Ptr<Zok::ZokAttr> const& a : t->attributeQIteratorConst())
      if (a->attribId() >= 258 && std::find(ids.begin(), ids.end(), a->attribId()) == ids.end())
        ids.push_back(a->attribId());
  // The caller passes the derived type before its base, so ids such as 386 may be collected before
  // 261. Delivery goes by ascending id, and the expected list has to match it.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Adds nothing to the base fixture. It keeps these tests apart from the Deferred ones, whose
// fixture owns an activity that holds notifications back.
class Frame : public testing_support::LiveObjects {};

TEST_F(Frame, AChangeReachesTheGenericReactorsOnceAndAnUnchangedValueNobody) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  G gi = watched(c);
  // A position in the shared call log. Taken after the set-up, it leaves out whatever was logged
  // while the objects were made, so heard(mark) gives just what the changes below cause.
  std::size_t const mark = logMark();
  c->managedPhyIs(bcm84848);
  // The same value again. The expected list has a single 386, so this call must add no entry.
  c->managedPhyIs(bcm84848);
  c->txAlwaysEnabledAt10gIs(true);
  c->modelIs("m");  // inherited
  EXPECT_EQ((Strings{"onAttribute 386", "onAttribute 387", "onAttribute 261"}), heard(mark));
}

// A generic write that changes the value is told once to the reactors of
// every interface of the entity, the writer's among them; writing the same
// value again tells nobody.
TEST_F(Frame, AGenericWriteNotifiesOnceAndAnEqualOneNobody) {
  Zok::Ptr<AradPhyConfig> config = newConfig();
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<AradPhyStatus> status = newStatus();
  // This value and the one below need names because their generic interfaces are built from an
  // address, passed as a void pointer, and a temporary would offer nothing to point at.
  AradManagedPhy const bcm = bcm84848;
  U22 const oui(9);
  // Wraps an entity of any type in a function that makes a new watched interface on each call. The
  // pointer is captured by copy, so the function itself keeps the entity alive.
  auto of = [](auto const& e) { return std::function<G()>([e] { return watched(e); }); };
  struct Case {
    std::function<G()> watch;
    Zok::AttributeId id;
    G value;
  } const cases[] = {
      {of(config), 386, _fwkType_AradManagedPhy()->genericIf(static_cast<void const*>(&bcm), false)},
      {of(config), 387, testing_support::value(true)},
      {of(config), 261, testing_support::value(Zok::String8("m"))},  // inherited
      {of(lane), 262, testing_support::value(Zok::String8("r"))},
      {of(lane), 282, testing_support::value<unsigned short>(3)},
      {of(status), 388, testing_support::value<unsigned char>(2)},
      {of(status), 390, testing_support::value(1.5)},
      {of(status), 265, U22::_fwkType()->genericIf(static_cast<void const*>(&oui), false)},
  };
  for (Case const& k : cases) {
    // Both interfaces live for one pass of the loop. If they outlived it, the next case on the
    // same entity would hear their entries as well and the expected count of two would no longer
    // hold.
    G const writer = k.watch();
    G const watcher = k.watch();
    std::string const told = "onAttribute " + std::to_string(k.id);
    std::size_t const mark = logMark();
    EXPECT_FALSE(writer->attributeOp(Op(128, k.id), nullptr, k.value));
    // A log line does not say which reactor wrote it, so the proof is in the number: one entry for
    // the writer and one for the watcher.
    EXPECT_EQ((Strings{told, told}), heard(mark)) << k.id;
    std::size_t const again = logMark();
    // The entity already holds this value from the write above, so both reactors must stay silent.
    // The write itself still returns a null result rather than an error.
    EXPECT_FALSE(writer->attributeOp(Op(128, k.id), nullptr, k.value));
    EXPECT_EQ(Strings{}, heard(again)) << k.id;
  }
}

// One change per attribute, spread over four entity types. Plain attributes log their id alone,
// while collections add the key of the changed element: lane 3 for 387, and the element's name for
// 258 in both kinds of directory.
TEST_F(Frame, EveryTypeForwardsItsOwnChanges) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  Zok::Ptr<AradPhyStatus> status = newStatus();
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<AradPhyStatusPtrDir> ptrDir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("p");
  auto g1 = watched(lane);
  auto g2 = watched(status);
  auto g3 = watched(dir);
  auto g4 = watched(ptrDir);
  std::size_t const mark = logMark();
  lane->analogPLLrawIs(7);
  status->laneStatusIs(3);
  status->phyOuiIs(U22(5));
  status->autonegEnabledIs(true);
  dir->phyConfigIs("et1", Zok::Ptr<MdioUbex::UbexDesc>(), "a", "b");
  // The directory is given no key here. It takes the name of the status, which is the default
  // "s1", and that is the key in the last expected entry.
  ptrDir->phyStatusIs(status);
  EXPECT_EQ((Strings{"onAttribute 282", "onAttribute 387 3", "onAttribute 265", "onAttribute 391",
                     "onAttribute 258 \"et1\"", "onAttribute 258 \"s1\""}),
            heard(mark));
}

// The interface is made const by the second argument of watched, and the key object handed to its
// reactor takes over that property. The logging reactor shows it by adding "const" after the key.
TEST_F(Frame, TheKeyOfAConstInterfaceIsConst) {
  Zok::Ptr<AradPhyStatus> status = newStatus();
  auto gi = watched(status, true);
  std::size_t const mark = logMark();
  status->laneStatusIs(1);
  EXPECT_EQ((Strings{"onAttribute 387 1 const"}), heard(mark));
}

TEST_F(Frame, IsNondestructingReachesNoGenericReactor) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  Zok::Ptr<Zok::ActivitySm> act = Zok::ActivitySm::ActivitySmIs();
  auto gi = watched(dir);
  std::size_t const mark = logMark();
  dir->isNondestructingIs(true);
  // The change above was passed on at once. From here the interface has an activity that holds
  // changes back until run, so the next change tests the deferred path with the same expected
  // silence.
  gi->actsmIs(act);
  act->defersIs(true);
  dir->isNondestructingIs(false);
  act->run();
  EXPECT_EQ(Strings{}, heard(mark));
  dir->isNondestructingIs(false);
}

TEST_F(Frame, TheInterfaceHoldsNoCountAndItsAdapterIsTheEntitysLastNotifiee) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  // The single reference is the local variable. If the interface counted as well, an entity could
  // not go away while something watched it, and the tests that drop an entity under its interface
  // would fail.
  EXPECT_EQ(1u, lane->references());
  ASSERT_EQ(1u, lane->notifiees());
  // The entity's one notifiee is the adapter that hands changes to gi.
  AradPhyLaneStatus::NotifieeConst* adapter = onlyNotifiee(lane);
  // This link is the path of a change: the entity tells its notifiees, the adapter is one of them,
  // and the adapter's raw reactor is the generic interface.
  EXPECT_EQ(gi.ptr(), adapter->zokRawReactor());
  EXPECT_TRUE(adapter->isWeakReference());
  EXPECT_TRUE(gi->isWeakReference());
  EXPECT_FALSE(gi->isRegisteredNotifiee());
  EXPECT_TRUE(gi->hasNotificationActive());
  EXPECT_TRUE(adapter->hasNotificationActive());
  EXPECT_EQ(static_cast<void*>(lane.ptr()),
            gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyLaneStatus::_fwkType())));

  // Releasing the interface must also take the adapter off the entity's list, or the entity would
  // go on notifying it. The raw adapter pointer above is not used past this point.
  gi = nullptr;
  EXPECT_EQ(0u, lane->notifiees());
  EXPECT_EQ(1u, lane->references());
}

TEST_F(Frame, AnInterfaceWhoseEntityIsGoneRaisesAnErrorAndFreesNothingTwice) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = watched(c);
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gs = watched(s);
  // This is the last reference to the config, since the interface holds none. The interface stays
  // behind with no entity, and the calls below show how it answers in that state.
  c = nullptr;
  s = nullptr;
  // Asking for the pointer is the gentle way to find out that the entity is gone: it gives null,
  // whereas reads, writes and iteration throw a RangeException.
  EXPECT_EQ(nullptr, gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  EXPECT_THROW(gi->attributeOp(Op(0, 386), nullptr, nullptr), Zok::RangeException);
  // The inherited attribute 261 is tried besides 386 because inherited attributes are served
  // through an interface of the base type, and that path has to notice the missing entity too.
  EXPECT_THROW(gi->attributeOp(Op(0, 261), nullptr, nullptr), Zok::RangeException);
  EXPECT_THROW(gs->attributeOp(Op(128, 386), nullptr, testing_support::value(1)), Zok::RangeException);
  EXPECT_THROW(gs->attributeIteratorConst(387), Zok::RangeException);
  EXPECT_EQ(Zok::String8("null"), gi->strRep());
  EXPECT_EQ(nullptr, gi->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  // Cloning works even without an entity. The clone is in the same state as its source and throws
  // when it is read.
  Zok::Ptr<Zok::GenericIf> clone = gi->genericIfClone();
  EXPECT_THROW(clone->attributeOp(Op(0, 386), nullptr, nullptr), Zok::RangeException);
  // It can watch another entity of its type.
  Zok::Ptr<AradPhyConfig> next = newConfig("c2");
  // The reactor set at the start stays with the interface, so changes of the new entity are heard
  // without setting it again. The count of 1 below shows that the new entity is held as weakly as
  // the old one.
  gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(next.ptr()));
  EXPECT_EQ(1u, next->references());
  std::size_t const mark = logMark();
  next->managedPhyIs(noPhy);
  EXPECT_EQ((Strings{"onAttribute 386"}), heard(mark));
}

// Both counts must stay at 1, held by the local variables, while the one adapter goes from a's
// notifiee list to b's.
TEST_F(Frame, MovingToAnotherEntityLeavesBothCountsAsTheyWere) {
  Zok::Ptr<AradPhyConfigDir> a = AradPhyConfigDir::AradPhyConfigDirIs("a");
  Zok::Ptr<AradPhyConfigDir> b = AradPhyConfigDir::AradPhyConfigDirIs("b");
  auto gi = watched(a);
  gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(b.ptr()));
  EXPECT_EQ(1u, a->references());
  EXPECT_EQ(1u, b->references());
  EXPECT_EQ(0u, a->notifiees());
  EXPECT_EQ(1u, b->notifiees());
  std::size_t const mark = logMark();
  // If the adapter were still in a's list, this insert would show up as an entry with the key "x".
  // The expected list has "y" alone.
  a->phyConfigIs("x", Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
  b->phyConfigIs("y", Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
  EXPECT_EQ((Strings{"onAttribute 258 \"y\""}), heard(mark));
}

// Moved to another entity of its type, an interface of a type with an
// imported base follows with its adapter, which leaves the base type's
// notifiee list of the one and enters the other's, and with the base type's
// interface that serves the inherited attributes.
TEST_F(Frame, MovingAConfigOrStatusInterfaceMovesItsBaseInterfaceToo) {
  Zok::Ptr<AradPhyConfig> c1 = newConfig("c1");
  Zok::Ptr<AradPhyConfig> c2 = newConfig("c2");
  Zok::Ptr<AradPhyStatus> s1 = newStatus("s1");
  Zok::Ptr<AradPhyStatus> s2 = newStatus("s2");
  // The targets get their values before the move so that a read can tell the entities apart. An
  // interface that still read c1 or s1 after the move would not give "model2" or 7.
  c2->modelIs("model2");
  s2->resetCountIs(7);
  // The entities are stored as plain Zok::Entity pointers so that one loop serves both types. The
  // functions of a case cast back to the concrete type, so they must be given the entities of that
  // same case.
  struct Case {
    Zok::Entity* from;
    Zok::Entity* to;
    G gi;
    Zok::AttributeId inherited;  // read before and after the move
    char const* read;
    std::function<void(Zok::Entity*)> change;  // of an inherited attribute
    unsigned (*notifiees)(Zok::Entity*);
  } const cases[] = {
      {c1.ptr(), c2.ptr(), watched(c1), 261, "\"model2\"",
       [](Zok::Entity* e) { static_cast<AradPhyConfig*>(e)->modelIs(Zok::format("%p", static_cast<void*>(e))); },
       [](Zok::Entity* e) { return static_cast<AradPhyConfig*>(e)->notifiees(); }},
      {s1.ptr(), s2.ptr(), watched(s1), 272, "7",
       [](Zok::Entity* e) {
         // Adding one makes the call a real change, as when s2 goes from 7 to 8. Writing a fixed
         // number could match the value already there, and an equal write notifies nobody.
         AradPhyStatus* s = static_cast<AradPhyStatus*>(e);
         s->resetCountIs(s->resetCount() + 1);
       },
       [](Zok::Entity* e) { return static_cast<AradPhyStatus*>(e)->notifiees(); }},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.inherited);
    // The inherited read has to come before the move. Otherwise there would be no base interface
    // to take along, and the test would miss one that stayed bound to the old entity.
    G const before = k.gi->attributeOp(Op(0, k.inherited), nullptr, nullptr);  // makes the base interface
    EXPECT_NE(Zok::String8(k.read), before->strRep());
    k.gi->notifierIs(Zok::Ptr<Zok::PtrInterface const>(k.to));
    EXPECT_EQ(0u, k.notifiees(k.from));
    EXPECT_EQ(1u, k.notifiees(k.to));
    EXPECT_EQ(1u, k.from->references());
    EXPECT_EQ(1u, k.to->references());
    EXPECT_EQ(Zok::String8(k.read), k.gi->attributeOp(Op(0, k.inherited), nullptr, nullptr)->strRep());
    EXPECT_EQ(static_cast<void*>(k.to), k.gi->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));
    std::size_t const mark = logMark();
    // The old entity changes first and must add no entry. The single expected entry therefore
    // comes from the change of the new entity on the next line.
    k.change(k.from);
    k.change(k.to);
    EXPECT_EQ((Strings{"onAttribute " + std::to_string(k.inherited)}), heard(mark));
  }
}

TEST_F(Frame, TypeObjectsMakeInterfacesFromAnEntityAndFromItsTextForm) {
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs("top");
  // The status is made inside a directory so that it can be found by a path. Its text form joins
  // both names, "top/et1".
  Zok::Ptr<AradPhyStatus> s = dir->phyStatusIs("et1", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                                               Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Zok::GenericIf> byEntity = AradPhyStatus::_fwkType()->genericIf_(s.ptr(), true);
  ASSERT_TRUE(byEntity);
  EXPECT_TRUE(byEntity->isConst());
  EXPECT_EQ(AradPhyStatus::_fwkType(), byEntity->genericIfType());
  EXPECT_EQ(static_cast<Zok::Entity*>(s.ptr()),
            byEntity->ptrForType(Zok::Ptr<Zok::ZokType const>(Zok::Entity::_fwkType())));

  // The text is given in single quotes, but the interface writes itself with double quotes, as the
  // strRep check below shows. The two forms are not the same string.
  Zok::Ptr<Zok::GenericIf> byText = AradPhyStatus::_fwkType()->genericIfFromStrep("'top/et1'", false);
  EXPECT_EQ(static_cast<void*>(s.ptr()), byText->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyStatus::_fwkType())));
  EXPECT_FALSE(byText->isConst());
  EXPECT_EQ(Zok::String8("\"top/et1\""), byText->strRep());
  try {
    // The quoted name is 9 characters long: two quotes and the seven of top/et1. Column 9, counted
    // from zero, is thus the first character after it, and the name being valid does not save the
    // call.
    AradPhyStatus::_fwkType()->genericIfFromStrep("'top/et1' x", false);
    FAIL();
  } catch (Zok::RangeException const& e) {
    EXPECT_STREQ("junk at column 9 deserializing 'top/et1' x", e.what());
  }
  // The text is well formed this time, but it names no entity. That is an error too, unlike an
  // entity of the wrong type, which gives an empty interface below.
  EXPECT_THROW(AradPhyStatus::_fwkType()->genericIfFromStrep("'top/none'", false), Zok::RangeException);

  // An entity of another type gives an interface over none, without error.
  Zok::Ptr<Zok::GenericIf> other = AradPhyConfig::_fwkType()->genericIf_(s.ptr(), false);
  ASSERT_TRUE(other);
  EXPECT_EQ(nullptr, other->ptrForType(Zok::Ptr<Zok::ZokType const>(AradPhyConfig::_fwkType())));
  // The two are the adapters of byEntity and byText. The interface of the wrong type has added
  // none to the status.
  EXPECT_EQ(2u, s->notifiees());
}

// The type objects a generic interface accepts, in test order, and the text
// of its type error.
TEST_F(Frame, PtrForTypeAcceptsTheTypeItsImportedBaseEntityAndPtrInterface) {
  Zok::Ptr<AradPhyStatus> s = newStatus();
  Zok::Ptr<AradPhyConfigPtrDir> d = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("d");
  G gs = genericIf(s);
  G gd = genericIf(d);
  // The type objects come as plain pointers and ptrForType takes a counting pointer to const, so
  // the conversion is done in one place.
  auto type = [](Zok::ZokType* t) { return Zok::Ptr<Zok::ZokType const>(t); };
  for (Zok::ZokType* t : {AradPhyStatus::_fwkType(), Hardware::Phy::PhyStatus::_fwkType(), Zok::Entity::_fwkType(),
                          Zok::PtrInterface::_fwkType()})
    EXPECT_NE(nullptr, gs->ptrForType(type(t)));
  // The pointer directory has no imported base, so its list is one shorter than that of the
  // status. The refused cases below include PhyStatus for the directory, though the status
  // interface accepts it.
  for (Zok::ZokType* t : {AradPhyConfigPtrDir::_fwkType(), Zok::Entity::_fwkType(), Zok::PtrInterface::_fwkType()})
    EXPECT_NE(nullptr, gd->ptrForType(type(t)));
  // The text is the name of the interface's own type, not of the type that was asked for. A status
  // asked for a PhyConfig reports "AradPhyStatus".
  struct Case {
    Zok::GenericIf* gi;
    Zok::ZokType* type;
    char const* text;
  } const refused[] = {
      {gs.ptr(), Hardware::Phy::PhyConfig::_fwkType(), "AradPhyStatus"},
      {gs.ptr(), AradPhyConfig::_fwkType(), "AradPhyStatus"},
      {gd.ptr(), Hardware::Phy::PhyConfig::_fwkType(), "AradPhyConfigPtrDir"},
      {gd.ptr(), Hardware::Phy::PhyStatus::_fwkType(), "AradPhyConfigPtrDir"},
  };
  for (Case const& c : refused) {
    try {
      c.gi->ptrForType(type(c.type));
      // Reached when the call above does not throw. ADD_FAILURE records this and lets the loop go
      // on, where FAIL would leave the test and skip the remaining cases.
      ADD_FAILURE() << c.text;
    } catch (Zok::TypeException const& e) {
      EXPECT_EQ(Zok::String8(c.text), e.text());
    }
  }
}

TEST_F(Frame, AConstCloneIsANewConstInterfaceWithItsOwnAdapter) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = watched(c, true);
  Zok::Ptr<Zok::GenericIf> clone = gi->genericIfClone();
  ASSERT_TRUE(clone);
  EXPECT_NE(gi.ptr(), clone.ptr());
  EXPECT_TRUE(clone->isConst());
  // The clone gets a logging reactor of its own, so that one change must give two equal entries
  // below: one through the adapter of the source and one through that of the clone.
  clone->reactorIs(make<LoggingReactor>());
  EXPECT_EQ(2u, c->notifiees());
  std::size_t const mark = logMark();
  c->txAlwaysEnabledAt10gIs(true);
  EXPECT_EQ((Strings{"onAttribute 387", "onAttribute 387"}), heard(mark));
}

// A generic reactor that lets go of the last reference to the entity, or to
// the interface it hears, while that interface writes, inserts or deletes:
// the operation ends without touching what is gone.
TEST_F(Frame, AReactorMayDropTheEntityOrTheInterfaceInTheMiddleOfAnOperation) {
  struct Dropping : Zok::GenericIf::Reactor {
    explicit Dropping(std::function<void()> d) : drop(std::move(d)) {}
    void onAttribute(Zok::AttributeId) override {
      std::function<void()> d;
      // The function is moved into a local before it runs. Calling it may release the interface
      // and with it this reactor, and a member function object would then be destroyed while it is
      // running. The swap also leaves the member empty, so a second notification does nothing.
      d.swap(drop);
      if (d) d();
    }
    // Collection changes arrive here with a key, plain ones in the overload above. Forwarding
    // makes the reactor drop its target in both kinds of case.
    void onAttribute(Zok::AttributeId id, Zok::Ptr<Zok::GenericIf const> const&) override { onAttribute(id); }
    std::function<void()> drop;
  };
  AradManagedPhy const bcm = bcm84848;
  // Without a name the directory is empty, ready for the insert case. With one it already holds
  // the element that the delete case takes out.
  auto dirWith = [](char const* name) {
    Zok::Ptr<AradPhyConfigDir> d = AradPhyConfigDir::AradPhyConfigDirIs("d");
    if (name) d->phyConfigIs(name, Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
    return Zok::Ptr<Zok::Entity>(d);
  };
  // The same choice for the lane collection: without lane 1 for the insert, with it for the
  // delete.
  auto statusWith = [](bool lane) {
    Zok::Ptr<AradPhyStatus> s = newStatus();
    if (lane) s->laneStatusIs(1);
    return Zok::Ptr<Zok::Entity>(s);
  };
  // Entities are made by a function because each case runs twice, and the first run may have
  // destroyed or changed its entity. An insert has a null index and carries the key as the first
  // item of its value list, whereas a delete names the key in the index and has no value.
  struct Case {
    char const* label;
    std::function<Zok::Ptr<Zok::Entity>()> make;
    Op op;
    G index;
    G value;
  } const cases[] = {
      {"write", [] { return Zok::Ptr<Zok::Entity>(newConfig()); }, Op(128, 386), nullptr,
       _fwkType_AradManagedPhy()->genericIf(static_cast<void const*>(&bcm), false)},
      {"insert", [&] { return dirWith(nullptr); }, Op(128, 258), nullptr,
       testing_support::list({testing_support::nameValue("et1"), nullptr, testing_support::value(Zok::String8("")),
                              testing_support::value(Zok::String8(""))})},
      {"delete", [&] { return dirWith("et1"); }, Op(129, 258), testing_support::nameValue("et1"), nullptr},
      {"lane insert", [&] { return statusWith(false); }, Op(128, 387), nullptr,
       testing_support::list({testing_support::value<unsigned char>(1)})},
      {"lane delete", [&] { return statusWith(true); }, Op(129, 387), testing_support::value<unsigned char>(1),
       nullptr},
  };
  for (Case const& k : cases) {
    for (bool dropEntity : {true, false}) {
      SCOPED_TRACE(std::string(k.label) + (dropEntity ? ", entity dropped" : ", interface dropped"));
      Zok::Ptr<Zok::Entity> entity = k.make();
      // The pointer is of the base class here, so the interface is made through the entity's own
      // runtime type object, which knows the real type.
      G gi = entity->fwkType()->genericIf_(entity.ptr(), false);
      // The captures are by reference on purpose: the reactor clears these very variables, which
      // hold the last reference to the entity or to the interface. Copies would keep both alive
      // and nothing would be dropped.
      gi->reactorIs(make<Dropping>([&] {
        if (dropEntity) entity = nullptr;
        else gi = nullptr;
      }));
      // The reactor may set gi to null during the call, so the call goes through a separate raw
      // pointer. This pointer may dangle once the call returns and must not be used again.
      Zok::GenericIf* const raw = gi.ptr();
      G result = raw->attributeOp(k.op, k.index, k.value);
      if (dropEntity) {
        EXPECT_FALSE(entity);
        EXPECT_THROW(gi->attributeOp(Op(0, 6), nullptr, nullptr), Zok::RangeException);
      } else {
        EXPECT_FALSE(gi);
        // The interface went away in the middle of its own operation, and the entity is back to
        // the one reference of the local variable, so nothing the operation held has been left
        // behind.
        EXPECT_EQ(1u, entity->references());
      }
    }
  }
}

TEST_F(Frame, MarkingForDeletionSwitchesBothOffAndUnmarkingOnlyTheAdapterOn) {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  AradPhyLaneStatus::NotifieeConst* adapter = onlyNotifiee(lane);
  // Marking works through the interface and covers the adapter too. Both stop notifying, but the
  // adapter keeps its place in the entity's notifiee list, as the count of 1 below shows.
  gi->zokDoZombieReactors(true);
  EXPECT_TRUE(gi->zokMarkedForDeletion());
  EXPECT_TRUE(adapter->zokMarkedForDeletion());
  EXPECT_FALSE(gi->hasNotificationActive());
  EXPECT_FALSE(adapter->hasNotificationActive());
  EXPECT_EQ(1u, lane->notifiees());
  // Unmarking clears both marks but is not the full reverse of marking: the adapter is active
  // again while the interface stays off.
  gi->zokDoZombieReactors(false);
  EXPECT_FALSE(gi->zokMarkedForDeletion());
  EXPECT_FALSE(adapter->zokMarkedForDeletion());
  EXPECT_FALSE(gi->hasNotificationActive());
  EXPECT_TRUE(adapter->hasNotificationActive());
  // Unmarking a second time does not switch the interface on either. That takes the explicit call
  // to hasNotificationActiveIs below.
  gi->zokDoZombieReactors(false);
  EXPECT_FALSE(gi->hasNotificationActive());
  gi->hasNotificationActiveIs(true);
  EXPECT_TRUE(gi->hasNotificationActive());
}

TEST_F(Frame, AFailingReactorIsReportedToTheInterfaceAndTheWalkGoesOn) {
  struct Throwing : Zok::GenericIf::Reactor {
    void onAttribute(Zok::AttributeId) override { throw Zok::RangeException("boom"); }
  };
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  G gi = genericIf(lane);
  gi->reactorIs(make<Throwing>());
  // A second, well-behaved interface on the same entity. Its entry in the log shows that the
  // exception of the other reactor did not keep it from being told.
  auto other = watched(lane);
  std::size_t const mark = logMark();
  // There is no try block around this call: the exception must not come out of the setter. The
  // interface of the failing reactor keeps it as a count of 1 and the attribute id 260.
  lane->txMainIs(3);
  EXPECT_EQ(1u, gi->notificationExceptions());
  EXPECT_EQ(260, gi->lastExceptionAttribute());
  EXPECT_EQ((Strings{"onAttribute 260"}), heard(mark));
}

// Deferred delivery.
class Deferred : public testing_support::LiveObjects {
 protected:
  void TearDown() override {
    // The activity is a member, so without this line it would live until the fixture is destroyed,
    // which is after the base class has done its tear-down.
    act = nullptr;
    LiveObjects::TearDown();
  }
  template <class E>
  G deferred(Zok::Ptr<E> const& e) {
    G gi = watched(e);
    // The interface gets its activity and then the activity is told to defer. Changes made after
    // this function returns wait until act->run(), and interfaces made in one test share the same
    // activity.
    gi->actsmIs(act);
    act->defersIs(true);
    return gi;
  }
  Zok::Ptr<Zok::ActivitySm> act = Zok::ActivitySm::ActivitySmIs();
};

TEST_F(Deferred, OnePendingAttributeDeliversOnlyItsHandler) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  std::size_t const mark = logMark();
  c->managedPhyIs(noPhy);
  c->managedPhyIs(bcm84328);
  EXPECT_EQ(Strings{}, heard(mark));
  // Two changes of one attribute are still one pending notification, so the interface remembers
  // the id itself. Delivery then calls that one handler, without a redispatch, and sets the
  // pending id back to 0.
  EXPECT_EQ(386, gi->notificationAttribute());
  act->run();
  EXPECT_EQ((Strings{"onAttribute 386"}), heard(mark));
  EXPECT_EQ(0, gi->notificationAttribute());
  EXPECT_EQ(0u, act->redispatches());
}

TEST_F(Deferred, SeveralAttributesRunTheBaseHandlingThenEveryHandlerInIdOrder) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  c->managedPhyIs(noPhy);
  // A second, different attribute no longer fits in a single pending id, so the value becomes -1.
  // The interface does not remember which ones changed, and delivery goes through all handlers.
  c->txAlwaysEnabledAt10gIs(true);
  EXPECT_EQ(-1, gi->notificationAttribute());
  std::size_t const mark = logMark();
  act->run();
  Strings expected{"handleNotification -1", "redispatch"};
  std::vector<Zok::AttributeId> const ids =
      handlerIds({AradPhyConfig::_fwkType(), Hardware::Phy::PhyConfig::_fwkType()});
  ASSERT_EQ(33u, ids.size());
  // Each pass adds one redispatch and one notification, also for attributes that did not change.
  // Together with the redispatch that goes before the loop for id 6, the 32 passes make 33.
  for (std::size_t i = 1; i < ids.size(); ++i) {  // 6 first, told to nobody
    expected.push_back("redispatch");
    expected.push_back("onAttribute " + std::to_string(ids[i]));
  }
  EXPECT_EQ(expected, heard(mark));
  EXPECT_EQ(33u, act->redispatches());
  EXPECT_EQ(261, ids[1]);
  EXPECT_EQ(387, ids.back());

  // -2 does the same on a type without a collection. (The framework calls
  // handleNotification while it delivers, when nothing is deferred.)
  act->defersIs(false);
  // Nothing is deferred now: the pending value is set by hand and delivery is called directly. The
  // expected list is reused, with its first entry changed from -1 to -2.
  std::size_t const again = logMark();
  gi->notificationAttributeIs(-2);
  Zok::ActivityConfig config;
  gi->handleNotification(&config);
  expected[0] = "handleNotification -2";
  EXPECT_EQ(expected, heard(again));
}

// The handlers of a generic interface, in id order: each handler of the
// lists from `first` on takes the next id.
struct Handler {
  Zok::AttributeId id;
  // Has the form "on" plus the attribute name with a capital first letter. expectEveryHandler
  // relies on this form to get the attribute name back.
  std::string name;
};
// The ids are consecutive, so a gap needs a separate call or a hand-written entry. For example, 24
// names from 259 on take the ids 259 to 282.
void appendHandlers(std::vector<Handler>& to, Zok::AttributeId first, std::initializer_list<char const*> names) {
  for (char const* n : names) to.push_back({first++, n});
}

// Runs the activity, which delivers the pending -1 of entity e's interface:
// the base handling, then every handler in id order with one redispatch
// between two; 6 is told to nobody, `keyed` is the keyed notification of the
// collection. Each handler belongs to the attribute it is named for.
void expectEveryHandler(Zok::ActivitySm& act, Zok::Entity const& e, std::vector<Handler> const& handlers,
                        Zok::AttributeId collection = 0, std::string const& keyed = "") {
  std::size_t const mark = logMark();
  // The activity's counter keeps its total, so the value before the run is taken off again at the
  // end.
  unsigned const redispatches = act.redispatches();
  act.run();
  Strings expected{"handleNotification -1", "redispatch"};
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    Handler const& h = handlers[i];
    // Turns the handler name into the attribute name: "onHwRev" loses its first two letters and
    // becomes "hwRev", which must be what the entity itself calls attribute 262. A shifted id in a
    // list is caught here.
    std::string attribute = h.name.substr(2);
    attribute[0] = static_cast<char>(std::tolower(attribute[0]));
    EXPECT_EQ(Zok::String8(attribute.c_str()), e.attributeString(h.id)) << h.name;
    // The first handler is the one for id 6. Its name is checked above, but it leads to no
    // notification, and its redispatch is already in the initial list.
    if (i == 0) continue;
    expected.push_back("redispatch");
    // The collection takes its turn by id like any other attribute, with the caller's keyed text
    // in place of the plain one. The default id 0 matches no handler in the lists.
    expected.push_back(h.id == collection ? keyed : "onAttribute " + std::to_string(h.id));
  }
  EXPECT_EQ(expected, heard(mark));
  EXPECT_EQ(handlers.size(), act.redispatches() - redispatches);
}

TEST_F(Deferred, EveryAttributeOfAPhyConfigDeliversTheHandlersInIdOrder) {
  // The ids have gaps, such as 269 and 271, so each one is written out here instead of being
  // counted up from a first id.
  std::vector<Handler> const handlers = {
      {6, "onIsNondestructing"},
      {261, "onModel"},
      {262, "onHwRev"},
      {263, "onDatasheetRegisterBase"},
      {264, "onReset"},
      {265, "onInterruptCtrl"},
      {266, "onXcvrConfig"},
      {267, "onManagingMedia"},
      {268, "onLinkStatePollInterval"},
      {270, "onLinkStatePollIntIrqLinkUp"},
      {272, "onLinkStatePollIntIrqLinkDown"},
      {274, "onIrqModerationInterval"},
      {276, "onSnapshotInterval"},
      {278, "onXcvrDetectInterval"},
      {280, "onIrqXcvrDetectInterval"},
      {282, "onDomUpdateInterval"},
      {284, "onDomHwAccessInterval"},
      {286, "onMaxXcvrIdEepromReadTime"},
      {288, "onResetDwellTime"},
      {290, "onWakeupTime"},
      {292, "onOverrideMediaType"},
      {293, "onLedConfig"},
      {294, "onDiagsMode"},
      {295, "onDiagsModeEpoch"},
      {296, "onDriverRunMode"},
      {297, "onOverrideEthIntfConfig"},
      {298, "onUseOverrideEthIntfConfig"},
      {300, "onLoopback"},
      {301, "onDebugStateSnapshotRequest"},
      {302, "onMaxXauiSyncsUntilAlign"},
      {303, "onConfigReady"},
      {386, "onManagedPhy"},
      {387, "onTxAlwaysEnabledAt10g"},
  };
  ASSERT_EQ(33u, handlers.size());
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  // One attribute of the type itself and one inherited. Two different ones are needed to get -1
  // pending, since a single one would deliver its own handler alone.
  c->managedPhyIs(noPhy);
  c->modelIs("m");
  expectEveryHandler(*act, *c, handlers);
}

TEST_F(Deferred, EveryAttributeOfALaneStatusDeliversTheHandlersInIdOrder) {
  std::vector<Handler> handlers = {{6, "onIsNondestructing"}};
  appendHandlers(handlers, 259, {"onTxPreCursor",  "onTxMain",   "onTxPostCursor",  "onVgaBiasReduced", "onPostcMetric",
                                 "onPfCtrl",       "onVgaSum",   "onDfe1Bin",       "onDfe2Bin",        "onDfe3Bin",
                                 "onDfe4Bin",      "onDfe5Bin",  "onIntegReg",      "onIntegRegXfer",   "onClk90Offset",
                                 "onSlicerTarget", "onOffsetPe", "onOffsetZe",      "onOffsetMe",       "onOffsetPo",
                                 "onOffsetZo",     "onOffsetMo", "onAnalogPLLlock", "onAnalogPLLraw"});
  // Id 6 and the 24 names from 259 on. The count guards against a lost or doubled name in the list
  // above.
  ASSERT_EQ(25u, handlers.size());
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(2);
  auto gi = deferred(lane);
  lane->txMainIs(1);
  lane->analogPLLrawIs(2);
  expectEveryHandler(*act, *lane, handlers);
}

// The lane collection changed once, for lane 3: its keyed notification comes
// in its place, between the handlers of 386 and 388.
TEST_F(Deferred, EveryAttributeOfAPhyStatusDeliversTheHandlersInIdOrder) {
  // Id 262 has no handler, so the first two entries are written by hand and the consecutive run
  // starts at 263.
  std::vector<Handler> handlers = {{6, "onIsNondestructing"}, {261, "onXcvrStatus"}};
  appendHandlers(handlers, 263,
                 {"onPhyState",
                  "onOperSpeed",
                  "onPhyOui",
                  "onPhyModel",
                  "onPhyRev",
                  "onDomControlStatusFailures",
                  "onDomControlStatusPendings",
                  "onLastDomControlStatusTime",
                  "onLastDomUpdateTime",
                  "onResetCount",
                  "onLastResetTime",
                  "onPhyStateChanges",
                  "onLastPhyStateChange",
                  "onInterruptCount",
                  "onPmaPmdRxLinkStatus",
                  "onPmaPmdRxLinkStatusChanges",
                  "onLastPmaPmdRxLinkStatusChange",
                  "onPmaPmdRxFault",
                  "onPmaPmdRxFaultChanges",
                  "onLastPmaPmdRxFaultChange",
                  "onPmaPmdTxFault",
                  "onPmaPmdTxFaultChanges",
                  "onLastPmaPmdTxFaultChange",
                  "onPmaPmdDebugStateValid",
                  "onPmaPmdRxSignalDetect",
                  "onPmaPmdRxSignalDetectChanges",
                  "onLastPmaPmdRxSignalDetectChange",
                  "onPmaPmdDebugSignalDetectValid",
                  "onTenGBaseTDebugState",
                  "onPcsRxLinkStatus",
                  "onPcsRxLinkStatusChanges",
                  "onLastPcsRxLinkStatusChange",
                  "onPcsRxFault",
                  "onPcsRxFaultChanges",
                  "onLastPcsRxFaultChange",
                  "onPcsTxFault",
                  "onPcsTxFaultChanges",
                  "onLastPcsTxFaultChange",
                  "onPcsErrBlocks",
                  "onLastPcsNonzeroErrBlock",
                  "onPcsBer",
                  "onPcsNonzeroBer",
                  "onLastPcsNonzeroBer",
                  "onPcsHighBer",
                  "onPcsHighBerChanges",
                  "onLastPcsHighBerChange",
                  "onPcsBlockLock",
                  "onPcsBlockLockChanges",
                  "onLastPcsBlockLockChange",
                  "onPcsDebugStateValid",
                  "onPhyXsTxLinkStatus",
                  "onPhyXsTxLinkStatusChanges",
                  "onLastPhyXsTxLinkStatusChange",
                  "onPhyXsRxFault",
                  "onPhyXsRxFaultChanges",
                  "onLastPhyXsRxFaultChange",
                  "onPhyXsTxFault",
                  "onPhyXsTxFaultChanges",
                  "onLastPhyXsTxFaultChange",
                  "onPhyXsLane0To3Sync",
                  "onPhyXsLane0To3SyncChanges",
                  "onLastPhyXsLane0To3SyncChange",
                  "onPhyXsLaneAlignmentStatus",
                  "onPhyXsLaneAlignmentStatusChanges",
                  "onLastPhyXsLaneAlignmentStatusChange",
                  "onPhyXsDebugStateValid",
                  "onAnegDebugState",
                  "onXcvrEepromReadTimeouts",
                  "onLastXcvrEepromReadTimeout",
                  "onPhantomXcvrDetections",
                  "onLastPhantomXcvrDetection",
                  "onDiagsMode",
                  "onDiagsModeEpoch",
                  "onLoopback",
                  "onNextPhyEntityFullName",
                  "onShowIntfPhySupported",
                  "onXauiSyncsUntilAlignHwm",
                  "onLastXauiSyncsUntilAlignHwmIncrement",
                  "onExcessiveXauiSyncUntilAlign",
                  "onLastExcessiveXauiSyncUntilAlign",
                  "onResetAndReInitRequired",
                  "onPhyConfigVersion",
                  "onPhyConfigVersionInHw"});
  // Stops the test if a name is missing from the run or there is one too many. All ids after such
  // a place would be shifted, and each of them would fail on its own.
  ASSERT_EQ(345, handlers.back().id);
  appendHandlers(handlers, 386,
                 {"onPllRange", "onLaneStatus", "onLane", "onAradPhyDetailsValid", "onDebugStateSnapshotTimestamp",
                  "onAutonegEnabled"});
  ASSERT_EQ(91u, handlers.size());
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gi = deferred(s);
  s->pllRangeIs(4);
  // Exactly one change of the lane collection, so its notification has the key 3. A second lane
  // change would make it an unkeyed one.
  s->laneStatusIs(3);
  expectEveryHandler(*act, *s, handlers, 387, "onAttribute 387 3");
}

TEST_F(Deferred, AttributesWithoutAHandlerGoToTheBaseHandlingOnly) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gc = deferred(c);
  auto gs = deferred(s);
  Zok::ActivityConfig config;
  struct Case {
    Zok::GenericIf* gi;
    Zok::AttributeId pending;
  } const cases[] = {{gc.ptr(), 5}, {gc.ptr(), 0}, {gc.ptr(), 299}, {gs.ptr(), 262}, {gs.ptr(), 346}};
  for (Case const& k : cases) {
    std::size_t const mark = logMark();
    k.gi->notificationAttributeIs(k.pending);
    k.gi->handleNotification(&config);
    // One entry and no redispatch: an id without a handler does not start the walk over all the
    // others.
    EXPECT_EQ((Strings{"handleNotification " + std::to_string(k.pending)}), heard(mark)) << k.pending;
  }
}

// Deferred changes of a collection reach the reactors as at most one
// notification: keyed for exactly one change, unkeyed for more, whatever
// their number. For each kind of key: an owning directory's element name, a
// status's lane number and a pointer directory's target name.
TEST_F(Deferred, CollectionChangesAreCoalesced) {
  std::vector<Zok::Ptr<AradPhyStatus>> targets;
  // A pointer directory uses the target's name as the key, so the targets need different names.
  // 300 covers the largest number of changes tried below.
  for (int i = 0; i < 300; ++i) targets.push_back(newStatus(Zok::format("t%d", i).cString()));
  struct Key {
    char const* label;
    Zok::AttributeId id;
    std::string first;  // the key of the first change
    std::function<void(int changes)> make;
  };
  // Each case makes a new entity with a deferred interface, changes its
  // collection `changes` times and delivers.
  auto owning = [&](int changes) {
    Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
    auto gi = deferred(dir);
    for (int i = 0; i < changes; ++i)
      dir->phyConfigIs(Zok::Name(Zok::format("et%d", i)), Zok::Ptr<MdioUbex::UbexDesc>(), "", "");
    act->run();
    // Delivery must set the adapter's count back to zero. A count left over would make the next
    // single change look like one of several, and its key would be lost.
    EXPECT_EQ(0u, onlyNotifiee(dir)->zokPhyConfigChanges());
  };
  auto lanes = [&](int changes) {
    Zok::Ptr<AradPhyStatus> status = newStatus();
    auto gi = deferred(status);
    // Lane 0 comes in and goes out again, then lane 1 and so on.
    for (int i = 0; i < changes; ++i) {
      // Lane numbers are unsigned char, so 300 inserts could not all have different keys. Taking
      // turns with deletes, change 299 is the removal of lane 149, and each call is still a real
      // change.
      if (i % 2 == 0) status->laneStatusIs(static_cast<unsigned char>(i / 2));
      else status->laneStatusDel(static_cast<unsigned char>(i / 2));
    }
    act->run();
    auto const* adapter = dynamic_cast<AradPhyStatus::NotifieeConst const*>(status->notifieeIterator().ptr());
    ASSERT_TRUE(adapter);
    EXPECT_EQ(0u, adapter->zokLaneStatusChanges());
  };
  auto references = [&](int changes) {
    Zok::Ptr<AradPhyStatusPtrDir> dir = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("p");
    auto gi = deferred(dir);
    // The targets are inserted in order, so the first key is "t0", the one expected when there is
    // a single change.
    for (int i = 0; i < changes; ++i) dir->phyStatusIs(targets[i]);
    act->run();
    EXPECT_EQ(0u, onlyNotifiee(dir)->zokPhyStatusChanges());
  };
  Key const keys[] = {
      {"owning directory", 258, "\"et0\"", owning},
      {"lane status", 387, "0", lanes},
      {"pointer directory", 258, "\"t0\"", references},
  };
  for (Key const& k : keys) {
    // The numbers around 256 matter because a count that wrapped at eight bits would go wrong
    // there: 256 changes would look like none and be dropped, and 257 would look like one and be
    // sent with a key.
    for (int changes : {1, 2, 255, 256, 257, 300}) {
      std::size_t const mark = logMark();
      k.make(changes);
      // The key is expected for one change alone. In the first case that reads onAttribute 258
      // "et0", and for 2 to 300 changes it is onAttribute 258.
      std::string const expected =
          "onAttribute " + std::to_string(k.id) + (changes == 1 ? " " + k.first : std::string());
      EXPECT_EQ(Strings{expected}, heard(mark)) << k.label << ", " << changes << " changes";
    }
  }
}

// The framework counts a deferred collection change in the adapter's own
// change counter: the address it is given lies in the adapter.
TEST_F(Deferred, CollectionChangesAreCountedInTheAdapter) {
  Zok::Ptr<AradPhyConfig> config = newConfig();
  Zok::Ptr<AradPhyStatus> status = newStatus();
  auto inAdapter = [this](auto const& entity, auto const& change, char const* label) {
    // The adapter class is a member type of the entity class, so it is derived from the argument
    // and one lambda can serve all five entity types.
    typedef typename std::decay_t<decltype(*entity)>::NotifieeConst Adapter;
    // Deferral has to be in place before the change. A change passed on at once would not go
    // through the deferred counting that is checked here.
    auto gi = deferred(entity);
    change(*entity);
    Adapter const* a = dynamic_cast<Adapter const*>(entity->notifieeIterator().ptr());
    ASSERT_TRUE(a) << label;
    char const* const begin = reinterpret_cast<char const*>(a);
    char const* const counter = reinterpret_cast<char const*>(act->lastChangeCounter());
    // Compares addresses as bytes: the counter must start at or after the adapter's first byte and
    // before the end of its class size. A counter kept in the interface or in the entity would lie
    // outside this range.
    EXPECT_TRUE(counter >= begin && counter < begin + sizeof(Adapter)) << label;
    // Delivers what is waiting, so that the next call, which uses the same activity, starts with
    // nothing pending.
    act->run();
  };
  inAdapter(
      newStatus("s2"), [](AradPhyStatus& s) { s.laneStatusIs(2); }, "AradPhyStatus");
  inAdapter(
      AradPhyConfigDir::AradPhyConfigDirIs("d"),
      [](AradPhyConfigDir& d) { d.phyConfigIs("x", Zok::Ptr<MdioUbex::UbexDesc>(), "", ""); }, "AradPhyConfigDir");
  inAdapter(
      AradPhyStatusDir::AradPhyStatusDirIs("d"),
      [](AradPhyStatusDir& d) {
        d.phyStatusIs("x", Hardware::Phy::mdioClause22, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                      Zok::Ptr<Interface::EthPhyIntfStatus>());
      },
      "AradPhyStatusDir");
  inAdapter(
      AradPhyConfigPtrDir::AradPhyConfigPtrDirIs("d"), [&](AradPhyConfigPtrDir& d) { d.phyConfigIs(config); },
      "AradPhyConfigPtrDir");
  inAdapter(
      AradPhyStatusPtrDir::AradPhyStatusPtrDirIs("d"), [&](AradPhyStatusPtrDir& d) { d.phyStatusIs(status); },
      "AradPhyStatusPtrDir");
}

TEST_F(Deferred, TheWholeCollectionIsDeliveredWithoutAKey) {
  Zok::Ptr<AradPhyConfigDir> dir = AradPhyConfigDir::AradPhyConfigDirIs("d");
  auto gi = deferred(dir);
  Zok::ActivityConfig config;
  for (unsigned char n : {0, 1}) {
    // Sets the adapter's count by hand. With -2 pending it makes no difference: even a count of 1,
    // which otherwise brings a key, leads to an unkeyed notification.
    onlyNotifiee(dir)->zokPhyConfigChangesIs(n);
    std::size_t const mark = logMark();
    gi->notificationAttributeIs(-2);
    gi->handleNotification(&config);
    EXPECT_EQ((Strings{"handleNotification -2", "redispatch", "redispatch", "onAttribute 258"}), heard(mark));
  }
  // -1 with nothing counted: only isNondestructing, told to nobody.
  std::size_t const mark = logMark();
  // The last pass of the loop had set the count to 1. That 258 is missing from the entries below
  // shows that its delivery cleared the count as well.
  gi->notificationAttributeIs(-1);
  gi->handleNotification(&config);
  EXPECT_EQ((Strings{"handleNotification -1", "redispatch", "redispatch"}), heard(mark));
}

TEST_F(Deferred, AKeyedLaneChangeComesBetweenTheHandlersOf386And388) {
  Zok::Ptr<AradPhyStatus> s = newStatus();
  auto gi = deferred(s);
  s->pllRangeIs(4);
  s->laneStatusIs(3);
  EXPECT_EQ(-1, gi->notificationAttribute());
  std::size_t const mark = logMark();
  act->run();
  // Picks these three entries out of the full walk, in the order in which they were logged. 388
  // was never changed here but is told all the same, because -1 runs all handlers.
  Strings got = support::logEntries({"onAttribute 386", "onAttribute 387", "onAttribute 388"}, mark);
  EXPECT_EQ((Strings{"onAttribute 386", "onAttribute 387 3", "onAttribute 388"}), got);
  EXPECT_EQ(91u, act->redispatches());
}

TEST_F(Deferred, AnInterfaceReleasedWhileWaitingIsNotDelivered) {
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  c->managedPhyIs(noPhy);
  EXPECT_EQ(1u, act->waiting());
  // The activity must forget an interface that goes away while it waits. Otherwise the run below
  // would deliver to an object that no longer exists.
  gi = nullptr;
  EXPECT_EQ(0u, act->waiting());
  act->run();
}

// A long-running process delivers deferred notifications without end: the
// call log keeps its first entries (the start-up's) and its newest only.
TEST_F(Deferred, TheCallLogKeepsItsFirstEntriesAndItsNewestOnly) {
  Zok::CallLog const& log = Zok::CallLog::global();
  // The log is shared by the whole process, so it may already hold entries of other tests. They
  // are copied here to be compared with the start of the log afterwards.
  Strings const first = log.entries();
  std::size_t const before = log.added();
  Zok::Ptr<AradPhyConfig> c = newConfig();
  auto gi = deferred(c);
  std::size_t most = 0;
  for (int i = 0; i < 3000; ++i) {
    // Both attributes switch back and forth so that they change from round to round. Two different
    // changes make -1 pending, and each delivery then writes the long walk over all handlers.
    c->managedPhyIs(i % 2 ? noPhy : bcm84328);
    c->txAlwaysEnabledAt10gIs(i % 2 == 0);
    act->run();
    // The size is looked at after every delivery, because a check at the end alone would miss a
    // log that had grown too far in between and was then cut.
    most = std::max(most, log.kept());
  }
  // A loose lower bound. A full walk for this type logs 66 entries, the two at the start and two
  // for each of 32 handlers, so 3000 rounds come to well over the 90000 asked for.
  EXPECT_LT(30 * 3000u, log.added() - before);
  EXPECT_LT(most, Zok::CallLog::headKept + 2 * Zok::CallLog::Recent::kept());
  Strings const now = log.entries();
  // Has to come before the comparison: std::equal gets no end for its second range and would read
  // past a shorter list.
  ASSERT_LE(first.size(), now.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), now.begin()));
  // The newest are read by position as ever.
  std::size_t const mark = logMark();
  // The last round left noPhy and false, so both calls are real changes and bring about one more
  // full walk.
  c->managedPhyIs(bcm84328);
  c->txAlwaysEnabledAt10gIs(true);
  act->run();
  Strings const last = heard(mark);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ("handleNotification -1", last.front());
  // A mark counts all entries ever added, not the ones still kept. The two numbers agree when
  // nothing logged since the mark has been thrown away.
  EXPECT_EQ(log.added() - mark, log.entries(mark).size());
}

}  // namespace
