// The generic interface: access to any attribute by id or name.
#pragma once

#include "zok/Notifiee.h"

namespace Zok {

class GenericIf : public PtrInterface::NotifieeConst {
 public:
  explicit GenericIf(bool isConst) : isConst_(isConst) {}
  bool isConst() const { return isConst_; }

 private:
  bool const isConst_;
};

}  // namespace Zok
