// The receive frame every state adapter of the module shares, and the kinds
// of rows its receive tables are made of.
//
// A received message is applied whole or refused: every value is read, and
// the message checked to end there, before anything reaches the entity.
// Reading never passes the message's end; a refusal raises the range error
// (or the framework's error of the check that refused it).
//
//   void X::ZokNboAttrLogSa::handleAttrDeserialization(id, options, size, in) {
//     detail::receive(*this, receiveTable(), id, options, size, in);
//   }
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "attrlog/AttrLogSupport.h"
#include "siblings/Dovex.h"

namespace Corvane {
namespace detail {

typedef Zok::NboAttrLog::In AttrLogIn;

// The longest string this side puts together from pieces, the log's bound;
// a piece that announces a longer one is refused.
constexpr std::size_t maxReceivedStringBytes = Zok::NboAttrLog::maxStringBytes;

// Raises the range error for a message of `sa`'s entity that breaks a rule.
[[noreturn]] void refuseMessage(Zok::StreamAdapter const& sa, Zok::AttributeId id, Zok::String8 const& why);

// One message being received: its source, its bounds, its envelope.
class ReceiveCall {
 public:
  ReceiveCall(Zok::StreamAdapter& s, Zok::AttributeId i, unsigned n, Zok::Ptr<AttrLogIn> const& given,
              AttrLogIn& source)
      : sa(s), id(i), size(n), in(given), src(source), startReadable_(source.readableBytes()), childOffset_(0) {
    if (__builtin_expect(startReadable_ < size, 0)) sizeRefused();
  }

  Zok::StreamAdapter& sa;
  // The header's id, replaced by the one an envelope resolves to.
  Zok::AttributeId id;
  unsigned const size;
  // As given: set for a re-send, null when the message is applied.
  Zok::Ptr<AttrLogIn> const& in;
  AttrLogIn& src;
  Zok::Ptr<Zok::NboAttrLog::FlowIn> flowIn;

  bool given() const { return static_cast<bool>(in); }
  // Value bytes read since the message's value began.
  __attribute__((always_inline)) unsigned consumed() const { return startReadable_ - src.readableBytes(); }
  // Refuses the message unless all its bytes have been read.
  __attribute__((always_inline)) void valueEnd() const {
    if (__builtin_expect(consumed() != size, 0)) valueEndRefused();
  }
  // Reads the envelope and resolves it to the first candidate in `accepted`
  // (either sign); the trailing word of a positive result is read too.
  void envelopeResolve(std::vector<Zok::AttributeId> const& accepted);
  // Moves to the envelope's child offset, when it has one.
  void childOffsetApply();
  // The entity id of a new child, which must end the message; the reader
  // stays in front of it.
  Zok::EntityId childEntityIdPeek() const;
  // Refuses the entity id a peer chose for a new child when it names no
  // entity, or an adapter of this end registered for another entity than
  // `existing` (the child found under its key, or none).
  void childEntityIdCheck(Zok::EntityId const& eid, Zok::Entity const* existing) const;
  // Moves the reader to the message's end.
  void restSkip() {
    unsigned const read = consumed();
    if (read < size) src.nextBytes(size - read);
  }
  void channelModeIs(unsigned mode) const;
  Zok::NboAttrLog::Demuxer* demux() const { return sa.streamDemuxer(); }

