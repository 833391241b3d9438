// Flow-outs (the state of a scheduled send of an adapter's attributes) and
// flow-ins (the state of a value arriving in several messages).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "zok/NboAttrLog.h"

namespace Zok {

namespace NboAttrLog {

class FlowOut : public PtrInterface {
 public:
  // Marks the framework attributes (ids 1 to 5) from `start` on as dirty, the
  // ids compared as unsigned numbers.
  FlowOut(Ptr<Out> const& out, Ptr<StreamAdapter> const& adapter, ConnectDesc const& connectDesc, bool flag,
          AttributeId start);
  ~FlowOut() override;
  virtual bool hasDirtyAttributes() const;
  virtual void attrIdIs(AttributeId id) { attrId_ = id; }
  virtual void pendingAbortDel(AttributeId collection);

  // The attribute the walk is at; 0 before it starts.
  AttributeId attrId() const { return attrId_; }
  bool eidsExhausted() const { return eidsExhausted_; }
  void eidsExhaustedIs(bool v) { eidsExhausted_ = v; }
  unsigned outstandingKeys() const { return outstandingKeys_; }
  void outstandingKeysIs(unsigned n) { outstandingKeys_ = n; }

  // Non-null while a bookmark (the resume key of a paused collection) is held.
  void const* bookmark() const { return bookmark_.get(); }
  // Non-null while a string position is held.
  String8::IteratorConst const* valueIter() const { return hasValue_ ? &value_ : nullptr; }

  // Collections whose resend was abandoned and still owes the peer an abort.
  class PendingAbortIterator {
   public:
    explicit PendingAbortIterator(std::vector<AttributeId> keys) : keys_(std::move(keys)), i_(0) {}
    explicit operator bool() const { return i_ < keys_.size(); }
    AttributeId key() const { return keys_[i_]; }
    PendingAbortIterator& operator++() {
      ++i_;
      return *this;
    }

   private:
    std::vector<AttributeId> keys_;
    std::size_t i_;
  };
  PendingAbortIterator pendingAbortIterator() const;
  void pendingAbortIs(AttributeId collection);
  unsigned pendingAborts() const { return static_cast<unsigned>(pendingAborts_.size()); }

  // Dirty bits of the framework attributes: bit i for attribute i.
  std::uint32_t zokFrameworkDirtyBits() const { return frameworkDirty_; }
  void zokFrameworkDirtyBitsIs(std::uint32_t bits) { frameworkDirty_ = bits; }

  Out* out() const { return out_.ptr(); }
  // The adapter whose flow-out this is (not counted: the adapter holds the flow-out).
  StreamAdapter* adapter() const { return adapter_; }
  void zokAdapterClear() { adapter_ = nullptr; }
  ConnectDesc const& connectDesc() const { return connectDesc_; }
  bool flag() const { return flag_; }
  AttributeId start() const { return start_; }

  // Storage behind the bookmark and value templates below.
  struct BookmarkBase {
    virtual ~BookmarkBase() {}
  };
  template <class K>
  struct Bookmark : BookmarkBase {
    explicit Bookmark(K const& k) : key(k) {}
    K key;
  };
  void zokBookmarkIs(std::unique_ptr<BookmarkBase> b);
  std::unique_ptr<BookmarkBase> zokBookmarkTake() { return std::move(bookmark_); }
  void zokValueEnq(String8::IteratorConst const& it);
  String8::IteratorConst zokValueDeq();

