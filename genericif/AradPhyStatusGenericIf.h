// The generic interface of AradPhyStatus and its adapter.
#pragma once

#include "genericif/AradPhyLaneStatusGenericIf.h"
#include "genericif/GenericIfSupport.h"
#include "model/AradPhyStatus.h"

namespace Corvane {

namespace detail {
// There is no NoCollection base here, so the traits have to supply the whole set of collection
// members below, under the same names that the directory traits use.
struct CORVANE_HIDDEN AradPhyStatusGenericIfTraits : ImportedBase<Hardware::Phy::PhyStatus> {
  static char const* typeName() { return "AradPhyStatus"; }
  static std::vector<Zok::AttributeId> const& handlerIds();
  static AttrTable<AradPhyStatus> attributes();

  // The lane collection.
  static constexpr Zok::AttributeId collectionId = 387;
  // The key type limits lane numbers to 0 to 255. It has to agree with keyType(), which insert
  // uses to read the lane argument.
  typedef unsigned char Key;
  typedef AradPhyStatus::LaneStatusIteratorConst Iterator;
  static char const* collectionName() { return "laneStatus"; }
  static char const* keyName() { return "lane"; }
  static Zok::ZokType* keyType() { return Zok::Builtin<unsigned char>::_fwkType(); }
  // This and the next three functions are templates because they find the accessors by name on
  // whatever class is passed in. A class that lacks the accessor for laneStatus fails to compile
  // when the function is used with it.
  template <class A>
  static Key key(A const& a) {
    return a.zokKeyForLaneStatus();
  }
  template <class A>
  static void keyIs(A& a, Key k) {
    a.zokKeyForLaneStatusIs(k);
  }
  template <class A>
  static unsigned char changes(A const& a) {
    return a.zokLaneStatusChanges();
  }
  // The count is a single byte, so a caller that counts past 255 starts again at 0: 256 arrives
  // here as 0.
  template <class A>
  static void changesIs(A& a, unsigned char n) {
    a.zokLaneStatusChangesIs(n);
  }
  // The functions from here on give the entity's laneStatus methods common names, so that code
  // written against the traits need not know the collection's name.
  static Zok::Ptr<AradPhyLaneStatus> find(AradPhyStatus const& x, Key k) { return x.laneStatus(k); }
  static unsigned members(AradPhyStatus const& x) { return x.laneStatusColl().members(); }
  static unsigned version(AradPhyStatus const& x) { return x.laneStatusVersion(); }
  static Zok::Ptr<AradPhyLaneStatus> del(AradPhyStatus& x, Key k) { return x.laneStatusDel(k); }
  static Iterator iterator(AradPhyStatus const& x) { return x.laneStatusIteratorConst(); }
  static Iterator iterator(AradPhyStatus const& x, Key k) { return x.laneStatusIteratorConst(k); }
  static Zok::Ptr<Zok::GenericIf> insert(AradPhyStatus& x, Zok::GenericIf const* args, bool isConst);
};
}  // namespace detail

class CORVANE_HIDDEN AradPhyStatus::GenericIf_
    : public detail::EntityGenericIf<AradPhyStatus::GenericIf_, AradPhyStatus, detail::AradPhyStatusGenericIfTraits> {
 public:
  class GenericIf_Adapter_;

  static Zok::ValidPtr<GenericIf_> GenericIf_Is(Zok::Ptr<AradPhyStatus> const& entity, bool isConst);
  GenericIf_(Zok::Ptr<AradPhyStatus> const& entity, bool isConst);
  ~GenericIf_() override;

// The macro is defined twice because the debug state list passes no kind argument.
#define CORVANE_X(id, name, Cap, kind, Type) \
  void on##Cap() { scalarChange(id); }
  SIBLINGS_PHY_STATUS_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
#define CORVANE_X(id, name, Cap, Type) \
  void on##Cap() { scalarChange(id); }
  SIBLINGS_PHY_STATUS_DEBUG_STATES(CORVANE_X)
#undef CORVANE_X
  void onPllRange() { scalarChange(386); }
  // The overload with a lane reports a change to that one key; the overload without one reports a
  // change to the collection with no key named.
  void onLaneStatus(unsigned char lane) { collectionChange(lane); }
  void onLaneStatus() { collectionChange(); }
  void onLane() { scalarChange(388); }
  void onAradPhyDetailsValid() { scalarChange(389); }
  void onDebugStateSnapshotTimestamp() { scalarChange(390); }
  void onAutonegEnabled() { scalarChange(391); }
};

class CORVANE_HIDDEN AradPhyStatus::GenericIf_::GenericIf_Adapter_
    : public detail::GenericIfAdapter<AradPhyStatus::GenericIf_, AradPhyStatus> {
 public:
  static Zok::ValidPtr<GenericIf_Adapter_> GenericIf_Adapter_Is(Zok::Ptr<AradPhyStatus> const& entity,
                                                                Zok::Ptr<GenericIf_> const& reactor);
  GenericIf_Adapter_(Zok::Ptr<AradPhyStatus> const& entity, Zok::Ptr<GenericIf_> const& reactor);
  ~GenericIf_Adapter_() override;
  // This is the address of the adapter's own counter, so it must not be kept longer than the
  // adapter lives.
  unsigned char* zokChangeCounter() { return &zokLaneStatusChanges_; }

// The body is written once here because two lists with different argument counts, and the type's
// own attributes, all need it. For LaneStatus it yields the overload without a key; the one with a
// key is written out at the end.
#define CORVANE_HANDLER(Cap)           \
  void on##Cap() override {            \
    if (reactor_) reactor_->on##Cap(); \
  }
#define CORVANE_X(id, name, Cap, kind, Type) CORVANE_HANDLER(Cap)
  SIBLINGS_PHY_STATUS_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
#define CORVANE_X(id, name, Cap, Type) CORVANE_HANDLER(Cap)
  SIBLINGS_PHY_STATUS_DEBUG_STATES(CORVANE_X)
#undef CORVANE_X
  CORVANE_HANDLER(PllRange)
  CORVANE_HANDLER(LaneStatus)
  CORVANE_HANDLER(Lane)
  CORVANE_HANDLER(AradPhyDetailsValid)
  CORVANE_HANDLER(DebugStateSnapshotTimestamp)
  CORVANE_HANDLER(AutonegEnabled)
#undef CORVANE_HANDLER
  void onLaneStatus(unsigned char lane) override {
    // The lane number is passed on so that the reactor can report the exact key.
    if (reactor_) reactor_->onLaneStatus(lane);
  }
};

}  // namespace Corvane
