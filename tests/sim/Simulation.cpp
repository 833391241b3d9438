/*
 * Replays lists of pseudo-random steps against a source of replicated entities, A, and one or two
 * peers in the same process, and checks that the peers' replicas come to match. Steps come from
 * generate or decode; run passes them to runOnce, which builds a World and calls setUp, then step
 * and checkStep in turn, then quiesce and tearDown. A broken rule is thrown as a Finding and comes
 * back as a Failure. Bytes go from one end's output to the other through flush and dispatch, while
 * owed_ remembers adapters that must resend once they can serialize. minimise shortens a failing
 * list by running it again, so a list must replay identically.
 */
#include "sim/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <typeinfo>
#include <unordered_set>

#include "attrlog/AradPhyConfigDirSa.h"
#include "attrlog/AradPhyConfigPtrDirSa.h"
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyLaneStatusSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusPtrDirSa.h"
#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/HostilePeer.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "siblings/DebugState.h"
#include "siblings/Fru.h"
#include "siblings/Interface.h"
#include "siblings/Led.h"
#include "siblings/MdioUbex.h"
#include "siblings/Xcvr.h"
#include "zok/AttrLog.h"
#include "zok/Exception.h"

namespace sim {

namespace {

using Corvane::AradPhyConfig;
using Corvane::AradPhyConfigDir;
using Corvane::AradPhyConfigPtrDir;
using Corvane::AradPhyLaneStatus;
using Corvane::AradPhyStatus;
using Corvane::AradPhyStatusDir;
using Corvane::AradPhyStatusPtrDir;
using Zok::Entity;
using Zok::EntityId;
using Zok::Name;
using Zok::Ptr;
using Zok::String8;
typedef Zok::NboAttrLog::Demuxer Demuxer;
typedef Zok::NboAttrLog::Out Out;
typedef Zok::StreamAdapter StreamAdapter;
typedef Zok::StreamAdapter::BitSet BitSet;

// What ends a run: a broken invariant. Not an std::exception, so that no
// handler of the code under test takes it for one of its own.
struct Finding {
  std::string what;
};

// Declared noreturn, so a function with a result, such as twinOfOutside, may end in a call of it
// without a return statement.
[[noreturn]] void fail(std::string const& what) { throw Finding{what}; }

// The new object carries a reference of its own; giving it back leaves the returned pointer the
// sole owner. Without that step the object would outlive its last pointer and show up in run's
// count of live objects.
template <class T, class... A>
Ptr<T> make(A&&... args) {
  Ptr<T> p(new T(std::forward<A>(args)...));
  p->referencesDec(1);
  return p;
}

std::string str(String8 const& s) { return s.str(); }
std::string str(Name const& n) { return n.string().str(); }

// The adapter lookups take a pointer to a const output, while the links hand out pointers to a
// mutable one; the conversion is kept in this one place.
Ptr<Out const> constOut(Ptr<Out> const& out) { return Ptr<Out const>(out); }

// An entity's full name, a lane's with its number (lanes have no name).
std::string label(Entity const* e) {
  // Null is accepted, since trace lines and findings may concern an adapter whose entity is gone.
  // Lane 2 of a status reads as the status's full name followed by "/lane2", and a lane without a
  // parent as plain "lane2".
  if (!e) return "(none)";
  if (auto const* lane = dynamic_cast<AradPhyLaneStatus const*>(e))
    return (e->parent() ? str(e->parent()->fullName()) + "/" : std::string()) + "lane" + std::to_string(lane->lane());
  return str(e->fullName());
}
template <class T>
std::string label(Ptr<T> const& e) {
  return label(static_cast<Entity const*>(e.ptr()));
}

// The framework's documented errors.
bool isZok(std::exception const& e) { return dynamic_cast<Zok::Exception const*>(&e) != nullptr; }

// Puts the dynamic type in front of the message. The type name is the implementation's own
// spelling, so it is meant for reading and not for comparing.
std::string exceptionText(std::exception const& e) { return std::string(typeid(e).name()) + ": " + e.what(); }

// ---------------------------------------------------------------------------
// The peer's reactors that delete a "doom" status when they hear of its
// first lane or debug state. The peer's delete stays local (its directory's
// adapter does not serialize meanwhile): A's application deletes the same
// status after the peer's dispatch, so that no delete of the peer races a
// resend of A's.
class DoomLane : public AradPhyStatus::Notifiee {
 public:
  // The list belongs to the World, which takes names from it in doomAtA, so it must outlive this
  // reactor.
  DoomLane(Ptr<Out> const& out, std::vector<std::string>* doomed) : out_(out), doomed_(doomed) {}
  void onLaneStatus(unsigned char) override { doom(); }
  void onAnegDebugState() override { doom(); }
  void onTenGBaseTDebugState() override { doom(); }

 private:
  void doom() {
    if (fired_) return;
    // Set before anything is deleted, so that a repeated or nested callback can neither delete
    // again nor enter the name in the list twice.
    fired_ = true;
    AradPhyStatus* status = zokRawNotifier();
    if (!status) return;
    auto* dir = dynamic_cast<AradPhyStatusDir*>(status->parent());
    if (!dir) return;
    // Holds the directory through the delete, which notifies reactors; the raw pointer from
    // parent() would not keep it alive.
    Ptr<AradPhyStatusDir> keep(dir);
    // Recorded before the delete, while the status can still be asked for its name.
    doomed_->push_back(str(status->name()));
    auto found = keep->zokNboAttrLogSa(constOut(out_));
    Ptr<StreamAdapter> sa(found);
    // The earlier setting is remembered and put back after the delete, so an adapter that was
    // already non-serializing does not come out of here serializing.
    bool const was = sa && sa->isNonSerializing();
    if (sa) sa->isNonSerializingIs(true);
    keep->phyStatusDel(status->name());
    if (sa) sa->isNonSerializingIs(was);
  }

  Ptr<Out> out_;
  std::vector<std::string>* doomed_;
  bool fired_ = false;
};

class DoomWatch : public AradPhyStatusDir::Notifiee {
 public:
  DoomWatch(Ptr<Out> const& out, std::vector<std::string>* doomed) : out_(out), doomed_(doomed) {}
  void onPhyStatus(Name name) override {
    std::string const n = str(name);
    // The prefix is tested first, so only names beginning with "doom" enter seen_, and a second
    // notification of the same name is ignored. The name counts as seen even if the lookup below
    // finds no status.
    if (n.compare(0, 4, "doom") != 0 || !seen_.insert(n).second) return;
    AradPhyStatusDir* dir = zokRawNotifier();
    Ptr<AradPhyStatus> status = dir ? dir->phyStatus(name) : Ptr<AradPhyStatus>();
    if (!status) return;
    Ptr<DoomLane> lane = make<DoomLane>(out_, doomed_);
    // A weak reactor does not keep the status alive, so the directory's delete can really end it.
    lane->isWeakReferenceIs(true);
    lane->notifierIs(Ptr<Zok::PtrInterface const>(status));
    lane->isRegisteredNotifieeIs(true);
    lanes_.push_back(lane);
  }
  // Detaches the lane reactors from the statuses they watch before lanes_ lets go of them.
  ~DoomWatch() override {
    for (auto& l : lanes_) l->notifierIs(Ptr<Zok::PtrInterface const>());
  }

 private:
  Ptr<Out> out_;
  std::vector<std::string>* doomed_;
  std::set<std::string> seen_;
  // Owns the lane reactors for as long as this watch lives; their own link to the status is weak.
  std::vector<Ptr<DoomLane>> lanes_;
};

// A reactor of a peer's replica of the status directory that hangs up the
// peer's connection when it next hears of a status: it drops the last
// pointers to both ends' demultiplexers from inside the dispatch.
struct Link;
class HangUp : public AradPhyStatusDir::Notifiee {
 public:
  explicit HangUp(Link* l) : link_(l) {}
  void onPhyStatus(Name) override;
  // Called by ~Link. Something else may still hold this reactor after the link is destroyed, and a
  // later callback must then find null instead of a dangling pointer.
  void linkGone() { link_ = nullptr; }

 private:
  Link* link_;
};

// ---------------------------------------------------------------------------
// Values, by the kind of attribute the siblings' tables name.

struct KString {};
struct KU8 {};
struct KU16 {};
struct KU32 {};
struct KBoolean {};
struct KSeconds {};
struct KEnumeration {};
struct KBounded {};
struct KReference {};
// Maps the kind word of an attribute table row to an empty tag type that selects an overload at
// compile time. A row of kind seconds becomes KSeconds(), which picks secondsOf when a value is
// made and the comparison that accepts two NaNs when replicas are checked.
#define SIM_KIND_string KString
#define SIM_KIND_u8 KU8
#define SIM_KIND_u16 KU16
#define SIM_KIND_u32 KU32
#define SIM_KIND_boolean KBoolean
#define SIM_KIND_seconds KSeconds
#define SIM_KIND_enumeration KEnumeration
#define SIM_KIND_bounded KBounded
#define SIM_KIND_reference KReference

// Scatters neighbouring inputs over the 32-bit range without keeping state, so the same step
// argument gives the same value on a replay. Zero maps to zero, which makes argument 0 stand for
// the first choice: the null pointer in outside, the first element in pick, the empty string in
// stringOf.
std::uint32_t mix(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  v *= 0x846ca68b;
  v ^= v >> 16;
  return v;
}

// Gives 0 to 62499.9375 in steps of one sixteenth. A double holds these exactly, so a value that
// went over the wire can be compared for equality.
double secondsOf(std::uint32_t v) { return static_cast<double>(mix(v) % 1000000) / 16; }

// An enum number: mostly known ones, now and then one the enum does not know.
template <class E>
E enumOf(std::uint32_t v) {
  std::uint32_t const m = mix(v);
  // A remainder of 7 modulo 8 gives a number from 40 to 44, anything else one from 0 to 2. For m =
  // 15 the result is 40, for m = 10 it is 1.
  return static_cast<E>(m % 8 == 7 ? 40 + m % 5 : m % 3);
}

class World;

// ---------------------------------------------------------------------------
// One connection of A to a peer end.

struct Link {
  std::string name;
  Ptr<Demuxer> a;  // A's end
  Ptr<Demuxer> p;  // the peer's end
  bool weak = false;
  // False from a linkBreak step until resync. Meanwhile deliver throws committed bytes away, and
  // pumpRound leaves the link alone.
  bool up = true;
  // A's entities outside the tree, each with its twin at the peer.
  std::vector<std::pair<Ptr<Entity>, Ptr<Entity>>> twins;
  // Ids of the loose statuses published here, their sources alive or not.
  std::vector<EntityId> looseIds;
  Ptr<DoomWatch> doom;
  // Kept to notice that the replica was replaced. watchDoom compares it with the current one and
  // does not follow it.
  AradPhyStatusDir* doomDir = nullptr;
  // The peer refused a reference: the pointer directories are resent.
  bool refsOwed = false;
  // A's committed bytes already looked at, and per collection of an
  // entity the begin markers sent since its last end marker.
  unsigned watched = 0;
  std::map<std::pair<std::uint64_t, Zok::AttributeId>, unsigned> begun;
  // Hung up from a reactor of the peer: its demultiplexers are gone.
  bool hungUp = false;
  // What a hostile peer made A keep, by the ids it chose.
  std::uint64_t hostileIds = 0;
  // Ids are entered when the message is written, before it is known whether A takes it. Later
  // messages of a flood may therefore aim at an id that A refused.
  std::vector<std::uint64_t> hostileDirs, hostileStatuses, hostileLanes;

  Ptr<HangUp> hangUp;

  Entity* twinOf(Entity const* e) const {
    for (auto const& t : twins)
      if (t.first.ptr() == e) return t.second.ptr();
    return nullptr;
  }
  // Detaches the reactors from the peer's replicas while the demultiplexers still exist. The
  // hang-up reactor loses its way back to this link first, so a callback during the detaching does
  // nothing.
  ~Link() {
    if (doom) doom->notifierIs(Ptr<Zok::PtrInterface const>());
    if (hangUp) {
      hangUp->linkGone();
      hangUp->notifierIs(Ptr<Zok::PtrInterface const>());
    }
  }
};

void HangUp::onPhyStatus(Name) {
  if (!link_ || link_->hungUp) return;
  // Set before the pointers go. This runs inside the dispatch of the very demultiplexer being
  // dropped, and the flag is how dispatch, pumpRound and links() learn that both ends are null and
  // must not be touched.
  link_->hungUp = true;
  link_->a = nullptr;
  link_->p = nullptr;
}

// The ways an adapter cannot serialize, as a step sets and clears them.
enum class Off : unsigned { readOnly, readOnlyConvertible, disabled, zombie, nonSerializing, count };

// True for the states that the enum above can set. The two read-only ones share a flag, and the
// zombie state shows as marked for deletion. A change made while this holds is entered in owed_,
// because the adapter sends nothing of it.
bool isOff(StreamAdapter const& sa) {
  return sa.isReadOnly() || sa.isDisabled() || sa.isNonSerializing() || sa.zokMarkedForDeletion();
}

// ---------------------------------------------------------------------------
// The world: A's entities, the links, and the steps.

class World {
 public:
  // stats may be null, and each use of it is guarded. trace additionally makes dispatch take
  // messages singly, so that it can name them.
  World(Options const& o, RunStats* stats, bool trace) : o_(o), stats_(stats), trace_(trace) {}
  ~World();

  void setUp();
  void step(Step const& s);
  void quiesce();
  void tearDown();
  void checkStep();

 private:
  // A's entities.
  std::vector<Ptr<AradPhyConfig>> configs() const;
  // Loose statuses belong to no directory. Callers pass false where those would be counted twice
  // or must not be chosen.
  std::vector<Ptr<AradPhyStatus>> statuses(bool withLoose = true) const;
  std::vector<Ptr<AradPhyLaneStatus>> lanes() const;
  std::vector<Ptr<Entity>> roots() const;
  // Every A entity that has or may have an adapter, parents first.
  std::vector<Ptr<Entity>> adapted() const;
  template <class T>
  Ptr<T> outside(std::uint32_t v) const;

  Link* link(std::uint32_t v) const;
  std::vector<Link*> links() const;

  // Framework actions.
  void connect(Link& l);
  void publish(Link& l, Ptr<Entity> const& root);
  void resync(Link& l, bool replace);
  void resyncAdapter(Link& l, Ptr<StreamAdapter> const& sa);
  // The adapter's resend and those of everything under its entity, parents
  // first: a peer that gets an element anew gets its values after it.
  void resyncTree(Link& l, Ptr<StreamAdapter> const& sa);
  std::vector<unsigned> runnable(Link& l) const;
  void drop(std::unique_ptr<Link>& l);
  void pumpRound(bool adaptersAsTheyAre, bool* moved);
  void drain(bool adaptersAsTheyAre);
  void restoreAdapters();
  void deliver(Link& l, bool toPeer, std::uint32_t bytes, std::uint32_t messages);
  void watch(Link& l);
  unsigned flush(Link& l, bool toPeer, unsigned most);
  void lost(Link& l);
  unsigned dispatch(Demuxer& d, std::uint32_t most, bool peerSide);
  bool refusedReference(Demuxer& d, std::exception const& e);
  void owedFromPeer();
  void doomAtA();
  // Drops a link that a reactor hung up.
  void reapHungUp();
  void noteChange(Entity const* e);

  // Checks.
  void checkEqual(Link& l);
  void checkHeld(bool complete);
  Entity* counterpart(Link const& l, Entity const* e) const;

  // Steps.
  void setConfig(AradPhyConfig& c, std::uint32_t attr, std::uint32_t v);
  void setStatus(AradPhyStatus& s, std::uint32_t attr, std::uint32_t v);
  void setLane(AradPhyLaneStatus& l, std::uint32_t attr, std::uint32_t v);
  void dropPointersTo(Entity const* target);
  void watchDoom();
  void churn(Link& l, std::uint32_t which, std::uint32_t v);
  void takeover(Link& l, std::uint32_t which);
  void flood(Link& l, std::uint32_t kind, std::uint32_t v);

