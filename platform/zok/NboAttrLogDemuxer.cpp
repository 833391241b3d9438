#include "zok/NboAttrLogDemuxer.h"

#include <algorithm>

#include "zok/StreamAdapter.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Zok {

namespace NboAttrLog {

namespace {

constexpr AttributeId creationRecordAttr = 136;
constexpr AttributeId nondestructingAttr = 6;

std::string eidText(EntityId const& id) { return std::to_string(id.value()); }

}  // namespace

Ptr<Demuxer> Demuxer::DemuxerIs(String8 const& name, unsigned inCapacity, unsigned outCapacity) {
  Ptr<Demuxer> d(new Demuxer(name, inCapacity, outCapacity));
  d->referencesDec(1);
  return d;
}

Demuxer::Demuxer(String8 const& name, unsigned inCapacity, unsigned outCapacity)
    : name_(name),
      in_(In::InIs(inCapacity)),
      out_(Out::OutIs(outCapacity)),
      partialBytes_(0),
      acceptsFlowOuts_(true),
      flowOutRequests_(0),
      lastFlowOutStart_(0),
      unknownEnums_(0),
      dispatched_(0),
      unrouted_(0) {
  in_->zokDemuxerIs(this);
  out_->reverseLogIs(in_);
  globalNboAttrLogDemuxerManager()->zokDemuxerIs(this);
}

Demuxer::~Demuxer() {
  globalNboAttrLogDemuxerManager()->zokDemuxerDel(this);
  in_->zokDemuxerIs(nullptr);
  for (auto& f : flowIns_) f.second->demux_ = nullptr;
  for (auto& r : reactors_) {
    if (r.second->zokRegisteredDemuxer() == this) r.second->zokRegistrationIs(nullptr);
  }
  // Nothing the peer made stays nondestructing for it; each object goes with
  // its last user, one that has none now. All are held while they are told,
  // so that none dies under another's notification.
  std::vector<Ptr<PtrInterface const>> marked;
  for (PtrInterface const* o : peerMade_) {
    if (o->zokPeerNondestructing()) marked.emplace_back(o);
  }
  for (Ptr<PtrInterface const> const& o : marked) peerNondestructingDel(o.ptr());
}

void Demuxer::connect(Demuxer* a, Demuxer* b) {
  a->out_->peerIs(b->in_);
  b->out_->peerIs(a->in_);
}

Ptr<StreamAdapter> Demuxer::reactor(EntityId const& id) const { return Ptr<StreamAdapter>(rawReactor(id)); }

void Demuxer::reactorIs(EntityId const& id, Ptr<StreamAdapter> const& sa) {
  if (!sa) {
    reactorDel(id);
    return;
  }
  Ptr<StreamAdapter> keep = sa;
  if (Demuxer* old = sa->zokRegisteredDemuxer()) old->reactorLeave(sa.ptr());
  Ptr<StreamAdapter>& slot = reactors_[id];
  if (slot && slot != sa) slot->zokRegistrationIs(nullptr);
  slot = sa;
  reactorIndex_.set(id, sa.ptr());
  sa->zokRegistrationIs(this);
  if (sa->hasUnifiedEntityId()) peerObjectIs(sa->zokNotifierEntity());
}

void Demuxer::peerObjectIs(PtrInterface const* o) {
  if (!o || !peerMade_.insert(o).second) return;
  o->zokPeerMadeIs();
}

void Demuxer::peerNondestructingDel(PtrInterface const* o) {
  PtrInterface* const p = const_cast<PtrInterface*>(o);
  if (Entity* e = dynamic_cast<Entity*>(p)) e->isNondestructingIs(false);
  else p->isNondestructingIs(false);
}

void zokPeerMadeGone(PtrInterface const* o) {
  for (Demuxer* d : globalNboAttrLogDemuxerManager()->zokDemuxers()) d->peerMade_.erase(o);
}

void Demuxer::reactorLeave(StreamAdapter const* sa) {
  for (auto it = reactors_.begin(); it != reactors_.end(); ++it) {
    if (it->second == sa) {
      reactorIndex_.erase(it->first);
      reactors_.erase(it);
      break;
    }
  }
}

void Demuxer::scheduledLeave(StreamAdapter const* sa) {
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
    if (it->sa == sa) {
      scheduled_.erase(it);
      return;
    }
  }
}