 private:
  [[noreturn]] void sizeRefused() const;
  [[noreturn]] void valueEndRefused() const;
  unsigned const startReadable_;
  unsigned childOffset_;
};

// The sync-mode message (attribute 135).
void syncModeReceive(ReceiveCall& call);

// One row of a receive table: what to do with a message of one attribute id.
template <class SA>
struct ReceiveRow {
  Zok::AttributeId id;
  void (*handle)(SA& sa, ReceiveCall& call);
};

// A type's receive table: its rows and the ids its envelopes resolve to.
template <class SA>
class ReceiveTable {
 public:
  ReceiveTable(std::initializer_list<Zok::AttributeId> envelopeIds, std::vector<ReceiveRow<SA>> rows)
      : envelopeIds_(envelopeIds), rows_(std::move(rows)) {
    std::sort(rows_.begin(), rows_.end(), [](ReceiveRow<SA> const& a, ReceiveRow<SA> const& b) { return a.id < b.id; });
    // The positive ids, the ones of every update, are indexed directly.
    for (ReceiveRow<SA> const& r : rows_) {
      if (r.id < 0 || r.id >= indexedIds) continue;
      if (index_.size() <= static_cast<std::size_t>(r.id)) index_.resize(r.id + 1, noRow);
      index_[r.id] = static_cast<std::uint16_t>(&r - rows_.data());
    }
  }
  std::vector<Zok::AttributeId> const& envelopeIds() const { return envelopeIds_; }
  ReceiveRow<SA> const* row(Zok::AttributeId id) const {
    if (static_cast<std::uint32_t>(id) < index_.size()) {
      std::uint16_t const at = index_[id];
      return at == noRow ? nullptr : &rows_[at];
    }
    auto it = std::lower_bound(rows_.begin(), rows_.end(), id,
                               [](ReceiveRow<SA> const& r, Zok::AttributeId v) { return r.id < v; });
    return it != rows_.end() && it->id == id ? &*it : nullptr;
  }
  std::size_t size() const { return rows_.size(); }

 private:
  static constexpr Zok::AttributeId indexedIds = 4096;
  static constexpr std::uint16_t noRow = 0xffff;
  std::vector<Zok::AttributeId> envelopeIds_;
  std::vector<ReceiveRow<SA>> rows_;
  std::vector<std::uint16_t> index_;  // row by id, below indexedIds
};

// The reverse log of the adapter's output: where an applied message is read.
inline AttrLogIn* sourceOf(Zok::StreamAdapter const& sa) {
  Zok::NboAttrLog::Out* out = sa.zokRawOut();
  return out ? out->zokRawReverseLog() : nullptr;
}

// The frame's checks before anything is read: an adapter already applying a
// message, and a read-only proxy that may not take `id`.
[[noreturn]] void alreadyActive();
void readOnlyRemoteCheck(Zok::StreamAdapter& sa, Zok::AttributeId id);
inline void receiveChecks(Zok::StreamAdapter& sa, Zok::AttributeId) {
  if (__builtin_expect(sa.isActive(), 0)) alreadyActive();
}
inline void readOnlyCheck(Zok::StreamAdapter& sa, Zok::AttributeId id) {
  if (__builtin_expect(sa.isReadOnlyRemote(), 0)) readOnlyRemoteCheck(sa, id);
}

// A reading limit of the message's size for the life of the frame, on an
// input the frame holds.
class MessageBound {
 public:
  MessageBound(AttrLogIn& in, unsigned size) : in_(in) { in_.limitPush(size); }
  ~MessageBound() { in_.limitPop(); }
  MessageBound(MessageBound const&) = delete;
  MessageBound& operator=(MessageBound const&) = delete;

