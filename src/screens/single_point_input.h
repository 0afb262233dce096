// The single point input dialogue behind the eight calculation keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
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

// Why a row completed by AIRSTA describes no physical state (a negative
// humidity ratio, a wet bulb above the dry bulb of unsaturated air, ...), or
// empty when it is a state. States beyond saturation (PHI of 1 or more) are
// real: the table shows them as fog.
std::string_view no_physical_state(const PropsTable& props, int row);

// ---------------------------------------------------------------- the checks alone
//
// The checks of SPCALC, one per step of the dialogue and in its order, so that
// a program without the dialogue (the batch) refuses exactly what the screen
// refuses, with the same message lines. A check returns the lines of its
// refusal, or nothing when the value is accepted.

using Refusal = std::vector<std::string>;

// The display units one typed value is in: its factors and offsets and the
// labels its messages show.
struct EntryUnits {
    const UnitCv& cv;
    const UnitLb& lb;
};

// The working pressure (kPa) of the row, before any prompt; units for the message.
Refusal check_pressure(double kpa, EntryUnits units);

// The first input of OPTION as typed (dry bulb for 1 to 5, humidity ratio for
// 6 to 8): converted, checked and stored into its column of the row.
Refusal store_first_input(PropsTable& props, int row, int option, double entered, EntryUnits units);

// Before the second prompt: option 2 needs the dry bulb (already stored)
// below the saturation temperature at the row's pressure. units: the dry bulb's.
Refusal check_before_second_input(const PropsTable& props, int row, int option, EntryUnits units);

// The second input of OPTION as typed: converted, checked and stored (with the
// 1.0E-10 stand-in for a humidity ratio of 0 under options 6 and 7).
Refusal store_second_input(PropsTable& props, int row, int option, double entered, EntryUnits units);

// After the second input, before AIRSTA: refuses inputs that no moist air can
// have (a volume, enthalpy or wet bulb below that of dry air at the dry bulb,
// a relative humidity that leaves no dry air, a volume, enthalpy or wet bulb
// that puts the dry bulb outside -100 to 200 °C for options 6 to 8, a humidity ratio
// whose frost point lies below DEW_POINT_FLOOR), naming the quantity and its
// limit. units: the second input's (the dew point is shown in its
// temperature unit).
Refusal check_state_exists(const PropsTable& props, int row, int option, EntryUnits units);

// After AIRSTA: refuses a row whose computed humidity ratio has its frost
// point below DEW_POINT_FLOOR, or that describes no physical state; otherwise
// completes it as the screen does (PHI 0 above the boiling point). units: for
// the dew-point message.
Refusal complete_state(PropsTable& props, int row, EntryUnits units);

// One whole single point calculation without the dialogue, on row 1 of the
// calling thread's PROPS: the row is emptied, the pressure (kPa) set, both
// values checked and stored, AIRSTA run and the state completed. Returns the
// refusal of the first check that fails, or nothing with row 1 holding the
// state. Solver warnings go to the calling thread's warning sink.
Refusal calculate_point(int option, double kpa, double first, double second,
                        EntryUnits pressure_units, EntryUnits first_units, EntryUnits second_units);

}  // namespace nimbaris
