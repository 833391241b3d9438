// Attribute descriptors. A type's attribute table is itself a ZokAttr whose
// children are the type's attributes, found by name.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "zok/Ptr.h"
#include "zok/String8.h"

namespace Zok {

class ZokAttr : public PtrInterface {
 public:
  class AttrFlags {
   public:
    AttrFlags() : bits_(0) {}
    explicit AttrFlags(std::uint64_t bits) : bits_(bits) {}
    std::uint64_t bits() const { return bits_; }
    AttrFlags operator|(AttrFlags const& o) const { return AttrFlags(bits_ | o.bits_); }
    bool operator==(AttrFlags const& o) const { return bits_ == o.bits_; }
    bool has(AttrFlags const& o) const { return (bits_ & o.bits_) == o.bits_; }

#define ZOK_ATTR_FLAG(name, bit) \
  static AttrFlags name##_() { return AttrFlags(std::uint64_t(1) << (bit)); }
    ZOK_ATTR_FLAG(hasPublicAccessor, 0)
    ZOK_ATTR_FLAG(hasPublicMutator, 1)
    ZOK_ATTR_FLAG(isConstructorParam, 3)
    ZOK_ATTR_FLAG(notifyOnUpdate, 6)
    ZOK_ATTR_FLAG(hasDataMember, 8)
    ZOK_ATTR_FLAG(mutatorVirtual, 13)
    ZOK_ATTR_FLAG(isInputSpecified, 17)
    ZOK_ATTR_FLAG(hasInlinedAccessor, 21)
    ZOK_ATTR_FLAG(isCollection, 23)
    ZOK_ATTR_FLAG(isIndexedCollection, 24)
    ZOK_ATTR_FLAG(isPtr, 27)
    ZOK_ATTR_FLAG(isStaticAttr, 36)
    ZOK_ATTR_FLAG(hasAccessorDef, 42)
    ZOK_ATTR_FLAG(isEnumConst, 53)
    ZOK_ATTR_FLAG(isLogging, 56)
    ZOK_ATTR_FLAG(isInstantiating, 60)
    ZOK_ATTR_FLAG(isImmutableAttr, 62)
#undef ZOK_ATTR_FLAG

   private:
    std::uint64_t bits_;
  };

  class ZokAttrIntrospectionFlags {
   public:
    // Values above 0x3f raise the range error.
    explicit ZokAttrIntrospectionFlags(unsigned bits = 0);
    unsigned bits() const { return bits_; }
    ZokAttrIntrospectionFlags operator|(ZokAttrIntrospectionFlags const& o) const {
      return ZokAttrIntrospectionFlags(bits_ | o.bits_);
    }
    bool operator==(ZokAttrIntrospectionFlags const& o) const { return bits_ == o.bits_; }
    static ZokAttrIntrospectionFlags isIndependentDomainAttr_() { return ZokAttrIntrospectionFlags(2); }
    static ZokAttrIntrospectionFlags isFunction_() { return ZokAttrIntrospectionFlags(8); }
    static ZokAttrIntrospectionFlags hasInternalIndex_() { return ZokAttrIntrospectionFlags(32); }

   private:
    unsigned bits_;
  };

  ZokAttr(Name const& name, ZokType* owner, Ptr<ZokType> const& valueType, AttrFlags flags, AttributeId id,
          ZokAttrIntrospectionFlags iflags = ZokAttrIntrospectionFlags(0));
  ~ZokAttr() override;

  Name const& name() const { return name_; }
  AttributeId attribId() const { return id_; }
  ZokType* owner() const { return owner_; }
  Ptr<ZokType> const& valueType() const { return valueType_; }
  AttrFlags const& flags() const { return flags_; }
  ZokAttrIntrospectionFlags introspectionFlags() const { return introspectionFlags_; }
  void introspectionFlagsIs(ZokAttrIntrospectionFlags f);
  // The attribute this one was copied from, when it is an inherited copy.
  ZokAttr* origin() const { return origin_.ptr(); }

  // The table of child attributes, hashed by name. attr of an absent name is
  // null.
  ZokAttr* attr(Name const& name) const {
    if (byName_.empty()) return nullptr;
    return slotOf(name, name.hash())->attr;
  }
  // Removes the child of that name; null when there is none.
  Ptr<ZokAttr> attrDel(Name const& name);
  // Creates a collection attribute in this table.
  ValidPtr<ZokAttr> attrIs(Name const& name, Ptr<ZokType> const& element, ZokAttr* key, ZokAttr* extra,
                           AttrFlags const& flags, AttributeId id);
  // Enters a as a child of this table, replacing one of the same name.
  void attrEnter(Ptr<ZokAttr> const& a);
  std::vector<Ptr<ZokAttr>> attributes() const;

  // A copy of this attribute bound to another (derived) type.
  ValidPtr<ZokAttr> copyForType(Ptr<ZokType> const& type) const;

  // Collection descriptor.
  ZokType* keyType() const { return keyType_.ptr(); }
  void keyTypeIs(Ptr<ZokType> const& t);
  ZokAttr* keyAttr() const { return keyAttr_.ptr(); }
  ZokType* elementType() const { return valueType_.ptr(); }
  void elementConstructorArgQEnq(Name const& name, Name const& typeName);
  std::vector<std::pair<Name, Name>> const& elementConstructorArgs() const { return elementArgs_; }
  String8 const& keyName() const { return keyName_; }
  void keyNameIs(String8 const& name);
  unsigned descriptorOptions() const { return descriptorOptions_; }
  void descriptorOptionsIs(unsigned v);

 private:
  Name name_;
  ZokType* owner_;
  Ptr<ZokType> valueType_;
  AttrFlags flags_;
  AttributeId id_;
  ZokAttrIntrospectionFlags introspectionFlags_;
  Ptr<ZokAttr> origin_;
  Ptr<ZokType> keyType_;
  Ptr<ZokAttr> keyAttr_;
  std::vector<std::pair<Name, Name>> elementArgs_;
  String8 keyName_;
  unsigned descriptorOptions_;
  // The children by name: open addressing over a power-of-two number of
  // slots, at most half of them used, each keeping its name's hash so that a
  // lookup compares one name in the usual case.
  struct NameSlot {
    std::uint32_t hash;
    ZokAttr* attr;
  };
  NameSlot* slotOf(Name const& name, std::uint32_t hash) const {
    std::size_t const mask = byName_.size() - 1;
    NameSlot* slots = const_cast<NameSlot*>(byName_.data());
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      NameSlot* s = slots + i;
      if (!s->attr || (s->hash == hash && s->attr->name() == name)) return s;
    }
  }
  void byNameRebuild(std::size_t slots);
  void byNameEnter(ZokAttr* a);
  std::vector<Ptr<ZokAttr>> children_;  // in order of entry
  std::vector<NameSlot> byName_;
};

}  // namespace Zok
