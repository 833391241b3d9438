// State adapters: the base of every object that copies one entity to one
// attribute-log output and applies what arrives for it.
//
// Everything a writer asks the adapter about is plain state of the adapter,
// its output or its demultiplexer, which tests set directly:
// - active (applying a received message), resynchronising, disabled,
//   non-serializing, read-only (and whether it can be made writable),
//   read-only remote proxy, marked for deletion (mark and sweep);
// - immediate transmission allowed, forced scheduled log, handling a
//   scheduled flow-out, the attribute of a flow-in being applied;
// - buffer room and message budget (the output), flow-outs and flow-ins (the
//   demultiplexer).
// The framework steps a test wants to see (doThis, zokOnInit, the base
// handlers and so on) are entered into frameworkCalls().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zok/AttrLogMsgChannel.h"
#include "zok/NboAttrLogDemuxer.h"
#include "zok/Runtime.h"
#include "zok/ZokAttr.h"

namespace Zok {

class StreamAdapter : public PtrInterface::NotifieeConst {
 public:
  typedef PtrInterface::NotifieeConst::Zok_BitSet BitSet;

  enum AttrTransactionType { attrTransactionBegin_ = 0, attrTransactionAbort_ = 1, attrTransactionEnd_ = 2 };
  // 1: the peer mounts the entity afresh; 2: the peer resynchronises it.
  enum SyncMode { syncModeNone_ = 0, syncModeMount_ = 1, syncModeResync_ = 2 };
  // Raises the range error for a number that is no sync mode.
  static SyncMode SyncModeInstance(unsigned v);

  // Passed through to the base handler, uninterpreted.
  class DeserializationOptions {
   public:
    explicit DeserializationOptions(unsigned bits = 0) : bits_(bits) {}
    unsigned bits() const { return bits_; }

   private:
    unsigned bits_;
  };

  ~StreamAdapter() override;
  bool isStreamAdapter() const override { return true; }

  // The framework's virtual operations, in slot order.
  // The walk over the framework attributes (ids 1 to 5): it clears their
  // dirty bits (they carry nothing) and returns handleAttrFlowOutResult().
  virtual AttributeId handleAttrFlowOut(AttributeId resume);
  virtual void freeResyncState(Ptr<NboAttrLog::FlowOut> const& flowOut);
  // First serialization: announces the sync mode (attribute 135, u32).
  virtual void zokInstantiateSerialize();
  virtual Entity const* zokNotifierEntity() const;
  virtual Entity* zokNotifierEntity();
  virtual void doSerializeOrphan();
  virtual void handleAttrDeserialization(AttributeId id, DeserializationOptions options, unsigned size,
                                         Ptr<NboAttrLog::In> const& in);
  virtual void handleAttrTransaction(AttributeId id, AttrTransactionType type, unsigned n);
  virtual Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc, bool flag,
                                             AttributeId start);
  virtual void doNotification(AttributeId id, void* key);
  virtual void syncModeIs(SyncMode mode);
  virtual void zokDoZombieReactors(bool marked);
  // Moves the adapter to another output; a null one detaches it: it leaves
  // its demultiplexer and drops its flow-out.
  virtual void doRemountSelf(Ptr<NboAttrLog::Out> const& out);

  void onNotificationException(AttributeId id) override;
  void onZeroReferences() override;

  // Output, entity id, demultiplexer, message channel.
  Ptr<NboAttrLog::Out> nboAttrLogOut() const { return out_; }
  NboAttrLog::Out* zokRawOut() const { return out_.ptr(); }
  // The output as the adapter holds it, for a writer that ends before the
  // adapter can move to another.
  Ptr<NboAttrLog::Out> const& zokHeldOut() const { return out_; }
  EntityId const& entityId() const { return entityId_; }
  bool hasUnifiedEntityId() const { return unified_; }
  void hasUnifiedEntityIdIs(bool v) { unified_ = v; }
  // Gives the adapter an entity id and registers it under that id with
  // `demux` (when not null), leaving any earlier registration. `unified`: the
  // id is the one both ends use.
  void doEntityIdIs(EntityId const& id, NboAttrLog::Demuxer* demux, bool unified);
  // The demultiplexer of the output's reverse log; may be null.
  NboAttrLog::Demuxer* streamDemuxer() const {
    NboAttrLog::In* in = out_ ? out_->zokRawReverseLog() : nullptr;
    return in ? in->zokDemuxer() : nullptr;
  }
  NboAttrLog::Demuxer* zokRegisteredDemuxer() const { return registeredIn_; }
  void zokRegistrationIs(NboAttrLog::Demuxer* d) { registeredIn_ = d; }
  // The context of the constructor when it is a message channel.
  MsgChannel* msgChannel() const { return msgChannel_.ptr(); }
  PtrInterface* context() const { return context_; }
  unsigned creationN() const { return n_; }

