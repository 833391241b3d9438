#include "zok/StreamAdapter.h"

#include <algorithm>
#include <exception>

#include "zok/Text.h"

namespace Zok {

namespace {

constexpr AttributeId syncModeAttr = 135;

std::string idText(AttributeId id) { return std::to_string(id); }

}  // namespace

StreamAdapter::SyncMode StreamAdapter::SyncModeInstance(unsigned v) {
  switch (v) {
    case syncModeNone_:
    case syncModeMount_:
    case syncModeResync_:
      return static_cast<SyncMode>(v);
    default:
      throw RangeException(format("%u is no sync mode", v));
  }
}

StreamAdapter::StreamAdapter(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context)
    : out_(out),
      unified_(false),
      registeredIn_(nullptr),
      msgChannel_(dynamic_cast<MsgChannel*>(context)),
      context_(context),
      n_(n),
      flags_(flags),
      inheritedMask_(BitSet(~0u) - BitSet::isMountPoint_()),
      syncMode_(syncModeNone_),
      active_(false),
      resynchronizing_(false),
      disabled_(false),
      nonSerializing_(false),
      markedForDeletion_(false),
      readOnly_(false),
      convertible_(false),
      readOnlyRaises_(true),
      readOnlyRemote_(false),
      readOnlyRemoteOk_{syncModeAttr},
      immediate_(true),
      forceScheduled_(false),
      handlingScheduled_(false),
      flowInAttr_(0),
      wasSerialized_(false),
      flowOutResult_(0),
      baseMessages_(0) {
  if (out_) entityId_ = out_->newEntityId();
}

StreamAdapter::~StreamAdapter() {
  if (flowOut_ && flowOut_->adapter() == this) flowOut_->zokAdapterClear();
}

AttributeId StreamAdapter::handleAttrFlowOut(AttributeId resume) {
  frameworkCallIs("handleAttrFlowOut " + idText(resume));
  if (flowOut_) flowOut_->zokFrameworkDirtyBitsIs(0);
  return flowOutResult_;
}

void StreamAdapter::freeResyncState(Ptr<NboAttrLog::FlowOut> const&) { frameworkCallIs("freeResyncState"); }

void StreamAdapter::zokInstantiateSerialize() {
  frameworkCallIs("zokInstantiateSerialize");
  wasSerialized_ = true;
  if (!isOkToSerialize()) return;
  out_->nextHeaderIs(NboAttrLog::MsgHeader(entityId_, syncModeAttr, true, 0, 0, false));
  out_ << Connection::Out::TransactToken(1);
  out_ << static_cast<unsigned>(syncMode_);
  out_ << Connection::Out::TransactToken(3);
}

Entity const* StreamAdapter::zokNotifierEntity() const { return dynamic_cast<Entity const*>(zokRawNotifier()); }

Entity* StreamAdapter::zokNotifierEntity() { return const_cast<Entity*>(dynamic_cast<Entity const*>(zokRawNotifier())); }

void StreamAdapter::doSerializeOrphan() { frameworkCallIs("doSerializeOrphan"); }

void StreamAdapter::handleAttrDeserialization(AttributeId id, DeserializationOptions options, unsigned size,
                                              Ptr<NboAttrLog::In> const& in) {
  doBaseZokNboAttrLogSaMsg(id, options, size, in);
}

void StreamAdapter::handleAttrTransaction(AttributeId id, AttrTransactionType type, unsigned n) {
  frameworkCallIs("handleAttrTransaction " + idText(id) + " " + std::to_string(type) + " " + std::to_string(n));
}

Ptr<NboAttrLog::FlowOut> StreamAdapter::flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc,
                                                  bool flag, AttributeId start) {
  Ptr<NboAttrLog::FlowOut> fo(new NboAttrLog::FlowOut(out, Ptr<StreamAdapter>(this), connectDesc, flag, start));
  fo->referencesDec(1);
  return fo;
}

void StreamAdapter::doNotification(AttributeId id, void*) { frameworkCallIs("doNotification " + idText(id)); }

void StreamAdapter::syncModeIs(SyncMode mode) {
  frameworkCallIs("syncModeIs " + std::to_string(mode));
  syncMode_ = mode;
}

void StreamAdapter::zokDoZombieReactors(bool marked) {
  frameworkCallIs(std::string("zokDoZombieReactors ") + (marked ? "true" : "false"));
  zokMarkedForDeletionIs(marked);
}

void StreamAdapter::doRemountSelf(Ptr<NboAttrLog::Out> const& out) {
  frameworkCallIs(out ? "doRemountSelf" : "doRemountSelf null");
  if (out == out_) return;
  Ptr<StreamAdapter> keep(this);
  if (registeredIn_) {
    registeredIn_->reactorLeave(this);
    registeredIn_ = nullptr;
  }
  if (flowOut_) {
    if (NboAttrLog::Demuxer* d = streamDemuxer()) d->scheduledLeave(this);
    flowOut_->zokAdapterClear();
    flowOut_ = nullptr;
  }
  out_ = out;
}

void StreamAdapter::onNotificationException(AttributeId id) {
  exceptions_.add(id);
  std::string what;
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (std::exception const& x) {
      what = std::string(": ") + x.what();
    } catch (...) {
      what = ": unknown exception";
    }
  }
  frameworkCallIs("onNotificationException " + idText(id) + what);
}

