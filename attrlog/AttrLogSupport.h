// What the state adapters of the module's seven entity types share: the
// entity's attribute-log hooks, the attribute writer, the dirty-bit word and
// the creation record. Each type's adapter supplies only its ids, bits,
// accessors and encoders.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "model/AttrLogHooks.h"
#include "model/NotifieeSupport.h"
#include "model/TypeSupport.h"
#include "zok/AttrLog.h"
#include "zok/Exception.h"
#include "zok/Runtime.h"

namespace Corvane {
namespace detail {

typedef Zok::Entity::ZokNboAttrLogSa EntitySa;
typedef Zok::PtrInterface::NotifieeConst::Zok_BitSet AttrLogBitSet;

// ---------------------------------------------------------------------------
// Entity hooks.

// The notifiee's reactor as an entity state adapter; null for any other kind.
// The answer of the cast is remembered per class of reactor.
template <class N>
EntitySa* streamAdapterOf(N const& notifiee) {
  Zok::PtrInterface::NotifieeConst* r = notifiee.zokRawReactor();
  if (!r || !r->isStreamAdapter()) return nullptr;
  return castNotifiee<EntitySa>(r);
}

inline bool hasPassiveReverseLog(Zok::StreamAdapter const& sa) {
  Zok::NboAttrLog::Out* out = sa.nboAttrLogOut().ptr();
  Zok::NboAttrLog::In* in = out ? out->zokRawReverseLog() : nullptr;
  return in && in->isPassive();
}

inline Zok::NboAttrLog::Demuxer* demuxOf(Zok::NboAttrLog::Out const* out) {
  Zok::NboAttrLog::In* in = out ? out->zokRawReverseLog() : nullptr;
  return in ? Zok::demuxFor(in) : nullptr;
}

// The entity's state adapter for `out`, walking its notifiee list from the head.
template <class It>
EntitySa* findByOutput(Zok::Entity const* self, It it, Zok::NboAttrLog::Out const* out) {
  // The same for every notifiee, so looked up once.
  Zok::NboAttrLog::Demuxer* const demux = demuxOf(out);
  for (; it; ++it) {
    EntitySa* sa = streamAdapterOf(*it.ptr());
    if (!sa) continue;
    if (!out && sa->hasUnifiedEntityId() && hasPassiveReverseLog(*sa)) return sa;
    if (out == sa->nboAttrLogOut().ptr()) return sa;
    if (!out) continue;
    if (!demux) return nullptr;
    if (!sa->entityId().isTemporary()) {
      Zok::StreamAdapter* r = demux->rawReactor(sa->entityId());
      if (r && r->zokRawNotifier() == self) {
        if (EntitySa* found = dynamic_cast<EntitySa*>(r)) return found;
      }
    }
  }
  return nullptr;
}

// Another adapter of the entity that serves the message channel of `sa`.
template <class It>
EntitySa* findByMsgChannel(It it, EntitySa const* sa) {
  Zok::MsgChannel* channel = sa ? sa->msgChannel() : nullptr;
  for (; it; ++it) {
    EntitySa* c = streamAdapterOf(*it.ptr());
    if (!c || c == sa) continue;
    if (c->entityId().isTemporary() || c->entityId() == Zok::EntityId(0)) continue;
    if (!hasPassiveReverseLog(*c)) continue;
    if (!channel && c->hasUnifiedEntityId()) return c;
    if (c->msgChannel() == channel) return c;
  }
  return nullptr;
}

// Finds the adapter of class SA for `out`, updating its flags, or makes one;
// an adapter of another class for `out` is dropped first.
template <class SA, class X>
Zok::ValidPtr<EntitySa> adapterIs(X* self, AttrLogBitSet flags, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                  Zok::PtrInterface* context) {
  if (!out) return Zok::ValidPtr<EntitySa>(Zok::Ptr<EntitySa>());
  Zok::Ptr<Zok::NboAttrLog::Out const> key(out);
  Zok::Ptr<EntitySa> sa = self->zokNboAttrLogSa(key);
  if (sa) {
    if (SA* mine = dynamic_cast<SA*>(sa.ptr())) {
      if (mine->notificationFlags() != flags) mine->notificationFlagsIs(flags);
      return Zok::ValidPtr<EntitySa>(sa);
    }
    self->zokNboAttrLogSaDel(key);
  }
  return Zok::ValidPtr<EntitySa>(Zok::Ptr<EntitySa>(SA::ZokNboAttrLogSaIs(flags, Zok::Ptr<X>(self), n, out, context)));
}

// Removes the entity's adapter for `out` from the demultiplexer of its reverse log.
template <class X>
Zok::Ptr<EntitySa> adapterDel(X* self, Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {
  Zok::NboAttrLog::Demuxer* demux = demuxOf(out.ptr());
  if (!demux) return Zok::Ptr<EntitySa>();
  Zok::Ptr<EntitySa> sa = self->zokNboAttrLogSa(out);
  if (sa) demux->reactorDel(sa->entityId());
  return sa;
}

// ---------------------------------------------------------------------------
// Writers.

// Header flag and width code of an update, by the type the value goes out as.
template <class Wire>
struct UpdateCode {
  static_assert(std::is_same<Wire, int>::value || std::is_same<Wire, double>::value,
                "no update encoding for this type");
  static constexpr bool flag = true;
  static constexpr unsigned width = 0;
};
template <>
struct UpdateCode<bool> {
  static constexpr bool flag = false;
  static constexpr unsigned width = 1;
};
template <>
struct UpdateCode<unsigned char> {
  static constexpr bool flag = false;
  static constexpr unsigned width = 1;
};
template <>
struct UpdateCode<unsigned short> {
  static constexpr bool flag = false;
  static constexpr unsigned width = 2;
};

// The largest signed 32-bit attribute id: a flow-out started there marks no
// attribute of its own.
constexpr Zok::AttributeId noStartAttr = 2147483647;

inline Zok::ConnectDesc emptyConnectDesc() {
  return Zok::ConnectDesc(Zok::EntityUriPath(Zok::String8("")), Zok::EntityUriPath(Zok::String8("")));
}

// One update message: header, token 1, the value, token 3. The writers are
// module-private, so that their calls bind inside the library. In line in
// every writer, as are the checks before it: one change out is a few
// hundred instructions, and each call among them counts.
template <class Wire>
__attribute__((visibility("hidden"), always_inline)) inline void writeUpdate(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                                                             Zok::EntityId const& entityId,
                                                                             Zok::AttributeId id, Wire const& value) {
  out->nextHeaderIs(
      Zok::NboAttrLog::MsgHeader(entityId, id, UpdateCode<Wire>::flag, UpdateCode<Wire>::width, 0, false));
  out << Zok::Connection::Out::TransactToken(1);
  out << value;
  out << Zok::Connection::Out::TransactToken(3);
}

// Asks the demultiplexer for a flow-out to defer a change of `id` into and
// marks the change there (`mark(flowOut, true)`); returns that flow-out. A
// change that can neither go out nor wait in a flow-out is not lost without
// a word: the internal error.
template <class SA, class Mark>
auto deferToNewFlowOut(SA& sa, Zok::AttributeId id, Mark const& mark) {
  Zok::Ptr<Zok::StreamAdapter> self(&sa);
  if (Zok::NboAttrLog::Demuxer* demux = sa.streamDemuxer())
    demux->createFlowOut(self, emptyConnectDesc(), false, noStartAttr);
  auto fo = sa.flowOut();
  if (!fo)
    Zok::throwInternalException(Zok::String8("no flow-out to defer a change of attribute ") +
                                Zok::String8(std::to_string(id)));
  fo->attrIdIs(id);
  mark(*fo, true);
  return fo;
}

// Whether a change of `id` may be written now; otherwise it is left to the
// scheduled walk in its dirty bit. With immediate transmission not allowed
// the framework decides; else a short buffer or a forced scheduled log
// defers it, except while the scheduled walk itself runs.
template <class SA, class Mark>
__attribute__((always_inline)) inline bool transmissionDecision(SA& sa, Zok::AttributeId id, bool isShort,
                                                                Mark const& mark) {
  if (!sa.allowsImmediateTransmission()) {
    auto fo = sa.flowOut();
    // Without a flow-out there is nothing to defer into: ask for one.
    if (!fo) {
      deferToNewFlowOut(sa, id, mark);
      return false;
    }
    bool const now = sa.prepareImmediateTransmission(id, isShort);
    if (!now) mark(*fo, true);
    return now;
  }
  if (!sa.isHandlingScheduledFlowOut() && (isShort || sa.forceScheduledAttrLog())) {
    deferToNewFlowOut(sa, id, mark);
    return false;
  }
  return true;
}

// The writer of one attribute `id` of the adapter `sa`. `get(entity)` gives
// the value as Wire; `mark(flowOut, on)` sets or clears the attribute's dirty
// bit in the adapter's flow-out.
template <class Wire, class SA, class Get, class Mark>
__attribute__((visibility("hidden"))) void writeAttribute(SA& sa, Zok::AttributeId id, AttrHandle handle,
                                                          Get const& get, Mark const& mark) {
  // An adapter that has lost its entity has nothing to send or to defer.
  auto* entity = sa.zokRawNotifier();
  if (!entity) return;
  if (sa.isResynchronizing()) return;
  if (!sa.isActive() && sa.handlingFlowInFor(id)) return;
  // A change notified while a received update is applied is not sent back,
  // and the writer ends the active state however it leaves.
  if (!sa.isOkToSerialize()) {
    sa.isActiveIs(false);
    return;
  }
  // The writer calls nothing that could drop the adapter: no count is held.
  struct ActiveEnd {
    SA& sa;
    ~ActiveEnd() { sa.isActiveIs(false); }
  } const activeEnd{sa};
  Zok::Ptr<Zok::NboAttrLog::Out> const& out = sa.zokHeldOut();
  if (sa.isReadOnly() && !sa.convertedToWritable(false)) sa.doThrowReadOnly(attrHandle(handle));
  if (!transmissionDecision(sa, id, !out->hasSufficientBuffer(), mark)) return;
  writeUpdate<Wire>(out, sa.entityId(), id, static_cast<Wire>(get(*entity)));
  // Sent as the framework prepared it, or by the scheduled walk: nothing of
  // it is owed any more. Cleared only once written, so a write that raises
  // leaves it owed.
  if (!sa.allowsImmediateTransmission() || sa.isHandlingScheduledFlowOut()) {
    if (auto fo = sa.flowOut()) mark(*fo, false);
  }
}

// ---------------------------------------------------------------------------
// Flow-outs.

// One dirty bit per own attribute of a type, bit i for the i-th in id order.
class DirtyBitWord {
 public:
  explicit DirtyBitWord(unsigned v = 0) : word_(v) {}
  unsigned value() const { return word_; }
  void valueIs(unsigned v) { word_ = v; }
  bool bit(unsigned i) const { return (word_ >> i) & 1u; }
  void bitIs(unsigned i, bool on) { valueIs(on ? (word_ | (1u << i)) : (word_ & ~(1u << i))); }

 private:
  std::uint32_t word_;
};

// The bits of the own attributes `ids` (in bit order) from `start` on, the
// ids compared as unsigned numbers, so a negative start marks none.
template <std::size_t N>
unsigned dirtyFrom(Zok::AttributeId start, std::array<Zok::AttributeId, N> const& ids) {
  unsigned word = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::uint32_t>(start) <= static_cast<std::uint32_t>(ids[i])) word |= 1u << i;
  return word;
}

// The frame of a type's flow-out Self: the state of its base, and the word
// Word of dirty bits of the type's own attributes, which Self lists in bit
// order as `zokOwnIds`; a new flow-out marks those from the start id on.
template <class Self, class Base, class Word>
class FlowOutFrame : public Base {
 public:
  FlowOutFrame(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<EntitySa> const& adapter,
               Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start)
      : Base(out, adapter, connectDesc, flag, start), dirty_(dirtyFrom(start, Self::zokOwnIds)) {}