Ptr<StreamAdapter> Demuxer::reactorDel(EntityId const& id) {
  auto it = reactors_.find(id);
  if (it == reactors_.end()) return Ptr<StreamAdapter>();
  Ptr<StreamAdapter> sa = it->second;
  reactorIndex_.erase(id);
  reactors_.erase(it);
  if (sa->zokRegisteredDemuxer() == this) sa->zokRegistrationIs(nullptr);
  return sa;
}

Ptr<Entity::ZokNboAttrLogSa> Demuxer::stateAdapterIs(Ptr<Entity> const& entity, BitSet flags, unsigned n,
                                                     PtrInterface* context) {
  if (!entity) throwInternalException("no entity to attach");
  Ptr<Entity::ZokNboAttrLogSa> sa = entity->zokNboAttrLogSaIs(flags, n, out_, context);
  EntityId id = sa->entityId();
  if (id.isNull()) id = out_->newEntityId();
  sa->doEntityIdIs(id, this, false);
  out_->entityIdIs(entity.ptr(), id);
  return sa;
}

Ptr<FlowOut> Demuxer::createFlowOut(Ptr<StreamAdapter> const& sa, ConnectDesc const& connectDesc, bool flag,
                                    AttributeId start) {
  ++flowOutRequests_;
  lastFlowOutStart_ = start;
  if (!sa) throwInternalException("flow-out for no adapter");
  if (Ptr<FlowOut> held = sa->flowOut()) return held;
  if (!acceptsFlowOuts_) {
    log_.add("createFlowOut refused");
    return Ptr<FlowOut>();
  }
  Ptr<FlowOut> fo = sa->flowOutIs(sa->nboAttrLogOut(), connectDesc, flag, start);
  if (!fo) return fo;
  sa->zokFlowOutIs(fo);
  scheduled_.push_back(Scheduled{sa, 0});
  return fo;
}

AttributeId Demuxer::flowOutResume(StreamAdapter const* sa) const {
  for (Scheduled const& s : scheduled_) {
    if (s.sa.ptr() == sa) return s.resume;
  }
  return 0;
}

Demuxer::FlowOutStep Demuxer::flowOutStep(std::size_t& i) {
  Ptr<StreamAdapter> sa = scheduled_[i].sa;
  Ptr<FlowOut> fo = sa->flowOut();
  if (!fo) {
    scheduled_.erase(scheduled_.begin() + i);
    return FlowOutStep::gone;
  }
  AttributeId resume;
  try {
    resume = sa->handleAttrFlowOut(scheduled_[i].resume);
  } catch (...) {
    scheduledToBack(sa.ptr());
    throw;
  }
  // The walk may have changed the queue; find the adapter again. One whose
  // walk ended its own flow-out is gone, and the round goes on from the front.
  i = 0;
  while (i < scheduled_.size() && scheduled_[i].sa != sa) ++i;
  if (i == scheduled_.size()) {
    i = 0;
    return FlowOutStep::gone;
  }
  if (resume != 0) {
    scheduled_[i].resume = resume;
    return FlowOutStep::paused;
  }
  // A change behind the walk's position may have been deferred into the
  // flow-out meanwhile: it is walked again from the start next round.
  if (fo->hasDirtyAttributes()) {
    scheduled_[i].resume = 0;
    ++i;
    return FlowOutStep::again;
  }
  scheduled_.erase(scheduled_.begin() + i);
  sa->freeResyncState(fo);
  if (sa->flowOut() == fo) sa->zokFlowOutIs(Ptr<FlowOut>());
  return FlowOutStep::completed;
}

void Demuxer::scheduledToBack(StreamAdapter const* sa) {
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
    if (it->sa == sa) {
      Scheduled const s = *it;
      scheduled_.erase(it);
      scheduled_.push_back(s);
      return;
    }
  }
}

unsigned Demuxer::runFlowOuts() {
  unsigned completed = 0;
  std::size_t i = 0;
  while (i < scheduled_.size()) {
    FlowOutStep const step = flowOutStep(i);
    if (step == FlowOutStep::paused) break;
    if (step == FlowOutStep::completed) ++completed;
  }
  return completed;
}

bool Demuxer::runFlowOut(unsigned n) {
  if (n >= scheduled_.size()) return false;
  std::size_t i = n;
  return flowOutStep(i) == FlowOutStep::completed;
}

