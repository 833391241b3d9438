// The attribute log: output and input streams and the state adapters that
// copy entities to peers.
#pragma once

#include "zok/Entity.h"

namespace Zok {

namespace NboAttrLog {
class Out : public PtrInterface {};
class In : public PtrInterface {};
}  // namespace NboAttrLog

class StreamAdapter : public PtrInterface::NotifieeConst {
 public:
  bool isStreamAdapter() const override { return true; }
};

class Entity::ZokNboAttrLogSa : public StreamAdapter {};

}  // namespace Zok
