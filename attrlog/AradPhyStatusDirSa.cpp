#include "attrlog/AradPhyStatusDirSa.h"

namespace Corvane {

typedef AradPhyStatusDir::ZokNboAttrLogSa StatusDirSa;
typedef StatusDirSa::FlowOut StatusDirFlowOut;

CORVANE_ATTRLOG_HOOKS_DEFINE(AradPhyStatusDir, notifieeIterator)

StatusDirSa::ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyStatusDir> const& entity, unsigned n,
                             Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)
    : StateAdapterFrame(flags, n, out, context) {
  zokConstruct(entity);
}

StatusDirSa::~ZokNboAttrLogSa() {}

void StatusDirSa::onIsNondestructing() {
  detail::writeAttribute<bool>(
      *this, 6, detail::hStatusDirIsNondestructing, [](AradPhyStatusDir const& e) { return e.isNondestructing(); },
      [](StatusDirFlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });
}

// The collection's insert and delete messages are not built yet.
void StatusDirSa::onPhyStatus(Zok::Name) {}

void StatusDirSa::doNotification(Zok::AttributeId id, void* key) {
  detail::directoryNotification(*this, id, key, &StatusDirSa::onPhyStatus);
}

// The elements' own adapters are dropped with the collection messages,
// which are not built yet.
void StatusDirSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) { StateAdapterFrame::doRemountSelf(out); }

void StatusDirSa::doSerializeOrphan() { detail::writeDirectoryRecord(*this, "Corvane::AradPhyStatusDir"); }

StatusDirFlowOut::FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                          Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter, Zok::ConnectDesc const& connectDesc,
                          bool flag, Zok::AttributeId start)
    : Zok::NboAttrLog::FlowOut(out, Zok::Ptr<Zok::StreamAdapter>(adapter), connectDesc, flag, start),
      dirty_(detail::dirtyFrom(start, detail::directoryOwnIds)) {}

Zok::Ptr<StatusDirFlowOut> StatusDirFlowOut::FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                       Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                                       Zok::ConnectDesc const& connectDesc, bool flag,
                                                       Zok::AttributeId start) {
  return detail::newFlowOut<StatusDirFlowOut>(out, adapter, connectDesc, flag, start);
}

StatusDirFlowOut::~FlowOut() {}

bool StatusDirFlowOut::hasDirtyAttributes() const {
  return Zok::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_.value() != 0;
}

StatusDirSa::ZokNboAttrLogSaAdapter_::~ZokNboAttrLogSaAdapter_() {}

}  // namespace Corvane
