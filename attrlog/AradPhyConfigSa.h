// The attribute-log state adapter of AradPhyConfig, its flow-out and its
// forwarding notifiee. The base type's adapter owns the writers and dirty
// bits of the inherited attributes.
#pragma once

#include "attrlog/ReceiveFrame.h"
#include "attrlog/StateAdapterFrame.h"
#include "model/AradPhyConfig.h"
#include "siblings/PhyConfigSa.h"

namespace Corvane {

// The log adapter for one AradPhyConfig. It stacks on the base type's adapter, which keeps
// handling the inherited attributes, and adds writers for 386 and 387 only.
class AradPhyConfig::ZokNboAttrLogSa : public detail::StateAdapterFrame<AradPhyConfig, AradPhyConfig::ZokNboAttrLogSa,
                                                                        Hardware::Phy::PhyConfig::ZokNboAttrLogSa> {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  typedef Hardware::Phy::PhyConfig::ZokNboAttrLogSa BaseSa;
  // This type adds two scalars and nothing else, so the collection id and the string id are both 0
  // and the key type is void.
  static constexpr Zok::AttributeId zokCollectionId = 0;
  typedef void ZokCollectionKey;
  static constexpr Zok::AttributeId zokStringId = 0;
  static std::array<detail::WalkStep<ZokNboAttrLogSa>, 2> const& zokWalkSteps();

  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyConfig> const& entity, unsigned n,
                  Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context);
  ~ZokNboAttrLogSa() override;

  void doSerializeOrphan() override;
  void doNotification(Zok::AttributeId id, void* key) override;
  void handleAttrDeserialization(Zok::AttributeId id, Zok::StreamAdapter::DeserializationOptions options, unsigned size,
                                 Zok::Ptr<Zok::NboAttrLog::In> const& in) override;

  // Virtual, and named as the forwarding notifiee below names them; the walk and the receive table
  // also refer to them by member pointer.
  virtual void onManagedPhy();
  virtual void onTxAlwaysEnabledAt10g();
};

namespace detail {
// The constructor arguments of a creation record or an insert message.
void writeConstructorArgs(Zok::Ptr<Zok::NboAttrLog::Out> const& out, AradPhyConfig const& e);

// The same, read back from a received insert: every byte first, then the
// values, then the element found or made by the directory.
struct PhyConfigInsertArgs {
  // What a new element needs besides its entity id. The name doubles as the directory key.
  struct Value {
    Zok::Name name;
    Zok::Ptr<MdioUbex::UbexDesc> ubexDesc;
    Zok::String8 api;
    Zok::String8 minBlobVersion;
  };
  typedef Value Raw;
  // The order must mirror writeConstructorArgs: name, reference, api, minBlobVersion. The strings
  // carry no tag here that would reveal a swap of the last two.
  static Raw read(ReceiveCall& c) {
    Raw r;
    r.name = NameRead::read(c);
    r.ubexDesc = ReferenceRead<MdioUbex::UbexDesc>::read(c);
    r.api = c.src.nextString();
    r.minBlobVersion = c.src.nextString();
    return r;
  }
  // The key comes from the raw form, so it is available before make has run.
  static Zok::Name key(Raw const& r) { return r.name; }
  // The reference goes through its own make step first; the result is then the raw value
  // unchanged, since both forms are one type.
  static Value make(ReceiveCall& c, Raw const& r) {
    ReferenceRead<MdioUbex::UbexDesc>::make(c, r.ubexDesc);
    return r;
  }
  template <class Dir>
  static void create(Dir& dir, Value const& v) {
    // The directory's mutator creates the element from all four values at once.
    dir.phyConfigIs(v.name, v.ubexDesc, v.api, v.minBlobVersion);
  }
};

// The dirty word for the attributes this type adds. The base flow-out keeps its own bits, so
// numbering starts again at 0.
class ConfigDirtyBitSet1 : public DirtyBitWord {
 public:
  explicit ConfigDirtyBitSet1(unsigned v = 0) : DirtyBitWord(v) {}
  // The bit is the attribute id less 386: 386 gives bit 0 and 387 gives bit 1.
  CORVANE_DIRTY_BIT(ManagedPhy, 0)
  CORVANE_DIRTY_BIT(TxAlwaysEnabledAt10g, 1)
};
}  // namespace detail

class AradPhyConfig::ZokNboAttrLogSa::FlowOut
    : public detail::FlowOutFrame<AradPhyConfig::ZokNboAttrLogSa::FlowOut,
                                  Hardware::Phy::PhyConfig::ZokNboAttrLogSa::FlowOut, detail::ConfigDirtyBitSet1> {
 public:
  typedef detail::ConfigDirtyBitSet1 ZokDirtyBitSet1;
  // Listed in the order of the bits, so that index, bit and walk step agree.
  static constexpr std::array<Zok::AttributeId, 2> zokOwnIds = {386, 387};

  using FlowOutFrame::FlowOutFrame;
  // The frame owns the word as dirty_; this accessor gives it the name the writers use.
  ZokDirtyBitSet1& zokDirtyBitSet1() { return dirty_; }
  ZokDirtyBitSet1 const& zokDirtyBitSet1() const { return dirty_; }
};

class AradPhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_
    : public detail::ForwarderFrame<AradPhyConfig, AradPhyConfig::ZokNboAttrLogSa,
                                    AradPhyConfig::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {
 public:
  using ForwarderFrame::ForwarderFrame;
  ~ZokNboAttrLogSaAdapter_() override;

  // The first macro argument names the adapter class that declares the writer: BaseSa for
  // inherited attributes, this adapter for its own two.
  CORVANE_FORWARD(BaseSa, onIsNondestructing)
#define CORVANE_X(id, name, Cap, kind, Type) CORVANE_FORWARD(BaseSa, on##Cap)
  SIBLINGS_PHY_CONFIG_ATTRIBUTES(CORVANE_X)
#undef CORVANE_X
  CORVANE_FORWARD(BaseSa, onOverrideEthIntfConfig)
  CORVANE_FORWARD(ZokNboAttrLogSa, onManagedPhy)
  CORVANE_FORWARD(ZokNboAttrLogSa, onTxAlwaysEnabledAt10g)
};

}  // namespace Corvane
