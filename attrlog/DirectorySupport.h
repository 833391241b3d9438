// What the state adapters of the four directories share: their frame
// values, re-notification by id and creation record, and the classes
// themselves, which differ only in the directory's and the element's names.
// A directory has the framework attribute isNondestructing (6, bit 0) and its
// collection (258, bit 1).
#pragma once

#include "attrlog/StateAdapterFrame.h"

namespace Corvane {
namespace detail {

constexpr Zok::AttributeId directoryCollectionId = 258;
constexpr std::array<Zok::AttributeId, 2> directoryOwnIds = {6, directoryCollectionId};

// 6 to the isNondestructing writer; 258 and -258 to the collection writer
// `onElement` with a copy of the name `key` points to.
template <class SA>
void directoryNotification(SA& sa, Zok::AttributeId id, void* key, void (SA::*onElement)(Zok::Name)) {
  if (id == 6) sa.onIsNondestructing();
  else if ((id == directoryCollectionId || id == -directoryCollectionId) && key)
    (sa.*onElement)(*static_cast<Zok::Name const*>(key));
}

// The record of a directory: its type and its name.
template <class SA>
void writeDirectoryRecord(SA& sa, char const* typeId) {
  writeCreationRecord(sa, std::array<char const*, 1>{typeId},
                      [](Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Entity const& entity) {
                        out << Zok::String8(entity.name());
                      });
}

}  // namespace detail
}  // namespace Corvane

// The state adapter, flow-out and forwarding notifiee of the directory Dir
// (in namespace Corvane) whose collection holds Element (PhyConfig or
// PhyStatus).
#define CORVANE_DIRECTORY_SA(Dir, Element)                                                                 \
  class Dir::ZokNboAttrLogSa                                                                                       \
      : public detail::StateAdapterFrame<Dir, Dir::ZokNboAttrLogSa, Zok::Entity::ZokNboAttrLogSa> {               \
   public:                                                                                                         \
    class FlowOut;                                                                                                 \
    class ZokNboAttrLogSaAdapter_;                                                                                 \
    static constexpr Zok::AttributeId zokCollectionId = detail::directoryCollectionId;                             \
    typedef Zok::Name ZokCollectionKey;                                                                            \
    static constexpr Zok::AttributeId zokStringId = 0;                                                             \
    static std::array<detail::WalkStep<ZokNboAttrLogSa>, 2> const& zokWalkSteps() {                                \
      static std::array<detail::WalkStep<ZokNboAttrLogSa>, 2> const steps = {                                      \
          detail::scalarStep(&ZokNboAttrLogSa::onIsNondestructing),                                                \
          detail::collectionStep(&ZokNboAttrLogSa::zokHandle##Element##SerializeColl)};                            \
      return steps;                                                                                                \
    }                                                                                                              \
                                                                                                                   \
    ZokNboAttrLogSa(BitSet flags, Zok::Ptr<Dir> const& entity, unsigned n,                                         \
                    Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context)                         \
        : StateAdapterFrame(flags, n, out, context) {                                                              \
      zokConstruct(entity);                                                                                        \
    }                                                                                                              \
    ~ZokNboAttrLogSa() override {}                                                                                 \
                                                                                                                   \
    void doSerializeOrphan() override { detail::writeDirectoryRecord(*this, "Corvane::" #Dir); }                   \
    void doNotification(Zok::AttributeId id, void* key) override {                                                 \
      detail::directoryNotification(*this, id, key, &ZokNboAttrLogSa::on##Element);                                \
    }                                                                                                              \
                                                                                                                   \
    virtual void onIsNondestructing();                                                                             \
    /* The collection's insert and delete messages, and the elements' own                                        \
       adapters that an owning directory drops at a remount, are not built yet. */                                 \
    virtual void on##Element(Zok::Name) {}                                                                         \
    virtual bool zokHandle##Element##SerializeColl() { return true; }                                              \
  };                                                                                                               \
                                                                                                                   \
  namespace detail {                                                                                               \
  class Dir##DirtyBitSet0 : public DirtyBitWord {                                                                  \
   public:                                                                                                         \
    explicit Dir##DirtyBitSet0(unsigned v = 0) : DirtyBitWord(v) {}                                                \
    CORVANE_DIRTY_BIT(IsNondestructing, 0)                                                                         \
    CORVANE_DIRTY_BIT(Element, 1)                                                                                  \
  };                                                                                                               \
  }  /* namespace detail */                                                                                        \
                                                                                                                   \
  class Dir::ZokNboAttrLogSa::FlowOut                                                                              \
      : public detail::FlowOutFrame<Dir::ZokNboAttrLogSa::FlowOut, Zok::NboAttrLog::FlowOut,                     \
                                    detail::Dir##DirtyBitSet0> {                                                   \
   public:                                                                                                         \
    typedef detail::Dir##DirtyBitSet0 ZokDirtyBitSet0;                                                             \
    static constexpr std::array<Zok::AttributeId, 2> zokOwnIds = detail::directoryOwnIds;                          \
                                                                                                                   \
    using FlowOutFrame::FlowOutFrame;                                                                              \
    ZokDirtyBitSet0& zokDirtyBitSet0() { return dirty_; }                                                          \
    ZokDirtyBitSet0 const& zokDirtyBitSet0() const { return dirty_; }                                              \
  };                                                                                                               \
                                                                                                                   \
  class Dir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_                                                              \
      : public detail::ForwarderFrame<Dir, Dir::ZokNboAttrLogSa, Dir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {  \
   public:                                                                                                         \
    using ForwarderFrame::ForwarderFrame;                                                                          \
    ~ZokNboAttrLogSaAdapter_() override {}                                                                         \
    CORVANE_FORWARD(ZokNboAttrLogSa, onIsNondestructing)                                                           \
    void on##Element(Zok::Name name) override {                                                                    \
      if (auto* sa = zokRawReactorAdapter()) sa->ZokNboAttrLogSa::on##Element(name);                               \
    }                                                                                                              \
  };

// Their definitions, with the directory's hooks; `handle` is the cached
// handle of its isNondestructing.
#define CORVANE_DIRECTORY_SA_DEFINE(Dir, handle)                                                                   \
  CORVANE_ATTRLOG_HOOKS_DEFINE(Dir, notifieeIterator)                                                              \
  void Dir::ZokNboAttrLogSa::onIsNondestructing() {                                                                \
    detail::writeAttribute<bool>(                                                                                  \
        *this, 6, detail::handle, [](Dir const& e) { return e.isNondestructing(); },                               \
        [](FlowOut& fo, bool on) { fo.zokDirtyBitSet0().zokIsIsNondestructingDirtyIs(on); });                      \
  }
