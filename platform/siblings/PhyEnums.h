// The enums of Hardware::Phy shared by the PHY configuration and status.
#pragma once

#include "siblings/Support.h"

namespace Hardware {
namespace Phy {

#define SIBLINGS_MDIO_CLAUSE(X) X(mdioClause22, 1) X(mdioClause45, 2) X(mdioClauseNone, 0)
enum MdioClause : int { SIBLINGS_MDIO_CLAUSE(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(MdioClause)
// The enumerator's name between single quotes.
Zok::String8 valueToStrep(MdioClause const& v);

#define SIBLINGS_DIAGS_MODE(X) X(diagsModeNormal, 0) X(diagsModeDiags, 1)
enum DiagsMode : int { SIBLINGS_DIAGS_MODE(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(DiagsMode)

#define SIBLINGS_DRIVER_RUN_MODE(X) X(driverRunModeNormal, 0) X(driverRunModeStandby, 1) X(driverRunModeDisabled, 2)
enum DriverRunMode : int { SIBLINGS_DRIVER_RUN_MODE(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(DriverRunMode)

#define SIBLINGS_LOOPBACK(X) X(loopbackNone, 0) X(loopbackMac, 1) X(loopbackPhy, 2)
enum Loopback : int { SIBLINGS_LOOPBACK(SIBLINGS_ENUMERATOR) };
SIBLINGS_ENUM_FUNCTIONS(Loopback)

}  // namespace Phy
}  // namespace Hardware
