/*
 * Queues notifiees and drains the queue in run(). A notifiee's queuedOn_ and its place in queue_
 * change together, so it waits on one activity at most, and only once there.
 */
#include "zok/Activity.h"

#include <algorithm>

#include "zok/Runtime.h"
#include "zok/Text.h"

namespace Zok {

ValidPtr<ActivitySm> ActivitySm::ActivitySmIs() {
  Ptr<ActivitySm> a(new ActivitySm);
  a->referencesDec(1);
  return ValidPtr<ActivitySm>(a);
}

ActivitySm::~ActivitySm() {
  for (PtrInterface::NotifieeConst* n : queue_) n->queuedOn_ = nullptr;
}

void ActivitySm::enqueue(PtrInterface::NotifieeConst* n) {
  if (n->queuedOn_ == this) return;
  if (n->queuedOn_) n->queuedOn_->cancel(n);
  n->queuedOn_ = this;
  queue_.push_back(n);
}

void ActivitySm::cancel(PtrInterface::NotifieeConst* n) {
  queue_.erase(std::remove(queue_.begin(), queue_.end(), n), queue_.end());
  n->queuedOn_ = nullptr;
}

void ActivitySm::run() {
  // Keeps the activity alive if a handler drops the last outside reference to it.
  Ptr<ActivitySm> self(this);
  while (!queue_.empty()) {
    Ptr<PtrInterface::NotifieeConst> n(queue_.front());
    // Dequeued before the call, so a notifiee that throws is not tried again.
    cancel(n.ptr());
    // Saved and put back, so a run() nested inside a handler leaves the outer delivery marked.
    PtrInterface::NotifieeConst const* outer = delivering_;
    delivering_ = n.ptr();
    try {
      n->handleNotification(&config_);
    } catch (...) {
      CallLog::global().add("handleNotification failed");
    }
    delivering_ = outer;
  }
}

}  // namespace Zok