 private:
  AttrLogIn& in_;
};

// The frame: the source stream, the checks, the envelope, the flow-in
// record, then the row of the (resolved) id, the sync-mode message or the
// base handler.
template <class SA>
void receive(SA& sa, ReceiveTable<SA> const& table, Zok::AttributeId id,
             Zok::StreamAdapter::DeserializationOptions options, unsigned size, Zok::Ptr<AttrLogIn> const& in) {
  // Held for the message: one count, taken once.
  Zok::Ptr<AttrLogIn> const src(in ? in.ptr() : sourceOf(sa));
  if (!src || !sa.zokRawNotifier()) return;
  // A reactor may drop the last pointer to the entity while the message is
  // applied (a weak adapter holds none): it lives until the message ends.
  Zok::Ptr<std::remove_pointer_t<decltype(sa.zokRawNotifier())>> const entity(sa.zokRawNotifier());
  Zok::Entity::ZokNboAttrLogSa::IsActiveAnchor active;
  if (!in) {
    receiveChecks(sa, id);
    active.telIs(&sa);
    readOnlyCheck(sa, id);
  }
  // No read passes the message's end.
  MessageBound const bound(*src, size);
  ReceiveCall call(sa, id, size, in, *src);
  if ((id == 144 || id == -144) && !table.envelopeIds().empty()) {
    call.envelopeResolve(table.envelopeIds());
    if (!in && call.id != id) readOnlyCheck(sa, call.id);
  }
  Zok::NboAttrLog::Demuxer* const demux = call.demux();
  if (demux && demux->flowIns() != 0) call.flowIn = demux->flowIn(sa.entityId());
  if (ReceiveRow<SA> const* row = table.row(call.id)) {
    row->handle(sa, call);
    call.restSkip();
    return;
  }
  if (call.id == 135) {
    syncModeReceive(call);
    return;
  }
  sa.doBaseZokNboAttrLogSaMsg(call.id, options, size, in);
}

// ---------------------------------------------------------------------------
// Value readers: read() takes the bytes, make() the value from them once the
// message is known to be whole.

template <auto Next>
struct PlainRead {
  static auto read(ReceiveCall& c) { return (c.src.*Next)(); }
  template <class T>
  static T make(ReceiveCall&, T v) {
    return v;
  }
};
typedef PlainRead<&AttrLogIn::nextbool> BoolRead;
typedef PlainRead<&AttrLogIn::nextU8> U8Read;
typedef PlainRead<&AttrLogIn::nextU16> U16Read;
typedef PlainRead<&AttrLogIn::nextU32> U32Read;
typedef PlainRead<&AttrLogIn::nextint> IntRead;
typedef PlainRead<&AttrLogIn::nextSeconds> SecondsRead;

// Keys of new children.
struct NameRead {
  static Zok::Name read(ReceiveCall& c) { return Zok::Name(c.src.nextString()); }
};
struct IntfIdRead {
  static Dovex::IntfId read(ReceiveCall& c) { return Dovex::IntfId(&c.src, Zok::StreamBogon()); }
};

// Refuses a message that would make one more object for a peer that made
// as many live ones as its connection's cap allows.
void peerObjectAdmit(ReceiveCall& c);

// Counts one unknown enum number in the adapter's demultiplexer.
void unknownEnumCount(ReceiveCall& c);

// An enum from its number; one the enum does not know is counted and kept.
template <class E, E (*Convert)(unsigned)>
struct EnumRead {
  typedef std::uint32_t Raw;
  static Raw read(ReceiveCall& c) { return c.src.nextU32(); }
  static E make(ReceiveCall& c, Raw v) {
    try {
      Zok::Expect scope(12);
      return Convert(v);
    } catch (Zok::RangeException const&) {
      unknownEnumCount(c);
      return static_cast<E>(v);
    }
  }
};

// The sibling libraries' enums, found by their own namespaces.
template <class E>
E siblingEnum(unsigned v) {
  return zokEnumInstance(E(), v);
}

// A bounded integer: read in 8 bits up to U8 bits, else 32; the bounded
// type's constructor refuses a number out of its range.
template <class B>
struct BoundedRead {
  typedef std::conditional_t<(sizeof(typename B::Value) == 1), std::uint8_t, std::uint32_t> Raw;
  static Raw read(ReceiveCall& c) {
    if constexpr (sizeof(Raw) == 1) return c.src.nextU8();
    else return c.src.nextU32();
  }
  static B make(ReceiveCall&, Raw v) { return B(static_cast<long long>(v)); }
};

// An entity reference: null, or an entity of type T.
template <class T>
struct ReferenceRead {
  typedef Zok::Ptr<T> Raw;
  static Raw read(ReceiveCall& c) { return c.src.template nextEntity<T>(); }
  static Raw make(ReceiveCall& c, Raw const& v) {
    c.channelModeIs(1);
    return v;
  }
};

template <class T>
using SiblingEnumRead = EnumRead<T, &siblingEnum<T>>;

// Reads one piece of the string of attribute c.id into `partial`; true when
// the string is complete, and then its partial string has left the flow-in
// record.
bool receiveStringPiece(ReceiveCall& c, Zok::String8Iterator& partial);

template <class P>
struct PtrTarget;
template <class T>
struct PtrTarget<Zok::Ptr<T>> {
  typedef T type;
};

// ---------------------------------------------------------------------------
// Row kinds.

template <class SA>
struct Rows {
  // A value read, then applied through the entity's setter, or the writer
  // called in its place.
  template <class Read, auto Set, auto Write>
  static void scalar(SA& sa, ReceiveCall& c) {
    auto raw = Read::read(c);
    c.valueEnd();
    auto v = Read::make(c, raw);
    if (c.given()) {
      (sa.*Write)();
      return;
    }
    (sa.zokRawNotifier()->*Set)(v);
  }

