#include "attrlog/AradPhyConfigDirSa.h"

namespace Corvane {

typedef AradPhyConfigDir::ZokNboAttrLogSa ConfigDirSa;
typedef ConfigDirSa::FlowOut ConfigDirFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyConfigDir, notifieeIterator)

ConfigDirSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyConfigDir> const& entity, unsigned n,
                             Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, n, out, context) {
  zokConstruct(entity);
}

ConfigDirSa::~ZokNboAttrLogSa() {}

void ConfigDirSa::onIsNondestructing() {
  detail::writeAttribute<bool>(
      *this, 6, detail::hConfigDirIsNondestructing, [](AradPhyConfigDir const& e) { return e.isNondestructing(); },
      [](ConfigDirFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });
}

// The collection's insert and delete messages are not built yet.
void ConfigDirSa::onPhyConfig(Zok::Name) {}

void ConfigDirSa::doNotification(Zok::AttributeId id, void* key) {
  detail::directoryNotification(*this, id, key, &ConfigDirSa::onPhyConfig);
}

// The elements' own adapters are dropped with the collection messages,
// which are not built yet.
void ConfigDirSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) { StateAdapterFrame::doRemountSelf(out); }

void ConfigDirSa::doSerializeOrphan() { detail::writeDirectoryRecord(*this, "Corvane::AradPhyConfigDir"); }

ConfigDirFlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                          Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter, Zok::ConnectDesc const& connectDesc,
                          bool flag, Zok::AttributeId start)
    : Zok::NboAttrLog::FlowOut(out, Zok::Ptr<Zok::StreamAdapter>(adapter), connectDesc, flag, start),
      dirty_(detail::dirtyFrom(start, detail::directoryOwnIds)) {}

Zok::Ptr<ConfigDirFlowOut> ConfigDirFlowOut::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                       Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                                       Zok::ConnectDesc const& connectDesc, bool flag,
                                                       Zok::AttributeId start) {
  return detail::newFlowOut<ConfigDirFlowOut>(out, adapter, connectDesc, flag, start);
}

ConfigDirFlowOut::~FlowOut() {}

bool ConfigDirFlowOut::hasDirtyAttributes() const {
  return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.value() != 0;
}

ConfigDirSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
