// Activities: where deferred notifications wait until the framework delivers
// them. A notifiee whose activity defers hands each change to it through
// zokOnAttribute; run() later calls handleNotification on every waiting
// notifiee, once each.
#pragma once

#include <cstdint>
#include <vector>

#include "zok/Notifiee.h"

namespace Zok {

// The framework's delivery settings, passed through to handleNotification.
class ActivityConfig {
 public:
  ActivityConfig() {}
};

class ActivitySm : public PtrInterface {
 public:
  static ValidPtr<ActivitySm> ActivitySmIs();
  ~ActivitySm() override;

  // Test control: whether changes wait for run() (off: passed on at once).
  bool defers() const { return defers_; }
  void defersIs(bool v) { defers_ = v; }

  // Delivers every waiting notifiee; one that throws is dropped and the
  // others are still delivered.
  void run();
  unsigned waiting() const { return static_cast<unsigned>(queue_.size()); }
  // Calls of redispatch since the activity was made.
  unsigned redispatches() const { return redispatches_; }
  // Where the last change it took with a change counter was counted (test
  // hook).
  unsigned char const* lastChangeCounter() const { return lastChangeCounter_; }

 private:
  friend class PtrInterface::NotifieeConst;
  ActivitySm() : defers_(false), redispatches_(0), lastChangeCounter_(nullptr), delivering_(nullptr) {}
  bool takes(PtrInterface::NotifieeConst const* n) const { return defers_ && delivering_ != n; }
  void enqueue(PtrInterface::NotifieeConst* n);
  void cancel(PtrInterface::NotifieeConst* n);

  bool defers_;
  unsigned redispatches_;
  unsigned char const* lastChangeCounter_;
  PtrInterface::NotifieeConst const* delivering_;
  std::vector<PtrInterface::NotifieeConst*> queue_;  // uncounted; leavers cancel
  ActivityConfig config_;
};

}  // namespace Zok
