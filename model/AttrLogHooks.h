// The attribute-log hooks of the module's entity types: the virtual
// operations through which the framework finds, makes and drops an entity's
// state adapter. They belong to the entity's interface; the attribute log
// defines them.
#pragma once

#include "zok/Entity.h"
#include "zok/Forward.h"
#include "zok/Ptr.h"

// The entity's attribute-log hooks, declared in the body of an entity class.
#define CORVANE_ATTRLOG_HOOKS()                                                                                     \
 public:                                                                                                            \
  class ZokNboAttrLogSa;                                                                                            \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa const> zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out)     \
      const override;                                                                                               \
  bool zokHasAttrLogInterface() const override { return true; }                                                     \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSa(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) override; \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSaForMsgChannel(                                              \
      Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa) const override;                                             \
  Zok::ValidPtr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSaIs(                                                    \
      BitSet flags, unsigned n, Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::PtrInterface* context) override;    \
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> zokNboAttrLogSaDel(Zok::Ptr<Zok::NboAttrLog::Out const> const& out) override;

namespace Corvane {
namespace detail {

// The type objects' childAttrLogIs for their collection: the owner's
// adapter on `out` makes the adapter of `child`, an element of its
// collection, and announces it.
__attribute__((visibility("hidden"))) void laneStatusChildAttrLogIs(Zok::Ptr<Zok::PtrInterface> const& child,
                                                                    Zok::Ptr<Zok::NboAttrLog::Out> const& out);
__attribute__((visibility("hidden"))) void phyConfigChildAttrLogIs(Zok::Ptr<Zok::PtrInterface> const& child,
                                                                   Zok::Ptr<Zok::NboAttrLog::Out> const& out);
__attribute__((visibility("hidden"))) void phyStatusChildAttrLogIs(Zok::Ptr<Zok::PtrInterface> const& child,
                                                                   Zok::Ptr<Zok::NboAttrLog::Out> const& out);

}  // namespace detail
}  // namespace Corvane
