/*
 * Decides, for one attribute change on a stream adapter, whether it is dropped, may be written
 * now, or must wait as a dirty bit in a flow-out. writeAttribute() calls writerSkips(),
 * writerOutput(), the string check and writerMayWrite() in that order, and waitForEntityId() only
 * when the write itself runs out of entity ids. The dirty bit arrives as an untyped pointer plus a
 * DirtyFn, which lets these functions stay outside the templates.
 */
#include "siblings/AttrWriter.h"

#include "zok/Exception.h"
#include "zok/Text.h"

namespace Siblings {
namespace detail {

namespace {

// The largest attribute id: a flow-out started there marks nothing.
constexpr Zok::AttributeId noStart = 2147483647;

void deferToFlowOut(Zok::StreamAdapter& sa, Zok::AttributeId id, void const* dirty, DirtyFn fn) {
  Zok::Ptr<Zok::StreamAdapter> self(&sa);
  if (Zok::NboAttrLog::Demuxer* d = sa.streamDemuxer()) {
    d->createFlowOut(self, Zok::ConnectDesc(Zok::EntityUriPath(Zok::String8()), Zok::EntityUriPath(Zok::String8())),
                     false, noStart);
  }
  // Asked for again because createFlowOut() may have supplied one; null here covers both a missing
  // demuxer and a request that yielded nothing.
  Zok::Ptr<Zok::NboAttrLog::FlowOut> fo = sa.flowOut();
  if (!fo) {
    Zok::Entity const* e = sa.zokNotifierEntity();
    Zok::throwInternalException(Zok::format("attribute %d of %s: no flow-out to defer the change to",
                                            static_cast<int>(id),
                                            e ? e->fullName().cString() : "an unattached adapter"));
  }
  fo->attrIdIs(id);
  fn(dirty, *fo, true);
}

}  // namespace

bool writerSkips(Zok::StreamAdapter const& sa, Zok::AttributeId id) {
  // An active adapter is not skipped for a received value of id; only resynchronizing stops it.
  return sa.isResynchronizing() || (!sa.isActive() && sa.handlingFlowInFor(id));
}

Zok::Ptr<Zok::NboAttrLog::Out> writerOutput(Zok::StreamAdapter& sa, Zok::Ptr<Zok::ZokAttr const> const& handle,
                                            AttrWrite* how) {
  Zok::Ptr<Zok::NboAttrLog::Out> out = sa.isOkToSerialize() ? sa.nboAttrLogOut() : Zok::Ptr<Zok::NboAttrLog::Out>();
  if (!out) {
    *how = AttrWrite::noOutput;
    return out;
  }
  if (sa.isReadOnly() && !sa.convertedToWritable(false)) sa.doThrowReadOnly(handle);
  return out;
}

void waitForEntityId(Zok::StreamAdapter& sa, Zok::AttributeId id, void const* dirty, DirtyFn fn) {
  if (Zok::Ptr<Zok::NboAttrLog::FlowOut> fo = sa.flowOut()) fn(dirty, *fo, true);
  else deferToFlowOut(sa, id, dirty, fn);
}

void stringBoundCheck(Zok::StreamAdapter& sa, Zok::Ptr<Zok::ZokAttr const> const& handle, std::size_t length,
                      void const* dirty, DirtyFn fn) {
  // A length equal to the maximum passes.
  if (length <= Zok::NboAttrLog::maxStringBytes) return;
  if (Zok::Ptr<Zok::NboAttrLog::FlowOut> fo = sa.flowOut()) fn(dirty, *fo, false);
  Zok::Entity const* e = sa.zokNotifierEntity();
  throw Zok::RangeException(Zok::format("%s of %s: a string of %u bytes; at most %u go out",
                                        handle ? handle->name().string().cString() : "a string",
                                        e ? e->fullName().cString() : "an unattached adapter",
                                        static_cast<unsigned>(length), Zok::NboAttrLog::maxStringBytes));
}

bool writerMayWrite(Zok::StreamAdapter& sa, Zok::AttributeId id, Zok::NboAttrLog::Out const& out, void const* dirty,
                    DirtyFn fn, AttrWrite* how) {
  // A short buffer does not refuse the write by itself: it is passed on to
  // prepareImmediateTransmission(), or tested below outside a scheduled flow-out.
  bool room = out.hasSufficientBuffer();
  if (!sa.allowsImmediateTransmission()) {
    if (Zok::Ptr<Zok::NboAttrLog::FlowOut> fo = sa.flowOut()) {
      if (!sa.prepareImmediateTransmission(id, !room)) {
        fn(dirty, *fo, true);
        *how = AttrWrite::deferred;
        return false;
      }
      // The bit is left alone here; writeAttribute() clears it after the update is written, so a
      // write that throws keeps it.
      return true;
    }
    // Nothing holds the change back but a flow-out that is not there: get one.
    deferToFlowOut(sa, id, dirty, fn);
    *how = AttrWrite::flowOutRequested;
    return false;
  }
  // Inside a scheduled flow-out this is passed over, so the write proceeds even with room false.
  if (!sa.isHandlingScheduledFlowOut() && (!room || sa.forceScheduledAttrLog())) {
    deferToFlowOut(sa, id, dirty, fn);
    *how = AttrWrite::flowOutRequested;
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace Siblings
