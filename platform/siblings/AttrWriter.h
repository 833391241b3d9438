// The attribute writer of the sibling libraries' state adapters: every
// writer of theirs takes these steps, with its own attribute id, handle,
// value and dirty bit.
#pragma once

#include <type_traits>

#include "zok/Exception.h"
#include "zok/StreamAdapter.h"

namespace Siblings {

// What one writer did.
enum class AttrWrite { skipped, noOutput, deferred, flowOutRequested, written };

// Header flag and width code of an update, by the type the value goes out as.
struct WireCode {
  bool flag;
  unsigned width;
};
template <class T>
constexpr WireCode wireCodeOf() {
  if (std::is_same<T, bool>::value || std::is_same<T, unsigned char>::value) return WireCode{false, 1};
  if (std::is_same<T, unsigned short>::value) return WireCode{false, 2};
  return WireCode{true, 0};
}

// A string value: the first piece fills the message the writer opened, every
// further piece goes out in a message of its own with the same header.
struct StringPieces {
  Zok::EntityId entityId;
  Zok::AttributeId id;
  Zok::String8 value;
};

template <class T>
struct IsEntityPtr : std::false_type {};
template <class T>
struct IsEntityPtr<Zok::Ptr<T>> : std::is_base_of<Zok::Entity, std::remove_const_t<T>> {};

// What a value goes out as: enumerations as int, entity references as the
// unsigned 64-bit Out::entityRef().
template <class T>
auto wireValue(Zok::Ptr<Zok::NboAttrLog::Out> const& out, T const& v) {
  if constexpr (std::is_enum<T>::value) {
    (void)out;
    return static_cast<int>(v);
  } else if constexpr (IsEntityPtr<T>::value) {
    return out->entityRef(v.ptr());
  } else {
    (void)out;
    return v;
  }
}

// The value of an instantiating attribute: its child, which goes out as its
// key and its entity id on the output; no child goes out as the deletion
// (the negated id) with no value.
template <class E>
struct Child {
  Zok::Ptr<E> entity;
};
template <class E>
Child<E> child(Zok::Ptr<E> const& e) {
  return Child<E>{e};
}
template <class T>
struct IsChild : std::false_type {};
template <class E>
struct IsChild<Child<E>> : std::true_type {};

// One update message of id with the value get() gives: header (entityId(),
// id, flag, width code, 0, false), token 1, the value, token 3. The value is
// taken before the header: an entity it names may need an id on the output
// first, and with none left (EntityIdUnavailableException) nothing is
// written.
template <class Get>
void updateWrite(Zok::StreamAdapter& sa, Zok::Ptr<Zok::NboAttrLog::Out> const& out, Zok::AttributeId id,
                 Get const& get) {
  typedef Zok::Connection::Out::TransactToken Token;
  if constexpr (IsChild<std::decay_t<decltype(get())>>::value) {
    auto const c = get();
    Zok::EntityId const childId =
        c.entity ? c.entity->entityId(Zok::Ptr<Zok::NboAttrLog::Out const>(out), true, true, true) : Zok::EntityId();
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), c.entity ? id : -id, true, 0, 0, false));
    out << Token(1);
    if (c.entity) {
      out << c.entity->key();
      out << childId;
    }
    out << Token(3);
  } else {
    auto const wire = wireValue(out, get());
    constexpr WireCode code = wireCodeOf<std::decay_t<decltype(wire)>>();
    out->nextHeaderIs(Zok::NboAttrLog::MsgHeader(sa.entityId(), id, code.flag, code.width, 0, false));
    out << Token(1);
    out << wire;
    out << Token(3);
  }
}