void StreamAdapter::onZeroReferences() { frameworkCallIs("onZeroReferences"); }

void StreamAdapter::doEntityIdIs(EntityId const& id, NboAttrLog::Demuxer* demux, bool unified) {
  Ptr<StreamAdapter> keep(this);
  // The registration may be under an id other than the adapter's own.
  if (registeredIn_) {
    registeredIn_->reactorLeave(this);
    registeredIn_ = nullptr;
  }
  entityId_ = id;
  unified_ = unified;
  if (demux) demux->reactorIs(id, keep);
  if (out_) {
    if (Entity const* e = zokNotifierEntity()) out_->entityIdIs(e, id);
  }
}

void StreamAdapter::zokFlowOutIs(Ptr<NboAttrLog::FlowOut> const& fo) {
  if (flowOut_ && flowOut_ != fo && flowOut_->adapter() == this) flowOut_->zokAdapterClear();
  flowOut_ = fo;
}

bool StreamAdapter::convertedToWritable(bool force) {
  if (!readOnly_) return true;
  if (!convertible_ && !force) return false;
  frameworkCallIs("convertedToWritable");
  readOnly_ = false;
  return true;
}

void StreamAdapter::doThrowReadOnly(Ptr<ZokAttr const> const& attr) {
  String8 name = attr ? attr->name().string() : String8("<unnamed>");
  frameworkCallIs("doThrowReadOnly " + name.str());
  if (readOnlyRaises_) throw ReadOnlyException("write to read-only attribute " + name);
}

bool StreamAdapter::readOnlyRemoteOk(AttributeId id) const {
  return std::find(readOnlyRemoteOk_.begin(), readOnlyRemoteOk_.end(), id) != readOnlyRemoteOk_.end();
}

void StreamAdapter::readOnlyRemoteOkIs(AttributeId id, bool ok) {
  readOnlyRemoteOk_.erase(std::remove(readOnlyRemoteOk_.begin(), readOnlyRemoteOk_.end(), id),
                          readOnlyRemoteOk_.end());
  if (ok) readOnlyRemoteOk_.push_back(id);
}

bool StreamAdapter::prepareImmediateTransmission(AttributeId id, bool isShort) {
  AttributeId const at = flowOut_ ? flowOut_->attrId() : 0;
  bool now = !isShort && (!flowOut_ || (at != 0 && (id < at || (handlingScheduled_ && id == at))));
  frameworkCallIs("prepareImmediateTransmission " + idText(id) + (isShort ? " short" : " room") +
                  (now ? " -> true" : " -> false"));
  return now;
}

bool StreamAdapter::flowInRecordFor(NboAttrLog::Demuxer const& d, AttributeId id) const {
  Ptr<NboAttrLog::FlowIn> fi = d.flowIn(entityId_);
  return fi && fi->aid() != 0 && fi->aid() == id;
}

bool StreamAdapter::continueFlowOut() const { return out_ && out_->continueFlowOut(); }

void StreamAdapter::sendTransactionMarker(AttributeId id, AttrTransactionType type, unsigned n) {
  if (!out_) throwInternalException(format("transaction marker of attribute %d on no output", static_cast<int>(id)));
  out_->transactionMarkerIs(entityId_, id, static_cast<unsigned>(type), n);
}

void StreamAdapter::zokOnInit() {
  frameworkCallIs("zokOnInit");
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (d && !entityId_.isNull() && !registeredIn_) d->reactorIs(entityId_, Ptr<StreamAdapter>(this));
}

void StreamAdapter::doFixChildFlags(Ptr<StreamAdapter> const& child) {
  frameworkCallIs("doFixChildFlags");
  if (child) child->notificationFlagsIs(child->notificationFlags() | (flags_ & inheritedMask_));
}

void StreamAdapter::doThis() {
  frameworkCallIs("doThis");
  wasSerialized_ = true;
}

void StreamAdapter::doBaseZokNboAttrLogSaMsg(AttributeId id, DeserializationOptions, unsigned size,
                                             Ptr<NboAttrLog::In> const& in) {
  ++baseMessages_;
  frameworkCallIs("doBaseZokNboAttrLogSaMsg " + idText(id) + " size " + std::to_string(size) + (in ? " in" : " null"));
}

Entity::ZokNboAttrLogSa::ZokNboAttrLogSa() : StreamAdapter(BitSet(), 0, Ptr<NboAttrLog::Out>(), nullptr) {}

Entity::ZokNboAttrLogSa::ZokNboAttrLogSa(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                         PtrInterface* context)
    : StreamAdapter(flags, n, out, context) {}

Entity::ZokNboAttrLogSa::~ZokNboAttrLogSa() {}

HandlingScheduledFlowOutAnchor::HandlingScheduledFlowOutAnchor(StreamAdapter* sa, bool handling)
    : sa_(sa), old_(sa ? sa->isHandlingScheduledFlowOut() : false) {
  if (sa_) sa_->isHandlingScheduledFlowOutIs(handling);
}

HandlingScheduledFlowOutAnchor::~HandlingScheduledFlowOutAnchor() {
  if (sa_) sa_->isHandlingScheduledFlowOutIs(old_);
}

}  // namespace Zok