 public:
  String8 stringOf(std::uint32_t v, bool lane) const;
  // Value makers for the siblings' attribute tables.
  template <class T>
  T value(KU8, std::uint32_t v) const {
    // The cast keeps the low bits of the mixed value, so the whole range of the narrower type can
    // occur.
    return static_cast<T>(mix(v));
  }
  template <class T>
  T value(KU16, std::uint32_t v) const {
    return static_cast<T>(mix(v));
  }
  template <class T>
  T value(KU32, std::uint32_t v) const {
    return static_cast<T>(mix(v));
  }
  template <class T>
  T value(KBoolean, std::uint32_t v) const {
    return (v & 1) != 0;
  }
  template <class T>
  T value(KSeconds, std::uint32_t v) const {
    return secondsOf(v);
  }
  template <class T>
  T value(KEnumeration, std::uint32_t v) const {
    return enumOf<T>(v);
  }
  template <class T>
  T value(KBounded, std::uint32_t v) const {
    // Reduced to 0 up to T::max first, because the constructor refuses anything outside. With a
    // max of 15, a mixed value of 35 becomes 3.
    return T(static_cast<long long>(mix(v) % (T::max + 1)));
  }
  template <class T>
  T value(KReference, std::uint32_t v) const {
    // Finds the entity type from what the pointer type yields when followed, in an unevaluated
    // expression. For Ptr<Fru::Gpo> that is Fru::Gpo, and outside then returns one of those or
    // null.
    typedef typename std::remove_reference<decltype(*T().ptr())>::type E;
    return outside<E>(v);
  }
  template <class T>
  T value(KString, std::uint32_t v) const {
    // Passes false, so attributes from the siblings' tables do not get the overlong strings; those
    // are kept for lane readings.
    return stringOf(v, false);
  }

 private:
  // What a step did, for the trace.
  void did(std::string const& what) const {
    if (trace_) std::fprintf(stderr, "    %s\n", what.c_str());
  }

  Options o_;
  RunStats* stats_;
  bool trace_;

  Ptr<AradPhyConfigDir> cfgDir_;
  Ptr<AradPhyStatusDir> stDir_;
  Ptr<AradPhyConfigPtrDir> cfgPtr_;
  Ptr<AradPhyStatusPtrDir> stPtr_;
  std::vector<Ptr<AradPhyStatus>> loose_;
  // Counts statuses made over the whole run, not those alive, because a dropped one can leave its
  // replica at the peers.
  static constexpr unsigned maxLooseMade = 256;
  unsigned looseMade_ = 0;
  // Entities that A's tree refers to but does not contain. connect registers a twin of each at the
  // peer, so references to them resolve there.
  std::vector<Ptr<Entity>> outside_;
  std::unique_ptr<Link> b_, c_;
  // A running number for doom, loose and taken names. It is not reset, so such a name does not
  // come back within a run.
  unsigned names_ = 0;
  // Adapters changed while they could not serialize: resent in full when
  // they can again. Only compared, never followed.
  std::set<StreamAdapter const*> owed_;
  // Statuses a peer's reactor deleted, to be deleted at A as well.
  std::vector<std::string> doomed_;
};

World::~World() {}

// ---------------------------------------------------------------------------
// A's entities.

std::vector<Ptr<AradPhyConfig>> World::configs() const {
  // Returns a copy made of owning pointers, so callers may delete from the directory while going
  // through it. Before setUp or after tearDown the result is empty.
  std::vector<Ptr<AradPhyConfig>> v;
  if (cfgDir_)
    for (auto it = cfgDir_->phyConfigIteratorConst(); it; ++it) v.push_back(Ptr<AradPhyConfig>(it.ptr()));
  return v;
}

std::vector<Ptr<AradPhyStatus>> World::statuses(bool withLoose) const {
  std::vector<Ptr<AradPhyStatus>> v;
  if (stDir_)
    for (auto it = stDir_->phyStatusIteratorConst(); it; ++it) v.push_back(Ptr<AradPhyStatus>(it.ptr()));
  if (withLoose)
    for (auto const& l : loose_)
      if (l) v.push_back(l);
  return v;
}

// Includes the lanes of loose statuses, since statuses() is called with its default.
std::vector<Ptr<AradPhyLaneStatus>> World::lanes() const {
  std::vector<Ptr<AradPhyLaneStatus>> v;
  for (auto const& s : statuses())
    for (auto it = s->laneStatusIteratorConst(); it; ++it) v.push_back(Ptr<AradPhyLaneStatus>(it.ptr()));
  return v;
}

std::vector<Ptr<Entity>> World::roots() const {
  // The owning directories stand before the pointer directories. publish and resync go through the
  // roots in this order, so the entities are introduced before the references to them.
  std::vector<Ptr<Entity>> v{Ptr<Entity>(cfgDir_), Ptr<Entity>(stDir_), Ptr<Entity>(cfgPtr_), Ptr<Entity>(stPtr_)};
  for (auto const& l : loose_)
    if (l) v.push_back(Ptr<Entity>(l));
  return v;
}

// Roots, then configs, then the directory's statuses, then lanes. Loose statuses are already among
// the roots, hence the false. resyncTree, resync and restoreAdapters depend on a parent coming
// before its children.
std::vector<Ptr<Entity>> World::adapted() const {
  std::vector<Ptr<Entity>> v = roots();
  for (auto const& c : configs()) v.push_back(Ptr<Entity>(c));
  for (auto const& s : statuses(false)) v.push_back(Ptr<Entity>(s));
  for (auto const& l : lanes()) v.push_back(Ptr<Entity>(l));
  return v;
}

// Eight names per prefix, so that creates, deletes and recreations of one name meet often: v = 11
// with prefix "c" gives "c3".
Name poolName(char const* prefix, std::uint32_t v) { return Name(String8(prefix + std::to_string(v % 8))); }

template <class T>
Ptr<T> pick(std::vector<Ptr<T>> const& v, std::uint32_t i) {
  // An empty list gives null, which callers test for, and which also avoids a division by zero.
  return v.empty() ? Ptr<T>() : v[mix(i) % v.size()];
}

template <class T>
Ptr<T> World::outside(std::uint32_t v) const {
  std::vector<T*> of;
  for (auto const& e : outside_)
    if (T* t = dynamic_cast<T*>(e.ptr())) of.push_back(t);
  // One slot more than there are candidates, for null. setUp makes two Gpos, so n is 3: index 0
  // gives null, and 1 and 2 give the two entities.
  std::size_t const n = of.size() + 1;
  std::size_t const i = mix(v) % n;
  return i == 0 ? Ptr<T>() : Ptr<T>(of[i - 1]);
}

// The low bit of the argument picks C while it is connected, otherwise B. A list therefore still
// replays when the minimiser has removed the step that connects C.
Link* World::link(std::uint32_t v) const {
  if (c_ && (v & 1)) return c_.get();
  return b_.get();
}

// A hung-up link is left out because both of its demultiplexers are null, while the loops over
// this list use them freely.
std::vector<Link*> World::links() const {
  std::vector<Link*> v;
  if (b_ && !b_->hungUp) v.push_back(b_.get());
  if (c_ && !c_->hungUp) v.push_back(c_.get());
  return v;
}

// Destroys the link once no dispatch of it is running. It looks at C alone, since peerHangUp
// attaches its reactor to no other link.
void World::reapHungUp() {
  if (c_ && c_->hungUp) c_.reset();
}

// ---------------------------------------------------------------------------
// Set-up and the framework's actions.

Ptr<Entity> twinOfOutside(Entity const* e) {
  // Chooses the twin by the entity's dynamic type and gives it the same name. Its other values may
  // differ from A's, for example the clause of a status: entities outside the tree are compared by
  // identity, not by content.
  if (dynamic_cast<AradPhyConfig const*>(e))
    return Ptr<Entity>(AradPhyConfig::AradPhyConfigIs(e->name(), nullptr, "api", "v0"));
  if (dynamic_cast<AradPhyStatus const*>(e))
    return Ptr<Entity>(AradPhyStatus::AradPhyStatusIs(e->name(), Hardware::Phy::mdioClauseNone, nullptr, nullptr));
  if (dynamic_cast<Fru::Gpo const*>(e)) return Ptr<Entity>(Fru::Gpo::GpoIs(e->name()));
  if (dynamic_cast<Fru::IntCtrl const*>(e)) return Ptr<Entity>(Fru::IntCtrl::IntCtrlIs(e->name()));
  if (dynamic_cast<Xcvr::XcvrConfig const*>(e)) return Ptr<Entity>(Xcvr::XcvrConfig::XcvrConfigIs(e->name()));
  if (dynamic_cast<Xcvr::XcvrStatus const*>(e)) return Ptr<Entity>(Xcvr::XcvrStatus::XcvrStatusIs(e->name()));
  if (dynamic_cast<Hardware::Led::LedConfig const*>(e))
    return Ptr<Entity>(Hardware::Led::LedConfig::LedConfigIs(e->name()));
  if (dynamic_cast<MdioUbex::UbexDesc const*>(e)) return Ptr<Entity>(MdioUbex::UbexDesc::UbexDescIs(e->name()));
  if (dynamic_cast<Interface::EthPhyIntfStatus const*>(e))
    return Ptr<Entity>(Interface::EthPhyIntfStatus::EthPhyIntfStatusIs(e->name()));
  // A new kind of entity added to outside_ in setUp needs a case here, or connecting ends the run
  // with this finding.
  fail("no twin for " + str(e->name()));
}

void World::setUp() {
  cfgDir_ = AradPhyConfigDir::AradPhyConfigDirIs(Name("configs"));
  stDir_ = AradPhyStatusDir::AradPhyStatusDirIs(Name("statuses"));
  cfgPtr_ = AradPhyConfigPtrDir::AradPhyConfigPtrDirIs(Name("configRefs"));
  stPtr_ = AradPhyStatusPtrDir::AradPhyStatusPtrDirIs(Name("statusRefs"));
  // Two of each kind, so that a reference can change from one entity to another and not just
  // between null and set.
  for (int i = 0; i < 2; ++i) {
    std::string const n = std::to_string(i);
    outside_.push_back(Ptr<Entity>(Fru::Gpo::GpoIs(Name(String8("gpo" + n)))));
    outside_.push_back(Ptr<Entity>(Fru::IntCtrl::IntCtrlIs(Name(String8("irq" + n)))));
    outside_.push_back(Ptr<Entity>(Xcvr::XcvrConfig::XcvrConfigIs(Name(String8("xcfg" + n)))));
    outside_.push_back(Ptr<Entity>(Xcvr::XcvrStatus::XcvrStatusIs(Name(String8("xst" + n)))));
    outside_.push_back(Ptr<Entity>(Hardware::Led::LedConfig::LedConfigIs(Name(String8("led" + n)))));
    outside_.push_back(Ptr<Entity>(MdioUbex::UbexDesc::UbexDescIs(Name(String8("ubex" + n)))));
    outside_.push_back(Ptr<Entity>(Interface::EthPhyIntfStatus::EthPhyIntfStatusIs(Name(String8("eth" + n)))));
    outside_.push_back(
        Ptr<Entity>(AradPhyConfig::AradPhyConfigIs(Name(String8("farConfig" + n)), nullptr, "api", "v0")));
    outside_.push_back(Ptr<Entity>(
        AradPhyStatus::AradPhyStatusIs(Name(String8("farStatus" + n)), Hardware::Phy::mdioClause45, nullptr, nullptr)));
  }
  // Without a connection the entities exist all the same, and step then carries out the changes of
  // A's own entities alone.
  if (!o_.connected) return;
  b_.reset(new Link);
  b_->name = "B";
  connect(*b_);
}

void World::connect(Link& l) {
  l.a = Demuxer::DemuxerIs(String8("A-" + l.name));
  l.p = Demuxer::DemuxerIs(String8(l.name), o_.peerRing);
  Demuxer::connect(l.a.ptr(), l.p.ptr());
  l.weak = o_.weakReplicas;
  l.p->replicaFlagsIs(l.weak ? BitSet::isMountRemote_() : BitSet());
  l.a->out()->pieceBytesIs(o_.pieceBytes);
  // Ids of the same length in every run, so that a list replays exactly
  // however many outputs the process made before.
  // A's end takes only a little from a hostile peer, so that every cap is
  // met within a run.
  if (o_.hostile) {
    // Low enough for a flood to reach: one flood step sends between 5 and 60 messages, against 300
    // objects, 40 flow-in records and 24576 bytes of partial strings.
    Demuxer::Caps caps;
    caps.peerObjects = 300;
    caps.flowIns = 40;
    caps.partialBytes = 24 * 1024;
    l.a->capsIs(caps);
  }
  // Gives the four outputs separate ranges by the upper half of the id: 1 for A towards B, 2 for
  // B, 3 for A towards C, 4 for C. The ids a hostile flood invents use 0x7ffe there and so stay
  // apart too.
  std::uint64_t const range = l.name == "B" ? 1 : 3;
  l.a->out()->nextEntityIdIs((range << 32) + 2);
  l.p->out()->nextEntityIdIs(((range + 1) << 32) + 2);
  // Runs before the roots are published. The twin goes into the peer's table under the id A's
  // output uses for the original, so the first reference sent already finds its target.
  for (auto const& e : outside_) {
    Ptr<Entity> twin = twinOfOutside(e.ptr());
    EntityId const id = l.a->out()->entityIdFor(e.ptr());
    l.p->entityIs(id, twin);
    l.twins.emplace_back(e, twin);
  }
  for (auto const& r : roots()) publish(l, r);
}

// Attaches a root of A to the link and introduces it: its creation record,
// its first serialization, and a resend of everything it holds.
void World::publish(Link& l, Ptr<Entity> const& root) {
  // A status passed as a root must be a loose one, as the other roots are directories. Only loose
  // ones can get the weak adapter that lets looseDrop end them.
  bool const loose = dynamic_cast<AradPhyStatus*>(root.ptr()) != nullptr;
  BitSet const flags = loose && o_.weakLoose ? BitSet::isMountRemote_() : BitSet();
  Ptr<Entity::ZokNboAttrLogSa> sa = l.a->stateAdapterIs(root, flags);
  // Remembered beyond the status's life, because checkEqual and checkHeld must recognise a replica
  // whose source has died at A.
  if (loose) l.looseIds.push_back(sa->entityId());
  // The creation record has to go first: the contents and the resend that follow are addressed to
  // the replica it makes at the peer.
  sa->doSerializeOrphan();
  sa->zokInstantiateSerialize();
  l.a->createFlowOut(Ptr<StreamAdapter>(sa), Zok::ConnectDesc(), false, 0);
}

// The framework's lifting of a knob for its own work: faults off, entity
// ids enough.
class FrameworkWork {
 public:
  // Remembers the id allowance before lifting it. out_ must stay declared before ids_, as members
  // are initialised in that order and ids_ is read through out_.
  explicit FrameworkWork(Link& l) : out_(l.a->out()), ids_(out_->entityIdsLeft()) {
    out_->faultsDel();
    out_->entityIdsLeftIs(~std::uint64_t(0));
  }
  // Puts back the id allowance only; faults that were pending when the work began stay cleared.
  ~FrameworkWork() { out_->entityIdsLeftIs(ids_); }

