/*
 * Keeps a per-thread stack of the entities being created from received messages, and makes the
 * channels. An anchor pushes its entry when constructed and pops the top one when destroyed,
 * without checking whose it is. Anchors must therefore end in reverse order, on the thread that
 * made them.
 */
#include "zok/AttrLogMsgChannel.h"

#include <utility>

namespace Zok {

namespace {

std::vector<std::pair<EntityId, Entity*>>& deserializing() {
  thread_local std::vector<std::pair<EntityId, Entity*>> v;
  return v;
}

}  // namespace

MsgChannel::DeserializingEidAnchor::DeserializingEidAnchor(EntityId const& id, Entity* entity) {
  deserializing().emplace_back(id, entity);
}

MsgChannel::DeserializingEidAnchor::~DeserializingEidAnchor() { deserializing().pop_back(); }

EntityId MsgChannel::DeserializingEidAnchor::current() {
  return deserializing().empty() ? EntityId() : deserializing().back().first;
}

Entity* MsgChannel::DeserializingEidAnchor::currentEntity() {
  return deserializing().empty() ? nullptr : deserializing().back().second;
}

Ptr<MsgChannel> MsgChannel::MsgChannelIs(String8 const& name) {
  Ptr<MsgChannel> c(new MsgChannel(name));
  c->referencesDec(1);
  return c;
}

MsgChannel::~MsgChannel() {}

}  // namespace Zok
