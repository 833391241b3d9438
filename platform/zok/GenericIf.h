// The generic interface: access to any attribute by id or name through
// generic values, generic reactors that hear of changes, argument lists and
// attribute iterators.
#pragma once

#include <cstdint>
#include <vector>

#include "zok/Activity.h"
#include "zok/Exception.h"
#include "zok/Notifiee.h"
#include "zok/String8.h"

namespace Zok {

// The errors raised through the generic interface; text() is what the raiser
// was given (an attribute, argument or type name, or a whole message).
class GenericIfException : public Exception {
 public:
  GenericIfException(String8 const& message, String8 const& text) : Exception(message), text_(text) {}
  String8 const& text() const { return text_; }

 private:
  String8 text_;
};

#define ZOK_GENERIC_EXCEPTION(Cls)                                                          \
  class Cls : public GenericIfException {                                                   \
   public:                                                                                  \
    Cls(String8 const& message, String8 const& text) : GenericIfException(message, text) {} \
  }
ZOK_GENERIC_EXCEPTION(TypeException);
ZOK_GENERIC_EXCEPTION(ConstException);
ZOK_GENERIC_EXCEPTION(BadIndexException);
ZOK_GENERIC_EXCEPTION(UnknownAttrException);
ZOK_GENERIC_EXCEPTION(UnknownArgException);
#undef ZOK_GENERIC_EXCEPTION

class OpNotSupportedException : public GenericIfException {
 public:
  OpNotSupportedException(String8 const& message, String8 const& text, std::int32_t opId, bool flag)
      : GenericIfException(message, text), opId_(opId), flag_(flag) {}
  std::int32_t opId() const { return opId_; }
  bool flag() const { return flag_; }

 private:
  std::int32_t opId_;
  bool flag_;
};

class GenericIf : public PtrInterface::NotifieeConst {
 public:
  class AttributeOp {
   public:
    // 128 to 255 modify.
    enum OpId : std::int32_t {
      get = 0,
      members = 1,
      version = 2,
      isMember = 3,
      set = 128,
      del = 129,
      equal = 256,
      notEqual = 257,
      logicalNot = 262,
    };
    AttributeOp(std::int32_t opId, AttributeId attributeId) : opId_(OpId(opId)), attributeId_(attributeId) {}
    OpId opId() const { return opId_; }
    AttributeId attributeId() const { return attributeId_; }

   private:
    OpId opId_;
    AttributeId attributeId_;
  };

  // Hears the changes that a generic interface passes on.
  class Reactor : public PtrInterface {
   public:
    virtual void onAttribute(AttributeId) {}
    virtual void onAttribute(AttributeId, Ptr<GenericIf const> const&) {}
  };

  // A list of generic values: the arguments of a generic constructor.
  class List {
   public:
    class IteratorConst {
     public:
      IteratorConst(std::vector<Ptr<GenericIf>> const* v, std::size_t i) : v_(v), i_(i) {}
      explicit operator bool() const { return i_ < v_->size(); }
      GenericIf* ptr() const { return (*v_)[i_].ptr(); }
      GenericIf* operator->() const { return ptr(); }
      IteratorConst& operator++() {
        ++i_;
        return *this;
      }

     private:
      std::vector<Ptr<GenericIf>> const* v_;
      std::size_t i_;
    };
    List() {}
    void newMember(Ptr<GenericIf> const& v) { members_.push_back(v); }
    unsigned members() const { return static_cast<unsigned>(members_.size()); }
    IteratorConst iter() const { return IteratorConst(&members_, 0); }
    static ZokType* _fwkType();

   private:
    std::vector<Ptr<GenericIf>> members_;
  };
  class List_;

  // Holds a collection iterator of the interface that made it.
  class IteratorWrapper {
   public:
    explicit IteratorWrapper(void* iter = nullptr) : iter_(iter) {}
    void* iter() const { return iter_; }
    void iterIs(void* p) const { iter_ = p; }

   private:
    mutable void* iter_;
  };

  // A walk over one collection attribute, done by the interface that made
  // it. Copies are clones; the destructor hands the iterator back to the
  // interface's attributeIterator_iterDel.
  class AttributeIteratorConst {
   public:
    AttributeIteratorConst(Ptr<GenericIf> const& owner, AttributeId id, IteratorWrapper const& w)
        : owner_(owner), id_(id), wrapper_(w.iter()) {}
    AttributeIteratorConst(AttributeIteratorConst const& o);
    AttributeIteratorConst(AttributeIteratorConst&& o) noexcept;
    AttributeIteratorConst& operator=(AttributeIteratorConst const& o) = delete;
    ~AttributeIteratorConst();

    GenericIf* genericIf() const { return owner_.ptr(); }
    AttributeId attributeId() const { return id_; }
    IteratorWrapper const& wrapper() const { return wrapper_; }
    void* iter() const { return wrapper_.iter(); }

    bool nonNull() const;
    Ptr<GenericIf const> obj() const;
    Ptr<GenericIf const> key() const;
    AttributeIteratorConst& operator++();

   private:
    Ptr<GenericIf> owner_;
    AttributeId id_;
    IteratorWrapper wrapper_;
  };

  // Inline: a generic value is made and dropped on every generic read.
  explicit GenericIf(bool isConst)
      : isConst_(isConst), notificationExceptions_(0), lastExceptionAttribute_(0), zeroReferences_(0) {}
  ~GenericIf() override {}
  bool isConst() const { return isConst_; }