void Demuxer::connectionReset() {
  Ptr<Demuxer> keep(this);
  in_->connectionReset();
  out_->committedDel();
  while (!flowIns_.empty()) flowInDel(flowIns_.begin()->first);
  while (!scheduled_.empty()) flowOutDel(scheduled_.front().sa.ptr());
}

std::vector<EntityId> Demuxer::reactorIds() const {
  std::vector<EntityId> ids;
  for (auto const& r : reactors_) ids.push_back(r.first);
  return ids;
}

std::vector<EntityId> Demuxer::flowInIds() const {
  std::vector<EntityId> ids;
  for (auto const& f : flowIns_) ids.push_back(f.first);
  return ids;
}

std::vector<Ptr<StreamAdapter>> Demuxer::scheduledAdapters() const {
  std::vector<Ptr<StreamAdapter>> all;
  for (Scheduled const& s : scheduled_) all.push_back(s.sa);
  return all;
}

void Demuxer::flowOutDel(StreamAdapter* sa) {
  if (!sa) return;
  Ptr<StreamAdapter> keep(sa);
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
    if (it->sa.ptr() == sa) {
      scheduled_.erase(it);
      break;
    }
  }
  Ptr<FlowOut> fo = sa->flowOut();
  if (!fo) return;
  sa->freeResyncState(fo);
  sa->zokFlowOutIs(Ptr<FlowOut>());
}

Ptr<FlowIn> Demuxer::flowIn(EntityId const& id) const {
  auto it = flowIns_.find(id);
  return it == flowIns_.end() ? Ptr<FlowIn>() : it->second;
}

Ptr<FlowIn> Demuxer::flowInIs(EntityId const& id) {
  auto it = flowIns_.find(id);
  if (it != flowIns_.end()) return it->second;
  if (flowIns_.size() >= caps_.flowIns) {
    throwRangeException(format("flow-in record of entity id %llu refused: %u records, the cap",
                               static_cast<unsigned long long>(id.value()), caps_.flowIns));
  }
  Ptr<FlowIn> fi(new FlowIn(id));
  fi->referencesDec(1);
  fi->demux_ = this;
  flowIns_[id] = fi;
  return fi;
}

void Demuxer::flowInDel(EntityId const& id) {
  auto it = flowIns_.find(id);
  if (it == flowIns_.end()) return;
  // The record leaves with its strings; one still held elsewhere no longer counts.
  partialBytes_ -= it->second->partialBytes_;
  it->second->demux_ = nullptr;
  flowIns_.erase(it);
}

void Demuxer::partialBytesChange(std::size_t before, std::size_t after) {
  std::size_t const held = partialBytes_ - before;
  if (after > before && after > caps_.partialBytes - std::min(held, caps_.partialBytes)) {
    throwRangeException(format("a partial string of %llu bytes refused: %llu held, the cap is %llu",
                               static_cast<unsigned long long>(after), static_cast<unsigned long long>(held),
                               static_cast<unsigned long long>(caps_.partialBytes)));
  }
  partialBytes_ = held + after;
}

bool Demuxer::checkEphemeralEntityDeletion(Entity* e, EntityId const& id, bool flag) {
  bool elsewhere = false;
  for (auto const& r : reactors_) {
    if (r.first != id && r.second->zokNotifierEntity() == e) elsewhere = true;
  }
  log_.add("checkEphemeralEntityDeletion " + eidText(id) + (flag ? " true" : " false") + " -> " +
           (elsewhere ? "true" : "false"));
  return elsewhere;
}

void Demuxer::entityIs(EntityId const& id, Ptr<Entity> const& e) {
  if (e) entities_[id] = e;
  else entities_.erase(id);
}

Entity* Demuxer::entity(EntityId const& id) const {
  if (StreamAdapter* sa = rawReactor(id)) {
    if (Entity* e = sa->zokNotifierEntity()) return e;
  }
  auto it = entities_.find(id);
  if (it != entities_.end()) return it->second.ptr();
  auto r = replicas_.find(id);
  return r == replicas_.end() ? nullptr : r->second.ptr();
}

std::vector<EntityId> Demuxer::replicaIds() const {
  std::vector<EntityId> ids;
  for (auto const& r : replicas_) ids.push_back(r.first);
  return ids;
}

Ptr<Entity> Demuxer::replica(EntityId const& id) const {
  auto r = replicas_.find(id);
  return r == replicas_.end() ? Ptr<Entity>() : r->second;
}

