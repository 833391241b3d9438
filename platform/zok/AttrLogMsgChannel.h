// The message channel an adapter may serve, with the constrainer entry that
// the receivers switch between modes.
#pragma once

#include <vector>

#include "zok/EntityId.h"
#include "zok/Ptr.h"
#include "zok/Runtime.h"
#include "zok/String8.h"

namespace Zok {

class MsgChannel : public PtrInterface {
 public:
  class Constrainer {
   public:
    class ZokEntry {
     public:
      ZokEntry() : mode_(0) {}
      unsigned mode() const { return mode_; }
      void modeIs(unsigned m) {
        mode_ = m;
        modes_.add(m);
      }
      // The modes set, the newest last (RecentLog: a peer sets one with
      // every reference it sends).
      std::vector<unsigned> const& modes() const { return modes_.entries(); }

     private:
      unsigned mode_;
      RecentLog<unsigned> modes_;
    };
    ZokEntry* zokEntry() { return &entry_; }

   private:
    ZokEntry entry_;
  };

  // Names the entity being created from a received message while it is in
  // force; anchors nest per thread.
  class DeserializingEidAnchor {
   public:
    DeserializingEidAnchor(EntityId const& id, Entity* entity);
    ~DeserializingEidAnchor();
    DeserializingEidAnchor(DeserializingEidAnchor const&) = delete;
    DeserializingEidAnchor& operator=(DeserializingEidAnchor const&) = delete;
    // The innermost anchor's id and entity; EntityId(0) and null outside any.
    static EntityId current();
    static Entity* currentEntity();
  };

  static Ptr<MsgChannel> MsgChannelIs(String8 const& name);
  explicit MsgChannel(String8 const& name) : name_(name) {}
  ~MsgChannel() override;

  String8 const& name() const { return name_; }
  Constrainer* constrainer() { return &constrainer_; }
  // The entry the receivers set: msgChannel()->zokEntry()->modeIs(1).
  Constrainer::ZokEntry* zokEntry() { return constrainer_.zokEntry(); }

 private:
  String8 name_;
  Constrainer constrainer_;
};

}  // namespace Zok