namespace detail {
typedef void (*DirtyFn)(void const* dirty, Zok::NboAttrLog::FlowOut& fo, bool on);
template <class Dirty>
void dirtyCall(void const* dirty, Zok::NboAttrLog::FlowOut& fo, bool on) {
  (*static_cast<Dirty const*>(dirty))(fo, on);
}
bool writerSkips(Zok::StreamAdapter const& sa, Zok::AttributeId id);
// The output to write to, or null (noOutput); a read-only adapter that
// cannot be made writable raises the framework's error.
Zok::Ptr<Zok::NboAttrLog::Out> writerOutput(Zok::StreamAdapter& sa, Zok::Ptr<Zok::ZokAttr const> const& handle,
                                            AttrWrite* how);
// Whether the change may go out now; otherwise `how` says where it waits.
bool writerMayWrite(Zok::StreamAdapter& sa, Zok::AttributeId id, Zok::NboAttrLog::Out const& out, void const* dirty,
                    DirtyFn fn, AttrWrite* how);
// The change waits in its dirty bit (in a flow-out asked for when there is
// none): it names an entity that has no id on the output yet, and the output
// has none left.
void waitForEntityId(Zok::StreamAdapter& sa, Zok::AttributeId id, void const* dirty, DirtyFn fn);
// A string longer than the log carries raises the range error; its dirty bit
// is cleared first, since nothing of it can go out.
void stringBoundCheck(Zok::StreamAdapter& sa, Zok::Ptr<Zok::ZokAttr const> const& handle, std::size_t length,
                      void const* dirty, DirtyFn fn);
}  // namespace detail

// The writer steps:
// 1. resynchronising, or inactive while a received value of id is applied:
//    nothing happens (skipped);
// 2. from here on the active flag is cleared on every way out;
// 3. not ok to serialize: nothing more (noOutput);
// 4. read-only and not convertible: doThrowReadOnly(handle); a string longer
//    than the log carries (NboAttrLog::maxStringBytes): the range error, its
//    dirty bit cleared;
// 5.-6. immediate transmission not allowed: with a flow-out,
//    prepareImmediateTransmission decides: no sets the dirty bit (deferred),
//    yes writes and then clears it; without a flow-out, as 7;
// 7. not in a scheduled flow-out and the buffer short or the scheduled log
//    forced: a flow-out is requested, its current attribute becomes id and
//    the bit is set (flowOutRequested); when none can be had the internal
//    error is raised, rather than losing the change;
// 8.-9. otherwise the update goes out (written); in a scheduled flow-out
//    the bit is cleared once it did. A value that names an entity which
//    needs an id on the output, when the output has none left, waits in
//    its bit (deferred) until one is there.
// get() gives the value; dirty(flowOut, on) sets or clears id's bit.
template <class Get, class Dirty>
AttrWrite writeAttribute(Zok::StreamAdapter& sa, Zok::AttributeId id, Zok::Ptr<Zok::ZokAttr const> const& handle,
                         Get const& get, Dirty const& dirty) {
  if (detail::writerSkips(sa, id)) return AttrWrite::skipped;
  Zok::ClearIsActiveAnchor clear(&sa);
  AttrWrite how = AttrWrite::written;
  Zok::Ptr<Zok::NboAttrLog::Out> out = detail::writerOutput(sa, handle, &how);
  if (!out) return how;
  if constexpr (std::is_same<std::decay_t<decltype(get())>, StringPieces>::value) {
    detail::stringBoundCheck(sa, handle, get().value.length(), &dirty, &detail::dirtyCall<Dirty>);
  }
  if (!detail::writerMayWrite(sa, id, *out, &dirty, &detail::dirtyCall<Dirty>, &how)) return how;
  try {
    updateWrite(sa, out, id, get);
  } catch (Zok::EntityIdUnavailableException const&) {
    detail::waitForEntityId(sa, id, &dirty, &detail::dirtyCall<Dirty>);
    return AttrWrite::deferred;
  }
  // Written as the framework prepared it, or in the scheduled walk: the
  // change is no longer owed. Cleared once written, so a write that raises
  // leaves it owed.
  if (!sa.allowsImmediateTransmission() || sa.isHandlingScheduledFlowOut()) {
    if (Zok::Ptr<Zok::NboAttrLog::FlowOut> fo = sa.flowOut()) dirty(*fo, false);
  }
  return AttrWrite::written;
}

}  // namespace Siblings
