// The single point input dialogue behind the eight calculation keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"
#include "platform/console.h"
#include "runstate/props.h"
#include "runstate/run_state.h"

namespace nimbaris {

using core::RefusalLines;

// Asks for the two known properties of input option OPTION ("1" to "8") in
// the display units, checks and converts them into the working row NROW of
// PROPS and completes the row through the calculation every front end shares
// (core/calculation.h). A completed row sets NEWROW. A
// refused input shows its message, waits for Enter and abandons the
// calculation: NCALC, NROW, LASTOK and NEWROW are pre-adjusted so that the
// menu's bookkeeping afterwards leaves the table, NROW and NCALC as they were.
void SPCALC(platform::Console& con, std::string_view OPTION);

// One whole single point calculation without the dialogue, on row 1 of the
// calling thread's PROPS: the row is emptied and its pressure (kPa) set, and
// the shared calculation run on both values in their display units. Returns
// the refusal lines of the first check that fails, or nothing with row 1
// holding the state. Solver warnings go to the calling thread's warning sink.
RefusalLines calculate_point(int option, double kpa, double first, double second,
                             EntryUnits pressure_units, EntryUnits first_units, EntryUnits second_units);

}  // namespace nimbaris
