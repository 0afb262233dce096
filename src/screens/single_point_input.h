// The single point input dialogue behind the eight calculation keys.
#pragma once

#include <string_view>

#include "engine/engine.h"
#include "platform/console.h"

namespace nimbaris {

// Asks for the two known properties of input option OPTION ("1" to "8") in
// the display units, checks and converts them into the working row NROW of
// PROPS and completes the row with AIRSTA. A completed row sets NEWROW. A
// refused input shows its message, waits for Enter and abandons the
// calculation: NCALC, NROW, LASTOK and NEWROW are pre-adjusted so that the
// menu's bookkeeping afterwards leaves the table, NROW and NCALC as they were.
void SPCALC(platform::Console& con, std::string_view OPTION);

// Why a row completed by AIRSTA describes no physical state (a negative
// humidity ratio, a wet bulb above the dry bulb of unsaturated air, ...), or
// empty when it is a state. States beyond saturation (PHI of 1 or more) are
// real: the table shows them as fog.
std::string_view no_physical_state(const PropsTable& props, int row);

}  // namespace nimbaris
