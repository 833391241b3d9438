// The demultiplexer of one end of an attribute-log connection: it owns the
// end's input and output, keeps the state adapters (reactors) by entity id,
// the flow-outs it drives and the flow-ins of values arriving in several
// messages, and dispatches the messages it receives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zok/NboAttrLogFlow.h"
#include "zok/Runtime.h"

namespace Zok {

namespace NboAttrLog {

class ProtocolVersion {
 public:
  explicit ProtocolVersion(unsigned v = 2) : v_(v) {}
  unsigned value() const { return v_; }
  // Transaction markers came with version 2.
  bool supportsAttrTransactions() const { return v_ >= 2; }

 private:
  unsigned v_;
};

class Demuxer : public PtrInterface {
 public:
  typedef PtrInterface::NotifieeConst::Zok_BitSet BitSet;

  // What the last dispatched message was and how much of its value its
  // handler read.
  struct Dispatched {
    EntityId entityId;
    AttributeId attrId = 0;
    unsigned size = 0;
    unsigned consumed = 0;
    bool routed = false;
  };

  // A demultiplexer with its input and its output, whose reverse log is that input.
  static Ptr<Demuxer> DemuxerIs(String8 const& name, unsigned inCapacity = In::defaultCapacity,
                                unsigned outCapacity = Out::defaultCapacity);
  ~Demuxer() override;
  // Joins two ends: what each one's output flushes reaches the other's input.
  static void connect(Demuxer* a, Demuxer* b);

  String8 const& name() const { return name_; }
  Ptr<Out> const& out() const { return out_; }
  Ptr<In> const& in() const { return in_; }

  // Reactors: the state adapters registered under their entity ids.
  StreamAdapter* rawReactor(EntityId const& id) const;
  Ptr<StreamAdapter> reactor(EntityId const& id) const;
  // Registers sa under id (an adapter is registered once: this moves it).
  void reactorIs(EntityId const& id, Ptr<StreamAdapter> const& sa);
  Ptr<StreamAdapter> reactorDel(EntityId const& id);
  unsigned reactors() const { return static_cast<unsigned>(reactors_.size()); }
  std::vector<EntityId> reactorIds() const;

  // Attaches an entity to this end's output: the entity's hook makes or finds
  // its state adapter, which gets a new entity id unless it has one and is
  // registered under it.
  Ptr<Entity::ZokNboAttrLogSa> stateAdapterIs(Ptr<Entity> const& entity, BitSet flags, unsigned n = 1,
                                               PtrInterface* context = nullptr);

  // Flow-outs. createFlowOut makes one through the adapter's flowOutIs and
  // keeps it as the adapter's flow-out, to be driven by runFlowOuts(); an
  // adapter that has one keeps it. A demultiplexer that accepts no flow-outs
  // makes none.
  Ptr<FlowOut> createFlowOut(Ptr<StreamAdapter> const& sa, ConnectDesc const& connectDesc, bool flag,
                             AttributeId start);
  bool acceptsFlowOuts() const { return acceptsFlowOuts_; }
  void acceptsFlowOutsIs(bool v) { acceptsFlowOuts_ = v; }
  unsigned flowOutRequests() const { return flowOutRequests_; }
  AttributeId lastFlowOutStart() const { return lastFlowOutStart_; }
  unsigned scheduledFlowOuts() const { return static_cast<unsigned>(scheduled_.size()); }
  // The id the adapter's walk resumes at next; 0 when it starts afresh.
  AttributeId flowOutResume(StreamAdapter const* sa) const;
  // Walks the scheduled flow-outs in order through handleAttrFlowOut. One
  // that completes (returns 0) gets freeResyncState and is dropped, unless
  // its flow-out still has dirty attributes (a change deferred behind the
  // walk): that one starts afresh next round. One that pauses keeps its
  // resume id and ends the round. Returns the number completed.
  unsigned runFlowOuts();
  // Ends an adapter's flow-out: freeResyncState, then drops it.
  void flowOutDel(StreamAdapter* sa);

