// The attribute-log state adapter of AradPhyConfigPtrDir, its flow-out and its
// forwarding notifiee.
#pragma once

#include "attrlog/DirectorySupport.h"
#include "model/AradPhyConfigPtrDir.h"

namespace Corvane {

class AradPhyConfigPtrDir::ZokNboAttrLogSa
    : public detail::StateAdapterFrame<AradPhyConfigPtrDir, AradPhyConfigPtrDir::ZokNboAttrLogSa,
                                       Zok::Entity::ZokNboAttrLogSa> {
 public:
  class FlowOut;
  class ZokNboAttrLogSaAdapter_;
  static constexpr Zok::AttributeId zokCollectionId = detail::directoryCollectionId;

  ZokNboAttrLogSa(BitSet flags, Zok::Ptr<AradPhyConfigPtrDir> const& entity, unsigned n,
                  Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context);
  ~ZokNboAttrLogSa() override;

  void doSerializeOrphan() override;
  void doNotification(Zok::AttributeId id, void* key) override;

  virtual void onIsNondestructing();
  virtual void onPhyConfig(Zok::Name name);
};

class AradPhyConfigPtrDir::ZokNboAttrLogSa::FlowOut : public Zok::NboAttrLog::FlowOut {
 public:
  class ZokDirtyBitSet0 : public detail::DirtyBitWord {
   public:
    explicit ZokDirtyBitSet0(unsigned v = 0) : DirtyBitWord(v) {}
    CORVANE_DIRTY_BIT(IsNondestructing, 0)
    CORVANE_DIRTY_BIT(PhyConfig, 1)
  };

  FlowOut(Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
          Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start);
  static Zok::Ptr<FlowOut> FlowOutIs(Zok::Ptr<Zok::NboAttrLog::Out> const& out,
                                     Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& adapter,
                                     Zok::ConnectDesc const& connectDesc, bool flag, Zok::AttributeId start);
  ~FlowOut() override;
  bool hasDirtyAttributes() const override;
  ZokDirtyBitSet0& zokDirtyBitSet0() { return dirty_; }
  ZokDirtyBitSet0 const& zokDirtyBitSet0() const { return dirty_; }

 private:
  ZokDirtyBitSet0 dirty_;
};

class AradPhyConfigPtrDir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_
    : public detail::ForwarderFrame<AradPhyConfigPtrDir, AradPhyConfigPtrDir::ZokNboAttrLogSa,
                                    AradPhyConfigPtrDir::ZokNboAttrLogSa::ZokNboAttrLogSaAdapter_> {
 public:
  using ForwarderFrame::ForwarderFrame;
  ~ZokNboAttrLogSaAdapter_() override;

  CORVANE_FORWARD(ZokNboAttrLogSa, onIsNondestructing)
  void onPhyConfig(Zok::Name name) override {
    if (auto* sa = zokRawReactorAdapter()) sa->ZokNboAttrLogSa::onPhyConfig(name);
  }
};

}  // namespace Corvane