  virtual ZokType* genericIfType() const;
  // The held value (or entity) as the given type; another type raises the
  // type error.
  virtual void* ptrForType(Ptr<ZokType const> const& type) const;
  // The id of a named attribute; a name nobody knows raises the
  // unknown-attribute error.
  virtual AttributeId attributeId(String8 const& name) const;
  virtual Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                                     Ptr<GenericIf> const& value);
  virtual String8 attributeString(AttributeId id) const;
  virtual String8 strRep() const;
  virtual void zokDoZombieReactors(bool marked);
  virtual AttributeIteratorConst attributeIteratorConst(AttributeId id) const;
  virtual AttributeIteratorConst attributeIteratorKeyConst(AttributeId id, Ptr<GenericIf const> const& key) const;
  virtual Ptr<GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& it);
  virtual Ptr<GenericIf const> attributeIterator_iterObj(AttributeIteratorConst const& it) const;
  virtual Ptr<GenericIf const> attributeIterator_iterInc(AttributeIteratorConst const& it) const;
  virtual Ptr<GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const;
  virtual IteratorWrapper attributeIterator_iterClone(AttributeIteratorConst const& it) const;
  virtual bool attributeIterator_nonNull(AttributeIteratorConst const& it) const;
  virtual Ptr<GenericIf const> attributeIterator_iterDel(AttributeIteratorConst const& it) const;
  virtual Ptr<GenericIf> genericIfClone();
  Ptr<GenericIf const> genericIfClone() const;

  // Generic reactors, held counted, told in the order they came.
  void reactorIs(Ptr<Reactor> const& r);
  void reactorDel(Reactor* r);
  unsigned reactors() const { return static_cast<unsigned>(reactors_.size()); }
  void onAttribute(AttributeId id);
  void onAttribute(AttributeId id, Ptr<GenericIf const> const& key);

  // The activity of the interface (test control; none: at once).
  ActivitySm* actsm() const override { return actsm_.ptr(); }
  void actsmIs(Ptr<ActivitySm> const& a) { actsm_ = a; }

  // What the framework does with a failing notification, and with a notifier
  // that reached zero references: counted, for tests.
  void onNotificationException(AttributeId id) override;
  void onZeroReferences() override;
  unsigned notificationExceptions() const { return notificationExceptions_; }
  AttributeId lastExceptionAttribute() const { return lastExceptionAttribute_; }
  unsigned zeroReferences() const { return zeroReferences_; }

  [[noreturn]] static void throwTypeException(String8 const& text);
  [[noreturn]] static void throwConstException(String8 const& text);
  [[noreturn]] static void throwBadIndexAttrException(String8 const& text);
  [[noreturn]] static void throwOpNotSupportedException(String8 const& text, AttributeOp::OpId opId, bool flag);
  [[noreturn]] static void throwUnknownAttrException(String8 const& text);
  [[noreturn]] static void throwUnknownArgException(String8 const& text);

 private:
  bool const isConst_;
  std::vector<Ptr<Reactor>> reactors_;
  Ptr<ActivitySm> actsm_;
  unsigned notificationExceptions_;
  AttributeId lastExceptionAttribute_;
  unsigned zeroReferences_;
};

// A generic value that holds a list.
class GenericIf::List_ : public GenericIf {
 public:
  static ValidPtr<List_> List_Is(List const& l, bool isConst);
  List const& value() const { return value_; }
  ZokType* genericIfType() const override { return List::_fwkType(); }
  void* ptrForType(Ptr<ZokType const> const& type) const override;
  Ptr<GenericIf> genericIfClone() override;

 private:
  List_(List const& l, bool isConst) : GenericIf(isConst), value_(l) {}
  List value_;
};

// The generic interface of an object: it can reach the interface of the
// object's base type.
class GenericIfPtrInterface : public GenericIf {
 public:
  explicit GenericIfPtrInterface(bool isConst) : GenericIf(isConst) {}
  ~GenericIfPtrInterface() override;
  // The generic interface of the base type over the same object, with the
  // same const flag; made on first use and kept until the notifier changes.
  Ptr<GenericIf> baseGenericIf() const;
  void notifierIs(Ptr<PtrInterface const> const& n) override;

 protected:
  // The object watched, as the base interface is to see it.
  virtual PtrInterface* zokGenericObject() const;

 private:
  mutable Ptr<GenericIf> base_;
};

// The generic interface of an entity: it answers the framework's own
// attributes (zeroReferences 5, isNondestructing 6, zokHasAttrLogInterface
// 154). It starts as a weak reference: it holds no count on its entity.
class GenericIfEntity : public GenericIfPtrInterface {
 public:
  explicit GenericIfEntity(bool isConst);
  ~GenericIfEntity() override;

  AttributeId attributeId(String8 const& name) const override;
  Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                             Ptr<GenericIf> const& value) override;
  String8 attributeString(AttributeId id) const override;
  String8 strRep() const override;

 protected:
  // The entity watched; null when there is none (or no more).
  virtual Entity* zokGenericEntity() const;
  PtrInterface* zokGenericObject() const override;
};

// The framework's generic interface of an entity whose type has none of its
// own: it holds a count on the entity and accepts the types of its type
// chain.
Ptr<GenericIf> plainEntityGenericIf(Entity* e, bool isConst);

}  // namespace Zok
