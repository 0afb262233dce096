// The input of a batch run: which column holds what (from the header, the
// command line or the fixed order of a file without header), the columns kept
// as they are, and one record turned into the inputs of one state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "batch/unit_names.h"
#include "core/calculation.h"

namespace nimbaris::batch {

// The columns an input record may carry.
enum class Field { OPTION, TDB, TWB, HMR, PHI, ENTH, VOL, P, ELEV, TDP, PV };
constexpr std::size_t FIELD_COUNT = 11;

std::string_view field_name(Field f);

// The table of the header names of each field and the units it takes, as the
// help text shows it.
std::string column_table();

// A column named on the command line: the header text HEADER (case ignored)
// read as MEANING, a header of this program's own ("TDB[°F]", "PHI[%]") or
// "keep" (copied as it is).
struct ColumnName {
    std::string header;
    std::string meaning;
};

// The column naming of TEXT, "NAME=FIELD[UNIT]" or "NAME=keep", or nothing
// with ERROR set when its field or unit is not one this program takes.
std::optional<ColumnName> column_name(std::string_view text, std::string& error);

// Where each field sits in a record (-1: absent) and the units of each.
struct Layout {
    std::array<int, FIELD_COUNT> index{};
    std::array<UnitSet, FIELD_COUNT> units{};
    // A column whose unit could not be taken: the refusal of every row that
    // needs it (empty: none).
    std::array<core::RefusalLines, FIELD_COUNT> unit_refusal{};
    double phi_divisor = 1.0;  // relative humidity in the file over this is the fraction
    int option = 0;          // the input pair of every row, or 0: each row's OPTION field
    bool header = false;     // the first record was a header
    std::size_t header_fields = 0;          // the number of fields of the header
    std::vector<int> kept;                  // columns copied to the output as they are, in order
    std::vector<std::string> kept_names;    // their header texts
    Dialect dialect;                        // delimiter and decimal mark of the input
    double working_kpa = 101.325;           // rows without P or ELEV

    int at(Field f) const { return index[static_cast<std::size_t>(f)]; }
    const UnitSet& unit(Field f) const { return units[static_cast<std::size_t>(f)]; }
};

// The two inputs of each option, in the order the single point screen asks.
std::array<Field, 2> option_fields(int option);

// The layout from the first record of the input. A first record whose first
// field is a number is data, not a header: its columns are then OPTION, first
// input, second input and optionally P (without OPTION when OPTION is given).
// BASE: the units of every column that names none; OPTION: from the command
// line or 0. NAMED: columns named on the command line, each of which the
// header must have. Returns the layout, or sets ERROR to what is wrong with
// the header. NOTES receives what the run should say about the header without
// stopping (a unit not taken: the rows that need that column are refused).
std::optional<Layout> make_layout(const std::vector<std::string>& first_record, const UnitSet& base,
                                  int option, double working_kpa, std::string& error,
                                  std::vector<std::string>* notes = nullptr,
                                  const std::vector<ColumnName>& named = {});

// The decimal mark a semicolon- or tab-separated file shows in the numbers of
// a data record FIELDS: true for a comma, false for a point, nothing
// when those numbers have neither.
std::optional<bool> decimal_comma_shown(const Layout& layout, const std::vector<std::string>& fields);

// One record turned into the inputs of one state.
struct RowInputs {
    int option = 0;
    double kpa = 0.0;
    double first = 0.0;
    double second = 0.0;
    bool pressure_from_row = false;  // kpa came from the row's P column
    int first_at = -1, second_at = -1, p_at = -1;  // the fields they were read from (-1: none)
    core::RefusalLines refusal;  // not empty: the record could not be read; nothing to calculate
};

void read_row(const Layout& layout, const std::vector<std::string>& fields, RowInputs& row);

// The pressure (kPa) of elevation Z in metres, or nothing outside -500 to 10000 m.
std::optional<double> pressure_of_elevation(double z_m);

// The elevation (m) whose standard-atmosphere pressure is KPA, or nothing when
// no elevation of -500 to 10000 m has it.
std::optional<double> elevation_of_pressure(double kpa);

// The refusal of an elevation outside the range, in the length unit of UNITS.
core::RefusalLines elevation_refusal(double entered, const UnitSet& units);

}  // namespace nimbaris::batch