  // A new flow-out handed over as its only owner.
  static Zok::Ptr<Self> FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<EntitySa> const& adapter,
                                  Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start) {
    Zok::Ptr<Self> fo(new Self(out, adapter, connectDesc, flag, start));
    fo->referencesDec(1);
    return fo;
  }

  bool hasDirtyAttributes() const override { return Base::hasDirtyAttributes() || dirty_.value() != 0; }
  Word& zokOwnDirtyBits() { return dirty_; }
  Word const& zokOwnDirtyBits() const { return dirty_; }

  // Set by a collection's flow-out that stopped at a key which must wait
  // rather than because the output is full: the walk then goes on.
  bool zokKeyWaits() const { return keyWaits_; }
  void zokKeyWaitsIs(bool v) { keyWaits_ = v; }

 protected:
  Word dirty_;

 private:
  bool keyWaits_ = false;
};

// ---------------------------------------------------------------------------
// Creation records.

// How often a record interrupted by Zok::AttrLogRecordException is started
// anew. The framework raises it when a record must be rewritten (for
// instance after the ids of referenced entities changed); a framework that
// keeps raising it would otherwise hold the caller forever.
constexpr unsigned creationRecordRestarts = 8;

// Writes one creation record of `sa`: header, token 1, the type ids
// (section 1), `writeArgs(out, entity)` (section 3), the adapter's entity id
// (section 4), token 3. `typeIds` names the type, then its imported base.
template <class SA, class X, class Args, std::size_t N>
void writeCreationRecordOnce(SA& sa, Zok::Ptr<Zok::NboAttrLog::Out> const& out, X const& entity,
                             std::array<char const*, N> const& typeIds, Args const& writeArgs) {
  out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(Zok::EntityId(1), 136, true, 0, 0, false));
  out << Zok::Connection::Out::TransactToken(1);
  out->currentPayloadSectionIs(1);
  for (char const* t : typeIds) out << Zok::TypeId(Zok::String8(t));
  out->currentPayloadSectionIs(3);
  writeArgs(out, entity);
  out->currentPayloadSectionIs(4);
  out << sa.entityId();
  out << Zok::Connection::Out::TransactToken(3);
}

