// The attribute log: output and input streams, the demultiplexer, flow-outs
// and flow-ins, the message channel and the state adapters that copy
// entities to peers.
#pragma once

#include "zok/AttrLogMsgChannel.h"
#include "zok/AttrLogStream.h"
#include "zok/Entity.h"
#include "zok/EntityId.h"
#include "zok/NboAttrLog.h"
#include "zok/NboAttrLogDemuxer.h"
#include "zok/NboAttrLogFlow.h"
#include "zok/StreamAdapter.h"
