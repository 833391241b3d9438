/*
 * Keeps the description of an attribute and, for an attribute that has children, the list of them
 * with a hash table by name beside it. The list holds the references and the order; the table only
 * points into it, so a change to the list must be followed in the table. The setters, additions,
 * removals and copies also write an entry to the global CallLog.
 */
#include "zok/ZokAttr.h"

#include <cstdio>

#include "zok/Exception.h"
#include "zok/Runtime.h"
#include "zok/Text.h"
#include "zok/ZokType.h"

namespace Zok {

namespace {

// Accepts null, so callers can log an unset type without testing it first.
std::string label(ZokType const* t) {
  if (!t) return "null";
  return (t->qualifiedName().isEmpty() ? t->name() : t->qualifiedName()).string().str();
}

void logAttr(char const* op, ZokAttr const* a, std::string const& detail) {
  CallLog::global().add(std::string(op) + " " + label(a->owner()) + " " + a->name().string().str() +
                        (detail.empty() ? "" : " " + detail));
}

}  // namespace

ZokAttr::ZokAttrIntrospectionFlags::ZokAttrIntrospectionFlags(unsigned bits) : bits_(bits) {
  // Six bits are allowed: 0x3f passes, 0x40 raises the range error.
  if (bits > 0x3f) throwRangeException(format("introspection flags 0x%x above 0x3f", bits));
}

ZokAttr::ZokAttr(Name const& name, ZokType* owner, Ptr<ZokType> const& valueType, AttrFlags flags, AttributeId id,
                 ZokAttrIntrospectionFlags iflags)
    : name_(name),
      owner_(owner),
      valueType_(valueType),
      flags_(flags),
      id_(id),
      introspectionFlags_(iflags),
      descriptorOptions_(0) {}

ZokAttr::~ZokAttr() {}

void ZokAttr::introspectionFlagsIs(ZokAttrIntrospectionFlags f) {
  introspectionFlags_ = f;
  logAttr("introspectionFlagsIs", this, std::to_string(f.bits()));
}

void ZokAttr::byNameRebuild(std::size_t slots) {
  byName_.assign(slots, NameSlot{0, nullptr});
  for (Ptr<ZokAttr> const& c : children_) byNameEnter(c.ptr());
}

void ZokAttr::byNameEnter(ZokAttr* a) {
  std::uint32_t const h = a->name().hash();
  *slotOf(a->name(), h) = NameSlot{h, a};
}

Ptr<ZokAttr> ZokAttr::attrDel(Name const& name) {
  CallLog::global().add("attrDel " + label(owner_) + " " + name.string().str());
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if ((*it)->name() == name) {
      Ptr<ZokAttr> a = *it;
      children_.erase(it);
      // Erasing leaves a slot that still points at the removed child, so the table is refilled at
      // its present size. The local Ptr keeps the child alive for the caller.
      byNameRebuild(byName_.size());
      return a;
    }
  }
  return Ptr<ZokAttr>();
}

ValidPtr<ZokAttr> ZokAttr::attrIs(Name const& name, Ptr<ZokType> const& element, ZokAttr* key, ZokAttr*,
                                  AttrFlags const& flags, AttributeId id) {
  // The child gets this attribute's owner type as its own owner. The unnamed fourth argument has
  // no effect.
  Ptr<ZokAttr> a(new ZokAttr(name, owner_, element, flags, id));
  a->referencesDec(1);
  a->keyAttr_ = key;
  attrEnter(a);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d 0x%llx key=", static_cast<int>(id), static_cast<unsigned long long>(flags.bits()));
  logAttr("attrIs", a.ptr(),
          buf + (key ? key->name().string().str() : std::string("null")) + " element=" + label(element.ptr()));
  return ValidPtr<ZokAttr>(a);
}

// A child of the same name is replaced in place: it keeps its position, and the count does not
// grow, so the table needs no resize.
void ZokAttr::attrEnter(Ptr<ZokAttr> const& a) {
  for (Ptr<ZokAttr>& c : children_) {
    if (c->name() == a->name()) {
      // The slot is found while the old child still lives.
      byNameEnter(a.ptr());
      c = a;
      return;
    }
  }
  children_.push_back(a);
  // Keeps the table at most half full. The first child gives 16 slots; the ninth (18 > 16) doubles
  // 16 until it reaches 36 or more, giving 64. The rebuild already enters the new child, as it is
  // in the list by then.
  if (2 * children_.size() > byName_.size()) {
    std::size_t slots = 16;
    while (slots < 4 * children_.size()) slots *= 2;
    byNameRebuild(slots);
  } else {
    byNameEnter(a.ptr());
  }
}

std::vector<Ptr<ZokAttr>> ZokAttr::attributes() const { return children_; }

ValidPtr<ZokAttr> ZokAttr::copyForType(Ptr<ZokType> const& type) const {
  Ptr<ZokAttr> a(new ZokAttr(name_, type.ptr(), valueType_, flags_, id_));
  a->referencesDec(1);
  // Fields are set directly, not through the setters, so the copy leaves a single log entry.
  // Children are not carried over, and origin_ leads back to the source.
  a->introspectionFlags_ = introspectionFlags_;
  a->origin_ = const_cast<ZokAttr*>(this);
  a->keyType_ = keyType_;
  a->keyAttr_ = keyAttr_;
  a->elementArgs_ = elementArgs_;
  a->keyName_ = keyName_;
  a->descriptorOptions_ = descriptorOptions_;
  logAttr("copyForType", a.ptr(), "");
  return ValidPtr<ZokAttr>(a);
}

void ZokAttr::keyTypeIs(Ptr<ZokType> const& t) {
  keyType_ = t;
  logAttr("keyTypeIs", this, label(t.ptr()));
}

void ZokAttr::elementConstructorArgQEnq(Name const& name, Name const& typeName) {
  // Arguments are appended in call order, and a repeated name is kept as a further entry.
  elementArgs_.emplace_back(name, typeName);
  logAttr("elementConstructorArgQEnq", this, name.string().str() + " " + typeName.string().str());
}

void ZokAttr::keyNameIs(String8 const& name) {
  keyName_ = name;
  logAttr("keyNameIs", this, name.str());
}

void ZokAttr::descriptorOptionsIs(unsigned v) {
  descriptorOptions_ = v;
  logAttr("descriptorOptionsIs", this, std::to_string(v));
}

}  // namespace Zok