// The record of a type without entity references: no expectation scope, no
// restart; then the framework takes the adapter as serialized. An adapter
// without an output or without an entity has no record to write.
template <class SA, class Args, std::size_t N>
void writeCreationRecord(SA& sa, std::array<char const*, N> const& typeIds, Args const& writeArgs) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = sa.nboAttrLogOut();
  auto* entity = sa.zokRawNotifier();
  if (!out || !entity) return;
  writeCreationRecordOnce(sa, out, *entity, typeIds, writeArgs);
  sa.doThis();
}

// The record of a type with entity references: written under expectation
// 48 and started anew, values read anew, when the framework interrupts it.
template <class SA, class Args, std::size_t N>
void writeRestartableCreationRecord(SA& sa, std::array<char const*, N> const& typeIds, Args const& writeArgs) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = sa.nboAttrLogOut();
  auto* entity = sa.zokRawNotifier();
  if (!out || !entity) return;
  for (unsigned restarts = 0;; ++restarts) {
    try {
      Zok::Expect scope(48);
      writeCreationRecordOnce(sa, out, *entity, typeIds, writeArgs);
      break;
    } catch (Zok::AttrLogRecordException const&) {
      if (restarts == creationRecordRestarts) throw;
    }
  }
  sa.doThis();
}

// An entity reference on the wire: 0 for none, else the entity's id on `out`.
template <class T>
std::uint64_t entityRef(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<T> const& e) {
  if (!e) return 0;
  return e->entityId(Zok::Ptr<Zok::NboAttrLog::Out const>(out), true, true, true).value();
}

}  // namespace detail
}  // namespace Corvane

