// A resend of a whole collection between its begin and end markers, paused
// and resumed by the scheduled walk while the collection goes on changing:
// every element present at the end marker reached the peer in between, every
// one deleted meanwhile is gone at the peer, and the resend ends after a
// bounded number of rounds. Driven through two connected ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attrlog/AradPhyStatusSa.h"
#include "attrlog/SendingEnds.h"

namespace {

using namespace Corvane;
using testing_support::SendingEnds;
using testing_support::Trail;
typedef AradPhyStatus::ZokNboAttrLogSa StatusSa;

std::vector<int> laneKeys(AradPhyStatus const& s) {
  std::vector<int> keys;
  for (auto it = s.laneStatusIteratorConst(); it; ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

unsigned count(Trail const& t, std::string const& what) {
  return static_cast<unsigned>(std::count(t.begin(), t.end(), what));
}

// A status with lanes mirrored at the peer; then lane 0 deleted while the
// output is short, so that its delete travels only in a resend's sweep.
struct Resend {
  explicit Resend(int lanes)
      : status(AradPhyStatus::AradPhyStatusIs("st", Hardware::Phy::mdioClause45, nullptr, nullptr)) {
    replica = ends.mirror<StatusSa>(status, &sa);
    for (int i = 0; i < lanes; ++i) status->laneStatusIs(static_cast<unsigned char>(i));
    EXPECT_TRUE(ends.drain());
    EXPECT_EQ(laneKeys(*status), laneKeys(*replica));
    ends.shortBuffer();
    status->laneStatusDel(0);
    ends.roomyBuffer();
  }
  ~Resend() {
    status->laneStatusDelAll();
    if (replica) replica->laneStatusDelAll();
  }
  // One round that lets `budget` messages out.
  void round(int budget, Trail* t) {
    ends.out()->messageBudgetIs(budget);
    ends.round(t);
    ends.out()->messageBudgetIs(-1);
  }
  SendingEnds ends;
  Zok::Ptr<AradPhyStatus> status;
  Zok::Ptr<StatusSa> sa;
  Zok::Ptr<AradPhyStatus> replica;
};

// With immediate transmission not allowed the framework decides for each
// key; a walk resumed at the collection while the output is short is told
// no. The key stays current and goes out before the end marker.
TEST(AttrLogCollectionResend, AKeyHeldBackInsideAPausedResendStillGoesOutBeforeItsEnd) {
  Resend r(8);
  r.sa->allowsImmediateTransmissionIs(false);
  Trail t;
  r.round(3, &t);
  ASSERT_EQ((Trail{"begin 387", "387", "387"}), t);
  ASSERT_EQ(387, r.ends.local()->flowOutResume(r.sa.ptr()));
  // Resumed at the collection with little room: the next key is held back.
  r.ends.shortBuffer();
  r.round(-1, &t);
  r.ends.roomyBuffer();
  ASSERT_TRUE(r.ends.drain(100, &t));
  EXPECT_EQ(1u, count(t, "end 387"));
  EXPECT_EQ(laneKeys(*r.status), laneKeys(*r.replica));
}

// One change of the collection in every pause: a lane inserted, or one that
// the resend already sent deleted while the output is short.
TEST(AttrLogCollectionResend, AResendEndsWithinBoundedRoundsUnderSteadyChange) {
  Resend r(12);
  Trail t;
  unsigned rounds = 0;
  for (; rounds < 300 && count(t, "end 387") == 0; ++rounds) {
    r.round(3, &t);
    if (rounds % 2 == 0) {
      r.status->laneStatusIs(static_cast<unsigned char>(100 + rounds));
    } else {
      std::vector<int> const lanes = laneKeys(*r.status);
      r.ends.shortBuffer();
      r.status->laneStatusDel(static_cast<unsigned char>(lanes[lanes.size() / 2]));
      r.ends.roomyBuffer();
    }
  }
  EXPECT_GT(30u, rounds) << count(t, "387") << " inserts, " << count(t, "abort 387") << " aborts, no end marker";
  EXPECT_EQ(0u, count(t, "abort 387"));
  ASSERT_TRUE(r.ends.drain(100, &t));
  // The delete that travelled only in the sweep took effect, and so did
  // every change made meanwhile.
  EXPECT_FALSE(r.replica->laneStatus(0));
  EXPECT_EQ(laneKeys(*r.status), laneKeys(*r.replica));
}

// The framework gave the resend up and its flow-out owes the peer the
// abort: the abort goes out first, and the resend starts over with a begin
// marker of its own.
TEST(AttrLogCollectionResend, AnAbortOwedByTheFlowOutStartsTheResendOver) {
  Resend r(8);
  Trail t;
  r.round(3, &t);
  r.sa->flowOut()->pendingAbortIs(387);
  ASSERT_TRUE(r.ends.drain(100, &t));
  ASSERT_LE(5u, t.size());
  EXPECT_EQ((Trail{"begin 387", "387", "387", "abort 387", "begin 387"}), Trail(t.begin(), t.begin() + 5));
  EXPECT_EQ(1u, count(t, "end 387"));
  EXPECT_FALSE(r.replica->laneStatus(0));
  EXPECT_EQ(laneKeys(*r.status), laneKeys(*r.replica));
}

}  // namespace