  // A string in pieces: the piece joins the partial string of this id in
  // the entity's flow-in record; the setter gets the whole string once its
  // last piece is in. A re-send goes through the adapter's notifiee.
  template <auto Set, auto Resend>
  static void stringRow(SA& sa, ReceiveCall& c) {
    c.channelModeIs(1);
    if (c.given()) {
      if (auto* n = sa.zokNotifieeForReactor()) (n->*Resend)();
      return;
    }
    Zok::String8Iterator partial;
    if (receiveStringPiece(c, partial)) (sa.zokRawNotifier()->*Set)(Zok::String8(partial.string()));
  }

  // An instantiating attribute: the child's key, then its entity id. The
  // child is made (or found) by its key under an anchor naming that id.
  template <class KeyRead, auto Create, auto Get, auto Del, auto Write>
  static void child(SA& sa, ReceiveCall& c) {
    auto key = KeyRead::read(c);
    c.childOffsetApply();
    if (c.given()) {
      (sa.*Write)();
      return;
    }
    Zok::EntityId const eid = c.childEntityIdPeek();
    auto* entity = sa.zokRawNotifier();
    {
      Zok::MsgChannel::DeserializingEidAnchor anchor(eid, entity);
      (entity->*Create)(key);
    }
    if (sa.isActive()) {
      Zok::NboAttrLog::Demuxer* demux = c.demux();
      auto current = (entity->*Get)();
      if (demux && demux->checkEphemeralEntityDeletion(current.ptr(), c.childEntityIdPeek(), false)) {
        (entity->*Del)();
        sa.isActiveIs(true);
        (entity->*Create)(key);
      } else {
        (sa.*Write)();
      }
    }
    c.channelModeIs(1);
  }

  // The deletion of an instantiating attribute: no value.
  template <auto Del, auto Write>
  static void childDel(SA& sa, ReceiveCall& c) {
    c.valueEnd();
    if (c.given()) {
      (sa.*Write)();
      return;
    }
    (sa.zokRawNotifier()->*Del)();
  }

  // Rows of the siblings' attribute tables, one template per kind: Set is
  // the entity's setter, Write the adapter's writer, Resend the notifiee's
  // handler that strings are re-sent through.
#define CORVANE_ROW_KIND(kind, Read)                    \
  template <class T, auto Set, auto Write, auto Resend> \
  static ReceiveRow<SA> kind(Zok::AttributeId id) {     \
    return {id, &scalar<Read, Set, Write>};             \
  }
  CORVANE_ROW_KIND(boolean, BoolRead)
  CORVANE_ROW_KIND(u8, U8Read)
  CORVANE_ROW_KIND(u16, U16Read)
  CORVANE_ROW_KIND(u32, U32Read)
  CORVANE_ROW_KIND(seconds, SecondsRead)
  CORVANE_ROW_KIND(enumeration, SiblingEnumRead<T>)
  CORVANE_ROW_KIND(bounded, BoundedRead<T>)
  CORVANE_ROW_KIND(reference, ReferenceRead<typename PtrTarget<T>::type>)
#undef CORVANE_ROW_KIND
  template <class T, auto Set, auto Write, auto Resend>
  static ReceiveRow<SA> string(Zok::AttributeId id) {
    return {id, &stringRow<Set, Resend>};
  }
};

}  // namespace detail
}  // namespace Corvane

// A row of a siblings' attribute table X(id, name, Cap, kind, Type), set
// through the base entity type Base and written by the base adapter BaseSa;
// strings are re-sent through the adapter's notifiee Fwd.
#define CORVANE_INHERITED_ROW(SA, Base, BaseSa, Fwd, id, name, Cap, kind, Type) \
  detail::Rows<SA>::template kind<Type, &Base::name##Is, &BaseSa::on##Cap, &Fwd::on##Cap>(id),