 private:
  Ptr<Out> out_;
  std::uint64_t ids_;
};

// A resend of everything the adapter holds: its flow-out ends (a paused
// collection resend then owes the peer an abort) and a new one marks every
// attribute.
void World::resyncAdapter(Link& l, Ptr<StreamAdapter> const& sa) {
  Ptr<Zok::NboAttrLog::FlowOut> fo = sa->flowOut();
  Zok::AttributeId abandoned = 0;
  // Read before flowOutDel below takes the flow-out away. A bookmark means that it stopped inside
  // a collection whose begin marker is out, and the new flow-out must abort that collection first.
  if (fo && fo->bookmark()) abandoned = fo->attrId();
  l.a->flowOutDel(sa.ptr());
  Ptr<Zok::NboAttrLog::FlowOut> fresh = l.a->createFlowOut(sa, Zok::ConnectDesc(), false, 0);
  if (fresh && abandoned != 0) fresh->pendingAbortIs(abandoned);
  // One that cannot serialize sends nothing of it, and still owes it all.
  if (isOff(*sa)) owed_.insert(sa.ptr());
  else owed_.erase(sa.ptr());
}

// The scheduled flow-outs that may run now, by their place in the queue:
// those with no flow-out of an owner above them still scheduled. An
// element's values never overtake the insert that makes it at the peer.
std::vector<unsigned> World::runnable(Link& l) const {
  // Gives positions in the queue, because runFlowOut takes a position. With a directory, one of
  // its statuses and a lane of that status scheduled, the directory alone is ready; the status
  // follows once the directory's flow-out has left the queue.
  std::vector<Ptr<StreamAdapter>> const all = l.a->scheduledAdapters();
  std::set<Entity const*> scheduled;
  for (auto const& sa : all)
    if (Entity const* e = sa->zokNotifierEntity()) scheduled.insert(e);
  std::vector<unsigned> ready;
  for (unsigned i = 0; i < all.size(); ++i) {
    Entity const* e = all[i]->zokNotifierEntity();
    bool blocked = false;
    // Climbs the chain of parents and stops at the first that is scheduled. An adapter whose
    // entity is gone has no chain and is not held back.
    for (Entity const* p = e ? e->parent() : nullptr; p && !blocked; p = p->parent()) blocked = scheduled.count(p) != 0;
    if (!blocked) ready.push_back(i);
  }
  return ready;
}

// Resends the top first and then goes through adapted(), where parents precede children. For a
// status directory this reaches its statuses and their lanes, but not loose statuses, which have
// no parent.
void World::resyncTree(Link& l, Ptr<StreamAdapter> const& sa) {
  Entity* top = sa->zokNotifierEntity();
  resyncAdapter(l, sa);
  if (!top) return;
  for (auto const& e : adapted()) {
    bool under = false;
    for (Entity* p = e->parent(); p && !under; p = p->parent()) under = p == top;
    if (!under) continue;
    if (auto esa = e->zokNboAttrLogSa(constOut(l.a->out()))) resyncAdapter(l, Ptr<StreamAdapter>(esa));
  }
}

// After a break: the connection is made anew at both ends and A sends
// everything again: creation records where the peer lacks the replica (or
// all of them), then every adapter's resend, parents first, so that each
// collection's begin, inserts, end and the peer's sweep come before the
// elements' own values.
void World::resync(Link& l, bool replace) {
  FrameworkWork work(l);
  l.a->connectionReset();
  l.p->connectionReset();
  // The watch position and the begin counts describe the old connection's bytes, so they start
  // over with it.
  l.watched = 0;
  l.begun.clear();
  l.up = true;
  std::vector<Ptr<Entity>> const rs = roots();
  for (auto const& r : rs) {
    Ptr<Entity::ZokNboAttrLogSa> sa = r->zokNboAttrLogSa(constOut(l.a->out()));
    if (!sa) {
      publish(l, r);
      continue;
    }
    // With replace, the creation record is sent even though the peer still has a replica, which
    // makes the peer put a new one in its place.
    if (replace || !l.p->replica(sa->entityId())) {
      sa->doSerializeOrphan();
      // A read-only adapter's collection refuses; the framework goes on
      // with the others.
      try {
        sa->zokInstantiateSerialize();
      } catch (Zok::ReadOnlyException const&) {
        // The error is expected from a read-only adapter alone; raised by a writable one it goes
        // on to the caller.
        if (!sa->isReadOnly()) throw;
      }
    }
  }
  // Taken after the loop above, so a root just published is included, as are the elements below
  // the roots.
  for (auto const& e : adapted()) {
    Ptr<Entity::ZokNboAttrLogSa> sa = e->zokNboAttrLogSa(constOut(l.a->out()));
    if (sa) resyncAdapter(l, Ptr<StreamAdapter>(sa));
  }
  // The resynchronisation goes out before anything else happens: an
  // element whose insert the break lost must not get a change before it.
  Ptr<Out> const out = l.a->out();
  // The limits set by earlier steps are put back at the end. They are reached through out and not
  // through l, since a reactor may hang up during the drain and the link itself may then be
  // destroyed.
  unsigned const capacity = out->capacity();
  int const budget = out->messageBudget();
  out->capacityIs(Out::defaultCapacity);
  out->messageBudgetIs(-1);
  // Adapters are left as they are, so a flow-out that a read-only or disabled adapter cannot
  // finish may stay scheduled here without being a finding.
  drain(true);
  out->capacityIs(capacity);
  out->messageBudgetIs(budget);
}

void World::drop(std::unique_ptr<Link>& l) {
  if (!l) return;
  // What the peer made must go with its connection: every entity reachable
  // from its replicas, and its twins.
  std::vector<Entity*> made;
  // Collects raw addresses while the link still holds the entities. After the reset they are
  // looked up in the set of live ones before being followed.
  std::function<void(Entity*)> collect = [&](Entity* e) {
    if (!e) return;
    made.push_back(e);
    if (auto* d = dynamic_cast<AradPhyConfigDir*>(e))
      for (auto it = d->phyConfigIteratorConst(); it; ++it) collect(it.ptr());
    if (auto* d = dynamic_cast<AradPhyStatusDir*>(e))
      for (auto it = d->phyStatusIteratorConst(); it; ++it) collect(it.ptr());
    if (auto* s = dynamic_cast<AradPhyStatus*>(e))
      for (auto it = s->laneStatusIteratorConst(); it; ++it) collect(it.ptr());
  };
  for (EntityId const& id : l->p->replicaIds()) collect(l->p->replica(id).ptr());
  for (EntityId const& id : l->a->replicaIds()) collect(l->a->replica(id).ptr());
  std::string const name = l->name;
  // Releases both demultiplexers and the twins. Whatever of the peer's tree is still alive after
  // this line is held by something that should have let go.
  l.reset();
  std::vector<Entity*> const live = Entity::zokLiveEntities();
  std::unordered_set<Entity*> alive(live.begin(), live.end());
  for (Entity* e : made)
    if (alive.count(e)) fail(name + " dropped, but its replica " + label(e) + " lives on");
}

// ---------------------------------------------------------------------------
// Moving messages.

// A writer's refusal of a string longer than the log carries.
bool tooLong(std::exception const& e) {
  // Told from other range errors by its wording, since the type is shared. Rewording the writer's
  // message would turn these expected refusals into findings.
  return dynamic_cast<Zok::RangeException const*>(&e) && std::string(e.what()).find(" go out") != std::string::npos;
}

// A message a cap refused: what a hostile peer meets.
bool cappedRefusal(std::exception const& e) {
  // Recognised by its wording as well; flood sorts the refusals further by what the same text
  // names.
  return dynamic_cast<Zok::RangeException const*>(&e) && std::string(e.what()).find("the cap") != std::string::npos;
}

// A piece of a string whose first pieces the peer dropped while its own
// reactor had deleted their status (A still sent them): refused, and
// harmless, since A deletes that status too.
bool doomedPiece(Demuxer& d, std::exception const& e) {
  if (!dynamic_cast<Zok::RangeException const*>(&e)) return false;
  // Starts at the entity the refused message was addressed to and climbs, so a string of a lane is
  // recognised by the status above it. With no adapter under that id the refusal is not excused.
  StreamAdapter* sa = d.rawReactor(d.lastDispatched().entityId);
  for (Entity const* x = sa ? sa->zokNotifierEntity() : nullptr; x; x = x->parent())
    if (dynamic_cast<AradPhyStatus const*>(x) && str(x->name()).compare(0, 4, "doom") == 0) return true;
  return false;
}

// A pointer directory's reference whose target the peer does not know (its
// insert was held back, or lost with a connection, and has not come again)
// is refused by the peer: the sender cannot tell. The directory is then
// resent once everything else has been.
bool World::refusedReference(Demuxer& d, std::exception const& e) {
  if (!dynamic_cast<Zok::RangeException const*>(&e) || d.lastDispatched().attrId != 258) return false;
  StreamAdapter* sa = d.rawReactor(d.lastDispatched().entityId);
  if (!dynamic_cast<AradPhyConfigPtrDir::ZokNboAttrLogSa*>(sa) &&
      !dynamic_cast<AradPhyStatusPtrDir::ZokNboAttrLogSa*>(sa))
    return false;
  // Marks the link and sends nothing now; restoreAdapters resends both pointer directories at the
  // next quiescence.
  for (Link* l : links())
    if (l->p.ptr() == &d) l->refsOwed = true;
  did(str(d.name()) + " refused a reference: " + e.what());
  return true;
}

// Runs messages already at d's input, at most `most` of them, and returns how many were handled.
// Refusals that a run may provoke are skipped and not counted, and other exceptions end the run as
// a finding. peerSide says whether d is the peer's end, which decides what is tolerated.
unsigned World::dispatch(Demuxer& d, std::uint32_t most, bool peerSide) {
  unsigned n = 0;
  // Everything whole, as the framework's loop takes it, unless traced: a
  // reactor may hang the connection up meanwhile, and then nothing of it
  // is touched again.
  if (most == ~0u && !trace_) {
    // Looked up before dispatching, while d is surely alive. Afterwards the link's hungUp flag
    // tells whether d may still be used.
    Link* owner = nullptr;
    for (Link* l : links())
      if (l->p.ptr() == &d || l->a.ptr() == &d) owner = l;
    // An exception leaves dispatch with later messages still waiting, so after a tolerated refusal
    // it is called again until it returns normally.
    for (;;) {
      try {
        n += d.dispatch();
        break;
      } catch (std::exception const& e) {
        // Must stay first in the handler: after a hang-up d may be destroyed, and even asking
        // whether it is broken would touch it.
        if (owner && owner->hungUp) return n;
        if (d.isBroken()) fail(str(d.name()) + ": framing lost on an honest connection: " + e.what());
        if (peerSide && refusedReference(d, e)) continue;
        if (!peerSide && o_.hostile && cappedRefusal(e)) continue;
        if (peerSide && doomedPiece(d, e)) continue;
        fail(str(d.name()) + " refused an honest message (" + std::to_string(d.lastDispatched().attrId) + " of " +
             std::to_string(d.lastDispatched().entityId.value()) + "): " + exceptionText(e));
      }
    }
    if (owner && owner->hungUp) return n;
    if (stats_) stats_->messages += n;
    if (!peerSide && n != 0) owedFromPeer();
    if (peerSide) doomAtA();
    return n;
  }
  // Keeps the demultiplexer alive in this path, where a reactor may drop its last other pointer
  // and the loop goes on using d.
  Ptr<Demuxer> keep(&d);
  while (n < most) {
    bool done = false;
    try {
      done = d.dispatchOne();
    } catch (std::exception const& e) {
      if (d.isBroken()) fail(str(d.name()) + ": framing lost on an honest connection: " + e.what());
      // Continues without counting, so a refused message does not use up the number the step asked
      // for.
      if (peerSide && refusedReference(d, e)) continue;
      if (!peerSide && o_.hostile && cappedRefusal(e)) continue;
      if (peerSide && doomedPiece(d, e)) continue;
      fail(str(d.name()) + " refused an honest message (" + std::to_string(d.lastDispatched().attrId) + " of " +
           std::to_string(d.lastDispatched().entityId.value()) + "): " + exceptionText(e));
    }
    if (!done) break;
    ++n;
    if (stats_) ++stats_->messages;
    if (trace_) {
      Demuxer::Dispatched const& m = d.lastDispatched();
      // Looked up after the message ran, so the entity may be new or already gone. In the latter
      // case the trace shows "?" for a routed message and "unrouted" otherwise.
      StreamAdapter* sa = d.rawReactor(m.entityId);
      Entity* e = sa ? sa->zokNotifierEntity() : nullptr;
      did(str(d.name()) + " got " + std::to_string(m.attrId) + " of " + std::to_string(m.entityId.value()) + " (" +
          (e          ? label(e)
           : m.routed ? std::string("?")
                      : std::string("unrouted")) +
          "), " + std::to_string(m.size) + " bytes");
    }
  }
  if (!peerSide && n != 0) owedFromPeer();
  if (peerSide) doomAtA();
  return n;
}

void World::doomAtA() {
  std::vector<std::string> names;
  // Empties the shared list before deleting, so a name added while this loop runs waits for the
  // next call instead of changing the list being walked.
  names.swap(doomed_);
  for (std::string const& n : names) {
    did("A deletes " + n + " as the peer did");
    stDir_->phyStatusDel(Name(String8(n)));
    noteChange(stDir_.ptr());
  }
}

// Changes applied at A from a peer reach A's other outputs as well: an
// adapter that cannot serialize owes them.
void World::owedFromPeer() {
  // Which entities the peer's messages changed is not tracked, so each adapter that is off is
  // taken to owe. A needless resend costs messages; a missed one would leave a replica different.
  for (Link* l : links())
    for (auto const& e : adapted())
      if (auto sa = e->zokNboAttrLogSa(constOut(l->a->out())))
        if (isOff(*sa)) owed_.insert(sa.ptr());
}

// Looks at what A committed on the link since the last look: a resend that
// keeps beginning anew and never ends is a resend that never finishes.
void World::watch(Link& l) {
  Ptr<Out> const& out = l.a->out();
  unsigned const committed = out->committedBytes();
  // Fewer bytes than were seen means that some left or were discarded, so the position is pulled
  // back and nothing is decoded.
  if (committed <= l.watched) {
    l.watched = committed;
    return;
  }
  std::vector<Zok::NboAttrLog::Message> const ms =
      Zok::NboAttrLog::decodeMessages(out->data() + l.watched, committed - l.watched);
  l.watched = committed;
  for (auto const& m : ms) {
    if (trace_ && m.isMarker()) {
      static char const* const types[] = {"begin", "abort", "end"};
      did(l.name + " <- " + types[m.transactionType % 3] + " " + std::to_string(m.attrId) + " of " +
          std::to_string(m.entityId.value()));
    } else if (trace_ && (m.attrId == 258 || m.attrId == -258 || m.attrId == 387 || m.attrId == -387)) {
      did(l.name + " <- " + std::to_string(m.attrId) + " of " + std::to_string(m.entityId.value()) + ", " +
          std::to_string(m.value.size()) + " bytes");
    }
    if (!m.isMarker()) continue;
    // An end marker sets the count back to 0, an abort leaves it, and the 41st begin without an
    // end is the finding. Resends interrupted a few times by steps stay below that.
    unsigned& n = l.begun[{m.entityId.value(), m.attrId}];
    if (m.transactionType == StreamAdapter::attrTransactionEnd_) n = 0;
    else if (m.transactionType == StreamAdapter::attrTransactionBegin_ && ++n > 40)
      fail("the resend of attribute " + std::to_string(m.attrId) + " of entity " + std::to_string(m.entityId.value()) +
           " on " + l.name + " began " + std::to_string(n) + " times without ending");
  }
}

unsigned World::flush(Link& l, bool toPeer, unsigned most) {
  // Has to come before the flush: bytes that have moved to the peer can no longer be decoded from
  // A's output.
  if (toPeer) watch(l);
  Ptr<Out> const& out = toPeer ? l.a->out() : l.p->out();
  unsigned const moved = out->flush(most);
  // Positions count from the front of the committed bytes, so they shift by what left: 500 seen
  // and 300 moved leaves 200 seen. The minimum keeps the unsigned value from wrapping.
  if (toPeer) l.watched -= std::min(l.watched, moved);
  return moved;
}

// Discards what was committed in both directions but not yet moved, as a broken connection would.
void World::lost(Link& l) {
  l.a->out()->committedDel();
  l.p->out()->committedDel();
  l.watched = 0;
}

void World::deliver(Link& l, bool toPeer, std::uint32_t bytes, std::uint32_t messages) {
  if (!l.up) {
    lost(l);
    return;
  }
  // Zero stands for no limit, here and for the messages below. A byte limit may cut a message in
  // two; its rest then moves with a later delivery.
  unsigned const most = bytes == 0 ? ~0u : bytes;
  flush(l, toPeer, most);
  dispatch(toPeer ? *l.p : *l.a, messages == 0 ? ~0u : messages, toPeer);
  // Runs after dispatch has returned. It may destroy l, so nothing may use the link after this
  // line.
  reapHungUp();
}

// One round of every connection: A's scheduled flow-outs, each on its own
// (a read-only adapter's walk raises, and the others still run while
// adapters are left as they are), then every byte each way and every
// whole message dispatched.
void World::pumpRound(bool adaptersAsTheyAre, bool* moved) {
  reapHungUp();
  for (Link* l : links()) {
    if (!l->up) continue;
    unsigned long const written = l->a->out()->messagesWritten() + l->p->out()->messagesWritten();
    // Queue and resume points are recorded before the round, because progress is judged at the end
    // by comparing with them.
    std::vector<Ptr<StreamAdapter>> const before = l->a->scheduledAdapters();
    std::vector<Zok::AttributeId> resumes;
    for (auto const& sa : before) resumes.push_back(l->a->flowOutResume(sa.ptr()));
    std::vector<unsigned> const ready = runnable(*l);
    for (unsigned k : ready) {
      Ptr<StreamAdapter> const sa = before[k];
      // Running a flow-out changes the queue, so the positions found at the start go stale. Each
      // adapter is looked up again and passed over if it is no longer scheduled.
      std::vector<Ptr<StreamAdapter>> const now = l->a->scheduledAdapters();
      auto const it = std::find(now.begin(), now.end(), sa);
      if (it == now.end()) continue;
      if (trace_)
        did(l->name + " flow-out of " + label(sa->zokNotifierEntity()) + " resumes at " +
            std::to_string(l->a->flowOutResume(sa.ptr())));
      try {
        l->a->runFlowOut(static_cast<unsigned>(it - now.begin()));
      } catch (Zok::ReadOnlyException const& e) {
        // Tolerated only while adapters are left as they are and this one really is read-only.
        // Once restoreAdapters has run, the error is a finding.
        if (!adaptersAsTheyAre || !sa->isReadOnly())
          fail("A's flow-out to " + l->name + " raised at quiescence: " + exceptionText(e));
      } catch (std::exception const& e) {
        // A string longer than any peer takes is refused to the walk as to
        // any caller, once.
        if (!tooLong(e)) fail("A's flow-out to " + l->name + " raised at quiescence: " + exceptionText(e));
      }
    }
    // Both directions are moved before anything is dispatched, so answers written during this
    // round's dispatch travel in the next.
    unsigned const m = flush(*l, true, ~0u) + flush(*l, false, ~0u);
    unsigned d = dispatch(*l->p, ~0u, true);
    // Both demultiplexers are null now, so the rest of the body must be skipped. The Link itself
    // still exists, since reaping waits for the start of the next round.
    if (l->hungUp) {
      *moved = true;
      continue;
    }
    d += dispatch(*l->a, ~0u, false);
    if (l->hungUp) {
      *moved = true;
      continue;
    }
    unsigned long const after = l->a->out()->messagesWritten() + l->p->out()->messagesWritten();
    if (m != 0 || d != 0 || after != written) *moved = true;
    // With every adapter serializing and no limit on the output, a walk
    // that went on to its end without writing (what is left lies before
    // where it resumed) starts again from the first attribute: the flow-out
    // moved on. (With the adapters as they are, a walk paused by the budget
    // moves its resume point without moving anything.) A walk that raises
    // goes to the back of the queue, so the order alone tells nothing.
    if (adaptersAsTheyAre) continue;
    // Writing nothing is not yet standing still: a flow-out that left the queue, or one that
    // resumes at another attribute, counts as progress too.
    std::vector<Ptr<StreamAdapter>> const still = l->a->scheduledAdapters();
    if (still.size() != before.size()) *moved = true;
    for (std::size_t k = 0; k < before.size() && !*moved; ++k) {
      if (std::find(still.begin(), still.end(), before[k]) == still.end()) *moved = true;
      else if (l->a->flowOutResume(before[k].ptr()) != resumes[k]) *moved = true;
    }
  }
}

// Rounds until nothing moves. With the adapters as they are, a round may
// leave flow-outs scheduled (an adapter that cannot serialize keeps its
// changes), but nothing may keep moving; once every adapter can serialize,
// every flow-out must complete.
void World::drain(bool adaptersAsTheyAre) {
  // A bound that makes connections which keep exchanging messages end in a finding instead of a
  // hang.
  constexpr unsigned rounds = 3000;
  for (unsigned i = 0; i < rounds; ++i) {
    bool moved = false;
    pumpRound(adaptersAsTheyAre, &moved);
    if (moved) continue;
    // With adapters left as they are, rest is enough, even if flow-outs remain scheduled.
    if (adaptersAsTheyAre) return;
    unsigned scheduled = 0;
    std::string which;
    for (Link* l : links()) {
      scheduled += l->a->scheduledFlowOuts();
      for (auto const& sa : l->a->scheduledAdapters())
        which += " " + l->name + ":" + label(sa->zokNotifierEntity()) + " at " +
                 std::to_string(l->a->flowOutResume(sa.ptr()));
    }
    if (scheduled == 0) return;
    fail(std::to_string(scheduled) + " flow-outs stay scheduled with nothing left to move (" + which + " )");
  }
  std::ostringstream m;
  for (Link* l : links())
    m << " " << l->name << ": " << l->a->scheduledFlowOuts() << " flow-outs, " << l->a->out()->messagesWritten()
      << " messages written;";
  fail(std::string("the connections never come to rest") +
       (adaptersAsTheyAre ? " while adapters cannot serialize" : "") + ":" + m.str());
}

// Every adapter of A serializes again; one that was changed meanwhile
// resends everything.
void World::restoreAdapters() {
  // Goes parents first. Resending a tree puts a child that is still off back into owed_, and the
  // loop then restores and resends that child when it reaches it.
  for (Link* l : links()) {
    for (auto const& e : adapted()) {
      auto found = e->zokNboAttrLogSa(constOut(l->a->out()));
      if (!found) continue;
      Ptr<StreamAdapter> sa(found);
      sa->isReadOnlyIs(false);
      sa->isDisabledIs(false);
      sa->isNonSerializingIs(false);
      // Called just for adapters that are marked, to undo the state that the zombie step set.
      if (sa->zokMarkedForDeletion()) sa->zokDoZombieReactors(false);
      sa->allowsImmediateTransmissionIs(true);
      // One that owes changes resends them, even if it turned writable on
      // its own meanwhile (a read-only adapter that could be converted).
      if (owed_.count(sa.ptr())) resyncTree(*l, sa);
    }
    if (l->refsOwed) {
      // Cleared first and served after the adapters have been restored. runnable does not order
      // the two pointer directories behind the others, so a refusal may set it again later.
      l->refsOwed = false;
      for (Entity* e : {static_cast<Entity*>(cfgPtr_.ptr()), static_cast<Entity*>(stPtr_.ptr())})
        if (auto sa = e->zokNboAttrLogSa(constOut(l->a->out()))) resyncAdapter(*l, Ptr<StreamAdapter>(sa));
    }
  }
  // Also removes addresses of adapters that no longer exist, which the loop above could not meet.
  owed_.clear();
}

// To be called after each change of A's entities. An adapter that is off sends nothing of the
// change, and without this note its replica would still differ at quiescence.
void World::noteChange(Entity const* e) {
  if (!e) return;
  for (Link* l : links()) {
    auto sa = const_cast<Entity*>(e)->zokNboAttrLogSa(constOut(l->a->out()));
    if (sa && isOff(*sa)) owed_.insert(sa.ptr());
  }
}

// ---------------------------------------------------------------------------
// Quiescence.

void World::quiesce() {
  if (stats_) ++stats_->quiescences;
  // A string no peer takes was refused to its caller, who puts one that
  // fits in its place.
  for (auto const& l : lanes()) {
    // An overlong string would be refused again by each later walk, so it is replaced at A before
    // everything is required to arrive.
    if (l->vgaBiasReduced().length() <= Corvane::detail::maxReceivedStringBytes) continue;
    l->vgaBiasReducedIs(String8("short"));
    noteChange(l.ptr());
  }
  for (Link* l : links()) {
    l->a->out()->faultsDel();
    l->a->out()->entityIdsLeftIs(~std::uint64_t(0));
    l->a->out()->capacityIs(Out::defaultCapacity);
    l->a->out()->messageBudgetIs(-1);
  }
  // A resynchronisation drains, and a peer may hang up meanwhile.
  for (bool again = true; again;) {
    again = false;
    // Starts over after each resynchronisation, because draining may drop a link and make the list
    // being walked stale. It ends once no remaining link is down.
    for (Link* l : links()) {
      if (l->up) continue;
      resync(*l, false);
      again = true;
      break;
    }
  }
  // The order matters: first come to rest with adapters as the steps left them and check what is
  // held, then restore them, drain until no flow-out is left, and only then demand equal replicas
  // and no open flow-in records.
  drain(true);
  checkHeld(false);
  restoreAdapters();
  drain(false);
  for (Link* l : links()) checkEqual(*l);
  checkHeld(true);
}

// ---------------------------------------------------------------------------
// Checks.

// B's reactor on its replica of the status directory, made again for a
// replica that replaced it.
void World::watchDoom() {
  // Called before and after each step, so the reactor sits on the current replica before the next
  // bytes are dispatched. With the option off it does nothing.
  if (!o_.doomReactor || !b_) return;
  Link& l = *b_;
  auto sa = stDir_->zokNboAttrLogSa(constOut(l.a->out()));
  Ptr<Entity> rep = sa ? l.p->replica(sa->entityId()) : Ptr<Entity>();
  auto* dir = dynamic_cast<AradPhyStatusDir*>(rep.ptr());
  // Nothing to do while the same replica is being watched, or while there is still none.
  if (dir == l.doomDir && (!dir || l.doom)) return;
  if (l.doom) l.doom->notifierIs(Ptr<Zok::PtrInterface const>());
  l.doom = nullptr;
  l.doomDir = dir;
  if (!dir) return;
  l.doom = make<DoomWatch>(l.p->out(), &doomed_);
  l.doom->isWeakReferenceIs(true);
  l.doom->notifierIs(Ptr<Zok::PtrInterface const>(dir));
  l.doom->isRegisteredNotifieeIs(true);
}

void World::checkStep() {
  watchDoom();
  for (Link* l : links()) {
    for (Demuxer* d : {l->a.ptr(), l->p.ptr()}) {
      // Looked at between messages, when no reading limit should be in force; one left over would
      // cut the next message short.
      if (d->in()->limits() != 0) fail(str(d->name()) + ": a reading limit outlived its message");
      if (d->isBroken()) fail(str(d->name()) + ": framing lost: " + str(d->in()->brokenReason()));
    }
  }
}

// The entity at the link's peer that stands for A's entity e: the twin of
// one outside the tree, the replica of a root, the element of the same key
// in the replica of its owner.
Entity* World::counterpart(Link const& l, Entity const* e) const {
  if (!e) return nullptr;
  // Tried first, because entities outside the tree have no parent either and would otherwise be
  // taken for roots.
  if (Entity* t = l.twinOf(e)) return t;
  Entity* parent = e->parent();
  if (!parent) {
    auto sa = const_cast<Entity*>(e)->zokNboAttrLogSa(constOut(l.a->out()));
    return sa ? l.p->replica(sa->entityId()).ptr() : nullptr;
  }
  // Climbs to the root and comes back down by key: for lane 2 of status "s1" it takes the replica
  // of the directory, then its "s1", then lane 2 of that. A null on the way makes the whole answer
  // null.
  Entity* rp = counterpart(l, parent);
  if (!rp) return nullptr;
  if (auto* d = dynamic_cast<AradPhyConfigDir*>(rp)) return d->phyConfig(e->name()).ptr();
  if (auto* d = dynamic_cast<AradPhyStatusDir*>(rp)) return d->phyStatus(e->name()).ptr();
  if (auto* s = dynamic_cast<AradPhyStatus*>(rp))
    if (auto const* lane = dynamic_cast<AradPhyLaneStatus const*>(e)) return s->laneStatus(lane->lane()).ptr();
  return nullptr;
}

class Diff {
 public:
  explicit Diff(std::function<Entity*(Entity const*)> map) : map_(std::move(map)) {}
  void note(std::string const& path, std::string const& what) {
    // Keeps the first difference in full and only counts the rest, so that a wholly missing
    // subtree does not flood the message.
    if (first_.empty()) first_ = path + ": " + what;
    ++count_;
  }
  std::string result() const {
    return first_.empty() ? std::string()
                          : first_ + (count_ > 1 ? " (and " + std::to_string(count_ - 1) + " more)" : "");
  }

