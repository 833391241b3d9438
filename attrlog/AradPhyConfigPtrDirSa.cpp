#include "attrlog/AradPhyConfigPtrDirSa.h"

namespace Corvane {

typedef AradPhyConfigPtrDir::ZokNboAttrLogSa ConfigPtrDirSa;
typedef ConfigPtrDirSa::FlowOut ConfigPtrDirFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyConfigPtrDir, notifieeIterator)

ConfigPtrDirSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyConfigPtrDir> const& entity, unsigned n,
                             Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, n, out, context) {
  zokConstruct(entity);
}

ConfigPtrDirSa::~ZokNboAttrLogSa() {}

void ConfigPtrDirSa::onIsNondestructing() {
  detail::writeAttribute<bool>(
      *this, 6, detail::hConfigPtrDirIsNondestructing, [](AradPhyConfigPtrDir const& e) { return e.isNondestructing(); },
      [](ConfigPtrDirFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });
}

// The collection's insert and delete messages are not built yet.
void ConfigPtrDirSa::onPhyConfig(Zok::Name) {}

void ConfigPtrDirSa::doNotification(Zok::AttributeId id, void* key) {
  detail::directoryNotification(*this, id, key, &ConfigPtrDirSa::onPhyConfig);
}

void ConfigPtrDirSa::doSerializeOrphan() { detail::writeDirectoryRecord(*this, "Corvane::AradPhyConfigPtrDir"); }

ConfigPtrDirFlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                          Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter, Zok::ConnectDesc const& connectDesc,
                          bool flag, Zok::AttributeId start)
    : Zok::NboAttrLog::FlowOut(out, Zok::Ptr<Zok::StreamAdapter>(adapter), connectDesc, flag, start),
      dirty_(detail::dirtyFrom(start, detail::directoryOwnIds)) {}

Zok::Ptr<ConfigPtrDirFlowOut> ConfigPtrDirFlowOut::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                       Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                                       Zok::ConnectDesc const& connectDesc, bool flag,
                                                       Zok::AttributeId start) {
  return detail::newFlowOut<ConfigPtrDirFlowOut>(out, adapter, connectDesc, flag, start);
}

ConfigPtrDirFlowOut::~FlowOut() {}

bool ConfigPtrDirFlowOut::hasDirtyAttributes() const {
  return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.value() != 0;
}

ConfigPtrDirSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
