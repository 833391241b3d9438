// Receiving collection messages, on the receive frame: the insert of an
// owning collection's element, the delete of a key, and a pointer
// directory's reference. The collection is described by the traits of
// CollectionLog.h; `onKey` is the owner adapter's keyed writer.
#pragma once

#include "attrlog/CollectionLog.h"
#include "attrlog/ReceiveFrame.h"

namespace Corvane {
namespace detail {

// An insert: the element's constructor arguments (`Args::read` takes them,
// the key first; `Args::create(owner, args)` finds or makes the element),
// then the entity id the peer chose for it, which the keyed writer binds the
// element's adapter to. Every byte is read before the element is touched.
template <class C, class Args, class SA>
void receiveInsert(SA& sa, ReceiveCall& c, void (SA::*onKey)(typename C::Key)) {
  typename Args::Raw raw = Args::read(c);
  typename C::Key const key = Args::key(raw);
  c.childOffsetApply();
  if (c.given()) {
    // The values still count their unknown enum numbers and set the channel.
    Args::make(c, raw);
    (sa.*onKey)(key);
    return;
  }
  Zok::EntityId const eid = c.childEntityIdPeek();
  typename C::Owner* owner = sa.zokRawNotifier();
  c.childEntityIdCheck(eid, C::element(*owner, key).ptr());
  if (!C::element(*owner, key)) {
    peerObjectAdmit(c);
    // A new element's adapter takes an entity id of this end's output at
    // its construction, which runs in a notification that keeps its errors:
    // with none left the element would stay unbound. Refused before
    // anything is made.
    Zok::Ptr<Zok::NboAttrLog::Out> const out = sa.nboAttrLogOut();
    if (out && out->entityIdsLeft() == 0)
      throw Zok::EntityIdUnavailableException("an insert refused: a new element's adapter needs an entity id of this "
                                              "end's output, and none is left");
  }
  typename Args::Value const args = Args::make(c, raw);
  try {
    Zok::Expect scope(16);
    {
      Zok::MsgChannel::DeserializingEidAnchor anchor(eid, owner);
      Args::create(*owner, args);
    }
    // An element that existed notified nothing: the adapter is still active.
    if (sa.isActive()) {
      if (Zok::NboAttrLog::Demuxer* demux = c.demux())
        demux->checkEphemeralEntityDeletion(C::element(*owner, key).ptr(), c.childEntityIdPeek(), true);
      (sa.*onKey)(key);
    }
  } catch (Zok::NameInUseException const&) {
    // It exists with other arguments: made anew with the received ones.
    C::del(*owner, key);
    sa.isActiveIs(true);
    Args::create(*owner, args);
  }
  if (Zok::Ptr<typename C::Element> e = C::element(*owner, key)) e->zokMarkedForDeletionIs(false);
  c.channelModeIs(1);
}

// A delete: the key; an absent one changes nothing.
template <class C, class KeyRead, class SA>
void receiveDelete(SA& sa, ReceiveCall& c, void (SA::*onKey)(typename C::Key)) {
  typename C::Key const key = KeyRead::read(c);
  c.valueEnd();
  if (c.given()) {
    (sa.*onKey)(key);
    return;
  }
  C::del(*sa.zokRawNotifier(), key);
}

// A pointer directory's reference: the referenced entity by its connection
// entity id. A null one cannot be re-sent (it has no name) and is left.
template <class C, class SA>
void receiveReference(SA& sa, ReceiveCall& c, void (SA::*onKey)(typename C::Key)) {
  Zok::Ptr<typename C::Element> const target = c.src.template nextEntity<typename C::Element>();
  c.valueEnd();
  c.channelModeIs(1);
  if (c.given()) {
    if (target) (sa.*onKey)(target->name());
    return;
  }
  typename C::Owner* owner = sa.zokRawNotifier();
  bool const fresh = target && !C::entry(*owner, target->name());
  if (fresh) peerObjectAdmit(c);
  C::insert(*owner, target);
  Zok::Ptr<Zok::PtrInterface> const entry = C::entry(*owner, target->name());
  if (!entry) return;
  entry->zokMarkedForDeletionIs(false);
  if (fresh) {
    if (Zok::NboAttrLog::Demuxer* demux = c.demux()) demux->peerObjectIs(entry.ptr());
  }
}

}  // namespace detail
}  // namespace Corvane
