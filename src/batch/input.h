// The input of a batch run: which column holds what (from the header, the
// command line or the fixed order of a file without header), and one record
// turned into the inputs of one state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/units.h"
#include "core/calculation.h"

namespace nimbaris::batch {

// The columns an input record may carry.
enum class Field { OPTION, TDB, TWB, HMR, PHI, ENTH, VOL, P, ELEV };
constexpr std::size_t FIELD_COUNT = 9;

std::string_view field_name(Field f);

// Where each field sits in a record (-1: absent) and the units of each.
struct Layout {
    std::array<int, FIELD_COUNT> index{};
    std::array<UnitSet, FIELD_COUNT> units{};
    int option = 0;         // the input pair of every row, or 0: each row's OPTION field
    bool header = false;    // the first record was a header
    double working_kpa = 101.325;  // rows without P or ELEV

    int at(Field f) const { return index[static_cast<std::size_t>(f)]; }
    const UnitSet& unit(Field f) const { return units[static_cast<std::size_t>(f)]; }
};

// The two inputs of each option, in the order the single point screen asks.
std::array<Field, 2> option_fields(int option);

// The layout from the first record of the input. A first record whose first
// field is a number is data, not a header: its columns are then OPTION, first
// input, second input and optionally P (without OPTION when OPTION is given).
// BASE: the units of every column that names none; OPTION: from the command
// line or 0. Returns the layout, or sets ERROR to what is wrong with the header.
std::optional<Layout> make_layout(const std::vector<std::string>& first_record, const UnitSet& base,
                                  int option, double working_kpa, std::string& error);

// One record turned into the inputs of one state.
struct RowInputs {
    int option = 0;
    double kpa = 0.0;
    double first = 0.0;
    double second = 0.0;
    core::RefusalLines refusal;  // not empty: the record could not be read; nothing to calculate
};

void read_row(const Layout& layout, const std::vector<std::string>& fields, RowInputs& row);

// The pressure (kPa) of elevation Z in metres, or nothing outside -500 to 10000 m.
std::optional<double> pressure_of_elevation(double z_m);

// The refusal of an elevation outside the range, in the length unit of UNITS.
core::RefusalLines elevation_refusal(double entered, const UnitSet& units);

}  // namespace nimbaris::batch