  // The flow-out the framework keeps for the adapter; may be null.
  Ptr<NboAttrLog::FlowOut> flowOut() const { return flowOut_; }
  void zokFlowOutIs(Ptr<NboAttrLog::FlowOut> const& fo);

  // Flags.
  bool isActive() const { return active_; }
  void isActiveIs(bool v) { active_ = v; }
  bool isResynchronizing() const { return resynchronizing_; }
  void isResynchronizingIs(bool v) { resynchronizing_ = v; }
  bool isDisabled() const { return disabled_; }
  void isDisabledIs(bool v) { disabled_ = v; }
  bool isNonSerializing() const { return nonSerializing_; }
  void isNonSerializingIs(bool v) { nonSerializing_ = v; }
  // False while active, disabled, non-serializing or marked for deletion
  // (zombie); also without an output.
  bool isOkToSerialize() const { return out_ && !active_ && !disabled_ && !nonSerializing_ && !zokMarkedForDeletion(); }
  bool isMarkedForDeletion() const { return markedForDeletion_; }
  void isMarkedForDeletionIs(bool v) { markedForDeletion_ = v; }

  // Read-only.
  bool isReadOnly() const { return readOnly_; }
  void isReadOnlyIs(bool v) { readOnly_ = v; }
  bool convertibleToWritable() const { return convertible_; }
  void convertibleToWritableIs(bool v) { convertible_ = v; }
  // True when writable; a read-only adapter becomes writable when it is
  // convertible or `force` is true.
  bool convertedToWritable(bool force);
  // Raises ReadOnlyException naming the attribute; returns instead while
  // readOnlyRaises() is false.
  void doThrowReadOnly(Ptr<ZokAttr const> const& attr);
  bool readOnlyRaises() const { return readOnlyRaises_; }
  void readOnlyRaisesIs(bool v) { readOnlyRaises_ = v; }
  bool isReadOnlyRemote() const { return readOnlyRemote_; }
  void isReadOnlyRemoteIs(bool v) { readOnlyRemote_ = v; }
  // The ids a read-only remote proxy accepts; 135 (sync mode) from the start.
  bool readOnlyRemoteOk(AttributeId id) const;
  void readOnlyRemoteOkIs(AttributeId id, bool ok);

  // Transmission.
  bool allowsImmediateTransmission() const { return immediate_; }
  void allowsImmediateTransmissionIs(bool v) { immediate_ = v; }
  bool forceScheduledAttrLog() const { return forceScheduled_; }
  void forceScheduledAttrLogIs(bool v) { forceScheduled_ = v; }
  bool isHandlingScheduledFlowOut() const { return handlingScheduled_; }
  void isHandlingScheduledFlowOutIs(bool v) { handlingScheduled_ = v; }
  // Whether a change of id may go out now although immediate transmission is
  // not allowed: not with a short buffer; yes without a flow-out; else only
  // when the flow-out's walk has passed id (its attrId() is above id), since
  // otherwise the walk sends it, or is sending it now (a scheduled flow-out
  // being handled, at id).
  bool prepareImmediateTransmission(AttributeId id, bool isShort);
  // True while the framework applies a received value of id: the message
  // being dispatched to the adapter is of id, or the entity's flow-in record
  // is.
  // The flow-in record is looked up only while the demultiplexer has any.
  // In line: every change out asks.
  __attribute__((always_inline)) bool handlingFlowInFor(AttributeId id) const {
    if (flowInAttr_ != 0 && flowInAttr_ == id) return true;
    NboAttrLog::In* in = out_ ? out_->zokRawReverseLog() : nullptr;
    NboAttrLog::Demuxer* d = in ? in->zokDemuxer() : nullptr;
    return d && d->flowIns() != 0 && flowInRecordFor(*d, id);
  }
  void zokFlowInAttrIs(AttributeId id) { flowInAttr_ = id; }
  AttributeId zokFlowInAttr() const { return flowInAttr_; }
  // False when the output takes no more for now.
  bool continueFlowOut() const;
  // Writes a begin, abort or end marker of a collection.
  void sendTransactionMarker(AttributeId id, AttrTransactionType type, unsigned n);

