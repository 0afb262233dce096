// The display unit choices of the seven quantities, shared by the units menus
// and the batch program, and the four unit presets made of them.
//
// A choice only rewrites the unit fields of one quantity in a UnitCv and a
// UnitLb; the table values themselves never change.
#pragma once

#include <span>
#include <string_view>

#include "core/display_units.h"

namespace nimbaris {

enum class Quantity { Temperature, Pressure, Volume, Enthalpy, Entropy, HumidityRatio, Length };

// One unit choice: the column label (8 characters), the unit name (padded to
// its field when written), the factor and, for temperature, enthalpy and
// entropy, the offset; then how each front end names it: the keys that choose
// it in its quantity menu of the units menus, and the names the batch program
// accepts for it (separated by '|', compared without regard to case; "°" is
// the UTF-8 degree sign).
struct UnitChoice {
    std::string_view label;
    std::string_view name;
    double factor;
    double offset;
    std::string_view menu_keys;
    std::string_view names;
};

// The choices of Q in the order of its quantity menu: the first is choice (1).
std::span<const UnitChoice> unit_choices(Quantity q);

// Writes choice C into the fields of Q: label, unit name (each at its field
// width), factor and, where Q has one, offset.
void set_unit(UnitCv& cv, UnitLb& lb, Quantity q, const UnitChoice& c);

// Writes the preset of number 1 to 4 (S.I. #1, S.I. #2, I.P. #1, I.P. #2) into
// every unit field of CV and LB.
void set_unit_preset(UnitCv& cv, UnitLb& lb, int number);

}  // namespace nimbaris