// Their definitions for entity type X, whose notifiee list is walked with
// `iterate` (a member of X giving the list's iterator from the head).
#define CORVANE_ATTRLOG_HOOKS_DEFINE(X, iterate)                                                                   \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa const> X::zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) \
      const {                                                                                                      \
    return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa const>(const_cast<X*>(this)->zokNboAttrLogSa(out));               \
  }                                                                                                                \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> X::zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {     \
    return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(detail::findByOutput(this, iterate(), out.ptr()));               \
  }                                                                                                                \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> X::zokNboAttrLogSaForMsgChannel(                                          \
      Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa) const {                                                    \
    return Zok::Ptr<Zok::Entity::ZokNboAttrLogSa>(detail::findByMsgChannel(iterate(), sa.ptr()));                  \
  }                                                                                                                \
  Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> X::zokNboAttrLogSaIs(                                                \
      BitSet flags, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context) {           \
    return detail::adapterIs<X::ZokNboAttrLogSa>(this, flags, n, out, context);                                    \
  }                                                                                                                \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> X::zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) {  \
    return detail::adapterDel(this, out);                                                                          \
  }

// The two accessors of one attribute's bit in a dirty-bit word.
#define CORVANE_DIRTY_BIT(Name, index)                   \
  bool zokIs##Name##Dirty() const { return bit(index); } \
  void zokIs##Name##DirtyIs(bool on) { bitIs(index, on); }