  // Framework steps, entered into frameworkCalls().
  bool wasSerialized() const { return wasSerialized_; }
  void wasSerializedIs(bool v) { wasSerialized_ = v; }
  // Registers the adapter with its demultiplexer under its entity id.
  void zokOnInit();
  // Gives the child the flags this adapter hands down.
  void doFixChildFlags(Ptr<StreamAdapter> const& child);
  // The framework takes the adapter as serialized.
  void doThis();

  BitSet notificationFlags() const { return flags_; }
  void notificationFlagsIs(BitSet f) { flags_ = f; }
  BitSet inheritedFlagsMask() const { return inheritedMask_; }
  void inheritedFlagsMaskIs(BitSet m) { inheritedMask_ = m; }
  bool isMountRemote() const { return !(flags_ & BitSet::isMountRemote_()).isEmpty(); }
  SyncMode syncMode() const { return syncMode_; }

  // The base receive handler for every id a type does not handle.
  void doBaseZokNboAttrLogSaMsg(AttributeId id, DeserializationOptions options, unsigned size,
                                Ptr<NboAttrLog::In> const& in);
  unsigned baseMessages() const { return baseMessages_; }
  AttributeId handleAttrFlowOutResult() const { return flowOutResult_; }
  void handleAttrFlowOutResultIs(AttributeId r) { flowOutResult_ = r; }

  // The newest framework calls and notification exceptions (RecentLog).
  // The calls are kept as their kind and numbers and put into words when
  // read: the log is written on every step of a resend.
  std::vector<std::string> const& frameworkCalls() const;
  void frameworkCallsDel() { calls_.clear(); }
  std::vector<AttributeId> const& notificationExceptions() const { return exceptions_.entries(); }

 protected:
  StreamAdapter(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context);
  void frameworkCallIs(std::string entry) { callIs(Call::text, 0, 0, 0, std::move(entry)); }

 private:
  // One framework call: its kind, up to three numbers, and a text for the
  // calls that carry one (a name, an exception's message).
  struct Call {
    enum Kind : unsigned char {
      text,
      handleAttrFlowOut,
      freeResyncState,
      zokInstantiateSerialize,
      doSerializeOrphan,
      handleAttrTransaction,
      doNotification,
      syncModeIs,
      zokDoZombieReactors,
      doRemountSelf,
      onNotificationException,
      onZeroReferences,
      convertedToWritable,
      doThrowReadOnly,
      prepareImmediateTransmission,
      zokOnInit,
      doFixChildFlags,
      doThis,
      doBaseZokNboAttrLogSaMsg,
    };
    Kind kind;
    std::int32_t a;
    std::uint32_t b;
    std::uint32_t c;
    std::unique_ptr<std::string> words;  // null for most: entries move as plain words
  };
  void callIs(Call::Kind kind, std::int32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) {
    calls_.add(Call{kind, a, b, c, nullptr});
  }
  void callIs(Call::Kind kind, std::int32_t a, std::uint32_t b, std::uint32_t c, std::string words) {
    calls_.add(Call{kind, a, b, c, std::make_unique<std::string>(std::move(words))});
  }
  static std::string callWords(Call const& call);
  bool flowInRecordFor(NboAttrLog::Demuxer const& d, AttributeId id) const;

