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
    case syncModeResync_: return static_cast<SyncMode>(v);
    default: throw RangeException(format("%u is no sync mode", v));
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
  callIs(Call::handleAttrFlowOut, resume);
  if (flowOut_) flowOut_->zokFrameworkDirtyBitsIs(0);
  return flowOutResult_;
}

void StreamAdapter::freeResyncState(Ptr<NboAttrLog::FlowOut> const&) { callIs(Call::freeResyncState); }

void StreamAdapter::zokInstantiateSerialize() {
  callIs(Call::zokInstantiateSerialize);
  wasSerialized_ = true;
  if (!isOkToSerialize()) return;
  out_->nextHeaderIs(NboAttrLog::MsgHeader(entityId_, syncModeAttr, true, 0, 0, false));
  out_ << Connection::Out::TransactToken(1);
  out_ << static_cast<unsigned>(syncMode_);
  out_ << Connection::Out::TransactToken(3);
}

Entity const* StreamAdapter::zokNotifierEntity() const { return dynamic_cast<Entity const*>(zokRawNotifier()); }

Entity* StreamAdapter::zokNotifierEntity() {
  return const_cast<Entity*>(dynamic_cast<Entity const*>(zokRawNotifier()));
}

void StreamAdapter::doSerializeOrphan() { callIs(Call::doSerializeOrphan); }

void StreamAdapter::handleAttrDeserialization(AttributeId id, DeserializationOptions options, unsigned size,
                                              Ptr<NboAttrLog::In> const& in) {
  doBaseZokNboAttrLogSaMsg(id, options, size, in);
}

void StreamAdapter::handleAttrTransaction(AttributeId id, AttrTransactionType type, unsigned n) {
  callIs(Call::handleAttrTransaction, id, static_cast<std::uint32_t>(type), n);
}

Ptr<NboAttrLog::FlowOut> StreamAdapter::flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc,
                                                  bool flag, AttributeId start) {
  Ptr<NboAttrLog::FlowOut> fo(new NboAttrLog::FlowOut(out, Ptr<StreamAdapter>(this), connectDesc, flag, start));
  fo->referencesDec(1);
  return fo;
}

void StreamAdapter::doNotification(AttributeId id, void*) { callIs(Call::doNotification, id); }

void StreamAdapter::syncModeIs(SyncMode mode) {
  callIs(Call::syncModeIs, mode);
  syncMode_ = mode;
}

void StreamAdapter::zokDoZombieReactors(bool marked) {
  callIs(Call::zokDoZombieReactors, 0, marked);
  zokMarkedForDeletionIs(marked);
}

void StreamAdapter::doRemountSelf(Ptr<NboAttrLog::Out> const& out) {
  callIs(Call::doRemountSelf, 0, out ? 1 : 0);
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
  callIs(Call::onNotificationException, id, 0, 0, std::move(what));
}

void StreamAdapter::onZeroReferences() { callIs(Call::onZeroReferences); }

std::string StreamAdapter::callWords(Call const& call) {
  std::string const a = idText(call.a);
  std::string const words = call.words ? *call.words : std::string();
  switch (call.kind) {
    case Call::text: return words;
    case Call::handleAttrFlowOut: return "handleAttrFlowOut " + a;
    case Call::freeResyncState: return "freeResyncState";
    case Call::zokInstantiateSerialize: return "zokInstantiateSerialize";
    case Call::doSerializeOrphan: return "doSerializeOrphan";
    case Call::handleAttrTransaction:
      return "handleAttrTransaction " + a + " " + std::to_string(call.b) + " " + std::to_string(call.c);
    case Call::doNotification: return "doNotification " + a;
    case Call::syncModeIs: return "syncModeIs " + a;
    case Call::zokDoZombieReactors: return std::string("zokDoZombieReactors ") + (call.b ? "true" : "false");
    case Call::doRemountSelf: return call.b ? "doRemountSelf" : "doRemountSelf null";
    case Call::onNotificationException: return "onNotificationException " + a + words;
    case Call::onZeroReferences: return "onZeroReferences";
    case Call::convertedToWritable: return "convertedToWritable";
    case Call::doThrowReadOnly: return "doThrowReadOnly " + words;
    case Call::prepareImmediateTransmission:
      return "prepareImmediateTransmission " + a + (call.b ? " short" : " room") + (call.c ? " -> true" : " -> false");
    case Call::zokOnInit: return "zokOnInit";
    case Call::doFixChildFlags: return "doFixChildFlags";
    case Call::doThis: return "doThis";
    case Call::doBaseZokNboAttrLogSaMsg:
      return "doBaseZokNboAttrLogSaMsg " + a + " size " + std::to_string(call.b) + (call.c ? " in" : " null");
  }
  return std::string();
}

std::vector<std::string> const& StreamAdapter::frameworkCalls() const {
  callWords_.clear();
  for (Call const& call : calls_.entries()) callWords_.push_back(callWords(call));
  return callWords_;
}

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
  callIs(Call::convertedToWritable);
  readOnly_ = false;
  return true;
}

void StreamAdapter::doThrowReadOnly(Ptr<ZokAttr const> const& attr) {
  String8 name = attr ? attr->name().string() : String8("<unnamed>");
  callIs(Call::doThrowReadOnly, 0, 0, 0, name.str());
  if (readOnlyRaises_) throw ReadOnlyException("write to read-only attribute " + name);
}

bool StreamAdapter::readOnlyRemoteOk(AttributeId id) const {
  return std::find(readOnlyRemoteOk_.begin(), readOnlyRemoteOk_.end(), id) != readOnlyRemoteOk_.end();
}

void StreamAdapter::readOnlyRemoteOkIs(AttributeId id, bool ok) {
  readOnlyRemoteOk_.erase(std::remove(readOnlyRemoteOk_.begin(), readOnlyRemoteOk_.end(), id), readOnlyRemoteOk_.end());
  if (ok) readOnlyRemoteOk_.push_back(id);
}

bool StreamAdapter::prepareImmediateTransmission(AttributeId id, bool isShort) {
  AttributeId const at = flowOut_ ? flowOut_->attrId() : 0;
  bool now = !isShort && (!flowOut_ || (at != 0 && (id < at || (handlingScheduled_ && id == at))));
  callIs(Call::prepareImmediateTransmission, id, isShort, now);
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
  callIs(Call::zokOnInit);
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (d && !entityId_.isNull() && !registeredIn_) d->reactorIs(entityId_, Ptr<StreamAdapter>(this));
}

void StreamAdapter::doFixChildFlags(Ptr<StreamAdapter> const& child) {
  callIs(Call::doFixChildFlags);
  if (child) child->notificationFlagsIs(child->notificationFlags() | (flags_ & inheritedMask_));
}

void StreamAdapter::doThis() {
  callIs(Call::doThis);
  wasSerialized_ = true;
}

void StreamAdapter::doBaseZokNboAttrLogSaMsg(AttributeId id, DeserializationOptions, unsigned size,
                                             Ptr<NboAttrLog::In> const& in) {
  ++baseMessages_;
  callIs(Call::doBaseZokNboAttrLogSaMsg, id, size, in ? 1 : 0);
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