namespace {

// Sets the attribute a dispatched message carries on its adapter for the
// time of the call, so that handlingFlowInFor(id) holds meanwhile.
class FlowInAttrAnchor {
 public:
  FlowInAttrAnchor(StreamAdapter* sa, AttributeId id) : sa_(sa), old_(sa->zokFlowInAttr()) { sa->zokFlowInAttrIs(id); }
  ~FlowInAttrAnchor() { sa_->zokFlowInAttrIs(old_); }

 private:
  StreamAdapter* sa_;
  AttributeId old_;
};

// Marks the object whose isNondestructing a peer's message sets, for the
// time of the call.
class PeerFlagAnchor {
 public:
  explicit PeerFlagAnchor(PtrInterface const* o) : before_(PtrInterface::zokPeerFlagTargetIs(o)) {}
  ~PeerFlagAnchor() { PtrInterface::zokPeerFlagTargetIs(before_); }
  PeerFlagAnchor(PeerFlagAnchor const&) = delete;
  PeerFlagAnchor& operator=(PeerFlagAnchor const&) = delete;

 private:
  PtrInterface const* before_;
};

// Leaves the input behind the message however its handler ended.
class MessageAnchor {
 public:
  MessageAnchor(In* in, std::uint64_t start, std::uint64_t valueStart, unsigned size, Demuxer::Dispatched* last)
      : in_(in), valueStart_(valueStart), size_(size), last_(last), limits_(in->limits()) {
    in_->retainFromIs(start);
    in_->limitPush(size);
  }
  ~MessageAnchor() {
    std::uint64_t at = in_->readPosition();
    last_->consumed = at >= valueStart_ ? static_cast<unsigned>(at - valueStart_) : 0;
    while (in_->limits() > limits_) in_->limitPop();
    in_->readPositionIs(valueStart_ + size_);
    in_->retainDel();
  }

 private:
  In* in_;
  std::uint64_t valueStart_;
  unsigned size_;
  Demuxer::Dispatched* last_;
  unsigned limits_;
};

}  // namespace

bool Demuxer::dispatchOne() {
  std::uint64_t start = in_->readPosition();
  Message h;
  if (!in_->nextReadyMessageHeader(&h)) return false;
  Ptr<Demuxer> keep(this);
  last_ = Dispatched();
  last_.entityId = h.entityId;
  last_.attrId = h.attrId;
  last_.size = h.valueSize;
  ++dispatched_;
  MessageAnchor message(in_.ptr(), start, in_->readPosition(), h.valueSize, &last_);
  if (!h.isMarker() && h.attrId == creationRecordAttr) {
    last_.routed = true;
    creationRecord();
    return true;
  }
  Ptr<StreamAdapter> const sa(rawReactor(h.entityId));
  if (!sa) {
    ++unrouted_;
    log_.add("unrouted " + eidText(h.entityId) + " " + std::to_string(h.attrId));
    return true;
  }
  last_.routed = true;
  if (h.isMarker()) {
    if (h.transactionType > 2) throwRangeException(format("transaction marker of type %u", h.transactionType));
    sa->handleAttrTransaction(h.attrId, static_cast<StreamAdapter::AttrTransactionType>(h.transactionType),
                              h.transactionCount);
    // The transaction's flow-in record ends with it: at its end marker once
    // the adapter took it as handled, at an abort of its attribute.
    Ptr<FlowIn> fi = flowIn(h.entityId);
    if (fi && fi->aid() == h.attrId &&
        ((h.transactionType == StreamAdapter::attrTransactionEnd_ && fi->handlingTransaction()) ||
         h.transactionType == StreamAdapter::attrTransactionAbort_)) {
      flowInDel(h.entityId);
    }
    return true;
  }
  FlowInAttrAnchor flowIn(sa.ptr(), h.attrId);
  Entity const* const target = h.attrId == nondestructingAttr ? sa->zokNotifierEntity() : nullptr;
  PeerFlagAnchor peerFlag(target && peerMade_.count(target) ? target : nullptr);
  sa->handleAttrDeserialization(h.attrId, StreamAdapter::DeserializationOptions(), h.valueSize, Ptr<In>());
  return true;
}

unsigned Demuxer::dispatch() {
  // A reactor may drop the last pointer to this end meanwhile.
  Ptr<Demuxer> keep(this);
  unsigned n = 0;
  while (dispatchOne()) ++n;
  return n;
}

