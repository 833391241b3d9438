/*
 * Builds the entity for one lane and generates its mutators and attribute names from the list in
 * AradPhyLaneStatusReadings.h. A mutator hands its field and the new value to detail::store and
 * tells the notifiees only if that returns true. The nested type object makes replicas through the
 * same factory that local callers use.
 */
#include "model/AradPhyLaneStatus.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"

namespace Corvane {

// The expansion value-initialises each reading, so the numbers start at 0 and analogPLLlock at
// false. The entity name is default-made, since a lane is known by its number.
AradPhyLaneStatus::AradPhyLaneStatus(unsigned char lane)
    : Zok::Entity(Zok::Name()),
      lane_(lane)
#define CORVANE_X(id, name, Name, Type, handle) , name##_()
          CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
{
}

Zok::ValidPtr<AradPhyLaneStatus> AradPhyLaneStatus::AradPhyLaneStatusIs(unsigned char lane) {
  Zok::Ptr<AradPhyLaneStatus> p(new AradPhyLaneStatus(lane));
  // p already holds the entity, so the extra count goes; left in place, it would outlive the last
  // pointer.
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyLaneStatus>(p);
}

AradPhyLaneStatus::~AradPhyLaneStatus() {}

// Row 260 becomes txMainIs(int), which stores into txMain_ and then calls onTxMain under id 260.
#define CORVANE_X(id, name, Name, Type, handle)                                        \
  void AradPhyLaneStatus::name##Is(Type v) {                                           \
    if (detail::store(name##_, v)) notify(id, [](NotifieeConst& n) { n.on##Name(); }); \
  }
CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X

Zok::String8 AradPhyLaneStatus::attributeString(Zok::AttributeId id) const {
  // The lane has its own case because it is the key and has no row in the list.
  switch (id) {
    case 258: return "lane";
#define CORVANE_X(id, name, Name, Type, handle) \
  case id: return #name;
      CORVANE_LANE_STATUS_READINGS(CORVANE_X)
#undef CORVANE_X
    default: return Zok::Entity::attributeString(id);
  }
}

class CORVANE_HIDDEN AradPhyLaneStatus::_Type : public Zok::ZokType {
 public:
  _Type() : Zok::ZokType(Zok::Name("AradPhyLaneStatus"), nullptr, Zok::Entity::_fwkType(), ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  using Zok::ZokType::newEntity;
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    // One byte is all that is read; the readings of a replica begin at their initial values.
    unsigned char const lane = in->nextU8();
    return AradPhyLaneStatus::AradPhyLaneStatusIs(lane);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyLaneStatus>(text, isConst);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyLaneStatus>(entity, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyLaneStatus::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