  // Flow-ins by entity id.
  Ptr<FlowIn> flowIn(EntityId const& id) const;
  Ptr<FlowIn> flowInIs(EntityId const& id);
  void flowInDel(EntityId const& id);
  unsigned flowIns() const { return static_cast<unsigned>(flowIns_.size()); }
  std::vector<EntityId> flowInIds() const;

  void unknownEnumsInc(unsigned n) { unknownEnums_ += n; }
  unsigned unknownEnums() const { return unknownEnums_; }

  // Whether an element found under a received entity id must be made anew:
  // yes when this end knows it under another entity id.
  bool checkEphemeralEntityDeletion(Entity* e, EntityId const& id, bool flag);

  ProtocolVersion const& protocolVersion() const { return version_; }
  void protocolVersionIs(ProtocolVersion const& v) { version_ = v; }

  // Entities known under an entity id besides the reactors' own (for
  // references to entities that have no adapter here).
  void entityIs(EntityId const& id, Ptr<Entity> const& e);
  Entity* entity(EntityId const& id) const;

  // Receiving. dispatchOne() handles one whole buffered message and leaves
  // the input behind it, however its handler ended; false when none is whole.
  bool dispatchOne();
  // Framing lost on the input: the connection must be dropped and made anew.
  bool isBroken() const { return in_->isBroken(); }
  unsigned dispatch();
  Dispatched const& lastDispatched() const { return last_; }
  unsigned long dispatched() const { return dispatched_; }
  unsigned long unrouted() const { return unrouted_; }
  // Notification flags of the adapters made for replicas of creation records.
  BitSet replicaFlags() const { return replicaFlags_; }
  void replicaFlagsIs(BitSet f) { replicaFlags_ = f; }
  // The entity a creation record made under an entity id.
  Ptr<Entity> replica(EntityId const& id) const;
  std::vector<EntityId> replicaIds() const;
  // Framework decisions worth a look in tests, the newest (RecentLog).
  std::vector<std::string> const& log() const { return log_.entries(); }

 private:
  friend class Zok::StreamAdapter;
  explicit Demuxer(String8 const& name, unsigned inCapacity, unsigned outCapacity);
  void creationRecord();
  // Drops sa's registration, whatever id it is under.
  void reactorLeave(StreamAdapter const* sa);
  // Drops sa's place in the flow-out queue (its flow-out ends with it).
  void scheduledLeave(StreamAdapter const* sa);
  struct Scheduled {
    Ptr<StreamAdapter> sa;
    AttributeId resume;
  };

  String8 name_;
  Ptr<In> in_;
  Ptr<Out> out_;
  std::map<EntityId, Ptr<StreamAdapter>> reactors_;
  std::map<EntityId, Ptr<FlowIn>> flowIns_;
  std::map<EntityId, Ptr<Entity>> entities_;
  std::map<EntityId, Ptr<Entity>> replicas_;
  std::vector<Scheduled> scheduled_;
  bool acceptsFlowOuts_;
  unsigned flowOutRequests_;
  AttributeId lastFlowOutStart_;
  unsigned unknownEnums_;
  ProtocolVersion version_;
  Dispatched last_;
  unsigned long dispatched_;
  unsigned long unrouted_;
  BitSet replicaFlags_;
  RecentLog<std::string> log_;
};

// Every demultiplexer of the process.
class DemuxerManager {
 public:
  class Iterator {
   public:
    explicit Iterator(std::vector<Ptr<Demuxer>> all) : all_(std::move(all)), i_(0) {}
    explicit operator bool() const { return i_ < all_.size(); }
    Demuxer* ptr() const { return i_ < all_.size() ? all_[i_].ptr() : nullptr; }
    Demuxer* operator->() const { return ptr(); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }

   private:
    std::vector<Ptr<Demuxer>> all_;
    std::size_t i_;
  };

  // Walks the demultiplexers alive when it is made, oldest first.
  Iterator nboDemuxerIterator() const;
  unsigned demuxers() const { return static_cast<unsigned>(all_.size()); }
  void zokDemuxerIs(Demuxer* d) { all_.push_back(d); }
  void zokDemuxerDel(Demuxer* d);

 private:
  std::vector<Demuxer*> all_;
};

}  // namespace NboAttrLog

NboAttrLog::DemuxerManager* globalNboAttrLogDemuxerManager();

}  // namespace Zok
