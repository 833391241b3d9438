// The demultiplexer of one end of an attribute-log connection: it owns the
// end's input and output, keeps the state adapters (reactors) by entity id,
// the flow-outs it drives and the flow-ins of values arriving in several
// messages, and dispatches the messages it receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "zok/EntityIdIndex.h"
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

  // What one peer may make this end keep. A message that would pass a cap is
  // refused with the range error before it changes anything; what is kept
  // stays until the event that frees it (docs/attrlog-format.md).
  struct Caps {
    // Live objects made from the peer's messages: replicas of its creation
    // records, elements of its inserts, references it put in pointer
    // directories (about a kilobyte each, a reference 32 bytes).
    unsigned peerObjects = 100000;
    // Flow-in records: values arriving in pieces and collection
    // transactions under way, at most one record per entity.
    unsigned flowIns = 4096;
    // Bytes of partial strings held, over all flow-in records.
    std::size_t partialBytes = std::size_t(16) << 20;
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
  StreamAdapter* rawReactor(EntityId const& id) const { return reactorIndex_.find(id); }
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
  // resume id and ends the round. One whose walk raises keeps its resume id
  // and goes to the back of the queue, so that it holds up no other; the
  // exception ends the round. Returns the number completed.
  unsigned runFlowOuts();
  // Walks the i-th scheduled flow-out (in queue order) once, by the same
  // rules; true when it completed. Lets a test run them in any order.
  bool runFlowOut(unsigned i);
  // The adapters whose flow-outs are scheduled, in queue order.
  std::vector<Ptr<StreamAdapter>> scheduledAdapters() const;
  // Ends an adapter's flow-out: freeResyncState, then drops it.
  void flowOutDel(StreamAdapter* sa);

  // Flow-ins by entity id. A new record past the cap is refused.
  Ptr<FlowIn> flowIn(EntityId const& id) const;
  Ptr<FlowIn> flowInIs(EntityId const& id);
  void flowInDel(EntityId const& id);
  unsigned flowIns() const { return static_cast<unsigned>(flowIns_.size()); }
  std::vector<EntityId> flowInIds() const;
  // Bytes of the partial strings the flow-in records hold.
  std::size_t partialBytes() const { return partialBytes_; }

  Caps const& caps() const { return caps_; }
  void capsIs(Caps const& c) { caps_ = c; }
  // Counts o among the objects the peer made for as long as it lives. An
  // adapter registered under an id the peer chose (a unified one) counts
  // its entity so.
  void peerObjectIs(PtrInterface const* o);
  unsigned peerObjects() const { return static_cast<unsigned>(peerMade_.size()); }
  // Whether the peer may make one more object.
  bool admitsPeerObject() const { return peerMade_.size() < caps_.peerObjects; }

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
  // The connection under this end is made anew: what was in flight towards
  // it and what its output had not flushed are lost, with the flow-ins of
  // the old connection; every flow-out ends (freeResyncState), for the
  // resynchronisation that follows to start afresh.
  void connectionReset();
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
  friend class FlowIn;
  friend void zokPeerMadeGone(PtrInterface const* o);
  explicit Demuxer(String8 const& name, unsigned inCapacity, unsigned outCapacity);
  void creationRecord();
  // Releases the replica made under id: its adapter leaves the connection
  // with the adapters of its elements.
  void replicaRelease(EntityId const& id);
  // Takes the peer's isNondestructing from o (told as any change).
  static void peerNondestructingDel(PtrInterface const* o);
  // Drops sa's registration, whatever id it is under.
  void reactorLeave(StreamAdapter const* sa);
  // Drops sa's place in the flow-out queue (its flow-out ends with it).
  void scheduledLeave(StreamAdapter const* sa);
  // Moves sa's place in the flow-out queue to the back, resume id and all.
  void scheduledToBack(StreamAdapter const* sa);
  // One walk of the i-th scheduled flow-out; `i` becomes the index to go
  // on from.
  enum class FlowOutStep { completed, paused, again, gone };
  FlowOutStep flowOutStep(std::size_t& i);
  // A partial string of a record grows or shrinks from `before` to `after`
  // bytes; past the cap the range error, nothing changed.
  void partialBytesChange(std::size_t before, std::size_t after);
  struct Scheduled {
    Ptr<StreamAdapter> sa;
    AttributeId resume;
  };

  String8 name_;
  Ptr<In> in_;
  Ptr<Out> out_;
  std::map<EntityId, Ptr<StreamAdapter>> reactors_;
  // The same adapters for dispatch.
  EntityIdIndex<StreamAdapter> reactorIndex_;
  std::map<EntityId, Ptr<FlowIn>> flowIns_;
  std::size_t partialBytes_;
  Caps caps_;
  std::unordered_set<PtrInterface const*> peerMade_;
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
  std::vector<Demuxer*> const& zokDemuxers() const { return all_; }
  void zokDemuxerIs(Demuxer* d) { all_.push_back(d); }
  void zokDemuxerDel(Demuxer* d);

 private:
  std::vector<Demuxer*> all_;
};

}  // namespace NboAttrLog

NboAttrLog::DemuxerManager* globalNboAttrLogDemuxerManager();

}  // namespace Zok
