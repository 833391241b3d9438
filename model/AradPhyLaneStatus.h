// The SerDes tuning and status readings of one lane of a PHY, keyed by lane.
#pragma once

#include "model/AradPhyLaneStatusReadings.h"
#include "model/AttrLogHooks.h"
#include "model/NotifieeSupport.h"
#include "zok/Entity.h"
#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Corvane {

// Holds the readings of one lane, each with a getter, a mutator and a change handler made from the
// readings list. The lane number is fixed at construction, which lets it serve as the key in the
// lane map of AradPhyStatus.
class AradPhyLaneStatus : public Zok::Entity {
 public:
  class NotifieeConst;
  class Notifiee;
  class _Type;
  class GenericIf_;

  explicit AradPhyLaneStatus(unsigned char lane);
  static Zok::ValidPtr<AradPhyLaneStatus> AradPhyLaneStatusIs(unsigned char lane);

  unsigned char lane() const { return lane_; }
// Row 265 yields vgaSum() and vgaSumIs(int); the bodies of the mutators are generated in the
// source file.
#define CORVANE_X(id, name, Name, Type, handle) \
  Type name() const { return name##_; }         \
  void name##Is(Type v);
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  ~AradPhyLaneStatus() override;
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  unsigned char fwkKey() const { return lane_; }
  // The hash map links its elements through this pointer. There is one link per lane, so a lane
  // can sit in only one such map at a time.
  AradPhyLaneStatus const* fwkHmNext() const { return fwkHmNext_.ptr(); }
  AradPhyLaneStatus* fwkHmNext() { return fwkHmNext_.ptr(); }
  void fwkHmNextIs(AradPhyLaneStatus* n) { fwkHmNext_ = n; }

  static Zok::ZokType* _fwkType();

  CORVANE_OWN_NOTIFIEE_LIST()
  CORVANE_ATTRLOG_HOOKS()

 private:
  unsigned char lane_;
#define CORVANE_X(id, name, Name, Type, handle) Type name##_;
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
  Zok::Ptr<AradPhyLaneStatus> fwkHmNext_;
  detail::NotifieeList<NotifieeConst> notifiees_;
};

class AradPhyLaneStatus::NotifieeConst
    : public detail::OwnListNotifiee<AradPhyLaneStatus, AradPhyLaneStatus::NotifieeConst> {
 public:
  NotifieeConst() {}
  // Leaves the notifier here, while the object is still a whole NotifieeConst.
  ~NotifieeConst() override { leaveNotifier(); }

  virtual void onIsNondestructing() {}
// The handlers do nothing by default, so a reactor overrides just those it needs.
#define CORVANE_X(id, name, Name, Type, handle) \
  virtual void on##Name() {}
  CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
};

class AradPhyLaneStatus::Notifiee : public AradPhyLaneStatus::NotifieeConst {
 public:
  Notifiee() {}
  ~Notifiee() override {}
  Zok::Ptr<AradPhyLaneStatus> notifier() const { return Zok::Ptr<AradPhyLaneStatus>(zokRawNotifier()); }
  // The inherited accessor gives a const lane; the cast lets this reactor call mutators. A mutator
  // called from a handler can notify again before the first handler returns.
  AradPhyLaneStatus* zokRawNotifier() const { return const_cast<AradPhyLaneStatus*>(NotifieeConst::zokRawNotifier()); }
};

}  // namespace Corvane