  template <class T>
  void same(std::string const& path, T const& s, T const& r, KReference) {
    // Compares identity at the peer and not contents: the peer must refer to the very entity that
    // stands for A's. Null maps to null, so two unset references agree.
    Entity* want = map_(s.ptr());
    if (want != r.ptr()) note(path, std::string(s ? label(s) : "null") + " vs " + (r ? label(r) : "null"));
  }
  void same(std::string const& path, String8 const& s, String8 const& r, KString) {
    if (s != r) note(path, "\"" + clip(s) + "\" vs \"" + clip(r) + "\"");
  }
  void same(std::string const& path, double s, double r, KSeconds) {
    // NaN does not equal itself, so two NaNs are accepted explicitly.
    if (!(s == r) && !(std::isnan(s) && std::isnan(r))) note(path, std::to_string(s) + " vs " + std::to_string(r));
  }
  template <class T, class K>
  void same(std::string const& path, T const& s, T const& r, K) {
    // Serves the kinds without an overload of their own, among them numbers, booleans, enums and
    // bounded integers, and names the path without the values.
    if (!(s == r)) note(path, "differs");
  }

 private:
  static std::string clip(String8 const& s) {
    std::string t = s.str();
    // Shows the first 24 characters and the full length, enough to tell a cut string from a wrong
    // one when a reading has thousands.
    return t.size() > 24 ? t.substr(0, 24) + "...(" + std::to_string(t.size()) + ")" : t;
  }
  std::function<Entity*(Entity const*)> map_;
  std::string first_;
  unsigned count_ = 0;
};

// The "+" keeps a child that happens to be named "none" apart from no child at all.
template <class E>
std::string childKey(Ptr<E> const& e) {
  return e ? "+" + str(e->name()) : std::string("none");
}

void diffConfig(Diff& d, std::string const& p, AradPhyConfig const& s, AradPhyConfig const& r) {
  d.same(p + ".ubexDesc", s.ubexDesc(), r.ubexDesc(), KReference());
  d.same(p + ".api", s.api(), r.api(), KString());
  d.same(p + ".minBlobVersion", s.minBlobVersion(), r.minBlobVersion(), KString());
// Expands to one comparison per row of the attribute table, with the row's kind choosing how to
// compare. An attribute added to the table is checked without a change here.
#define SIM_X(id, name, Cap, kind, Type) d.same(p + "." #name, s.name(), r.name(), SIM_KIND_##kind());
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIM_X)
#undef SIM_X
  std::string const so =
      s.overrideEthIntfConfig() ? std::to_string(s.overrideEthIntfConfig()->intfId().value()) : "none";
  std::string const ro =
      r.overrideEthIntfConfig() ? std::to_string(r.overrideEthIntfConfig()->intfId().value()) : "none";
  // The override is a child made separately at each end, so it is compared by interface number and
  // not by identity.
  if (so != ro) d.note(p + ".overrideEthIntfConfig", so + " vs " + ro);
  d.same(p + ".managedPhy", static_cast<int>(s.managedPhy()), static_cast<int>(r.managedPhy()), KU32());
  d.same(p + ".txAlwaysEnabledAt10g", s.txAlwaysEnabledAt10g(), r.txAlwaysEnabledAt10g(), KBoolean());
}

void diffLane(Diff& d, std::string const& p, AradPhyLaneStatus const& s, AradPhyLaneStatus const& r) {
// Uses the general comparison for all readings, strings included, so a string that differs is
// reported without its text.
#define SIM_X(id, name, Name, Type, handle) d.same(p + "." #name, s.name(), r.name(), KU32());
  CORVANE_LANE_STATUS_READINGS(SIM_X)
#undef SIM_X
}

void diffStatus(Diff& d, std::string const& p, AradPhyStatus const& s, AradPhyStatus const& r) {
  d.same(p + ".mdioClause", static_cast<int>(s.mdioClause()), static_cast<int>(r.mdioClause()), KU32());
  d.same(p + ".phyConfig", s.phyConfig(), r.phyConfig(), KReference());
  d.same(p + ".ethIntfStatus", s.ethIntfStatus(), r.ethIntfStatus(), KReference());
#define SIM_X(id, name, Cap, kind, Type) d.same(p + "." #name, s.name(), r.name(), SIM_KIND_##kind());
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIM_X)
#undef SIM_X
#define SIM_X(id, name, Cap, Type) \
  if (childKey(s.name()) != childKey(r.name())) d.note(p + "." #name, childKey(s.name()) + " vs " + childKey(r.name()));
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIM_X)
#undef SIM_X
  d.same(p + ".pllRange", s.pllRange(), r.pllRange(), KU32());
  d.same(p + ".lane", s.lane(), r.lane(), KU8());
  d.same(p + ".aradPhyDetailsValid", s.aradPhyDetailsValid(), r.aradPhyDetailsValid(), KBoolean());
  d.same(p + ".debugStateSnapshotTimestamp", s.debugStateSnapshotTimestamp(), r.debugStateSnapshotTimestamp(),
         KSeconds());
  d.same(p + ".autonegEnabled", s.autonegEnabled(), r.autonegEnabled(), KBoolean());
  std::string sl, rl;
  for (auto it = s.laneStatusIteratorConst(); it; ++it) sl += " " + std::to_string(it.key());
  for (auto it = r.laneStatusIteratorConst(); it; ++it) rl += " " + std::to_string(it.key());
  // Lanes are matched by number in two passes: this one finds missing and differing ones, the
  // later one those that exist at the peer alone.
  for (auto it = s.laneStatusIteratorConst(); it; ++it) {
    Ptr<AradPhyLaneStatus> rlane = r.laneStatus(it.key());
    if (!rlane) d.note(p + " lane " + std::to_string(it.key()), "missing at the peer");
    else diffLane(d, p + " lane " + std::to_string(it.key()), *it.ptr(), *rlane);
  }
  for (auto it = r.laneStatusIteratorConst(); it; ++it)
    if (!s.laneStatus(it.key())) d.note(p + " lane " + std::to_string(it.key()), "at the peer only");
}

