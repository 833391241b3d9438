// Ethernet interfaces: the speed enum and the PHY's interface entities.
#pragma once

#include "siblings/Dovex.h"
#include "siblings/Support.h"

namespace Interface {

#define SIBLINGS_ETH_SPEED(X) X(ethSpeedUnknown, 0) X(ethSpeed1g, 1) X(ethSpeed10g, 2) X(ethSpeed40g, 3)
enum EthSpeed : int { SIBLINGS_ETH_SPEED(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(EthSpeed)

SIBLINGS_SIMPLE_ENTITY(EthPhyIntfStatus)

// Keyed by its interface id, so that a PHY configuration can instantiate it.
class EthPhyIntfConfig : public Zok::Entity {
 public:
  typedef Dovex::IntfId Key;

  // Named "intf<id>".
  explicit EthPhyIntfConfig(Dovex::IntfId intfId);
  static Zok::ValidPtr<EthPhyIntfConfig> EthPhyIntfConfigIs(Dovex::IntfId intfId);

  Dovex::IntfId intfId() const { return intfId_; }
  Key key() const { return intfId_; }

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  static Zok::ZokType* _fwkType();

 private:
  Dovex::IntfId const intfId_;
};

}  // namespace Interface
