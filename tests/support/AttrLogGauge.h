// A small entity with one int attribute and its state adapter, attached to
// one end of a connection: the ground of the tests of the adapter base and of
// the writer steps.
#pragma once

#include <string>

#include "support/Counted.h"
#include "zok/AttrLog.h"
#include "zok/ZokType.h"

namespace testing_support {
namespace gauge {

using namespace Zok;
using NboAttrLog::Demuxer;

constexpr AttributeId valueAttr = 386;
constexpr AttributeId noStart = 2147483647;

using testing_support::make;

class GaugeSa;

// An entity with one int attribute; its adapter is held by the
// demultiplexer, the entity only knows it.
class Gauge : public Entity {
 public:
  explicit Gauge(Name const& name) : Entity(name) {}

  Ptr<ZokNboAttrLogSa const> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const override;
  Ptr<ZokNboAttrLogSa> zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) override;
  ValidPtr<ZokNboAttrLogSa> zokNboAttrLogSaIs(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out,
                                              PtrInterface* context) override;

  int value = 4;
  GaugeSa* sa = nullptr;
};

class GaugeSa : public Entity::ZokNboAttrLogSa {
 public:
  class FlowOut : public NboAttrLog::FlowOut {
   public:
    using NboAttrLog::FlowOut::FlowOut;
    bool valueDirty = false;
  };

  GaugeSa(BitSet flags, unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context, Gauge* gauge)
      : ZokNboAttrLogSa(flags, n, out, context), gauge_(gauge) {
    notifierIs(Ptr<PtrInterface const>(gauge));
    if (!gauge->sa) gauge->sa = this;
    handle_ = make<ZokAttr>(Name("value"), nullptr, Ptr<ZokType>(), ZokAttr::AttrFlags(), valueAttr);
  }
  ~GaugeSa() override {
    if (gauge_->sa == this) gauge_->sa = nullptr;
  }

  Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& connectDesc, bool flag,
                                     AttributeId start) override {
    if (factoryFails) {
      isActiveIs(true);  // so that the writer must clear it on its way out
      return Ptr<NboAttrLog::FlowOut>();
    }
    return make<FlowOut>(out, Ptr<StreamAdapter>(this), connectDesc, flag, start);
  }
  FlowOut* gaugeFlowOut() const { return static_cast<FlowOut*>(flowOut().ptr()); }

  Gauge* gauge() const { return gauge_; }
  Ptr<ZokAttr const> const& handle() const { return handle_; }

  bool factoryFails = false;
  // What a writer test watches: a value read that makes the adapter active,
  // and every change of the value's dirty bit.
  bool activateOnRead = false;
  std::string dirtyChanges;

 private:
  Gauge* gauge_;
  Ptr<ZokAttr const> handle_;
};

inline Ptr<Entity::ZokNboAttrLogSa const> Gauge::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa const>(sa) : Ptr<ZokNboAttrLogSa const>();
}

inline Ptr<Entity::ZokNboAttrLogSa> Gauge::zokNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) {
  return sa && sa->nboAttrLogOut() == out ? Ptr<ZokNboAttrLogSa>(sa) : Ptr<ZokNboAttrLogSa>();
}

inline ValidPtr<Entity::ZokNboAttrLogSa> Gauge::zokNboAttrLogSaIs(BitSet flags, unsigned n,
                                                                  Ptr<NboAttrLog::Out> const& out,
                                                                  PtrInterface* context) {
  if (Ptr<ZokNboAttrLogSa> held = zokNboAttrLogSa(out)) return held;
  return make<GaugeSa>(flags, n, out, context, this);
}

// A gauge attached to one end of a connection.
struct Scene {
  Scene() { sa = dynamicPtrCast<GaugeSa>(demux->stateAdapterIs(gauge, StreamAdapter::BitSet())); }
  Ptr<NboAttrLog::Out> out() const { return sa->nboAttrLogOut(); }
  void shortBuffer() { out()->capacityIs(100); }
  // A flow-out whose walk stands at `at`.
  void flowOutAt(AttributeId at) {
    demux->createFlowOut(sa, ConnectDesc(), false, noStart);
    sa->flowOut()->attrIdIs(at);
  }

  Ptr<Demuxer> demux = Demuxer::DemuxerIs("local");
  Ptr<Gauge> gauge = make<Gauge>(Name("g1"));
  Ptr<GaugeSa> sa;
};

}  // namespace gauge
}  // namespace testing_support
