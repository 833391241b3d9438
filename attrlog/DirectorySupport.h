// What the state adapters of the four directories share: their frame
// values, re-notification by id, creation record and collection messages,
// and the classes themselves, which differ only in the directory's and the
// element's names and in whether the directory owns its elements.
// A directory has the framework attribute isNondestructing (6, bit 0) and its
// collection (258, bit 1).
#pragma once

#include "attrlog/CollectionReceive.h"
#include "attrlog/StateAdapterFrame.h"

namespace Corvane {
namespace detail {

// Carries a directory's isNondestructing and its collection between two ends, with macros stamping
// out the adapter of each directory. An outgoing change goes from doNotification to a writer that
// looks the name up again, and an incoming one goes from handleAttrDeserialization through a
// static table to a receive template that is handed the same writer. This id joins both paths: it
// keys the table rows, the notification test and the sweep, and its negative is the delete. Kind
// is pasted into macro names, so Owning or Pointer picks traits, envelopes, receive row, sweep and
// definitions together. CORVANE_DIRECTORY_SA has to be expanded before
// CORVANE_DIRECTORY_SA_DEFINE, which defines members of the classes it declares.
constexpr Zok::AttributeId directoryCollectionId = 258;
// The order follows the dirty bits: index 0 holds 6, whose bit is 0, and index 1 holds 258, whose
// bit is 1; zokWalkSteps lists its two steps in the same order. The delete id -258 has no entry,
// because the collection has a single bit that C::mark sets for the collection as a whole, not for
// one name. FlowOut::zokOwnIds repeats the size 2 in its own type, so a further attribute needs
// that size changed too, along with a dirty bit, a walk step, a branch in directoryNotification
// and a row in the receive table.
constexpr std::array<Zok::AttributeId, 2> directoryOwnIds = {6, directoryCollectionId};

// 6 to the isNondestructing writer; 258 and -258 to the collection writer
// `onElement` with a copy of the name `key` points to.
template <class SA>
void directoryNotification(SA& sa, Zok::AttributeId id, void* key, void (SA::*onElement)(Zok::Name)) {
  // The key is ignored for 6 but needed for the collection, where a null key sends nothing; any
  // other id falls through without effect. A non-null key has to point to a Zok::Name, since the
  // cast cannot check it. Insert and delete can share one writer because on##Elt does not trust
  // the sign of the id: it asks the directory for the name and passes on what it finds. If a name
  // is deleted and made again before the notification for -258 is handled, the lookup finds the
  // new element and that is what goes to the serializer; if it is still gone, the serializer gets
  // a null element.
  if (id == 6) sa.onIsNondestructing();
  else if ((id == directoryCollectionId || id == -directoryCollectionId) && key)
    (sa.*onElement)(*static_cast<Zok::Name const*>(key));
}

// The record of a directory: its type and its name.
template <class SA>
void writeDirectoryRecord(SA& sa, char const* typeId) {
  // The record holds one type string and the name, nothing more; isNondestructing and the entries
  // travel under their own ids. doSerializeOrphan builds the type string by joining "Corvane::"
  // with the spelling of the macro argument, so a directory class AradPhyConfigDir is recorded as
  // "Corvane::AradPhyConfigDir", and renaming the class changes what is written. The lambda
  // captures nothing and sees the directory only as a Zok::Entity, which is why one function
  // serves every directory. The array keeps just the pointer, so typeId must stay valid during the
  // call, as a string literal does.
  writeCreationRecord(
      sa, std::array<char const*, 1>{typeId},
      [](Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Entity const& entity) { out << Zok::String8(entity.name()); });
}

}  // namespace detail
}  // namespace Corvane