void Demuxer::creationRecord() {
  if (!admitsPeerObject()) {
    throwRangeException(format("creation record refused: the peer made %u live objects, the cap", caps_.peerObjects));
  }
  PayloadSection types = in_->nextPayloadSection();
  if (types.number != 1) throwInternalException(format("creation record starts with section %u", types.number));
  std::uint64_t typesEnd = in_->readPosition() + types.length;
  std::vector<String8> names;
  while (in_->readPosition() < typesEnd) names.push_back(in_->nextTypeId().name());
  if (in_->readPosition() != typesEnd) {
    throwRangeException(format("creation record: a type name runs %u bytes past its section",
                               static_cast<unsigned>(in_->readPosition() - typesEnd)));
  }
  ZokType* type = nullptr;
  for (String8 const& n : names) {
    if ((type = ZokType::typeNode(Name(n)))) break;
  }
  if (!type) {
    String8 all;
    for (String8 const& n : names) all += (all.isEmpty() ? "" : ", ") + n;
    throwInternalException("creation record of no known type: " + all);
  }
  PayloadSection args = in_->nextPayloadSection();
  if (args.number != 3) throwInternalException(format("creation record section %u where 3 belongs", args.number));
  std::uint64_t argsStart = in_->readPosition();
  Ptr<Entity> entity;
  {
    ConnectionInSizeAnchor limit(Ptr<Connection::In>(in_), args.length);
    entity = type->newEntity(in_, replicaFlags_, 1, nullptr);
  }
  std::uint64_t read = in_->readPosition() - argsStart;
  if (read != args.length) {
    throwInternalException(format("%s read %u of the %u bytes of its constructor arguments",
                                  type->qualifiedName().cString(), static_cast<unsigned>(read), args.length));
  }
  PayloadSection ids = in_->nextPayloadSection();
  if (ids.number != 4) throwInternalException(format("creation record section %u where 4 belongs", ids.number));
  if (ids.length != 8) {
    throwRangeException(format("creation record: an entity id section of %u bytes; an entity id takes 8", ids.length));
  }
  EntityId id = in_->nextEntityId();
  if (id.isNull() || id == EntityId(1)) {
    throwRangeException(
        format("creation record for entity id %u, which names no entity", static_cast<unsigned>(id.value())));
  }
  if (!entity) throwInternalException(String8("type ") + type->qualifiedName().string() + " made no entity");
  // A peer never takes over what this end registered itself.
  if (rawReactor(id) && replicas_.find(id) == replicas_.end()) {
    throwInternalException(format("creation record for entity id %llu, which a local adapter is registered under",
                                  static_cast<unsigned long long>(id.value())));
  }
  Ptr<Entity::ZokNboAttrLogSa> sa = entity->zokNboAttrLogSaIs(replicaFlags_, 1, out_, nullptr);
  replicaRelease(id);
  sa->doEntityIdIs(id, this, true);
  replicas_[id] = entity;
  log_.add("replica " + eidText(id) + " " + type->qualifiedName().string().str());
}

void Demuxer::replicaRelease(EntityId const& id) {
  auto r = replicas_.find(id);
  if (r == replicas_.end()) return;
  // The replica stays alive while its adapter leaves the connection, so that
  // the adapter still reaches its elements' adapters and takes them along.
  Ptr<Entity> const old = r->second;
  Ptr<StreamAdapter> const sa = reactor(id);
  if (sa && sa->zokNotifierEntity() == old.ptr()) sa->doRemountSelf(Ptr<Out>());
  replicas_.erase(id);
  // Released, it is no longer kept for the peer: it goes with its last user.
  if (old->zokPeerNondestructing()) peerNondestructingDel(old.ptr());
}

DemuxerManager::Iterator DemuxerManager::nboDemuxerIterator() const {
  std::vector<Ptr<Demuxer>> all;
  for (Demuxer* d : all_) all.push_back(Ptr<Demuxer>(d));
  return Iterator(std::move(all));
}

void DemuxerManager::zokDemuxerDel(Demuxer* d) { all_.erase(std::remove(all_.begin(), all_.end(), d), all_.end()); }

}  // namespace NboAttrLog

NboAttrLog::DemuxerManager* globalNboAttrLogDemuxerManager() {
  static NboAttrLog::DemuxerManager* m = new NboAttrLog::DemuxerManager;
  return m;
}

}  // namespace Zok
