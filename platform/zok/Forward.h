// Forward declarations of the framework's types, so that the interfaces of
// entities and type objects can name the attribute log and the generic
// interface before those layers exist.
#pragma once

#include <cstdint>

namespace Zok {

typedef std::int32_t AttributeId;

class VFPtrInterface;
class PtrInterface;
template <class T>
class Ptr;
template <class T>
class ValidPtr;
class String8;
class Name;
class Entity;
class Dir;
class ZokType;
class ZokAttr;
class IntrospectionReactor;
class GenericIf;
class ActivityConfig;
class ActivitySm;
class EntityId;
class TypeId;
class String8Iterator;
class StreamAdapter;
class MsgChannel;

namespace ByteConnection {
class In;
}  // namespace ByteConnection

namespace Connection {
class Out;
class In;
}  // namespace Connection

namespace NboAttrLog {
class Out;
class In;
class Demuxer;
class FlowOut;
class FlowIn;
// Drops a dying object from the counts of the demultiplexers whose peers made it.
void zokPeerMadeGone(PtrInterface const* o);
}  // namespace NboAttrLog

}  // namespace Zok