// The state adapter, flow-out and forwarding notifiee of the directory Dir
// (in namespace Corvane) whose collection `elt` holds AradElt (Elt is
// PhyConfig or PhyStatus); Kind is Owning or Pointer; `collHandle` is the
// cached handle of the collection.
#define CORVANE_DIRECTORY_SA(Dir, Elt, elt, Kind, collHandle)                                                         \
  class Dir::ZokNboAttrLogSa                                                                                          \
      : public detail::StateAdapterFrame<Dir, Dir::ZokNboAttrLogSa, Zok::Entity::ZokNboAttrLogSa> {                   \
   public:                                                                                                            \
    class FlowOut;                                                                                                    \
    class ZokNboAttrLogSaAdapter_;                                                                                    \
    static constexpr Zok::AttributeId zokCollectionId = detail::directoryCollectionId;                                \
    typedef Zok::Name ZokCollectionKey;                                                                               \
    static constexpr Zok::AttributeId zokStringId = 0;                                                                \
    static std::array<detail::WalkStep<ZokNboAttrLogSa>, 2> const& zokWalkSteps() {                                   \
      static std::array<detail::WalkStep<ZokNboAttrLogSa>, 2> const steps = {                                         \
          detail::scalarStep(&ZokNboAttrLogSa::onIsNondestructing),                                                   \
          detail::collectionStep(&ZokNboAttrLogSa::zokHandle##Elt##SerializeColl)};                                   \
      return steps;                                                                                                   \
    }                                                                                                                 \
                                                                                                                      \
    ZokNboAttrLogSa(BitSet flags, Zok::Ptr<Dir> const& entity, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out, \
                    Zok::PtrInterface* context)                                                                       \
        : StateAdapterFrame(flags, n, out, context) {                                                                 \
      zokConstruct(entity);                                                                                           \
    }                                                                                                                 \
    ~ZokNboAttrLogSa() override {}                                                                                    \
                                                                                                                      \
    void doSerializeOrphan() override { detail::writeDirectoryRecord(*this, "Corvane::" #Dir); }                      \
    void doNotification(Zok::AttributeId id, void* key) override {                                                    \
      detail::directoryNotification(*this, id, key, &ZokNboAttrLogSa::on##Elt);                                       \
    }                                                                                                                 \
    void handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type,                    \
                               unsigned n) override;                                                                  \
    void handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options,           \
                                   unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) override;                  \
    void zokInstantiateSerialize() override;                                                                          \
    void doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) override;                                           \
    detail::OwnedCollection<Zok::Name>& zokCollection() { return zokResend_; }                                        \
                                                                                                                      \
    virtual void onIsNondestructing();                                                                                \
    virtual void on##Elt(Zok::Name name);                                                                             \
    virtual bool zokHandle##Elt##SerializeColl();                                                                     \
    virtual void zokHandle##Elt##SerializeSing(Zok::Name name, Zok::Ptr<Corvane::Arad##Elt> const& e);                \
    CORVANE_DIRECTORY_ELEMENT_ADAPTER_OPS_##Kind(Elt, elt)                                                            \
                                                                                                                      \
        private : detail::OwnedCollection<Zok::Name> zokResend_;                                                      \
  };                                                                                                                  \
                                                                                                                      \
  namespace detail {                                                                                                  \
  class Dir##DirtyBitSet0 : public DirtyBitWord {                                                                     \
   public:                                                                                                            \
    explicit Dir##DirtyBitSet0(unsigned v = 0) : DirtyBitWord(v) {}                                                   \
    CORVANE_DIRTY_BIT(IsNondestructing, 0)                                                                            \
    CORVANE_DIRTY_BIT(Elt, 1)                                                                                         \
  };                                                                                                                  \
  } /* namespace detail */                                                                                            \
                                                                                                                      \
  class Dir::ZokNboAttrLogSa::FlowOut                                                                                 \
      : public detail::FlowOutFrame<Dir::ZokNboAttrLogSa::FlowOut, Zok::NboAttrLog::FlowOut,                          \
                                    detail::Dir##DirtyBitSet0> {                                                      \
   public:                                                                                                            \
    typedef detail::Dir##DirtyBitSet0 ZokDirtyBitSet0;                                                                \
    static constexpr std::array<Zok::AttributeId, 2> zokOwnIds = detail::directoryOwnIds;                             \
                                                                                                                      \
    using FlowOutFrame::FlowOutFrame;                                                                                 \
    ZokDirtyBitSet0& zokDirtyBitSet0() { return dirty_; }                                                             \
    ZokDirtyBitSet0 const& zokDirtyBitSet0() const { return dirty_; }                                                 \
  };                                                                                                                  \
                                                                                                                      \
  class Dir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_                                                                 \
      : public detail::ForwarderFrame<Dir, Dir::ZokNboAttrLogSa, Dir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {     \
   public:                                                                                                            \
    using ForwarderFrame::ForwarderFrame;                                                                             \
    ~ZokNboAttrLogSaAdapter_() override {}                                                                            \
    CORVANE_FORWARD(ZokNboAttrLogSa, onIsNondestructing)                                                              \
    void on##Elt(Zok::Name name) override {                                                                           \
      if (auto* sa = zokRawReactorAdapter()) sa->ZokNboAttrLogSa::on##Elt(name);                                      \
    }                                                                                                                 \
  };                                                                                                                  \
                                                                                                                      \
  namespace detail {                                                                                                  \
  /* The directory's collection on the attribute log. */                                                              \
  struct Dir##Collection {                                                                                            \
    typedef Dir Owner;                                                                                                \
    typedef Zok::Name Key;                                                                                            \
    typedef Arad##Elt Element;                                                                                        \
    typedef Arad##Elt::ZokNboAttrLogSa ElementSa;                                                                     \
    static constexpr Zok::AttributeId id = directoryCollectionId;                                                     \
    static constexpr AttrHandle handle = collHandle;                                                                  \
    static constexpr bool scopedInsert = true;                                                                        \
    static Zok::Ptr<Element> element(Dir const& d, Key const& k) { return d.elt(k); }                                 \
    static auto first(Dir const& d) { return d.elt##IteratorConst(); }                                                \
    static auto at(Dir const& d, Key const& k) { return d.elt##IteratorConst(k); }                                    \
    static unsigned version(Dir const& d) { return d.elt##Version(); }                                                \
    static void mark(Dir::ZokNboAttrLogSa::FlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIs##Elt##DirtyIs(on); }    \
    static void del(Dir& d, Key const& k) { d.elt##Del(k); }                                                          \
    CORVANE_DIRECTORY_TRAITS_##Kind(Elt, elt)                                                                         \
  };                                                                                                                  \
  } /* namespace detail */

// An owning directory's inserts carry the element's constructor arguments;
// mark and sweep of a pointer directory needs the entry of a name.
#define CORVANE_DIRECTORY_TRAITS_Owning(Elt, elt)                                                                      \
  static void writeArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Element const& e) { writeConstructorArgs(out, e); } \
  static Key const& key(Element const& e) { return e.fwkName(); }
// These members go into the Dir##Collection struct in place of writeArgs and key, so a send or
// receive template that needs constructor arguments does not compile for a pointer directory.
// TargetOwnerSa is found by pasting names: for PhyConfig it is AradPhyConfigDir::ZokNboAttrLogSa,
// so the owning directory has to follow that naming. `entry` returns the directory's own record of
// a name, not the element that `element` returns; the deletion mark is cleared on that record, so
// the element itself is left unmarked. `insert` discards the result of the setter, which is why
// receiveReference looks the entry up again afterwards and stops if there is none.
#define CORVANE_DIRECTORY_TRAITS_Pointer(Elt, elt)                         \
  /* The adapter of the directory that owns a target. */                   \
  typedef Arad##Elt##Dir::ZokNboAttrLogSa TargetOwnerSa;                   \
  static Zok::Ptr<Zok::PtrInterface> entry(Owner const& d, Key const& k) { \
    return Zok::Ptr<Zok::PtrInterface>(d.zok##Elt(k));                     \
  }                                                                        \
  static void insert(Owner& d, Zok::Ptr<Element> const& target) { d.elt##Is(target); }

// An owning directory keeps its elements' adapters, dropped when they left
// the collection; a pointer directory has none.
#define CORVANE_DIRECTORY_SWEEP_Owning(C) detail::sweepOwning<C>(*this, type)
// The text relies on `this` and on a parameter called `type` in handleAttrTransaction, so renaming
// that parameter breaks it. It stands unbraced after an `if` and has to remain a single
// expression: a second statement would run for every attribute, not just 258. It runs after
// transactionFlowIn and before the base handler, while `held` keeps the directory alive through
// whatever a removal sets off. receiveReference clears the mark of the entry it refers to. If a, b
// and c are marked and the peer refers to a and c again, only b still carries its mark when the
// sweep comes.
#define CORVANE_DIRECTORY_SWEEP_Pointer(C) detail::sweepPointer<C>(*this, type)

// What a received 258 is: an owning directory's insert, whose envelope it
// resolves, or a pointer directory's reference, which resolves none.
#define CORVANE_DIRECTORY_ENVELOPES_Owning \
  { detail::directoryCollectionId }
// The list is empty because a reference names its target by connection entity id, which
// receiveReference reads with nextEntity; it never applies a child offset or peeks a child entity
// id, as receiveInsert does. This choice and the receive row must agree, and they do because the
// same Kind is pasted into both names. The delete id is in neither list: receiveDelete reads a key
// and ends the value, for both kinds. The expansion becomes the first constructor argument of a
// function-local static table, so it is evaluated once per directory class and cannot depend on a
// particular adapter.
#define CORVANE_DIRECTORY_ENVELOPES_Pointer \
  {}
// Expands inside a lambda without captures, so `sa`, `c`, `C` and ZokNboAttrLogSa must be visible
// there under these names. Elt comes without its Arad prefix: PhyConfig selects
// detail::PhyConfigInsertArgs. The writer is passed as a pointer to a virtual member, so an
// override of on##Elt is the one called. For a new name the admission and entity id checks run
// before Args::create; with 0 ids left on the output the insert throws and the directory is
// unchanged. For a name that exists with the same arguments, creation notifies nothing, the
// adapter is still active, and receiveInsert calls the writer itself.
#define CORVANE_DIRECTORY_RECEIVE_Owning(Elt) \
  detail::receiveInsert<C, detail::Elt##InsertArgs>(sa, c, &ZokNboAttrLogSa::on##Elt)
// No InsertArgs type is needed, since the key comes from the target's own name. Once the value has
// been read, a `given` call only runs the writer, and only for a non-null target; otherwise the
// reference is stored and the writer is not called from here. Say the directory holds a. A
// reference to a is not fresh, so it skips admission, and its entry just loses its deletion mark.
// A reference to b is admitted first, then inserted, unmarked and reported to the demuxer if there
// is one. Admission comes before the insert so that a refusal leaves the directory as it was.
#define CORVANE_DIRECTORY_RECEIVE_Pointer(Elt) detail::receiveReference<C>(sa, c, &ZokNboAttrLogSa::on##Elt)

// The element adapter operations of an owning directory; a pointer
// directory holds references, not children, and has none.
#define CORVANE_DIRECTORY_ELEMENT_ADAPTER_OPS_Pointer(Elt, elt)
// Expanded inside the public part of the adapter class, so it must not change the access level.
// CORVANE_DIRECTORY_DEFINE_Owning holds the matching definitions, and a signature has to change in
// both; elt##NboAttrLogAdapterIs is also passed as a member pointer to childAttrLog. That function
// does not use its `out` argument: it works from the adapter itself and zokResend_. Both lookup
// overloads return null whatever the element, so null there does not mean that a name was never
// sent; zokElementAnnounced answers that from zokResend_. It may use that member although it is
// declared further down, because member function bodies see the complete class.
#define CORVANE_DIRECTORY_ELEMENT_ADAPTER_OPS_Owning(Elt, elt)                                                 \
  /* Whether the element of the name is announced on this output. */                                           \
  bool zokElementAnnounced(Zok::Name const& name) const { return detail::elementAnnounced(zokResend_, name); } \
  Zok::ValidPtr<Arad##Elt::ZokNboAttrLogSa> elt##NboAttrLogAdapterIs(                                          \
      BitSet flags, Zok::Ptr<Arad##Elt> const& e, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out,       \
      Zok::PtrInterface* channel);                                                                             \
  Zok::Ptr<Arad##Elt::ZokNboAttrLogSa const> elt##NboAttrLogAdapter(Zok::Ptr<Arad##Elt const> const& e) const; \
  Zok::Ptr<Arad##Elt::ZokNboAttrLogSa> elt##NboAttrLogAdapter(Zok::Ptr<Arad##Elt const> const& e);             \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> elt##NboAttrLogAdapterDel(Zok::Ptr<Arad##Elt> const& e);

// Their definitions, with the directory's hooks; `handle` is the cached
// handle of its isNondestructing.
#define CORVANE_DIRECTORY_SA_DEFINE(Dir, Elt, elt, Kind, handle)                                                       \
  CORVANE_ATTRLOG_HOOKS_DEFINE(Dir, notifieeIterator)                                                                  \
  void Dir::ZokNboAttrLogSa::onIsNondestructing() {                                                                    \
    detail::writeAttribute<bool>(                                                                                      \
        *this, 6, detail::handle, [](Dir const& e) { return e.isNondestructing(); },                                   \
        [](FlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });                          \
  }                                                                                                                    \
  void Dir::ZokNboAttrLogSa::on##Elt(Zok::Name name) {                                                                 \
    Dir* d = zokRawNotifier();                                                                                         \
    if (!d) return;                                                                                                    \
    Zok::Ptr<Arad##Elt> e = d->elt(name);                                                                              \
    zokHandle##Elt##SerializeSing(name, e);                                                                            \
  }                                                                                                                    \
  bool Dir::ZokNboAttrLogSa::zokHandle##Elt##SerializeColl() {                                                         \
    return detail::resendCollection<detail::Dir##Collection>(                                                          \
        *this, zokResend_,                                                                                             \
        [this](Zok::Name const& k, Zok::Ptr<Arad##Elt> const& e) { zokHandle##Elt##SerializeSing(k, e); });            \
  }                                                                                                                    \
  void Dir::ZokNboAttrLogSa::handleAttrTransaction(Zok::AttributeId aid, Zok::StreamAdapter::AttrTransactionType type, \
                                                   unsigned n) {                                                       \
    /* A reactor that hears of a swept element may drop the last pointer to the directory. */                          \
    Zok::Ptr<Dir> const held(zokRawNotifier());                                                                        \
    detail::transactionFlowIn(*this, aid, type);                                                                       \
    if (aid == detail::directoryCollectionId) CORVANE_DIRECTORY_SWEEP_##Kind(detail::Dir##Collection);                 \
    Zok::Entity::ZokNboAttrLogSa::handleAttrTransaction(aid, type, n);                                                 \
  }                                                                                                                    \
  void Dir::ZokNboAttrLogSa::handleAttrDeserialization(Zok::AttributeId id,                                            \
                                                       Zok::StreamAdapter::DeserializationOptions options,             \
                                                       unsigned size, Zok::Ptr<Zok::NboAttrLog::In> const& in) {       \
    typedef detail::Rows<ZokNboAttrLogSa> Rows;                                                                        \
    typedef detail::Dir##Collection C;                                                                                 \
    static detail::ReceiveTable<ZokNboAttrLogSa> const table(                                                          \
        CORVANE_DIRECTORY_ENVELOPES_##Kind,                                                                            \
        {{6, &Rows::scalar<detail::BoolRead, &Dir::isNondestructingIs, &ZokNboAttrLogSa::onIsNondestructing>},         \
         {detail::directoryCollectionId,                                                                               \
          [](ZokNboAttrLogSa& sa, detail::ReceiveCall& c) { CORVANE_DIRECTORY_RECEIVE_##Kind(Elt); }},                 \
         {-detail::directoryCollectionId, [](ZokNboAttrLogSa& sa, detail::ReceiveCall& c) {                            \
            detail::receiveDelete<C, detail::NameRead>(sa, c, &ZokNboAttrLogSa::on##Elt);                              \
          }}});                                                                                                        \
    detail::receive(*this, table, id, options, size, in);                                                              \
  }                                                                                                                    \
  CORVANE_DIRECTORY_DEFINE_##Kind(Dir, Elt, elt)

// An owning directory sends its elements' inserts through their adapters,
// announces its elements on first serialization and drops their adapters
// at a remount.
#define CORVANE_DIRECTORY_DEFINE_Owning(Dir, Elt, elt)                                                                \
  void Dir::ZokNboAttrLogSa::zokHandle##Elt##SerializeSing(Zok::Name name, Zok::Ptr<Arad##Elt> const& e) {            \
    detail::sendOwnedElement<detail::Dir##Collection>(*this, name, e, zokResend_);                                    \
  }                                                                                                                   \
  Zok::ValidPtr<Arad##Elt::ZokNboAttrLogSa> Dir::ZokNboAttrLogSa::elt##NboAttrLogAdapterIs(                           \
      BitSet flags, Zok::Ptr<Arad##Elt> const& e, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const&,                  \
      Zok::PtrInterface* channel) {                                                                                   \
    return detail::elementAdapterIs<detail::Dir##Collection>(*this, flags, e, n, channel, zokResend_);                \
  }                                                                                                                   \
  Zok::Ptr<Arad##Elt::ZokNboAttrLogSa const> Dir::ZokNboAttrLogSa::elt##NboAttrLogAdapter(                            \
      Zok::Ptr<Arad##Elt const> const& e) const {                                                                     \
    return Zok::Ptr<Arad##Elt::ZokNboAttrLogSa const>(const_cast<ZokNboAttrLogSa*>(this)->elt##NboAttrLogAdapter(e)); \
  }                                                                                                                   \
  Zok::Ptr<Arad##Elt::ZokNboAttrLogSa> Dir::ZokNboAttrLogSa::elt##NboAttrLogAdapter(                                  \
      Zok::Ptr<Arad##Elt const> const&) {                                                                             \
    return Zok::Ptr<Arad##Elt::ZokNboAttrLogSa>();                                                                    \
  }                                                                                                                   \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> Dir::ZokNboAttrLogSa::elt##NboAttrLogAdapterDel(                             \
      Zok::Ptr<Arad##Elt> const& e) {                                                                                 \
    return detail::elementAdapterDel(*this, e);                                                                       \
  }                                                                                                                   \
  void detail::elt##ChildAttrLogIs(Zok::Ptr<Zok::PtrInterface> const& child,                                          \
                                   Zok::Ptr<Zok::NboAttrLog::Out> const& out) {                                       \
    childAttrLog<Dir::ZokNboAttrLogSa, Dir, Arad##Elt>(child, out, &Dir::ZokNboAttrLogSa::elt##NboAttrLogAdapterIs);  \
  }                                                                                                                   \
  void Dir::ZokNboAttrLogSa::zokInstantiateSerialize() {                                                              \
    Zok::StreamAdapter::zokInstantiateSerialize();                                                                    \
    zokHandle##Elt##SerializeColl();                                                                                  \
  }                                                                                                                   \
  void Dir::ZokNboAttrLogSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) {                               \
    StateAdapterFrame::doRemountSelf(out);                                                                            \
    detail::elementAdaptersRemounted(zokResend_);                                                                     \
  }

// A pointer directory sends references; its entries go out only as changes
// and in scheduled resends.
#define CORVANE_DIRECTORY_DEFINE_Pointer(Dir, Elt, elt)                                                    \
  void Dir::ZokNboAttrLogSa::zokHandle##Elt##SerializeSing(Zok::Name name, Zok::Ptr<Arad##Elt> const& e) { \
    detail::sendReference<detail::Dir##Collection>(*this, name, e, zokResend_);                            \
  }                                                                                                        \
  void Dir::ZokNboAttrLogSa::zokInstantiateSerialize() { Zok::StreamAdapter::zokInstantiateSerialize(); }  \
  void Dir::ZokNboAttrLogSa::doRemountSelf(Zok::Ptr<Zok::NboAttrLog::Out> const& out) {                    \
    StateAdapterFrame::doRemountSelf(out);                                                                 \
  }
