// The scheduled flow-out of a state adapter: the walk the framework drives
// whenever the output may take more. It flushes the abort markers the
// flow-out still owes, lets the base type walk its attributes, then visits
// the own attributes in id order and stops as soon as the output takes no
// more or entity ids for new elements ran out, returning where to resume.
#pragma once

#include <array>
#include <vector>

#include "attrlog/AttrLogSupport.h"

namespace Corvane {
namespace detail {

// How the walk visits one own attribute: a scalar through its writer; a
// collection or a string in pieces through its flow-out, which reports
// whether it went out to its end.
template <class SA>
struct WalkStep {
  enum Kind { scalar, collection, string };
  Kind kind;
  void (SA::*write)();
  bool (SA::*resend)();
};

template <class SA>
constexpr WalkStep<SA> scalarStep(void (SA::*write)()) {
  return WalkStep<SA>{WalkStep<SA>::scalar, write, nullptr};
}
template <class SA>
constexpr WalkStep<SA> collectionStep(bool (SA::*resend)()) {
  return WalkStep<SA>{WalkStep<SA>::collection, nullptr, resend};
}
template <class SA>
constexpr WalkStep<SA> stringStep(bool (SA::*resend)()) {
  return WalkStep<SA>{WalkStep<SA>::string, nullptr, resend};
}

// Sends the abort marker of each collection whose resend was abandoned,
// which closes the adapter's transaction of it. The keys are collected first: each abort leaves the map
// as it is sent.
template <class SA>
void flushPendingAborts(SA& sa, Zok::NboAttrLog::FlowOut& fo) {
  std::vector<Zok::AttributeId> keys;
  for (auto it = fo.pendingAbortIterator(); it; ++it) keys.push_back(it.key());
  for (Zok::AttributeId key : keys) {
    sa.sendTransactionMarker(key, Zok::StreamAdapter::attrTransactionAbort_, 0);
    fo.pendingAbortDel(key);
    if (key == SA::zokCollectionId) sa.zokTransactionClosed();
  }
}

// Whether a collection or a string of `sa` can go out now: not while the
// adapter has no output to send to, is resynchronising, or is applying what
// the peer sends of it. Then it waits in its bit, and the walk goes on; so
// it does when the collection stopped at a key that must wait.
template <class SA>
bool sendsNow(SA const& sa, Zok::AttributeId id) {
  return sa.isOkToSerialize() && !sa.isResynchronizing() && (sa.isActive() || !sa.handlingFlowInFor(id));
}

// The walk of `sa` from `resume` (0: from the start). `baseWalk(resume)` is
// the base type's walk, taken while resume is at most `baseLast`. `steps`
// are the own attributes in the order of the flow-out's `zokOwnIds`, so
// step i owns dirty bit i.
//
// The walk never clears a scalar's bit: the writer does once it sent the
// value, and a writer that cannot send leaves it set. A collection's or
// string's bit stays set unless its flow-out reports that it went out
// whole; what a sender deferred meanwhile sets it again, and a flow-out that
// raises leaves it set. A bit still set after a complete walk is a change
// still owed: the framework walks a completed flow-out again while it has
// dirty attributes (docs/attrlog-format.md, Scheduled flow-outs).
template <class SA, class BaseWalk, std::size_t N>
Zok::AttributeId scheduledWalk(SA& sa, Zok::AttributeId resume, Zok::AttributeId baseLast, BaseWalk const& baseWalk,
                               std::array<WalkStep<SA>, N> const& steps) {
  typedef typename SA::FlowOut FO;
  static_assert(N == FO::zokOwnIds.size(), "one walk step per own attribute");
  auto fo = sa.flowOut();
  Zok::HandlingScheduledFlowOutAnchor scheduled(&sa, static_cast<bool>(fo));
  if (fo) {
    fo->eidsExhaustedIs(false);
    flushPendingAborts(sa, *fo);
  }
  if (resume <= baseLast) {
    Zok::AttributeId const paused = baseWalk(resume);
    if (paused != 0) return paused;
    resume = 0;
  }
  // An adapter whose entity is gone owes the peer nothing more of its own:
  // what its flow-out holds goes, and the walk is complete.
  if (!sa.zokRawNotifier()) {
    if (fo) sa.zokOwnFlowOutStateDel(*fo);
    return 0;
  }
  std::size_t i = 0;
  if (resume == 0) {
    if (!sa.continueFlowOut()) return FO::zokOwnIds[0];
  } else {
    while (i < N && FO::zokOwnIds[i] != resume) ++i;
    if (i == N) return 0;
  }
  // Without a flow-out nothing of its own is dirty.
  if (!fo) return 0;
  auto& bits = fo->zokOwnDirtyBits();
  for (; i < N; ++i) {
    WalkStep<SA> const& step = steps[i];
    Zok::AttributeId const id = FO::zokOwnIds[i];
    fo->attrIdIs(id);
    // Not done: something of the attribute is still owed. It waits when the
    // adapter cannot send it now; otherwise it paused for the output.
    bool done = true;
    bool waits = false;
    if (step.kind == WalkStep<SA>::scalar) {
      if (bits.bit(i)) (sa.*step.write)();
    } else if (bits.bit(i) || (step.kind == WalkStep<SA>::string && fo->valueIter())) {
      if (!sendsNow(sa, id)) {
        bits.bitIs(i, true);
        done = false;
        waits = true;
      } else {
        bits.bitIs(i, false);
        fo->zokKeyWaitsIs(false);
        try {
          done = (sa.*step.resend)();
        } catch (...) {
          bits.bitIs(i, true);
          throw;
        }
        if (!done) {
          bits.bitIs(i, true);
          waits = fo->zokKeyWaits();
        }
      }
    }
    if (fo->eidsExhausted()) return id;
    if (i + 1 == N) return done || waits ? 0 : id;
    if (!sa.continueFlowOut()) {
      if (!done) return id;
      if (step.kind == WalkStep<SA>::scalar) return FO::zokOwnIds[i + 1];
      return fo->hasDirtyAttributes() ? FO::zokOwnIds[i + 1] : 0;
    }
  }
  return 0;
}

}  // namespace detail
}  // namespace Corvane
