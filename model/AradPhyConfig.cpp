#include "model/AradPhyConfig.h"

#include "model/GenericIfHooks.h"
#include "model/TypeSupport.h"

namespace Corvane {

AradPhyConfig::AradPhyConfig(Zok::Name name, Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc, Zok::String8 api,
                             Zok::String8 minBlobVersion)
    : Hardware::Phy::PhyConfig(std::move(name), ubexDesc, std::move(api), std::move(minBlobVersion)),
      managedPhy_(unknown),
      txAlwaysEnabledAt10g_(false) {}

Zok::ValidPtr<AradPhyConfig> AradPhyConfig::AradPhyConfigIs(Zok::Name name,
                                                            Zok::Ptr<MdioUbex::UbexDesc> const& ubexDesc,
                                                            Zok::String8 api, Zok::String8 minBlobVersion) {
  Zok::Ptr<AradPhyConfig> p(new AradPhyConfig(std::move(name), ubexDesc, std::move(api), std::move(minBlobVersion)));
  p->referencesDec(1);
  return Zok::ValidPtr<AradPhyConfig>(p);
}

AradPhyConfig::~AradPhyConfig() {}

// The notifiees live in the base type's list; reactors of the base type
// only are skipped.
template <class Call>
void AradPhyConfig::notify(Zok::AttributeId id, Call const& call) {
  detail::notify<NotifieeConst, Hardware::Phy::PhyConfig::NotifieeConst>(notifieeList(), id, call);
}

void AradPhyConfig::managedPhyIs(AradManagedPhy v) {
  if (detail::store(managedPhy_, v)) notify(386, [](NotifieeConst& n) { n.onManagedPhy(); });
}

void AradPhyConfig::txAlwaysEnabledAt10gIs(bool v) {
  if (detail::store(txAlwaysEnabledAt10g_, v)) notify(387, [](NotifieeConst& n) { n.onTxAlwaysEnabledAt10g(); });
}

Zok::String8 AradPhyConfig::attributeString(Zok::AttributeId id) const {
  switch (id) {
    case 386: return "managedPhy";
    case 387: return "txAlwaysEnabledAt10g";
    default: return Hardware::Phy::PhyConfig::attributeString(id);
  }
}

class CORVANE_HIDDEN AradPhyConfig::_Type : public Zok::ZokType {
 public:
  _Type()
      : Zok::ZokType(Zok::Name("AradPhyConfig"), nullptr, Hardware::Phy::PhyConfig::_fwkType(),
                     ZokTypeFlags::zokEmpty()) {}
  ~_Type() override {}
  using Zok::ZokType::newEntity;
  // A replica from a creation record; the flags, n and context are its caller's.
  Zok::Ptr<Zok::Entity> newEntity(Zok::Ptr<Zok::NboAttrLog::In> const& in, BitSet, unsigned,
                                  Zok::PtrInterface*) const override {
    Zok::Name const name(in->nextString());
    Zok::Ptr<MdioUbex::UbexDesc> const ubexDesc = in->nextEntity<MdioUbex::UbexDesc>();
    Zok::String8 const api = in->nextString();
    Zok::String8 const minBlobVersion = in->nextString();
    return AradPhyConfig::AradPhyConfigIs(name, ubexDesc, api, minBlobVersion);
  }
  Zok::Ptr<Zok::GenericIf> genericIfFromStrep(Zok::String8 const& text, bool isConst) const override {
    return detail::genericIfFromText<AradPhyConfig>(text, isConst);
  }
  Zok::Ptr<Zok::GenericIf> genericIf_(Zok::PtrInterface* entity, bool isConst) const override {
    return detail::genericIfOf<AradPhyConfig>(entity, isConst);
  }
};

namespace {
Zok::ZokType* typeSlot = nullptr;
}

Zok::ZokType* AradPhyConfig::_fwkType() { return detail::typeObject<_Type>(typeSlot, true); }

}  // namespace Corvane
