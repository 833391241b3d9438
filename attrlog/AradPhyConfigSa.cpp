/*
 * Writes the attributes AradPhyConfig adds to its base type into the attribute log, and applies
 * received ones to the entity. Going out, a notification or a walk step reaches a writer, which
 * passes a getter and a dirty-bit setter to the shared write helper. Coming in, a message is
 * matched by id against one static table that covers inherited and own attributes alike. Ids, walk
 * steps, dirty bits and table rows describe the same attributes, so a new attribute needs an entry
 * in each.
 */
#include "attrlog/AradPhyConfigSa.h"

namespace Corvane {

typedef AradPhyConfig::ZokNboAttrLogSa ConfigSa;
typedef ConfigSa::FlowOut ConfigFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyConfig, Hardware::Phy::PhyConfig::notifieeIterator)

ConfigSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyConfig> const& entity, unsigned n,
                          Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, Zok::Ptr<Hardware::Phy::PhyConfig>(entity), n, out, context) {
  // The frame above takes the entity as its base type; this call passes it as AradPhyConfig, once
  // the base part is built.
  zokConstruct(entity);
}

ConfigSa::~ZokNboAttrLogSa() {}

void ConfigSa::onManagedPhy() {
  // The enum goes out as a plain int. The last lambda sets or clears the bit in word 1, the word
  // this type adds for its own attributes.
  detail::writeAttribute<int>(
      *this, 386, detail::hConfigManagedPhy, [](AradPhyConfig const& e) { return static_cast<int>(e.managedPhy()); },
      [](ConfigFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsManagedPhyDirtyIs(on); });
}

void ConfigSa::onTxAlwaysEnabledAt10g() {
  detail::writeAttribute<bool>(
      *this, 387, detail::hConfigTxAlwaysEnabledAt10g, [](AradPhyConfig const& e) { return e.txAlwaysEnabledAt10g(); },
      [](ConfigFlowOut& fo, bool on) { fo.zokDirtyBitSet1().zokIsTxAlwaysEnabledAt10gDirtyIs(on); });
}

std::array<detail::WalkStep<ConfigSa>, 2> const& ConfigSa::zokWalkSteps() {
  // Built on the first call and shared by all adapters of this type. The steps stand in id order,
  // 386 then 387, as in zokOwnIds.
  static std::array<detail::WalkStep<ConfigSa>, 2> const steps = {
      detail::scalarStep(&ConfigSa::onManagedPhy), detail::scalarStep(&ConfigSa::onTxAlwaysEnabledAt10g)};
  return steps;
}

// The inherited attributes (and isNondestructing) are the base's.
void ConfigSa::doNotification(Zok::AttributeId id, void* key) {
  // Only 386 and 387 are handled here; id 6, for example, falls to the base with its key
  // untouched.
  switch (id) {
    case 386: onManagedPhy(); return;
    case 387: onTxAlwaysEnabledAt10g(); return;
    default: BaseSa::doNotification(id, key); return;
  }
}

void ConfigSa::doSerializeOrphan() {
  // The record names the concrete type first, then its base type.
  detail::writeRestartableCreationRecord(
      *this, std::array<char const*, 2>{"Corvane::AradPhyConfig", "Hardware::Phy::PhyConfig"},
      [](Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyConfig const& entity) {
        detail::writeConstructorArgs(out, entity);
      });
}

void detail::writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyConfig const& e) {
  // PhyConfigInsertArgs::read takes these four values in this same order, so the two must change
  // together.
  out << e.fwkName();
  out << entityRef(out, e.ubexDesc());
  out << e.api();
  out << e.minBlobVersion();
}

namespace {

typedef detail::Rows<ConfigSa> Rows;
typedef Hardware::Phy::PhyConfig Base;
typedef ConfigSa::BaseSa BaseSa;
typedef ConfigSa::ZokNboAttrLogSaAdapter_ Fwd;

// In line in its one caller: every received message asks for it.
__attribute__((always_inline)) inline detail::ReceiveTable<ConfigSa> const& receiveTable() {
  // A negative id is the removal of the positive one: 297 sets the override and -297 deletes it.
  // Inherited rows call the base's mutators and writers, while 386 and 387 use this type's.
  static detail::ReceiveTable<ConfigSa> const table(
      {SIBLINGS_PHY_CONFIG_OVERRIDE_ETH_INTF_CONFIG_ID},
      {
          Rows::boolean<bool, &Base::isNondestructingIs, &BaseSa::onIsNondestructing, nullptr>(6),
#define CORVANE_X(id, name, Cap, kind, Type) \
  CORVANE_INHERITED_ROW(ConfigSa, Base, BaseSa, Fwd, id, name, Cap, kind, Type)
          SIBLINGS_PHY_CONFIG_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
              {297, &Rows::child<detail::IntfIdRead, &Base::overrideEthIntfConfigIs, &Base::overrideEthIntfConfig,
                                 &Base::overrideEthIntfConfigDel, &BaseSa::onOverrideEthIntfConfig>},
          {-297, &Rows::childDel<&Base::overrideEthIntfConfigDel, &BaseSa::onOverrideEthIntfConfig>},
          {386, &Rows::scalar<detail::EnumRead<AradManagedPhy, &AradManagedPhyInstance>, &AradPhyConfig::managedPhyIs,
                              &ConfigSa::onManagedPhy>},
          {387,
           &Rows::scalar<detail::BoolRead, &AradPhyConfig::txAlwaysEnabledAt10gIs, &ConfigSa::onTxAlwaysEnabledAt10g>},
      });
  return table;
}

}  // namespace

void ConfigSa::handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options,
                                         unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) {
  detail::receive(*this, receiveTable(), id, options, size, in);
}

ConfigSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
