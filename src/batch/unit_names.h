// Display units of the batch program: the four unit presets of the units menu,
// and one unit chosen by name for a single quantity (a column of the input, or
// the output), with the same factors, offsets and labels as the menus. Besides
// the menus' units, a few that data files use (Pa, hPa, g/kg) are known here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/unit_choices.h"
#include "core/display_units.h"

namespace nimbaris::batch {

// A complete set of display units: factors and offsets, labels and names.
struct UnitSet {
    UnitCv cv;
    UnitLb lb;
};

// The quantities of the unit choices shared with the units menus.
using nimbaris::Quantity;

// The preset of number 1 to 4: S.I. #1, S.I. #2, I.P. #1, I.P. #2.
const UnitSet& preset(int number);

// The preset named "1" to "4", "SI1", "SI2", "IP1" or "IP2" (case and a dot or
// blank or '#' ignored: "S.I. #1" works too).
std::optional<int> preset_number(std::string_view name);

// Puts the unit called NAME ("F", "°F", "degF", "psia", "hPa", "g/kg", ...,
// case ignored) for quantity Q into SET. False, with SET unchanged, when NAME
// is no unit of Q.
bool set_unit(UnitSet& set, Quantity q, std::string_view name);

// The name of the unit SET uses for Q, as written in the output header ("C",
// "kPa", "m^3/kg", ...).
std::string unit_name(const UnitSet& set, Quantity q);

// The accepted unit names of Q, for messages and the help text: every
// spelling, separated by ", ".
std::string unit_names(Quantity q);

// What a quantity is called in messages: "temperature", "pressure", ...
std::string_view quantity_name(Quantity q);

// What a relative humidity in the unit NAME is divided by to give a fraction
// ("%": 100; "-", "1" or nothing: 1), or nothing when NAME is no unit of it.
// Dividing, 48.5 % is the same double as 0.485.
std::optional<double> relative_humidity_divisor(std::string_view name);

// The accepted units of relative humidity, for messages and the help text.
std::string_view relative_humidity_units();

}  // namespace nimbaris::batch