 private:
  Ptr<Out> out_;
  StreamAdapter* adapter_;
  ConnectDesc connectDesc_;
  bool flag_;
  AttributeId start_;
  AttributeId attrId_;
  bool eidsExhausted_;
  unsigned outstandingKeys_;
  std::uint32_t frameworkDirty_;
  std::vector<AttributeId> pendingAborts_;
  std::unique_ptr<BookmarkBase> bookmark_;
  // A held string position points into this copy of its string, so it stays
  // sound whatever happens to the entity's value meanwhile.
  String8 valueString_;
  String8::IteratorConst value_;
  bool hasValue_;
};

FlowOut* zokCheckedFlowOut(FlowOut* fo);

// At most one bookmark: filling a second, or taking one out of a flow-out
// that holds none, is a framework assertion (the internal error).
template <class K>
void zokFlowOutBookmarkEnq(Ptr<FlowOut> const& fo, K const& key) {
  zokCheckedFlowOut(fo.ptr())->zokBookmarkIs(std::unique_ptr<FlowOut::BookmarkBase>(new FlowOut::Bookmark<K>(key)));
}
template <class K>
K zokFlowOutBookmarkDeq(Ptr<FlowOut> const& fo) {
  std::unique_ptr<FlowOut::BookmarkBase> b = zokCheckedFlowOut(fo.ptr())->zokBookmarkTake();
  if (!b) throwInternalException("flow-out holds no bookmark");
  FlowOut::Bookmark<K>* k = dynamic_cast<FlowOut::Bookmark<K>*>(b.get());
  if (!k) throwInternalException("flow-out bookmark holds a key of another type");
  return k->key;
}

// At most one string position, the same rules.
template <class V>
void zokFlowOutValueEnq(Ptr<FlowOut> const& fo, V const& v) {
  static_assert(std::is_same<V, String8::IteratorConst>::value, "a flow-out holds string positions");
  zokCheckedFlowOut(fo.ptr())->zokValueEnq(v);
}
template <class V>
V zokFlowOutValueDeq(Ptr<FlowOut> const& fo) {
  static_assert(std::is_same<V, String8::IteratorConst>::value, "a flow-out holds string positions");
  return zokCheckedFlowOut(fo.ptr())->zokValueDeq();
}

class FlowIn : public PtrInterface {
 public:
  explicit FlowIn(EntityId const& entityId);
  ~FlowIn() override;

  EntityId const& entityId() const { return entityId_; }
  // The attribute whose value is arriving; 0 for none.
  AttributeId aid() const { return aid_; }
  void aidIs(AttributeId id) { aid_ = id; }
  bool handlingTransaction() const { return handlingTransaction_; }
  void handlingTransactionIs(bool v) { handlingTransaction_ = v; }

  // Partial strings by attribute id. While the record is its
  // demultiplexer's, their bytes count against the connection's cap: a
  // partial string that would pass it is refused with the range error, the
  // one held before stays, and a record left holding nothing is dropped.
  String8Iterator* zokPartial(AttributeId id);
  String8Iterator& zokPartialIs(AttributeId id, String8Iterator const& it);
  void zokPartialDel(AttributeId id);
  unsigned partials() const { return static_cast<unsigned>(partials_.size()); }
  std::size_t partialBytes() const { return partialBytes_; }
  // The attribute of one partial string held; 0 for none.
  AttributeId zokAnyPartial() const { return partials_.empty() ? 0 : partials_.begin()->first; }

 private:
  friend class Demuxer;
  EntityId entityId_;
  AttributeId aid_;
  bool handlingTransaction_;
  std::map<AttributeId, String8Iterator> partials_;
  std::size_t partialBytes_;
  // The demultiplexer that keeps the record; null once it left it.
  Demuxer* demux_;
};

FlowIn* zokCheckedFlowIn(FlowIn* fi);

// The record's partial string of attribute id; without one a new empty one,
// entered under id with aidIs(id) (or, with mustExist, the internal error).
template <class It>
It& zokFlowInIterator(Ptr<FlowIn> const& fi, AttributeId id, bool mustExist) {
  static_assert(std::is_same<It, String8Iterator>::value, "a flow-in holds partial strings");
  FlowIn* f = zokCheckedFlowIn(fi.ptr());
  if (String8Iterator* p = f->zokPartial(id)) return *p;
  if (mustExist) throwInternalException("flow-in holds no partial string of that attribute");
  f->aidIs(id);
  return f->zokPartialIs(id, String8Iterator());
}
// Stores a copy under id; the record's attribute becomes id.
template <class It>
void zokFlowInIteratorIs(Ptr<FlowIn> const& fi, AttributeId id, It const& it) {
  static_assert(std::is_same<It, String8Iterator>::value, "a flow-in holds partial strings");
  FlowIn* f = zokCheckedFlowIn(fi.ptr());
  f->zokPartialIs(id, it);
  f->aidIs(id);
}
// Deletes the partial string of id; the record's attribute becomes that of
// a partial string still in it, or 0.
template <class It = String8Iterator>
void zokFlowInIteratorDel(Ptr<FlowIn> const& fi, AttributeId id) {
  FlowIn* f = zokCheckedFlowIn(fi.ptr());
  f->zokPartialDel(id);
  f->aidIs(f->zokAnyPartial());
}
template <class It>
bool zokIsAllReceived(It const& it) {
  return it.key() == 0;
}

}  // namespace NboAttrLog

}  // namespace Zok
