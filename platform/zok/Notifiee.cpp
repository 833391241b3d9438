#include "zok/Notifiee.h"

namespace Zok {

PtrInterface::NotifieeConst::NotifieeConst() : notifier_(nullptr), registered_(false), weak_(false) {}

PtrInterface::NotifieeConst::~NotifieeConst() {
  if (notifier_) notifier_->referencesDec(1);
}

void PtrInterface::NotifieeConst::hasNotificationActiveIs(bool v) const { hasNotificationActiveFlagIs(v); }

void PtrInterface::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& n) {
  PtrInterface const* old = notifier_;
  if (old == n.ptr()) return;
  notifier_ = n.ptr();
  if (notifier_) notifier_->referencesInc(1);
  if (old) old->referencesDec(1);
}

}  // namespace Zok
