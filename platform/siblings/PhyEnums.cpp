/*
 * Expands the enumerator lists into name tables, checked number-to-enum conversions, text
 * conversions and type objects built on first use; only MdioClause also gets a quoted text form.
 */
#include "siblings/PhyEnums.h"

namespace Hardware {
namespace Phy {

SIBLINGS_ENUM_DEFINE(MdioClause, "Hardware::Phy::MdioClause", SIBLINGS_MDIO_CLAUSE)
SIBLINGS_ENUM_DEFINE(DiagsMode, "Hardware::Phy::DiagsMode", SIBLINGS_DIAGS_MODE)
SIBLINGS_ENUM_DEFINE(DriverRunMode, "Hardware::Phy::DriverRunMode", SIBLINGS_DRIVER_RUN_MODE)
SIBLINGS_ENUM_DEFINE(Loopback, "Hardware::Phy::Loopback", SIBLINGS_LOOPBACK)

Zok::String8 valueToStrep(MdioClause const& v) { return "'" + stringValue(v) + "'"; }

}  // namespace Phy
}  // namespace Hardware
