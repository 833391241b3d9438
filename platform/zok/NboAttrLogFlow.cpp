/*
 * Keeps what an attribute transfer needs to stop and go on later. On the sending side a flow-out
 * holds dirty bits, collections owing an abort, and at most one bookmark and one string position,
 * each filled on a pause and taken out on resuming. On the receiving side a flow-in gathers
 * partial strings by attribute id and reports each change of size to its demultiplexer, which may
 * refuse growth.
 */
#include "zok/NboAttrLogFlow.h"

#include <algorithm>

#include "zok/NboAttrLogDemuxer.h"
#include "zok/StreamAdapter.h"

namespace Zok {

namespace NboAttrLog {

namespace {

// The framework attributes the base walk owns.
constexpr AttributeId lastFrameworkAttr = 5;

}  // namespace

FlowOut::FlowOut(Ptr<Out> const& out, Ptr<StreamAdapter> const& adapter, ConnectDesc const& connectDesc, bool flag,
                 AttributeId start)
    : out_(out),
      adapter_(adapter.ptr()),
      connectDesc_(connectDesc),
      flag_(flag),
      start_(start),
      attrId_(0),
      eidsExhausted_(false),
      outstandingKeys_(0),
      frameworkDirty_(0),
      hasValue_(false) {
  // A start of 3 sets bits 3, 4 and 5 (0x38), 0 sets all five (0x3e), and 6 or above sets none.
  for (AttributeId a = 1; a <= lastFrameworkAttr; ++a) {
    if (static_cast<std::uint32_t>(start) <= static_cast<std::uint32_t>(a)) frameworkDirty_ |= 1u << a;
  }
}

FlowOut::~FlowOut() {}

bool FlowOut::hasDirtyAttributes() const { return frameworkDirty_ != 0; }

void FlowOut::pendingAbortDel(AttributeId collection) {
  pendingAborts_.erase(std::remove(pendingAborts_.begin(), pendingAborts_.end(), collection), pendingAborts_.end());
}

// The iterator gets its own copy of the list, so a caller may delete aborts while walking it.
FlowOut::PendingAbortIterator FlowOut::pendingAbortIterator() const { return PendingAbortIterator(pendingAborts_); }

void FlowOut::pendingAbortIs(AttributeId collection) {
  if (std::find(pendingAborts_.begin(), pendingAborts_.end(), collection) == pendingAborts_.end()) {
    pendingAborts_.push_back(collection);
  }
}

void FlowOut::zokBookmarkIs(std::unique_ptr<BookmarkBase> b) {
  if (bookmark_) throwInternalException("flow-out already holds a bookmark");
  bookmark_ = std::move(b);
}

void FlowOut::zokValueEnq(String8::IteratorConst const& it) {
  if (hasValue_) throwInternalException("flow-out already holds a string position");
  // A position already in the held copy needs no copying; one without a string gets an empty one.
  if (it.string() != &valueString_) valueString_ = it.string() ? *it.string() : String8();
  value_ = String8::IteratorConst(&valueString_, it.index());
  value_.keyIs(it.key());
  hasValue_ = true;
}

String8::IteratorConst FlowOut::zokValueDeq() {
  if (!hasValue_) throwInternalException("flow-out holds no string position");
  hasValue_ = false;
  // The result still points into valueString_, so use it before this flow-out dies or takes a
  // position in another string.
  return value_;
}

FlowOut* zokCheckedFlowOut(FlowOut* fo) {
  if (!fo) throwInternalException("no flow-out");
  return fo;
}

FlowIn::FlowIn(EntityId const& entityId)
    : entityId_(entityId), aid_(0), handlingTransaction_(false), partialBytes_(0), demux_(nullptr) {}

FlowIn::~FlowIn() {}

String8Iterator* FlowIn::zokPartial(AttributeId id) {
  auto it = partials_.find(id);
  return it == partials_.end() ? nullptr : &it->second;
}

String8Iterator& FlowIn::zokPartialIs(AttributeId id, String8Iterator const& it) {
  auto found = partials_.find(id);
  std::size_t const before = found == partials_.end() ? 0 : found->second.length();
  if (demux_) {
    try {
      // Asked before anything here changes, so a refusal leaves the old partial string and the
      // count intact.
      demux_->partialBytesChange(before, it.length());
    } catch (...) {
      if (partials_.empty() && aid_ == 0 && !handlingTransaction_) {
        // flowInDel may drop the last other reference, and entityId_ is passed from this very
        // object.
        Ptr<FlowIn> keep(this);
        demux_->flowInDel(entityId_);
      }
      throw;
    }
  }
  // With 100 bytes held, replacing 30 by 50 gives 120.
  partialBytes_ = partialBytes_ - before + it.length();
  String8Iterator& slot = partials_[id];
  slot = it;
  return slot;
}

void FlowIn::zokPartialDel(AttributeId id) {
  auto found = partials_.find(id);
  if (found == partials_.end()) return;
  std::size_t const length = found->second.length();
  partials_.erase(found);
  partialBytes_ -= length;
  if (demux_) demux_->partialBytesChange(length, 0);
}

FlowIn* zokCheckedFlowIn(FlowIn* fi) {
  if (!fi) throwInternalException("no flow-in record");
  return fi;
}

}  // namespace NboAttrLog

}  // namespace Zok
