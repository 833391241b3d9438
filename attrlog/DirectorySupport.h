// What the state adapters of the four directories share: their frame
// values, re-notification by id and creation record. A directory has the
// framework attribute isNondestructing (6, bit 0) and its collection (258,
// bit 1).
#pragma once

#include "attrlog/StateAdapterFrame.h"

namespace Corvane {
namespace detail {

constexpr Zok::AttributeId directoryCollectionId = 258;
constexpr std::array<Zok::AttributeId, 2> directoryOwnIds = {6, directoryCollectionId};

// 6 to the isNondestructing writer; 258 and -258 to the collection writer
// `onElement` with a copy of the name `key` points to.
template <class SA>
void directoryNotification(SA& sa, Zok::AttributeId id, void* key, void (SA::*onElement)(Zok::Name)) {
  if (id == 6) sa.onIsNondestructing();
  else if ((id == directoryCollectionId || id == -directoryCollectionId) && key)
    (sa.*onElement)(*static_cast<Zok::Name const*>(key));
}

// The record of a directory: its type and its name.
template <class SA>
void writeDirectoryRecord(SA& sa, char const* typeId) {
  auto* entity = sa.zokRawNotifier();
  writeCreationRecord(sa, std::array<char const*, 1>{typeId}, [entity](Zok::Ptr<Zok::NboAttrLog::Out> const& out) {
    out << Zok::String8(entity->name());
  });
}

}  // namespace detail
}  // namespace Corvane
