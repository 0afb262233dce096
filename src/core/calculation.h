// One calculation from two known properties, shared by every front end: the
// checks that refuse impossible inputs (one per step of the single point
// dialogue, in its order, with the screen's message lines), the state from the
// engine, and the completion that refuses a result describing no physical
// state. The public functions of nimbaris/psychrometrics.h are this in the
// start-up S.I. units; the screen and the batch use it in their own display
// units, so the same inputs give the same state and the same refusal
// everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris::core {

// Refusal lines, each a screen record.
using RefusalLines = std::vector<std::string>;

// The start-up S.I. units (the S.I. #1 preset): °C, kPa, kg/kg, m^3/kg, kJ/kg.
const EntryUnits& si_units();

// The inputs of one calculation in table units, as the checks store them.
// The properties that are not inputs of the option stay 0.
struct Entry {
    int option = 0;    // input pair, 1 to 10 (core/dew_point_pairs.h for 9 and 10)
    double kpa = 0.0;  // kPa, the working pressure (range and messages)
    double pa = 0.0;   // Pa, the same pressure as the engine gets it
    double TDB = 0.0, TWB = 0.0, HMR = 0.0, PHI = 0.0, VOL = 0.0, ENTH = 0.0;
    double TDP = 0.0, PV = 0.0;  // °C and kPa, options 9 and 10
    // HMR holds the 1.0E-10 stand-in for a humidity ratio entered as 0.
    bool stand_in = false;
};

// An entry for OPTION at a pressure in table units: pa = kpa * 1000, as the
// results table's pressure goes to the engine.
Entry entry_at_kpa(int option, double kpa);

// Each check returns a refusal (reason and lines; message empty, see
// finish()) or one with Reason::none when the value is accepted.
Refusal check_option(int option);
// The working pressure, before any prompt; units for the message.
Refusal check_pressure(double kpa, EntryUnits units);
// The first input of the option as typed (dry bulb for 1 to 5, 9 and 10,
// humidity ratio for 6 to 8): converted, checked and stored.
Refusal store_first_input(Entry& e, double entered, EntryUnits units);
// Before the second prompt: option 2 needs the dry bulb below the saturation
// temperature of the pressure. units: the dry bulb's.
Refusal check_before_second_input(const Entry& e, EntryUnits units);
// The tests of the two checks above without their refusals, for a caller
// that forms a refusal only when one fails: the first input converted and
// stored as store_first_input stores it (false where it refuses), and
// whether check_before_second_input accepts.
bool first_input_stored(Entry& e, double entered, EntryUnits units);
bool second_input_possible(const Entry& e);
// The second input as typed: converted, checked and stored (with the 1.0E-10
// stand-in for a humidity ratio of 0 under options 6 and 7; options 9 and 10
// store the humidity ratio their dew point or vapour pressure gives).
Refusal store_second_input(Entry& e, double entered, EntryUnits units);

// After the second input, before the engine: refuses inputs that no moist air
// can have (a volume, enthalpy or wet bulb below that of dry air at the dry
// bulb, a relative humidity that leaves no dry air, a volume, enthalpy or wet
// bulb that puts the dry bulb outside -100 to 200 °C for options 6 to 8, a
// humidity ratio whose frost point lies below the engine's DEW_POINT_FLOOR),
// naming the quantity and its limit. units: the second input's (the dew point
// is shown in its temperature unit).
//
// Which comparisons: `all`, or `before_solve`, all but those an engine state
// can settle: the dry-air limit of options 1, 3 and 5, those of option 2 and
// the dry-bulb range of options 6 to 8 (their refusals exclude every other
// refusal of the option, so whatever before_solve refuses, all refuses the
// same). The calculation makes those after the engine where its state does
// not settle them.
enum class ExistenceChecks { all, before_solve };
Refusal check_state_exists(const Entry& e, EntryUnits units, ExistenceChecks which = ExistenceChecks::all);
// True where check_state_exists(before_solve) surely accepts, found without
// forming air or a refusal (options 3 and 5 evaluate air of their dry bulb
// only where a quick bound leaves it open). False says only that
// check_state_exists must decide.
bool exists_before_solve(const Entry& e);

// Why a state from the engine describes no physical state (a negative
// humidity ratio, a wet bulb above the dry bulb of unsaturated air, ...), or
// empty when it is one. States beyond saturation (PHI of 1 or more) are
// real: they are fog.
std::string_view no_physical_state(const State& s);

// The state of an entry that passed every check: the engine's result, the
// solver warnings (each also passed on to the calling thread's warning sink,
// so a screen shows them where they happen), and the completion: a refusal of
// a computed humidity ratio whose frost point lies below the engine's floor
// (shown in the temperature unit of UNITS) or of no physical state; dry air
// found a rounding below W = 0 taken as dry; PHI 0 at or above the boiling
// point.
Outcome solve(const Entry& e, EntryUnits units);

// The whole calculation: option, pressure, both inputs in their display
// units, the engine and the completion. The outcome of the first check that
// refuses, or the state.
Outcome calculate(Entry e, double first, double second, EntryUnits pressure_units,
                  EntryUnits first_units, EntryUnits second_units);

// The same for the value API, the Python module and the batch, without the
// screen's conventions for bone-dry air: it has no dew point (NaN, where the
// screen shows 0), and a humidity ratio of exactly 1.0E-10 given with
// options 6 and 7 is that air, with its own frost point and relative
// humidity (the screen stores 1.0E-10 for a W entered as 0 and shows both as
// 0 then).
Outcome calculate_values(Entry e, double first, double second, EntryUnits pressure_units,
                         EntryUnits first_units, EntryUnits second_units);

// The mean pressure (kPa) of the standard atmosphere at elevation z (m), or
// nothing outside -500 to 10 000 m.
std::optional<double> elevation_kpa(double z);

// Whether t (°C) is at or above the saturation (boiling) temperature of the
// total pressure pa (Pa).
bool at_or_above_saturation(double t, double pa);

// A refusal's lines as one line: each without its surrounding blanks, joined
// by " / " (the batch's form).
std::string join_lines(const std::vector<std::string>& lines);

// Fills the refusal's message from its lines and makes it an outcome.
Outcome refused(Refusal r);

}  // namespace nimbaris::core