template <class Dir, class Iter, class Get, class Each>
void diffMembers(Diff& d, std::string const& p, Dir const& s, Dir const& r, Iter first, Get get, Each each) {
  // Walks the source's members and looks each up at the peer, then walks the peer's for extras. A
  // count alone would miss one missing and one extra element cancelling out.
  for (auto it = first(s); it; ++it) {
    auto rm = get(r, it.key());
    if (!rm) d.note(p + "/" + str(it.key()), "missing at the peer");
    else each(p + "/" + str(it.key()), *it.ptr(), *rm);
  }
  for (auto it = first(r); it; ++it)
    if (!get(s, it.key())) d.note(p + "/" + str(it.key()), "at the peer only");
}

void World::checkEqual(Link& l) {
  Diff d([this, &l](Entity const* e) { return counterpart(l, e); });
  // A's roots each have their replica; the peer has no other replica but
  // those of loose statuses that died at A.
  std::set<std::uint64_t> wanted;
  // A root without an adapter or a replica is noted and skipped, so the other roots are still
  // compared. wanted collects the ids that may exist at the peer.
  for (auto const& r : roots()) {
    auto sa = r->zokNboAttrLogSa(constOut(l.a->out()));
    if (!sa) {
      d.note(str(r->name()), "has no adapter on " + l.name);
      continue;
    }
    wanted.insert(sa->entityId().value());
    Ptr<Entity> rep = l.p->replica(sa->entityId());
    if (!rep) {
      d.note(str(r->name()), "has no replica at " + l.name);
      continue;
    }
    std::string const p = l.name + ":" + str(r->name());
    if (auto* s = dynamic_cast<AradPhyConfigDir*>(r.ptr())) {
      auto* rr = dynamic_cast<AradPhyConfigDir*>(rep.ptr());
      if (!rr) {
        d.note(p, "replica of another type");
        continue;
      }
      diffMembers(
          d, p, *s, *rr, [](AradPhyConfigDir const& x) { return x.phyConfigIteratorConst(); },
          [](AradPhyConfigDir const& x, Name const& k) { return x.phyConfig(k); },
          [&d](std::string const& q, AradPhyConfig const& a, AradPhyConfig const& b) { diffConfig(d, q, a, b); });
    } else if (auto* s = dynamic_cast<AradPhyStatusDir*>(r.ptr())) {
      auto* rr = dynamic_cast<AradPhyStatusDir*>(rep.ptr());
      if (!rr) {
        d.note(p, "replica of another type");
        continue;
      }
      diffMembers(
          d, p, *s, *rr, [](AradPhyStatusDir const& x) { return x.phyStatusIteratorConst(); },
          [](AradPhyStatusDir const& x, Name const& k) { return x.phyStatus(k); },
          [&d](std::string const& q, AradPhyStatus const& a, AradPhyStatus const& b) { diffStatus(d, q, a, b); });
    } else if (auto* s = dynamic_cast<AradPhyConfigPtrDir*>(r.ptr())) {
      auto* rr = dynamic_cast<AradPhyConfigPtrDir*>(rep.ptr());
      if (!rr) {
        d.note(p, "replica of another type");
        continue;
      }
      diffMembers(
          d, p, *s, *rr, [](AradPhyConfigPtrDir const& x) { return x.phyConfigIteratorConst(); },
          [](AradPhyConfigPtrDir const& x, Name const& k) { return x.phyConfig(k); },
          [&](std::string const& q, AradPhyConfig const& a, AradPhyConfig const& b) {
            // Identity is enough here: a pointer directory owns nothing, and the members' contents
            // are compared where their owner is.
            if (counterpart(l, &a) != &b) d.note(q, "refers to another entity");
          });
    } else if (auto* s = dynamic_cast<AradPhyStatusPtrDir*>(r.ptr())) {
      auto* rr = dynamic_cast<AradPhyStatusPtrDir*>(rep.ptr());
      if (!rr) {
        d.note(p, "replica of another type");
        continue;
      }
      diffMembers(
          d, p, *s, *rr, [](AradPhyStatusPtrDir const& x) { return x.phyStatusIteratorConst(); },
          [](AradPhyStatusPtrDir const& x, Name const& k) { return x.phyStatus(k); },
          [&](std::string const& q, AradPhyStatus const& a, AradPhyStatus const& b) {
            if (counterpart(l, &a) != &b) d.note(q, "refers to another entity");
          });
    } else if (auto* s = dynamic_cast<AradPhyStatus*>(r.ptr())) {
      auto* rr = dynamic_cast<AradPhyStatus*>(rep.ptr());
      if (!rr) {
        d.note(p, "replica of another type");
        continue;
      }
      diffStatus(d, p, *s, *rr);
    }
  }
  // Nothing tells a peer that a weakly held loose status died at A, so replicas under those ids
  // are allowed to stay. A replica under another unknown id is a difference.
  std::set<std::uint64_t> deadLoose;
  for (EntityId const& id : l.looseIds)
    if (!wanted.count(id.value())) deadLoose.insert(id.value());
  for (EntityId const& id : l.p->replicaIds())
    if (!wanted.count(id.value()) && !deadLoose.count(id.value()))
      d.note(l.name + " replica " + std::to_string(id.value()), "has no source");
  std::string const r = d.result();
  if (!r.empty()) fail("replica differs from its source: " + r);
}