 private:
  Ptr<NboAttrLog::Out> out_;
  EntityId entityId_;
  bool unified_;
  NboAttrLog::Demuxer* registeredIn_;
  Ptr<MsgChannel> msgChannel_;
  PtrInterface* context_;
  unsigned n_;
  Ptr<NboAttrLog::FlowOut> flowOut_;
  BitSet flags_;
  BitSet inheritedMask_;
  SyncMode syncMode_;
  bool active_;
  bool resynchronizing_;
  bool disabled_;
  bool nonSerializing_;
  bool markedForDeletion_;
  bool readOnly_;
  bool convertible_;
  bool readOnlyRaises_;
  bool readOnlyRemote_;
  std::vector<AttributeId> readOnlyRemoteOk_;
  bool immediate_;
  bool forceScheduled_;
  bool handlingScheduled_;
  AttributeId flowInAttr_;
  bool wasSerialized_;
  AttributeId flowOutResult_;
  unsigned baseMessages_;
  RecentLog<Call> calls_;
  mutable std::vector<std::string> callWords_;  // what frameworkCalls() last gave
  RecentLog<AttributeId> exceptions_;
};

class Entity::ZokNboAttrLogSa : public StreamAdapter {
 public:
  class IsActiveAnchor;

  // An adapter on no output.
  ZokNboAttrLogSa();
  // Takes an entity id from `out` (which raises EntityIdUnavailableException
  // when it has none left); `context`, when a message channel, is the channel
  // the adapter serves.
  ZokNboAttrLogSa(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context);
  ~ZokNboAttrLogSa() override;
};

// Built unbound; telIs binds it to an adapter and makes that active; the
// flag is cleared when the anchor ends, however the scope ends.
class Entity::ZokNboAttrLogSa::IsActiveAnchor {
 public:
  IsActiveAnchor() {}
  ~IsActiveAnchor() {
    if (sa_) sa_->isActiveIs(false);
  }
  IsActiveAnchor(IsActiveAnchor const&) = delete;
  IsActiveAnchor& operator=(IsActiveAnchor const&) = delete;
  void telIs(StreamAdapter* sa) {
    if (sa_ && sa_.ptr() != sa) sa_->isActiveIs(false);
    sa_ = sa;
    if (sa_) sa_->isActiveIs(true);
  }
  template <class T>
  void telIs(Ptr<T> const& sa) {
    telIs(static_cast<StreamAdapter*>(sa.ptr()));
  }
  StreamAdapter* tel() const { return sa_.ptr(); }

 private:
  Ptr<StreamAdapter> sa_;
};

// Clears the adapter's active flag when the scope ends, however it ends.
class ClearIsActiveAnchor {
 public:
  explicit ClearIsActiveAnchor(StreamAdapter* sa) : sa_(sa) {}
  template <class T>
  explicit ClearIsActiveAnchor(Ptr<T> const& sa) : sa_(static_cast<StreamAdapter*>(sa.ptr())) {}
  ~ClearIsActiveAnchor() {
    if (sa_) sa_->isActiveIs(false);
  }
  ClearIsActiveAnchor(ClearIsActiveAnchor const&) = delete;
  ClearIsActiveAnchor& operator=(ClearIsActiveAnchor const&) = delete;

 private:
  Ptr<StreamAdapter> sa_;
};

// Sets the adapter's handling-scheduled-flow-out flag and restores the
// former value when the scope ends.
class HandlingScheduledFlowOutAnchor {
 public:
  HandlingScheduledFlowOutAnchor(StreamAdapter* sa, bool handling);
  template <class T>
  HandlingScheduledFlowOutAnchor(Ptr<T> const& sa, bool handling)
      : HandlingScheduledFlowOutAnchor(static_cast<StreamAdapter*>(sa.ptr()), handling) {}
  ~HandlingScheduledFlowOutAnchor();
  HandlingScheduledFlowOutAnchor(HandlingScheduledFlowOutAnchor const&) = delete;
  HandlingScheduledFlowOutAnchor& operator=(HandlingScheduledFlowOutAnchor const&) = delete;

 private:
  Ptr<StreamAdapter> sa_;
  bool old_;
};

}  // namespace Zok
