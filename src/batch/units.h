// Display units of the batch program: the four unit presets of the units menu,
// and one unit chosen by name for a single quantity (a column of the input, or
// the output), with the same factors, offsets and labels as the menus.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/unit_choices.h"
#include "core/units.h"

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

// Puts the unit called NAME ("F", "psia", "grn/lbm", ...: the menus' unit
// names and a few common spellings, case ignored) for quantity Q into SET.
// False, with SET unchanged, when NAME is no unit of Q.
bool set_unit(UnitSet& set, Quantity q, std::string_view name);

// The name of the unit SET uses for Q, as written in the output header ("C",
// "kPa", "m^3/kg", ...).
std::string unit_name(const UnitSet& set, Quantity q);

// The accepted unit names of Q, for messages and the help text.
std::string unit_names(Quantity q);

}  // namespace nimbaris::batch