// What is alive and what the demultiplexers hold: every module entity alive
// is one a tree holds (at A, or at a peer from its replicas), or one A's
// pointer directories or the simulation itself hold; every registration is
// of an adapter whose entity is such an entity; with `complete`, no flow-in
// record is left.
void World::checkHeld(bool complete) {
  std::unordered_set<Entity const*> held;
  std::function<void(Entity const*)> walk = [&](Entity const* e) {
    // Inserting before descending makes each entity walked once, even when a pointer directory
    // reaches it a second time.
    if (!e || !held.insert(e).second) return;
    if (auto* d = dynamic_cast<AradPhyConfigDir const*>(e))
      for (auto it = d->phyConfigIteratorConst(); it; ++it) walk(it.ptr());
    if (auto* d = dynamic_cast<AradPhyStatusDir const*>(e))
      for (auto it = d->phyStatusIteratorConst(); it; ++it) walk(it.ptr());
    if (auto* d = dynamic_cast<AradPhyConfigPtrDir const*>(e))
      for (auto it = d->phyConfigIteratorConst(); it; ++it) walk(it.ptr());
    if (auto* d = dynamic_cast<AradPhyStatusPtrDir const*>(e))
      for (auto it = d->phyStatusIteratorConst(); it; ++it) walk(it.ptr());
    if (auto* s = dynamic_cast<AradPhyStatus const*>(e)) {
      for (auto it = s->laneStatusIteratorConst(); it; ++it) walk(it.ptr());
      walk(s->tenGBaseTDebugState().ptr());
      walk(s->anegDebugState().ptr());
    }
    if (auto* c = dynamic_cast<AradPhyConfig const*>(e)) walk(c->overrideEthIntfConfig().ptr());
  };
  for (auto const& r : roots()) walk(r.ptr());
  for (auto const& o : outside_) walk(o.ptr());
  // A copy taken before the peers' trees are added, so that registrations at A's end can be
  // checked against A's own entities.
  std::unordered_set<Entity const*> atA = held;
  for (Link* l : links()) {
    for (auto const& t : l->twins) walk(t.second.ptr());
    for (EntityId const& id : l->p->replicaIds()) walk(l->p->replica(id).ptr());
  }
  // The replica trees at a peer of loose statuses that died at A, walked
  // once into a set of their own (a long run leaves thousands).
  std::unordered_set<Entity const*> orphaned;
  // walk fills whatever set held is at the time. Swapping an empty one in collects the orphans
  // separately, and the second swap puts the main set back before the two are joined.
  orphaned.swap(held);
  for (Link* l : links()) {
    std::set<std::uint64_t> live;
    for (auto const& r : roots())
      if (auto sa = r->zokNboAttrLogSa(constOut(l->a->out()))) live.insert(sa->entityId().value());
    for (EntityId const& id : l->looseIds)
      if (!live.count(id.value())) walk(l->p->replica(id).ptr());
  }
  orphaned.swap(held);
  held.insert(orphaned.begin(), orphaned.end());
  // What a hostile peer made at A is the connection's, not A's tree.
  std::unordered_set<Entity const*> const beforePeerMade = held;
  for (Link* l : links())
    for (EntityId const& id : l->a->replicaIds()) walk(l->a->replica(id).ptr());
  std::unordered_set<Entity const*> peerMadeAtA;
  // What the walk of A's replicas added beyond the earlier copy was made by the peer. Such
  // entities are accepted as registrations at A's end, although they are not in A's tree.
  for (Entity const* e : held)
    if (!beforePeerMade.count(e)) peerMadeAtA.insert(e);
  for (Entity* e : Entity::zokLiveEntities()) {
    bool const ours = dynamic_cast<AradPhyConfig*>(e) || dynamic_cast<AradPhyStatus*>(e) ||
                      dynamic_cast<AradPhyLaneStatus*>(e) || dynamic_cast<AradPhyConfigDir*>(e) ||
                      dynamic_cast<AradPhyStatusDir*>(e) || dynamic_cast<AradPhyConfigPtrDir*>(e) ||
                      dynamic_cast<AradPhyStatusPtrDir*>(e) || dynamic_cast<Interface::EthPhyIntfConfig*>(e);
    // Alive but reached by none of the walks means that some reference was not given back. Entity
    // types not listed above are not judged here.
    if (ours && !held.count(e))
      fail(std::string("a dead element lives on: ") + typeid(*e).name() + " " + label(e) + " (" +
           std::to_string(e->references()) + " references)");
  }
  for (Link* l : links()) {
    for (Demuxer* d : {l->a.ptr(), l->p.ptr()}) {
      // Only at A's end may an adapter without an entity remain, and only under the id of a loose
      // status.
      bool const sourceEnd = d == l->a.ptr();
      std::set<EntityId> const looseIds(l->looseIds.begin(), l->looseIds.end());
      for (EntityId const& id : d->reactorIds()) {
        StreamAdapter* sa = d->rawReactor(id);
        Entity* e = sa ? sa->zokNotifierEntity() : nullptr;
        std::string const where = str(d->name()) + " registration " + std::to_string(id.value());
        if (!e) {
          // A weak adapter of a loose status that died at A may stay.
          bool const deadLoose = sourceEnd && looseIds.count(id) != 0;
          if (!deadLoose) fail(where + " has an adapter without entity");
          continue;
        }
        if (!held.count(e)) fail(where + " holds dead " + label(e));
        if (sourceEnd && !atA.count(e) && !peerMadeAtA.count(e))
          fail(where + " holds " + label(e) + ", which is not A's");
      }
      // What a hostile peer left open at A lasts as long as its connection,
      // and so does what a source that died half-way through left at a
      // peer (nothing tells the peer).
      if (complete && !(sourceEnd && o_.hostile)) {
        std::string ids;
        for (EntityId const& id : d->flowInIds()) {
          StreamAdapter* sa = d->rawReactor(id);
          Entity const* e = sa ? sa->zokNotifierEntity() : nullptr;
          // A source that died in mid-resend sends no end marker, so an open record of its replica
          // tree is expected at the peer.
          if (!sourceEnd && e && orphaned.count(e)) continue;
          ids += " " + std::to_string(id.value());
        }
        if (!ids.empty()) fail(str(d->name()) + " keeps flow-in records at rest:" + ids);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Teardown: nothing the run made outlives it.

void World::tearDown() {
  // Links go first, so the deletes below reach no adapter of theirs. The pointer directories are
  // emptied before the owning ones, so that an owner's delete releases the last reference.
  b_.reset();
  c_.reset();
  for (auto& l : loose_) l = nullptr;
  if (cfgPtr_) cfgPtr_->phyConfigDelAll();
  if (stPtr_) stPtr_->phyStatusDelAll();
  if (cfgDir_) cfgDir_->phyConfigDelAll();
  if (stDir_) stDir_->phyStatusDelAll();
  cfgDir_ = nullptr;
  stDir_ = nullptr;
  cfgPtr_ = nullptr;
  stPtr_ = nullptr;
  outside_.clear();
}

// ---------------------------------------------------------------------------
// Steps.

String8 World::stringOf(std::uint32_t v, bool lane) const {
  // The length class comes from the remainder and the exact length from higher bits. With
  // pieceBytes 64, class 4 gives 63, 64 or 65, class 5 gives 96 and class 6 gives 192 to 198,
  // which straddles the points where a string is split. The default class gives 2 to 41, or 65537
  // to 65636 for a lane reading when overlong strings are on.
  std::uint32_t const m = mix(v);
  std::size_t length;
  switch (m % 9) {
    case 0: length = 0; break;
    case 1:
    case 2:
    case 3: length = 1 + (m >> 8) % 12; break;
    case 4: length = o_.pieceBytes - 1 + (m >> 8) % 3; break;
    case 5: length = o_.pieceBytes * 3 / 2; break;
    case 6: length = o_.pieceBytes * 3 + (m >> 8) % 7; break;
    case 7: length = 1000 + (m >> 8) % 1500; break;
    default: length = lane && o_.overlongStrings ? 65537 + (m >> 8) % 100 : 2 + (m >> 8) % 40; break;
  }
  std::string s(length, 'a');
  // Fills the string from a small generator seeded with the same number, so equal arguments give
  // equal text and lost or swapped pieces are likely to show.
  std::uint32_t r = m;
  for (char& ch : s) {
    r = r * 1103515245u + 12345u;
    ch = static_cast<char>('a' + (r >> 16) % 26);
  }
  return String8(s);
}

void World::setConfig(AradPhyConfig& c, std::uint32_t attr, std::uint32_t v) {
  typedef void (*Set)(World const&, AradPhyConfig&, std::uint32_t);
  // Built once per process: a setter for each row of the attribute table, followed by the two
  // attributes that only this class has. A row added to the table shifts what the later numbers
  // mean, and with them what an old list of steps does.
  static std::vector<Set> const sets = {
#define SIM_X(id, name, Cap, kind, Type) \
  [](World const& w, AradPhyConfig& e, std::uint32_t x) { e.name##Is(w.value<Type>(SIM_KIND_##kind(), x)); },
      SIBLINGS_PHY_CONFIG_ATTRIBUTES(SIM_X)
#undef SIM_X
          [](World const&, AradPhyConfig& e, std::uint32_t x){e.managedPhyIs(enumOf<Corvane::AradManagedPhy>(x));
}
, [](World const&, AradPhyConfig& e, std::uint32_t x) { e.txAlwaysEnabledAt10gIs(x & 1); },
};  // namespace
// Still inside setConfig; the lines above close the table. The attribute number wraps at the
// table's size, so any number selects a setter.
sets[attr % sets.size()](*this, c, v);
}  // namespace sim

void World::setStatus(AradPhyStatus& s, std::uint32_t attr, std::uint32_t v) {
  typedef void (*Set)(World const&, AradPhyStatus&, std::uint32_t);
  typedef Hardware::Phy::PhyStatus::PhyState PhyState;
  // Same scheme as in setConfig: the table's rows first, then five setters of this class. Lambdas
  // without captures convert to plain function pointers, so the World is passed as an argument.
  static std::vector<Set> const sets = {
#define SIM_X(id, name, Cap, kind, Type) \
  [](World const& w, AradPhyStatus& e, std::uint32_t x) { e.name##Is(w.value<Type>(SIM_KIND_##kind(), x)); },
      SIBLINGS_PHY_STATUS_ATTRIBUTES(SIM_X)
#undef SIM_X
          [](World const&, AradPhyStatus& e, std::uint32_t x){e.pllRangeIs(static_cast<int>(mix(x)));
}
, [](World const&, AradPhyStatus& e, std::uint32_t x) { e.laneIs(static_cast<unsigned char>(mix(x))); },
    [](World const&, AradPhyStatus& e, std::uint32_t x) { e.aradPhyDetailsValidIs(x & 1); },
    [](World const&, AradPhyStatus& e, std::uint32_t x) { e.debugStateSnapshotTimestampIs(secondsOf(x)); },
    [](World const&, AradPhyStatus& e, std::uint32_t x) { e.autonegEnabledIs(x & 1); },
}
;
sets[attr % sets.size()](*this, s, v);
}

// The general form casts the mixed number. Booleans take the low bit of the argument instead, and
// strings go through stringOf with lane set, the one way an overlong string can arise.
template <class T>
T readingOf(World const&, std::uint32_t x) {
  return static_cast<T>(mix(x));
}
template <>
bool readingOf<bool>(World const&, std::uint32_t x) {
  return (x & 1) != 0;
}
template <>
String8 readingOf<String8>(World const& w, std::uint32_t x) {
  return w.stringOf(x, true);
}

void World::setLane(AradPhyLaneStatus& l, std::uint32_t attr, std::uint32_t v) {
  typedef void (*Set)(World const&, AradPhyLaneStatus&, std::uint32_t);
  // One setter per reading in the table's order. step relies on that order when it picks number 3
  // for the laneString step.
  static std::vector<Set> const sets = {
#define SIM_X(id, name, Name, Type, handle) \
  [](World const& w, AradPhyLaneStatus& e, std::uint32_t x) { e.name##Is(readingOf<Type>(w, x)); },
      CORVANE_LANE_STATUS_READINGS(SIM_X)
#undef SIM_X
  };
  sets[attr % sets.size()](*this, l, v);
}

void World::dropPointersTo(Entity const* target) {
  for (auto it = cfgPtr_->phyConfigIteratorConst(); it; ++it) {
    if (it.ptr() != target) continue;
    // Copies the key before the delete, which ends the entry the iterator stands on; the break
    // then leaves the loop without advancing it.
    Name const n = it.key();
    cfgPtr_->phyConfigDel(n);
    noteChange(cfgPtr_.ptr());
    break;
  }
  for (auto it = stPtr_->phyStatusIteratorConst(); it; ++it) {
    if (it.ptr() != target) continue;
    Name const n = it.key();
    stPtr_->phyStatusDel(n);
    noteChange(stPtr_.ptr());
    break;
  }
}

void World::step(Step const& s) {
  watchDoom();
  // Relies on the order of the enumerators: the steps that change A's own entities come first, and
  // doomedCreate is the last of them. An operation inserted above it would count as a source
  // change.
  bool const sourceChange = s.op <= Op::doomedCreate;
  if (!sourceChange && !o_.connected) return;
  // Without a usable link only a new connection makes sense; the other cases go through link() and
  // its demultiplexers.
  if (!sourceChange && s.op != Op::peerConnect && links().empty()) return;
  switch (s.op) {
    case Op::configCreate: {
      Name const n = poolName("c", s.a);
      // An existing name makes the step do nothing. Lists stay valid when steps are removed,
      // because no step depends on an earlier one having happened.
      if (cfgDir_->phyConfig(n)) return;
      did("create config " + str(n));
      cfgDir_->phyConfigIs(n, outside<MdioUbex::UbexDesc>(s.b), String8("api" + std::to_string(s.b % 3)),
                           String8("v" + std::to_string(s.c % 2)));
      noteChange(cfgDir_.ptr());
      return;
    }
    case Op::configDelete: {
      Name const n = poolName("c", s.a);
      Ptr<AradPhyConfig> c = cfgDir_->phyConfig(n);
      if (!c) return;
      did("delete config " + str(n));
      // The pointer directory's reference and the local one both go before the delete, so the
      // directory is the last holder on A's side and the config can die there.
      dropPointersTo(c.ptr());
      c = nullptr;
      cfgDir_->phyConfigDel(n);
      noteChange(cfgDir_.ptr());
      return;
    }
    case Op::statusCreate:
    case Op::doomedCreate: {
      if (s.op == Op::doomedCreate) {
        unsigned doomed = 0;
        for (auto const& st : statuses(false)) doomed += str(st->name()).compare(0, 4, "doom") == 0;
        // At most four doomed statuses at a time: when the peer's reactor is off nothing deletes
        // them, and they would pile up.
        if (doomed >= 4) return;
      }
      Name const n = s.op == Op::doomedCreate ? Name(String8("doom" + std::to_string(names_++))) : poolName("s", s.a);
      if (stDir_->phyStatus(n)) return;
      did("create status " + str(n));
      static Hardware::Phy::MdioClause const clauses[] = {Hardware::Phy::mdioClause22, Hardware::Phy::mdioClause45,
                                                          Hardware::Phy::mdioClauseNone};
      Ptr<AradPhyStatus> st =
          stDir_->phyStatusIs(n, clauses[s.b % 3], Ptr<Hardware::Phy::PhyConfig>(outside<AradPhyConfig>(s.b >> 2)),
                              outside<Interface::EthPhyIntfStatus>(s.c));
      noteChange(stDir_.ptr());
      // Gives the new status its first lane or debug state at once, which is what the peer's
      // reactor waits for before deleting its replica.
      if (s.op == Op::doomedCreate && st) {
        if (s.c & 1) st->anegDebugStateIs(Name("dbg"));
        else st->laneStatusIs(static_cast<unsigned char>(s.c % 4));
      }
      return;
    }
    case Op::statusDelete: {
      Name const n = poolName("s", s.a);
      Ptr<AradPhyStatus> st = stDir_->phyStatus(n);
      if (!st) return;
      did("delete status " + str(n));
      dropPointersTo(st.ptr());
      st = nullptr;
      stDir_->phyStatusDel(n);
      noteChange(stDir_.ptr());
      return;
    }
    case Op::laneCreate: {
      Ptr<AradPhyStatus> st = pick(statuses(), s.a);
      if (!st) return;
      did("create lane " + std::to_string(s.b % 6) + " of " + label(st));
      st->laneStatusIs(static_cast<unsigned char>(s.b % 6));
      noteChange(st.ptr());
      return;
    }
    case Op::laneDelete: {
      Ptr<AradPhyStatus> st = pick(statuses(), s.a);
      if (!st) return;
      did("delete lane " + std::to_string(s.b % 6) + " of " + label(st));
      st->laneStatusDel(static_cast<unsigned char>(s.b % 6));
      noteChange(st.ptr());
      return;
    }
    case Op::configSet: {
      Ptr<AradPhyConfig> c = pick(configs(), s.a);
      if (!c) return;
      did("set attribute " + std::to_string(s.b) + " of " + label(c));
      setConfig(*c, s.b, s.c);
      noteChange(c.ptr());
      return;
    }
    case Op::statusSet: {
      Ptr<AradPhyStatus> st = pick(statuses(), s.a);
      if (!st) return;
      did("set attribute " + std::to_string(s.b) + " of " + label(st));
      setStatus(*st, s.b, s.c);
      noteChange(st.ptr());
      return;
    }
    case Op::laneSet:
    case Op::laneString: {
      Ptr<AradPhyLaneStatus> l = pick(lanes(), s.a);
      if (!l) return;
      // The string alone, or any other reading.
      std::uint32_t const reading = s.op == Op::laneString ? 3 : (s.b % 23 < 3 ? s.b % 23 : s.b % 23 + 1);
      did("set reading " + std::to_string(reading) + " of " + label(l));
      setLane(*l, reading, s.c);
      noteChange(l.ptr());
      return;
    }
    case Op::childSet: {
      // The low bit chooses between configs and statuses, and the bits above it choose the entity.
      if (s.a & 1) {
        Ptr<AradPhyConfig> c = pick(configs(), s.a >> 1);
        if (!c) return;
        did((s.b % 3 == 0 ? "delete the override of " : "override interface " + std::to_string(s.c % 3) + " of ") +
            label(c));
        if (s.b % 3 == 0) c->overrideEthIntfConfigDel();
        else c->overrideEthIntfConfigIs(Dovex::IntfId(s.c % 3));
        noteChange(c.ptr());
      } else {
        Ptr<AradPhyStatus> st = pick(statuses(), s.a >> 1);
        if (!st) return;
        Name const key(String8("dbg" + std::to_string(s.c % 3)));
        did("debug state " + std::to_string(s.b % 4) + " (" + str(key) + ") of " + label(st));
        switch (s.b % 4) {
          case 0: st->tenGBaseTDebugStateDel(); break;
          case 1: st->tenGBaseTDebugStateIs(key); break;
          case 2: st->anegDebugStateDel(); break;
          default: st->anegDebugStateIs(key); break;
        }
        noteChange(st.ptr());
      }
      return;
    }
    case Op::pointerInsert: {
      if (s.a & 1) {
        Ptr<AradPhyConfig> t = s.b & 1 ? outside<AradPhyConfig>(s.c) : pick(configs(), s.c);
        if (!t) return;
        did("refer to " + label(t));
        cfgPtr_->phyConfigIs(t);
        noteChange(cfgPtr_.ptr());
      } else {
        std::vector<Ptr<AradPhyStatus>> targets;
        // Doomed statuses are not offered as targets. The peer deletes those on its own, and a
        // reference to one would then arrive for an entity it no longer has.
        for (auto const& st : statuses())
          if (str(st->name()).compare(0, 4, "doom") != 0) targets.push_back(st);
        Ptr<AradPhyStatus> t = s.b & 1 ? outside<AradPhyStatus>(s.c) : pick(targets, s.c);
        if (!t) return;
        did("refer to " + label(t));
        stPtr_->phyStatusIs(t);
        noteChange(stPtr_.ptr());
      }
      return;
    }
    case Op::pointerDelete: {
      if (s.a & 1) {
        std::vector<Name> names;
        // Copies the keys first and deletes by name afterwards, so no iterator is alive during the
        // delete.
        for (auto it = cfgPtr_->phyConfigIteratorConst(); it; ++it) names.push_back(it.key());
        if (names.empty()) return;
        did("drop the reference " + str(names[mix(s.b) % names.size()]) + " of configRefs");
        cfgPtr_->phyConfigDel(names[mix(s.b) % names.size()]);
        noteChange(cfgPtr_.ptr());
      } else {
        std::vector<Name> names;
        for (auto it = stPtr_->phyStatusIteratorConst(); it; ++it) names.push_back(it.key());
        if (names.empty()) return;
        did("drop the reference " + str(names[mix(s.b) % names.size()]) + " of statusRefs");
        stPtr_->phyStatusDel(names[mix(s.b) % names.size()]);
        noteChange(stPtr_.ptr());
      }
      return;
    }
    case Op::looseMake: {
      unsigned live = 0;
      for (auto const& l : loose_) live += l ? 1 : 0;
      // A peer keeps the replica of a loose status that died at A for as
      // long as its connection lives, and every check walks them: a long
      // run makes no more than a few hundred.
      if (live >= 2 || looseMade_ >= maxLooseMade) return;
      ++looseMade_;
      Ptr<AradPhyStatus> st = AradPhyStatus::AradPhyStatusIs(Name(String8("loose" + std::to_string(names_++))),
                                                             Hardware::Phy::mdioClause22, nullptr, nullptr);
      for (unsigned i = 0; i < s.b % 3; ++i) st->laneStatusIs(static_cast<unsigned char>(i));
      did("make loose status " + label(st) + " with " + std::to_string(s.b % 3) + " lanes");
      loose_.push_back(st);
      for (Link* l : links()) {
        // A link that is down is skipped: resync finds this root without an adapter there and
        // publishes it then.
        if (!l->up) continue;
        // Publishing takes entity ids and writes records, which a fault or allowance left by an
        // earlier step could otherwise interrupt half-way.
        FrameworkWork work(*l);
        publish(*l, Ptr<Entity>(st));
      }
      return;
    }
    case Op::looseDrop: {
      std::vector<Ptr<AradPhyStatus>*> live;
      for (auto& l : loose_)
        if (l) live.push_back(&l);
      // Only a weak adapter leaves the simulation the last user.
      if (live.empty() || !o_.weakLoose) return;
      Ptr<AradPhyStatus>* victim = live[mix(s.a) % live.size()];
      // Out of the pointer directory first: it would hold it.
      did("drop the last user of " + label(*victim));
      // victim points into loose_, so the vector must not change until the pointer has been
      // cleared; the emptied slot is erased after that.
      dropPointersTo(victim->ptr());
      *victim = nullptr;
      loose_.erase(std::remove(loose_.begin(), loose_.end(), Ptr<AradPhyStatus>()), loose_.end());
      return;
    }
    case Op::room: {
      Link* l = link(s.a);
      // Room beyond one message of the largest size: with 0 exactly one such message fits, so
      // walks pause often. The last entry stands for the default capacity.
      static unsigned const rooms[] = {0, 40, 200, 1000, 5000, 1u << 20};
      unsigned const room = rooms[s.b % 6];
      did(l->name + " room " + std::to_string(room));
      l->a->out()->capacityIs(room >= (1u << 20) ? Out::defaultCapacity : Out::maxAttrLogMessageSize() + room);
      return;
    }
    case Op::budget: {
      // Messages a walk may write before it pauses; -1 lifts the limit, as quiesce does.
      static int const budgets[] = {-1, 0, 1, 2, 5, 20};
      link(s.a)->a->out()->messageBudgetIs(budgets[s.b % 6]);
      did(link(s.a)->name + " budget " + std::to_string(budgets[s.b % 6]));
      return;
    }
    case Op::immediate:
    case Op::adapterState: {
      Link* l = link(s.a);
      std::vector<Ptr<Entity>> const all = adapted();
      Ptr<Entity> e = pick(all, s.b);
      // An entity may have no adapter on this link yet, for example an element whose insert has
      // not been walked. The step then does nothing.
      auto found = e ? e->zokNboAttrLogSa(constOut(l->a->out())) : Ptr<Entity::ZokNboAttrLogSa>();
      if (!found) return;
      Ptr<StreamAdapter> sa(found);
      bool const on = (s.c & 1) != 0;
      if (s.op == Op::immediate) {
        did(l->name + " adapter of " + label(e) + (on ? ": immediate allowed" : ": immediate disallowed"));
        sa->allowsImmediateTransmissionIs(on);
        return;
      }
      bool const wasOff = isOff(*sa);
      static char const* const offNames[] = {"readOnly", "readOnlyConvertible", "disabled", "zombie", "nonSerializing"};
      did(l->name + " adapter of " + label(e) + ": " + offNames[(s.c >> 1) % 5] + (on ? " on" : " off"));
      // The low bit of s.c says on or off and the bits above it which state. offNames must keep
      // the enum's order, since both are indexed by the same value.
      switch (static_cast<Off>((s.c >> 1) % static_cast<unsigned>(Off::count))) {
        case Off::readOnly:
          sa->isReadOnlyIs(on);
          sa->convertibleToWritableIs(false);
          break;
        case Off::readOnlyConvertible:
          sa->isReadOnlyIs(on);
          sa->convertibleToWritableIs(true);
          break;
        case Off::disabled: sa->isDisabledIs(on); break;
        case Off::zombie: sa->zokDoZombieReactors(on); break;
        default: sa->isNonSerializingIs(on); break;
      }
      // Coming back with changes owed, the adapter resends its tree at once. If another state
      // still holds it off, nothing happens until that one clears too.
      if (wasOff && !isOff(*sa) && owed_.count(sa.ptr())) {
        FrameworkWork work(*l);
        resyncTree(*l, sa);
      }
      return;
    }
    case Op::fault: {
      Ptr<Out> out = link(s.a)->a->out();
      if (s.b % 4 == 3) {
        out->faultsDel();
        return;
      }
      // Of four values of s.b, three set a fault and one clears them. The fault strikes after 0 to
      // 5 steps and then 1 to 3 times.
      out->faultIs(s.b % 4 == 2 ? Out::Fault::entityIdUnavailable : Out::Fault::attrLogRecord, s.c % 6,
                   1 + (s.c >> 4) % 3, 48);
      did(link(s.a)->name + (s.b % 4 == 2 ? " entity-id fault" : " record fault") + " after " +
          std::to_string(s.c % 6) + " steps, " + std::to_string(1 + (s.c >> 4) % 3) + " times");
      return;
    }
    case Op::idsLeft: {
      static std::uint64_t const left[] = {0, 1, 2, 4, ~std::uint64_t(0)};
      link(s.a)->a->out()->entityIdsLeftIs(left[s.b % 5]);
      did(link(s.a)->name + " entity ids left " + std::to_string(left[s.b % 5]));
      return;
    }
    case Op::flowOutRun: {
      Link* l = link(s.a);
      if (s.b % 3 == 0) {
        did(l->name + " runFlowOuts of " + std::to_string(l->a->scheduledFlowOuts()));
        l->a->runFlowOuts();
        return;
      }
      unsigned const walks = 1 + s.c % 4;
      for (unsigned i = 0; i < walks; ++i) {
        // Worked out anew before each walk, since the previous one may have finished a flow-out
        // and freed those below it. With none ready the step ends.
        std::vector<unsigned> const ready = runnable(*l);
        if (ready.empty()) return;
        unsigned const k = ready[(s.b + i * (s.c | 1)) % ready.size()];
        Ptr<StreamAdapter> const sa = l->a->scheduledAdapters()[k];
        Entity* e = sa->zokNotifierEntity();
        did(l->name + " flow-out of " + (e ? label(e) : std::string("(no entity)")) + " resumes at " +
            std::to_string(l->a->flowOutResume(sa.ptr())));
        l->a->runFlowOut(k);
      }
      return;
    }
    case Op::flowOutEnd: {
      Link* l = link(s.a);
      std::vector<Ptr<StreamAdapter>> const all = l->a->scheduledAdapters();
      if (all.empty()) return;
      FrameworkWork work(*l);
      Ptr<StreamAdapter> const sa = all[mix(s.b) % all.size()];
      Entity* e = sa->zokNotifierEntity();
      did(l->name + " flow-out of " + (e ? label(e) : std::string("(no entity)")) + " ended and begun anew");
      resyncAdapter(*l, sa);
      return;
    }
    case Op::deliver: {
      Link* l = link(s.a);
      // Zero means everything, and three of the eight entries say so; the small ones cut messages
      // apart. Bit 0 of s.a picks the link and bit 1 the direction.
      static std::uint32_t const bytes[] = {0, 1, 7, 40, 300, 2000, 0, 0};
      did(l->name + ((s.a & 2) == 0 ? " deliver to the peer " : " deliver to A ") + std::to_string(bytes[s.b % 8]) +
          " bytes, " + std::to_string(s.c % 6) + " messages (0: all)");
      deliver(*l, (s.a & 2) == 0, bytes[s.b % 8], s.c % 6);
      return;
    }
    case Op::linkBreak: {
      Link* l = link(s.a);
      did(l->name + " broken");
      l->up = false;
      lost(*l);
      return;
    }
    case Op::linkResync: {
      Link* l = link(s.a);
      // A link that is up is resynchronised for even s.b only; a broken one is repaired in any
      // case.
      if (l->up && (s.b & 1)) return;
      did(l->name + " resynchronised" + (o_.replaceOnResync && (s.c & 1) ? ", replicas replaced" : ""));
      resync(*l, o_.replaceOnResync && (s.c & 1));
      return;
    }
    case Op::peerConnect: {
      if (c_) return;
      did("C connects");
      c_.reset(new Link);
      c_->name = "C";
      connect(*c_);
      return;
    }
    case Op::peerDrop: {
      if (!c_) return;
      did("C drops");
      drop(c_);
      return;
    }
    case Op::quiesce: quiesce(); return;
    case Op::resendChurn: churn(*link(s.a), s.b, s.c); return;
    case Op::linkRemount: {
      // Needs both links up, because the adapter is moved through the other one's output before it
      // is made again.
      if (!c_) return;
      Link& from = *link(s.a);
      Link& to = &from == b_.get() ? *c_ : *b_;
      if (!from.up || !to.up) return;
      std::vector<Ptr<Entity>> owners{Ptr<Entity>(cfgDir_), Ptr<Entity>(stDir_)};
      for (auto const& st : statuses()) owners.push_back(Ptr<Entity>(st));
      Ptr<Entity> const owner = pick(owners, s.b);
      auto found = owner->zokNboAttrLogSa(constOut(from.a->out()));
      if (!found) return;
      did("the adapter of " + label(owner) + " on " + from.name + " moves to " + to.name +
          "'s output, is detached there and made anew on " + from.name);
      FrameworkWork work(from);
      Ptr<StreamAdapter> sa(found);
      // Id and flags are read before the detaching, which ends the old adapter.
      EntityId const id = sa->entityId();
      BitSet const flags = sa->notificationFlags();
      sa->doRemountSelf(to.a->out());
      sa->doRemountSelf(Ptr<Out>());
      // Both local pointers must go, or the detached adapter would stay alive beside its
      // successor.
      sa = nullptr;
      found = nullptr;
      // A root is attached anew under its id; an element gets a new adapter
      // from its owner's resend, as any element does.
      if (Entity* parent = owner->parent()) {
        auto const psa = parent->zokNboAttrLogSa(constOut(from.a->out()));
        if (psa) resyncTree(from, Ptr<StreamAdapter>(psa));
        return;
      }
      Ptr<Entity::ZokNboAttrLogSa> fresh = from.a->stateAdapterIs(owner, flags);
      // The new adapter takes over the old id at the demultiplexer and at the output, so the
      // replica the peer already has under that id goes on receiving changes.
      fresh->doEntityIdIs(id, from.a.ptr(), false);
      from.a->out()->entityIdIs(owner.ptr(), id);
      resyncTree(from, Ptr<StreamAdapter>(fresh));
      return;
    }
    case Op::peerHangUp: {
      // One hang-up reactor per connection is enough, since the first status it hears of ends the
      // link.
      if (!c_ || c_->hangUp) return;
      auto sa = stDir_->zokNboAttrLogSa(constOut(c_->a->out()));
      auto* dir = sa ? dynamic_cast<AradPhyStatusDir*>(c_->p->replica(sa->entityId()).ptr()) : nullptr;
      if (!dir) return;
      did("C hangs up when it next hears of a status");
      c_->hangUp = make<HangUp>(c_.get());
      c_->hangUp->isWeakReferenceIs(true);
      c_->hangUp->notifierIs(Ptr<Zok::PtrInterface const>(dir));
      c_->hangUp->isRegisteredNotifieeIs(true);
      return;
    }
    case Op::peerTakeover: takeover(*link(s.a), s.b); return;
    case Op::peerFlood: flood(*link(s.a), s.b, s.c); return;
    case Op::count: return;
  }
}

// A peer that keeps every rule of the wire and none of restraint sends A
// what makes it keep more: creation records under new ids, inserts without
// end, pieces never finished, begin markers never ended. A takes them up to
// its caps and refuses the rest with the range error; its own
// registrations keep routing.
void World::flood(Link& l, std::uint32_t kind, std::uint32_t v) {
  if (!l.up) return;
  Demuxer::Caps const caps = l.a->caps();
  unsigned const n = 5 + v % 56;
  // Ids with 0x7ffe in the upper half belong to the hostile peer. The filter further down uses the
  // same mark to leave them out of A's own registrations.
  auto fresh = [&l] { return (std::uint64_t(0x7ffe) << 32) + 2 + l.hostileIds++; };
  auto any = [v](std::vector<std::uint64_t> const& ids, unsigned i) {
    // Returns 0 when nothing of that kind was sent yet, and the callers test for it before they
    // address a message.
    return ids.empty() ? std::uint64_t(0) : ids[mix(v + i) % ids.size()];
  };
  auto dirRecord = [&](testing_support::HostilePeer& peer) {
    std::uint64_t const id = fresh();
    peer.directoryRecord("Corvane::AradPhyStatusDir", "hostile" + std::to_string(id & 0xffff), id);
    l.hostileDirs.push_back(id);
  };
  testing_support::HostilePeer peer(l.a.ptr(), l.p->out());
  static char const* const kinds[] = {"creation records", "inserts", "pieces never finished", "begin markers"};
  did(l.name + " floods A with " + std::to_string(n) + " " + kinds[kind % 4]);
  for (unsigned i = 0; i < n; ++i) {
    switch (kind % 4) {
      case 0: dirRecord(peer); break;
      case 1: {
        // An insert needs a directory to go into, so the first message of a flood without one
        // creates it.
        if (l.hostileDirs.empty()) {
          dirRecord(peer);
          break;
        }
        std::uint64_t const status = any(l.hostileStatuses, i);
        std::uint64_t const id = fresh();
        if ((i & 1) && status != 0) {
          peer.laneInsert(status, static_cast<unsigned char>(mix(v + i) % 8), id);
          l.hostileLanes.push_back(id);
        } else {
          peer.statusInsert(any(l.hostileDirs, i), "h" + std::to_string(id & 0xffff), id);
          l.hostileStatuses.push_back(id);
        }
        break;
      }
      case 2: {
        bool const lane = (i & 1) && !l.hostileLanes.empty();
        std::uint64_t const target = lane ? any(l.hostileLanes, i) : any(l.hostileStatuses, i);
        // Sends the beginning of a string and nothing after it, so A has to keep the partial bytes
        // until its cap or the end of the connection.
        if (target != 0) peer.piece(target, lane ? 262 : 337, 30000, 0, std::string(2000, 'h'));
        break;
      }
      default: {
        bool const lanes = (i & 1) && !l.hostileStatuses.empty();
        std::uint64_t const target = lanes ? any(l.hostileStatuses, i) : any(l.hostileDirs, i);
        if (target != 0) peer.marker(target, lanes ? 387 : 258, StreamAdapter::attrTransactionBegin_);
        break;
      }
    }
  }
  // Remembers which adapter answers under each of A's own ids, to compare once the flood has been
  // read.
  std::map<std::uint64_t, StreamAdapter*> before;
  for (EntityId const& id : l.a->reactorIds())
    if (id.value() >> 32 != 0x7ffe) before[id.value()] = l.a->rawReactor(id);
  Ptr<Demuxer> const a = l.a;
  unsigned refused = 0;
  // Moves and dispatches until a round does neither. A refused message counts as movement, so
  // those behind it are still read.
  for (bool moved = true; moved;) {
    moved = flush(l, false, ~0u) != 0;
    for (;;) {
      try {
        if (!a->dispatchOne()) break;
      } catch (std::exception const& e) {
        // A's end makes an adapter for what the peer makes it keep, and an
        // adapter takes an id of A's output: with none left, the framework's
        // error refuses the message.
        bool const noId =
            dynamic_cast<Zok::EntityIdUnavailableException const*>(&e) && l.a->out()->entityIdsLeft() == 0;
        // Two refusals are expected, a cap and a lack of entity ids at A. Anything else means that
        // a well-formed message was turned down for another reason.
        if (!cappedRefusal(e) && !noId)
          fail("a valid message of a hostile peer was refused not by a cap: " + exceptionText(e));
        ++refused;
        std::string const what = e.what();
        if (stats_) {
          if (what.find("live objects") != std::string::npos) ++stats_->objectCapRefusals;
          else if (what.find("flow-in record") != std::string::npos) ++stats_->flowInCapRefusals;
          else if (what.find("partial string") != std::string::npos) ++stats_->byteCapRefusals;
        }
      }
      moved = true;
    }
  }
  if (a->isBroken()) fail("a hostile peer's valid messages broke the connection");
  if (a->peerObjects() > caps.peerObjects)
    fail(std::to_string(a->peerObjects()) + " objects of the peer kept, past the cap of " +
         std::to_string(caps.peerObjects));
  if (a->flowIns() > caps.flowIns)
    fail(std::to_string(a->flowIns()) + " flow-in records kept, past the cap of " + std::to_string(caps.flowIns));
  if (a->partialBytes() > caps.partialBytes)
    fail(std::to_string(a->partialBytes()) + " bytes of partial strings kept, past the cap of " +
         std::to_string(caps.partialBytes));
  for (auto const& b : before)
    if (a->rawReactor(EntityId(b.first)) != b.second)
      fail("a hostile peer's message moved A's registration " + std::to_string(b.first));
  did(std::to_string(refused) + " refused at the caps; A keeps " + std::to_string(a->peerObjects()) + " objects, " +
      std::to_string(a->flowIns()) + " flow-ins, " + std::to_string(a->partialBytes()) + " partial bytes");
}

// A resend paused again and again, with a change of its collection before
// every resumption: it must still come to its end marker.
void World::churn(Link& l, std::uint32_t which, std::uint32_t v) {
  if (!l.up) return;
  std::vector<Ptr<Entity>> owners{Ptr<Entity>(cfgDir_), Ptr<Entity>(stDir_), Ptr<Entity>(cfgPtr_), Ptr<Entity>(stPtr_)};
  for (auto const& st : statuses()) owners.push_back(Ptr<Entity>(st));
  Ptr<Entity> const owner = pick(owners, which);
  auto found = owner->zokNboAttrLogSa(constOut(l.a->out()));
  if (!found) return;
  Ptr<StreamAdapter> const sa(found);
  // Between 8 and 40 rounds. Together with watch, which allows 40 begins without an end, this
  // catches a resend that starts over at each change.
  unsigned const rounds = 8 + v % 33;
  did("churn of " + label(owner) + " on " + l.name + ", " + std::to_string(rounds) + " rounds");
  Ptr<Out> const out = l.a->out();
  int const budget = out->messageBudget();
  // Begins a resend when none is under way, so that there is one to interrupt.
  if (!sa->flowOut()) {
    FrameworkWork work(l);
    resyncAdapter(l, sa);
  }
  for (unsigned r = 0; r < rounds; ++r) {
    // Goes through consecutive numbers, and each round toggles one element: present is deleted,
    // absent is created. The names repeat after eight rounds, so the second pass undoes the first.
    std::uint32_t const k = (v >> 8) + r;
    if (auto* d = dynamic_cast<AradPhyConfigDir*>(owner.ptr())) {
      Name const n = poolName("c", k);
      if (Ptr<AradPhyConfig> c = d->phyConfig(n)) {
        dropPointersTo(c.ptr());
        d->phyConfigDel(n);
      } else {
        d->phyConfigIs(n, nullptr, "api0", "v0");
      }
    } else if (auto* d = dynamic_cast<AradPhyStatusDir*>(owner.ptr())) {
      Name const n = poolName("s", k);
      if (Ptr<AradPhyStatus> st = d->phyStatus(n)) {
        dropPointersTo(st.ptr());
        d->phyStatusDel(n);
      } else {
        d->phyStatusIs(n, Hardware::Phy::mdioClause45, nullptr, nullptr);
      }
    } else if (auto* d = dynamic_cast<AradPhyConfigPtrDir*>(owner.ptr())) {
      Ptr<AradPhyConfig> t = pick(configs(), k);
      if (t && d->phyConfig(t->name())) d->phyConfigDel(t->name());
      else if (t) d->phyConfigIs(t);
    } else if (auto* d = dynamic_cast<AradPhyStatusPtrDir*>(owner.ptr())) {
      Ptr<AradPhyStatus> t = pick(statuses(false), k);
      // Doomed statuses are left out here as well, for the peer may already have deleted its own.
      if (t && str(t->name()).compare(0, 4, "doom") == 0) t = nullptr;
      if (t && d->phyStatus(t->name())) d->phyStatusDel(t->name());
      else if (t) d->phyStatusIs(t);
    } else if (auto* st = dynamic_cast<AradPhyStatus*>(owner.ptr())) {
      unsigned char const lane = static_cast<unsigned char>(k % 6);
      if (st->laneStatus(lane)) st->laneStatusDel(lane);
      else st->laneStatusIs(lane);
    }
    noteChange(owner.ptr());
    std::vector<Ptr<StreamAdapter>> const all = l.a->scheduledAdapters();
    auto const at = std::find(all.begin(), all.end(), sa);
    // No longer scheduled means that the resend reached its end, which is what the churn is meant
    // to allow.
    if (at == all.end()) break;
    // Two messages per walk force a pause in any longer collection. The previous budget is put
    // back before the next change is made.
    out->messageBudgetIs(2);
    l.a->runFlowOut(static_cast<unsigned>(at - all.begin()));
    out->messageBudgetIs(budget);
    watch(l);
  }
}

// The peer sends A an insert into A's status directory whose entity id is
// one A cannot give away: 0, 1, or an id A's own adapters are registered
// under. A refuses it, and every registration of A keeps routing.
void World::takeover(Link& l, std::uint32_t which) {
  if (!l.up) return;
  auto dirSa = stDir_->zokNboAttrLogSa(constOut(l.a->out()));
  if (!dirSa) return;
  std::vector<EntityId> const ids = l.a->reactorIds();
  // Of four values, one gives id 0, one gives id 1, and two give an id already registered at A.
  std::uint64_t victim = which % 4 == 0 ? 0 : which % 4 == 1 ? 1 : ids[mix(which) % ids.size()].value();
  std::map<std::uint64_t, StreamAdapter*> before;
  for (EntityId const& id : ids) before[id.value()] = l.a->rawReactor(id);
  Name const name(String8("taken" + std::to_string(names_++)));
  did(l.name + " sends an insert of " + str(name) + " under entity id " + std::to_string(victim));
  Ptr<Out> const out = l.p->out();
  // Writes the insert by hand: header, opening token, then name, clause, two null references, the
  // entity id under test and the closing token. The order must match what A's reader of this
  // collection expects.
  out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(dirSa->entityId(), 258, true, 0, 151, false));
  out << Zok::Connection::Out::TransactToken(1);
  out << String8(name);
  out << static_cast<int>(Hardware::Phy::mdioClause45);
  out << std::uint64_t(0);
  out << std::uint64_t(0);
  out << EntityId(victim);
  out << Zok::Connection::Out::TransactToken(3);
  flush(l, false, ~0u);
  Ptr<Demuxer> const a = l.a;
  for (;;) {
    try {
      if (!a->dispatchOne()) break;
    } catch (std::exception const& e) {
      // Which of the framework's errors A raises is left open; an exception of another type is a
      // finding.
      if (!isZok(e)) fail("a refused insert raised " + exceptionText(e));
    }
  }
  // Checked by adapter and not just by presence, because an id that now leads to another adapter
  // would still look registered.
  for (auto const& b : before)
    if (a->rawReactor(EntityId(b.first)) != b.second)
      fail("an insert from " + l.name + " took over A's registration " + std::to_string(b.first));
  if (stDir_->phyStatus(name))
    fail("an insert from " + l.name + " under entity id " + std::to_string(victim) + " made " + str(name));
}

}  // namespace

// ---------------------------------------------------------------------------
// The public face.

char const* opName(Op op) {
  switch (op) {
// Names and enumerators come from the one list SIM_OPS, so a new operation gets its name without a
// change here.
#define SIM_NAME(name) \
  case Op::name: return #name;
    SIM_OPS(SIM_NAME)
#undef SIM_NAME
    case Op::count: break;
  }
  return "?";
}

Op opNamed(std::string const& name) {
  // A linear search over the names; an unknown one gives Op::count, which callers can test for.
  for (unsigned i = 0; i < opCount; ++i)
    if (name == opName(static_cast<Op>(i))) return static_cast<Op>(i);
  return Op::count;
}

std::string describe(Step const& s) {
  return std::string(opName(s.op)) + " " + std::to_string(s.a) + " " + std::to_string(s.b) + " " + std::to_string(s.c);
}

std::string listing(std::vector<Step> const& steps) {
  std::string out;
  for (std::size_t i = 0; i < steps.size(); ++i) out += "  " + std::to_string(i) + ": " + describe(steps[i]) + "\n";
  return out;
}

std::string Options::text() const {
  std::ostringstream o;
  o << "weakReplicas=" << weakReplicas << " weakLoose=" << weakLoose << " replaceOnResync=" << replaceOnResync
    << " doomReactor=" << doomReactor << " overlongStrings=" << overlongStrings << " pieceBytes=" << pieceBytes
    << " peerRing=" << peerRing << " hostile=" << hostile;
  std::string off;
  // Lists only what is switched off, so the usual options print on a short line.
  for (unsigned i = 0; i < opCount; ++i)
    if (!enabledOp(static_cast<Op>(i))) off += std::string(" ") + opName(static_cast<Op>(i));
  if (!off.empty()) o << " disabled:" << off;
  return o.str();
}

Options optionsFor(std::uint64_t seed) {
  // The multiplier separates neighbouring seeds. Options are drawn in a fixed order, so a new one
  // belongs after the existing draws, or old seeds would yield other options.
  std::mt19937_64 r(seed * 0x9e3779b97f4a7c15ull + 1);
  Options o;
  o.weakReplicas = r() % 2;
  o.weakLoose = r() % 2;
  o.replaceOnResync = r() % 3 == 0;
  o.doomReactor = r() % 2;
  static unsigned const pieces[] = {16, 64, 200, 1024};
  o.pieceBytes = pieces[r() % 4];
  static unsigned const rings[] = {4096, 8192, 65536};
  o.peerRing = rings[r() % 3];
  return o;
}

namespace {

// Relative weights of the kinds of steps.
unsigned weightOf(Op op, Options const& o) {
  switch (op) {
    case Op::configCreate: return 4;
    case Op::configDelete: return 2;
    case Op::statusCreate: return 4;
    case Op::statusDelete: return 2;
    case Op::laneCreate: return 6;
    case Op::laneDelete: return 3;
    case Op::configSet: return 6;
    case Op::statusSet: return 6;
    case Op::laneSet: return 6;
    case Op::laneString: return 4;
    case Op::childSet: return 2;
    case Op::pointerInsert: return 3;
    case Op::pointerDelete: return 2;
    case Op::looseMake: return 1;
    case Op::looseDrop: return 1;
    case Op::doomedCreate: return 1;
    case Op::room: return 4;
    case Op::budget: return 3;
    case Op::immediate: return 3;
    case Op::fault: return 2;
    case Op::idsLeft: return 1;
    case Op::adapterState: return 3;
    case Op::flowOutRun: return 8;
    case Op::flowOutEnd: return 1;
    case Op::deliver: return 10;
    case Op::linkBreak: return 1;
    case Op::linkResync: return 1;
    case Op::peerConnect: return 1;
    case Op::peerDrop: return 1;
    case Op::quiesce: return 1;
    case Op::resendChurn: return 1;
    case Op::linkRemount: return 1;
    case Op::peerHangUp: return 1;
    case Op::peerTakeover: return o.hostile ? 2 : 0;
    case Op::peerFlood: return o.hostile ? 4 : 0;
    case Op::count: return 0;
  }
  return 0;
}

}  // namespace

std::vector<Step> generate(std::uint64_t seed, std::size_t n, Options const& options) {
  std::mt19937_64 r(seed);
  std::vector<unsigned> cumulative;
  unsigned total = 0;
  for (unsigned i = 0; i < opCount; ++i) {
    if (options.enabledOp(static_cast<Op>(i))) total += weightOf(static_cast<Op>(i), options);
    // Running sums: weights 4, 2 and 4 give 4, 6 and 10, and a draw of 5 falls to the second. A
    // disabled step repeats the previous sum, so no draw can land on it.
    cumulative.push_back(total);
  }
  std::vector<Step> steps;
  // With nothing enabled the list is empty; the remainder below would otherwise divide by zero.
  if (total == 0) return steps;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned const w = static_cast<unsigned>(r() % total);
    unsigned k = 0;
    while (cumulative[k] <= w) ++k;
    // One 64-bit draw supplies a and b, the next one c. Together with the draw for the kind, each
    // step uses three numbers, so a longer list from the same seed begins with the shorter one.
    std::uint64_t const x = r();
    steps.push_back(Step{static_cast<Op>(k), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x >> 32),
                         static_cast<std::uint32_t>(r())});
  }
  return steps;
}

std::vector<Step> decode(std::uint8_t const* data, std::size_t size, Options* options) {
  Options o;
  std::size_t i = 0;
  if (size >= 2) {
    // The first byte packs the options. 0x59 sets weakReplicas and doomReactor, and its two upper
    // pairs of bits select pieces of 64 bytes and a ring of 8192.
    std::uint8_t const f = data[0];
    o.weakReplicas = f & 1;
    o.weakLoose = f & 2;
    o.replaceOnResync = f & 4;
    o.doomReactor = f & 8;
    static unsigned const pieces[] = {16, 64, 200, 1024};
    o.pieceBytes = pieces[(f >> 4) & 3];
    // Four entries for two bits: the value 3, which encode does not write, falls back to 8192.
    static unsigned const rings[] = {4096, 8192, 65536, 8192};
    o.peerRing = rings[(f >> 6) & 3];
    i = 1;
  }
  if (options) {
    // What the bytes do not carry is taken from the caller before the caller's options are
    // overwritten. The mask also decides below which steps are kept.
    o.enabled = options->enabled;
    o.overlongStrings = options->overlongStrings;
    o.hostile = options->hostile;
    *options = o;
  }
  std::vector<Step> steps;
  // Four bytes per step; a shorter rest at the end is ignored, so input of any length decodes.
  for (; i + 4 <= size; i += 4) {
    Op const op = static_cast<Op>(data[i] % opCount);
    if (!o.enabledOp(op) || weightOf(op, o) == 0) continue;
    std::uint32_t const x = data[i + 1], y = data[i + 2], z = data[i + 3];
    // Three bytes give three 16-bit values, each with its own byte lowest and a neighbour's above:
    // 1, 2, 3 become 513, 770 and 259.
    steps.push_back(Step{op, x | (y << 8), y | (z << 8), z | (x << 8)});
  }
  return steps;
}

std::vector<std::uint8_t> encode(Options const& o, std::vector<Step> const& steps) {
  static unsigned const pieces[] = {16, 64, 200, 1024};
  static unsigned const rings[] = {4096, 8192, 65536};
  // Finds the table position of each size. A value not in the table ends up at the last entry, so
  // the index always fits its two bits.
  unsigned piece = 0, ring = 0;
  while (piece < 3 && pieces[piece] != o.pieceBytes) ++piece;
  while (ring < 2 && rings[ring] != o.peerRing) ++ring;
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>((o.weakReplicas ? 1 : 0) | (o.weakLoose ? 2 : 0) |
                                                            (o.replaceOnResync ? 4 : 0) | (o.doomReactor ? 8 : 0) |
                                                            (piece << 4) | (ring << 6))};
  // Keeps the low byte of each argument. Decoding restores those bytes and fills the next ones
  // from the neighbours, so steps with larger arguments do not come back unchanged. The mask of
  // enabled steps is not written either.
  for (Step const& s : steps) {
    bytes.push_back(static_cast<std::uint8_t>(s.op));
    bytes.push_back(static_cast<std::uint8_t>(s.a));
    bytes.push_back(static_cast<std::uint8_t>(s.b));
    bytes.push_back(static_cast<std::uint8_t>(s.c));
  }
  return bytes;
}

namespace {

Failure runOnce(Options const& options, std::vector<Step> const& steps, RunStats* stats, bool trace) {
  Failure f;
  // Declared outside the try block, so the handlers can still say which step was running.
  std::size_t at = 0;
  World w(options, stats, trace);
  try {
    w.setUp();
    for (at = 0; at < steps.size(); ++at) {
      Step const& s = steps[at];
      // A disabled step keeps its place in the list, so the failing index refers to the list as
      // given.
      if (!options.enabledOp(s.op)) continue;
      if (trace) std::fprintf(stderr, "sim step %zu: %s\n", at, describe(s).c_str());
      try {
        w.step(s);
      } catch (Finding const&) {
        throw;
      } catch (std::exception const& e) {
        if (!isZok(e)) fail(std::string("not one of the framework's errors: ") + exceptionText(e));
        // The framework's errors that a step may meet: a read-only adapter,
        // entity ids run out, a string longer than the log carries.
        if (!dynamic_cast<Zok::ReadOnlyException const*>(&e) &&
            !dynamic_cast<Zok::EntityIdUnavailableException const*>(&e) && !tooLong(e))
          fail("unexpected error: " + exceptionText(e));
      }
      // A step that ended in a tolerated error is counted and checked like one that succeeded,
      // since such an error must leave the invariants intact.
      if (stats) ++stats->steps;
      w.checkStep();
    }
    // A failure from here on is reported one past the last step, which tells minimise that there
    // is no tail to cut.
    at = steps.size();
    if (trace) std::fprintf(stderr, "sim: quiescence\n");
    w.quiesce();
    w.tearDown();
  } catch (Finding const& x) {
    f.failed = true;
    f.step = at;
    f.what = x.what;
  } catch (std::exception const& e) {
    f.failed = true;
    f.step = at;
    f.what = "escaped the simulation: " + exceptionText(e);
  }
  return f;
}

// Objects the framework makes once per process (type objects, cached
// handles) are made by a first run, so that a run's own count can be held
// to zero.
void warmUp() {
  static bool done = false;
  if (done) return;
  // Set before the run below. The result of that run is ignored, as it serves just to fill the
  // framework's caches.
  done = true;
  // Steps that make every kind of object once, and no more.
  Options o;
  // Starts from an empty mask and adds a bit per listed step, so faults, breaks and hostile steps
  // stay out.
  o.enabled = 0;
  for (Op op :
       {Op::configCreate, Op::statusCreate, Op::laneCreate, Op::configSet, Op::statusSet, Op::laneSet, Op::laneString,
        Op::childSet, Op::pointerInsert, Op::looseMake, Op::deliver, Op::flowOutRun, Op::peerConnect, Op::quiesce})
    o.enabled |= std::uint64_t(1) << static_cast<unsigned>(op);
  runOnce(o, generate(1, 600, o), nullptr, false);
}

}  // namespace

Failure run(Options const& options, std::vector<Step> const& steps, RunStats* stats, bool trace) {
  warmUp();
  long const before = Zok::VFPtrInterface::liveObjects();
  Failure f = runOnce(options, steps, stats, trace);
  // After a finding tearDown did not run, so counting live objects would say nothing and is
  // skipped.
  if (f.failed) return f;
  long const after = Zok::VFPtrInterface::liveObjects();
  if (after != before) {
    // Once more: what a first use made stays made, a leak leaks again.
    long const again = Zok::VFPtrInterface::liveObjects();
    // Runs the same list again and measures across that run alone. An object made by a first use
    // is there before and after, so the difference is 0; a leak shows up a second time.
    Failure g = runOnce(options, steps, nullptr, false);
    long const left = Zok::VFPtrInterface::liveObjects() - again;
    if (!g.failed && left != 0) {
      f.failed = true;
      f.step = steps.size();
      f.what = std::to_string(left) + " counted objects outlive the run";
    }
  }
  return f;
}

// Cuts chunks out of the list and keeps each shorter list that still fails. Eight steps are tried
// without 0 to 3, then without 4 to 7, then in twos and finally singly. The list passed in is
// taken to fail already.
std::vector<Step> minimiseWith(std::vector<Step> steps, std::function<bool(std::vector<Step> const&)> const& fails,
                               std::size_t maxRuns) {
  std::size_t runs = 0;
  std::size_t chunk = steps.size() / 2;
  while (chunk >= 1 && runs < maxRuns) {
    bool removed = false;
    for (std::size_t start = 0; start < steps.size() && runs < maxRuns;) {
      std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<long>(start));
      std::size_t const end = std::min(steps.size(), start + chunk);
      candidate.insert(candidate.end(), steps.begin() + static_cast<long>(end), steps.end());
      ++runs;
      if (fails(candidate)) {
        steps = candidate;
        removed = true;
      } else {
        // Moves on only when the chunk was needed. After a removal the following steps have slid
        // into this place and are tried next.
        start += chunk;
      }
    }
    // The same size is tried again after a pass that removed something, since one removal can make
    // another possible. At size 1 the halving gives 0 and ends the loop.
    if (!removed) chunk /= 2;
  }
  return steps;
}

std::vector<Step> minimise(Options const& options, std::vector<Step> steps, std::size_t maxRuns) {
  // Nothing after the failing step matters.
  Failure const first = run(options, steps);
  // A list that does not fail is returned as it came.
  if (!first.failed) return steps;
  // A failure at step 7 keeps the first eight steps. One found at quiescence has the index equal
  // to the size and keeps them all.
  if (first.step < steps.size()) steps.resize(first.step + 1);
  // Accepts whatever failure a shorter list shows, so the minimal list may end in a different
  // finding than the first run did.
  return minimiseWith(
      steps, [&options](std::vector<Step> const& s) { return run(options, s).failed; }, maxRuns);
}

}  // namespace sim
