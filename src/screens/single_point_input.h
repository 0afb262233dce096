// The single point input dialogue behind the eight calculation keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "engine/engine.h"
#include "nimbaris/psychrometrics.h"
#include "platform/console.h"
#include "program/run_state.h"

namespace nimbaris {

// Asks for the two known properties of input option OPTION ("1" to "8") in
// the display units, checks and converts them into the working row NROW of
// PROPS and completes the row with AIRSTA. A completed row sets NEWROW. A
// refused input shows its message, waits for Enter and abandons the
// calculation: NCALC, NROW, LASTOK and NEWROW are pre-adjusted so that the
// menu's bookkeeping afterwards leaves the table, NROW and NCALC as they were.
void SPCALC(platform::Console& con, std::string_view OPTION);

// A state of the value API into row ROW of PROPS, in table units (pressures
// in kPa); column P keeps what it holds, column 12 becomes 0.
void store_state(PropsTable& props, int row, const State& s);

// Refusal lines, each a screen record.
using RefusalLines = std::vector<std::string>;

// One whole single point calculation without the dialogue, on row 1 of the
// calling thread's PROPS: the row is emptied and its pressure (kPa) set, and
// the shared calculation run on both values in their display units. Returns
// the refusal lines of the first check that fails, or nothing with row 1
// holding the state. Solver warnings go to the calling thread's warning sink.
RefusalLines calculate_point(int option, double kpa, double first, double second,
                             EntryUnits pressure_units, EntryUnits first_units, EntryUnits second_units);

}  // namespace nimbaris
