#include "zok/Notifiee.h"

#include "zok/Activity.h"
#include "zok/Runtime.h"
#include "zok/Text.h"

namespace Zok {

void PtrInterface::NotifieeConst::leaveQueue() { queuedOn_->cancel(this); }

void PtrInterface::NotifieeConst::hasNotificationActiveIs(bool v) const { hasNotificationActiveFlagIs(v); }

void PtrInterface::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& n) {
  PtrInterface const* old = notifier_;
  if (old == n.ptr()) return;
  notifier_ = n.ptr();
  if (notifier_) notifier_->referencesInc(1);
  if (old) old->referencesDec(1);
}

bool PtrInterface::NotifieeConst::zokOnAttribute(AttributeId id, unsigned char* changes) {
  ActivitySm* act = actsm();
  if (!act || !act->takes(this)) return false;
  if (changes) {
    ++*changes;
    act->lastChangeCounter_ = changes;
  }
  if (notificationAttribute_ == 0) notificationAttribute_ = id;
  else if (notificationAttribute_ != id) notificationAttribute_ = -1;
  act->enqueue(this);
  return true;
}

void PtrInterface::NotifieeConst::handleNotification(ActivityConfig*) {
  CallLog::global().add(format("handleNotification %d", static_cast<int>(notificationAttribute_)).str());
  notificationAttribute_ = 0;
}

void PtrInterface::NotifieeConst::redispatch(ActivitySm* act) {
  if (act) ++act->redispatches_;
  CallLog::global().add("redispatch");
}

}  // namespace Zok
