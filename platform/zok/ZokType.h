// Type objects: one per model type, naming it, linking it to its base type,
// holding its attribute table and answering type-level questions.
#pragma once

#include <vector>

#include "zok/Entity.h"
#include "zok/ZokAttr.h"

namespace Zok {

class ZokType : public PtrInterface {
 public:
  class ZokTypeFlags {
   public:
    static ZokTypeFlags zokEmpty() { return ZokTypeFlags(); }
  };
  typedef PtrInterface::NotifieeConst::Zok_BitSet BitSet;

  // The second argument names an enclosing type; null for a top-level type.
  ZokType(Name const& shortName, ZokType* enclosing, ZokType* base, ZokTypeFlags const& flags);
  ~ZokType() override;

  // Creates an entity by name; the framework's own answer is none.
  virtual Ptr<Entity> newEntity(Name const& name, Dir* dir) const;
  // Creates an entity from a creation record; the framework's answer is none.
  virtual Ptr<Entity> newEntity(Ptr<NboAttrLog::In> const& in, BitSet flags, unsigned n, PtrInterface* context) const;
  virtual void childAttrLogIs(Ptr<ZokAttr const> const& attr, Ptr<PtrInterface> const& child,
                              Ptr<NboAttrLog::Out> const& out) const;
  virtual Ptr<GenericIf> genericIf(void const* value, bool isConst) const;
  virtual Ptr<GenericIf> genericIf(GenericIf const* args, bool isConst) const;
  virtual Ptr<GenericIf> genericIfFromStrep(String8 const& text, bool isConst) const;
  // The type's generic interface over an entity of the type; the framework's
  // own one answers only the framework's attributes.
  virtual Ptr<GenericIf> genericIf_(PtrInterface* entity, bool isConst) const;
  // The generic interface of an entity, made by the entity's own type
  // object; null for a null entity.
  static Ptr<GenericIf> genericIf(PtrInterface* entity, bool isConst);

  Name const& name() const { return name_; }
  // The qualified name bound by typeNodeIs; empty until then.
  Name const& qualifiedName() const { return qualifiedName_; }
  ZokType* baseType() const { return base_; }
  ZokType* enclosingType() const { return enclosing_; }

  void derivedTypeQEnq(Ptr<ZokType> const& t);
  std::vector<Ptr<ZokType>> const& derivedTypes() const { return derived_; }

  // Binds the type object to its qualified name.
  static void typeNodeIs(ZokType* t, Name const& qualifiedName);
  static ZokType* typeNode(Name const& qualifiedName);

  // Registration.
  void sizeIs(unsigned s);
  unsigned size() const { return size_; }
  void isValueIs(bool v);
  bool isValue() const { return isValue_; }
  void isEnumTypeIs(bool v);
  bool isEnumType() const { return isEnumType_; }
  void isEntityIs(bool v);
  bool isEntity() const { return isEntity_; }
  void hasGenericIfSupportIs(bool v);
  bool hasGenericIfSupport() const { return hasGenericIfSupport_; }
  void constructorArgNameQEnq(Name const& n);
  void constructorArgTypeQEnq(Name const& n);
  std::vector<Name> const& constructorArgNames() const { return ctorArgNames_; }
  std::vector<Name> const& constructorArgTypes() const { return ctorArgTypes_; }
  // Appends to the attribute queue and enters the attribute into the table.
  void attributeQEnq(Ptr<ZokAttr> const& a);
  std::vector<Ptr<ZokAttr>> const& attributeQIteratorConst() const { return attributeQ_; }
  void valAttrIs(ZokAttr* a) const;
  ZokAttr* valAttr() const { return valAttr_.ptr(); }

  // The type's attribute table.
  ZokAttr* type_Attr() const { return table_.ptr(); }

 private:
  friend class IntrospectionReactor;
  Name name_;
  Name qualifiedName_;
  ZokType* enclosing_;
  ZokType* base_;
  std::vector<Ptr<ZokType>> derived_;
  unsigned size_ = 0;
  bool isValue_ = false;
  bool isEnumType_ = false;
  bool isEntity_ = false;
  bool hasGenericIfSupport_ = false;
  std::vector<Name> ctorArgNames_;
  std::vector<Name> ctorArgTypes_;
  std::vector<Ptr<ZokAttr>> attributeQ_;
  mutable Ptr<ZokAttr> valAttr_;
  Ptr<ZokAttr> table_;
};

class IntrospectionReactor : public PtrInterface {
 public:
  static Ptr<IntrospectionReactor> global();
  bool ready() const;
  // Test control: whether the registry reports ready (true at start).
  static void readyIs(bool v);

  void handleNameSpace(char const* ns);
  void handleType(Ptr<ZokType const> const& type, Ptr<ZokType const> const& base);
  // Declares a plain attribute and enters it into the declaring type's table
  // and attribute queue.
  Ptr<ZokAttr> defNoninstantiatingAttr(Ptr<ZokType> const& type, Name const& name, Ptr<ZokType> const& valueType,
                                       Ptr<ZokType> const& extra, ZokAttr::AttrFlags const& flags,
                                       ZokAttr::ZokAttrIntrospectionFlags iflags, AttributeId id);
  void handleAttr(Ptr<ZokAttr> const& a);
  void handleAttrContextExit();
  void handleScopeExit();

 private:
  IntrospectionReactor() {}
};

// Type objects of the built-in value types, made on first use; the test of
// the made object is in line (every generic read and write asks for one).
template <class T>
struct Builtin {
  static ZokType* _fwkType() {
    ZokType* const t = __atomic_load_n(&made_, __ATOMIC_ACQUIRE);
    return t ? t : make();
  }

 private:
  static ZokType* make();
  static ZokType* made_;
};

}  // namespace Zok

namespace Zok {
#define ZOK_BUILTIN(T)         \
  template <>                  \
  ZokType* Builtin<T>::make(); \
  template <>                  \
  ZokType* Builtin<T>::made_;
ZOK_BUILTIN(bool)
ZOK_BUILTIN(unsigned char)
ZOK_BUILTIN(int)
ZOK_BUILTIN(unsigned short)
ZOK_BUILTIN(unsigned int)
ZOK_BUILTIN(double)
ZOK_BUILTIN(String8)
#undef ZOK_BUILTIN
}  // namespace Zok
