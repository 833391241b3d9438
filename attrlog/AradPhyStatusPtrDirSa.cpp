#include "attrlog/AradPhyStatusPtrDirSa.h"

namespace Corvane {

typedef AradPhyStatusPtrDir::ZokNboAttrLogSa StatusPtrDirSa;
typedef StatusPtrDirSa::FlowOut StatusPtrDirFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyStatusPtrDir, notifieeIterator)

StatusPtrDirSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyStatusPtrDir> const& entity, unsigned n,
                             Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, n, out, context) {
  zokConstruct(entity);
}

StatusPtrDirSa::~ZokNboAttrLogSa() {}

void StatusPtrDirSa::onIsNondestructing() {
  detail::writeAttribute<bool>(
      *this, 6, detail::hStatusPtrDirIsNondestructing, [](AradPhyStatusPtrDir const& e) { return e.isNondestructing(); },
      [](StatusPtrDirFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });
}

// The collection's insert and delete messages are not built yet.
void StatusPtrDirSa::onPhyStatus(Zok::Name) {}

void StatusPtrDirSa::doNotification(Zok::AttributeId id, void* key) {
  detail::directoryNotification(*this, id, key, &StatusPtrDirSa::onPhyStatus);
}

void StatusPtrDirSa::doSerializeOrphan() { detail::writeDirectoryRecord(*this, "Corvane::AradPhyStatusPtrDir"); }

StatusPtrDirFlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                          Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter, Zok::ConnectDesc const& connectDesc,
                          bool flag, Zok::AttributeId start)
    : Zok::NboAttrLog::FlowOut(out, Zok::Ptr<Zok::StreamAdapter>(adapter), connectDesc, flag, start),
      dirty_(detail::dirtyFrom(start, detail::directoryOwnIds)) {}

Zok::Ptr<StatusPtrDirFlowOut> StatusPtrDirFlowOut::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                       Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                                       Zok::ConnectDesc const& connectDesc, bool flag,
                                                       Zok::AttributeId start) {
  return detail::newFlowOut<StatusPtrDirFlowOut>(out, adapter, connectDesc, flag, start);
}

StatusPtrDirFlowOut::~FlowOut() {}

bool StatusPtrDirFlowOut::hasDirtyAttributes() const {
  return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.value() != 0;
}

StatusPtrDirSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
