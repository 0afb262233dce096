#include "batch/input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "batch/csv.h"
#include "core/calculation.h"
#include "core/limits.h"
#include "platform/fields.h"
#include "core/units.h"

namespace nimbaris::batch {

namespace {

using platform::fixed;

constexpr std::array<std::string_view, FIELD_COUNT> NAMES = {"OPTION", "TDB", "TWB", "HMR", "PHI",
                                                             "ENTH",   "VOL", "P",   "ELEV"};

// The elevation range of the working elevation dialogue, metres.
constexpr double Z_LOWER_M = limits::Z_MIN_M;
constexpr double Z_UPPER_M = limits::Z_MAX_M;

std::optional<Quantity> quantity_of(Field f)
{
    switch (f) {
    case Field::TDB:
    case Field::TWB: return Quantity::Temperature;
    case Field::HMR: return Quantity::HumidityRatio;
    case Field::ENTH: return Quantity::Enthalpy;
    case Field::VOL: return Quantity::Volume;
    case Field::P: return Quantity::Pressure;
    case Field::ELEV: return Quantity::Length;
    default: return std::nullopt;
    }
}

std::optional<Field> field_of(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (key == NAMES[i])
            return static_cast<Field>(i);
    if (key == "W")
        return Field::HMR;
    if (key == "H")
        return Field::ENTH;
    if (key == "V")
        return Field::VOL;
    return std::nullopt;
}

// "TDB[F]" or "TDB (F)": the name and the unit, if any.
bool split_header(std::string_view text, std::string_view& name, std::string_view& unit)
{
    const std::size_t open = text.find_first_of("[(");
    name = text.substr(0, open);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    unit = {};
    if (open == std::string_view::npos)
        return true;
    const char close = text[open] == '[' ? ']' : ')';
    if (text.back() != close)
        return false;
    unit = text.substr(open + 1, text.size() - open - 2);
    return true;
}

bool is_number(std::string_view text) { return parse_number(text).has_value(); }

// A field as quoted back in a message: printable characters only, cut short.
std::string shown(std::string_view text)
{
    constexpr std::size_t LONGEST = 24;
    std::string out;
    for (char c : text.substr(0, LONGEST))
        out += (c >= ' ' && c <= '~') ? c : '?';
    if (text.size() > LONGEST)
        out += "...";
    return out;
}

std::string known_columns()
{
    std::string out;
    for (std::string_view n : NAMES)
        out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

}  // namespace

std::string_view field_name(Field f) { return NAMES[static_cast<std::size_t>(f)]; }

std::array<Field, 2> option_fields(int option)
{
    switch (option) {
    case 1: return {Field::TDB, Field::TWB};
    case 2: return {Field::TDB, Field::PHI};
    case 3: return {Field::TDB, Field::ENTH};
    case 4: return {Field::TDB, Field::HMR};
    case 5: return {Field::TDB, Field::VOL};
    case 6: return {Field::HMR, Field::VOL};
    case 7: return {Field::HMR, Field::TWB};
    default: return {Field::HMR, Field::ENTH};
    }
}

std::optional<Layout> make_layout(const std::vector<std::string>& first_record, const UnitSet& base,
                                  int option, double working_kpa, std::string& error)
{
    Layout layout;
    layout.index.fill(-1);
    layout.units.fill(base);
    layout.option = option;
    layout.working_kpa = working_kpa;

    if (!first_record.empty() && is_number(first_record.front())) {
        // No header: [OPTION,] first, second [, P].
        int col = 0;
        if (option == 0)
            layout.index[static_cast<std::size_t>(Field::OPTION)] = col++;
        layout.header = false;
        const std::size_t expected = static_cast<std::size_t>(col + 2);
        if (first_record.size() != expected && first_record.size() != expected + 1) {
            error = "a file without header has the columns " +
                    std::string(option == 0 ? "OPTION, " : "") +
                    "first input, second input and optionally P; the first record has " +
                    std::to_string(first_record.size()) + " fields";
            return std::nullopt;
        }
        return layout;
    }

    layout.header = true;
    for (std::size_t col = 0; col < first_record.size(); ++col) {
        std::string_view name, unit;
        const std::string& text = first_record[col];
        if (!split_header(text, name, unit)) {
            error = "column " + std::to_string(col + 1) + " \"" + shown(text) + "\": a unit goes in brackets, as TDB[F]";
            return std::nullopt;
        }
        const std::optional<Field> f = field_of(name);
        if (!f) {
            error = "column " + std::to_string(col + 1) + " \"" + shown(text) +
                    "\" is not known; the columns are " + known_columns() + " (W, H and V also serve)";
            return std::nullopt;
        }
        const auto i = static_cast<std::size_t>(*f);
        if (layout.index[i] != -1) {
            error = "column " + std::string(NAMES[i]) + " appears twice";
            return std::nullopt;
        }
        layout.index[i] = static_cast<int>(col);
        if (!unit.empty()) {
            const std::optional<Quantity> q = quantity_of(*f);
            if (!q) {
                error = "column " + std::string(NAMES[i]) + " takes no unit";
                return std::nullopt;
            }
            if (!set_unit(layout.units[i], *q, unit)) {
                error = "column " + std::string(NAMES[i]) + ": \"" + shown(unit) +
                        "\" is not a unit of it; use one of " + unit_names(*q);
                return std::nullopt;
            }
        }
    }

    if (layout.at(Field::P) >= 0 && layout.at(Field::ELEV) >= 0) {
        error = "give the pressure of a row as P or as ELEV, not both";
        return std::nullopt;
    }
    if (option != 0 && layout.at(Field::OPTION) >= 0) {
        error = "the input pair comes from --option or from the OPTION column, not both";
        return std::nullopt;
    }

    if (layout.at(Field::OPTION) < 0) {
        // The pair from the columns present, or from --option.
        std::vector<int> pairs;
        for (int o = 1; o <= 8; ++o) {
            const std::array<Field, 2> f = option_fields(o);
            if (layout.at(f[0]) >= 0 && layout.at(f[1]) >= 0)
                pairs.push_back(o);
        }
        if (option != 0) {
            if (std::find(pairs.begin(), pairs.end(), option) == pairs.end()) {
                const std::array<Field, 2> f = option_fields(option);
                error = "option " + std::to_string(option) + " needs the columns " +
                        std::string(field_name(f[0])) + " and " + std::string(field_name(f[1]));
                return std::nullopt;
            }
        } else if (pairs.size() == 1) {
            layout.option = pairs.front();
        } else {
            error = pairs.empty()
                        ? "the columns name no input pair; the pairs are TDB with TWB, PHI, ENTH, HMR or VOL, "
                          "and HMR with VOL, TWB or ENTH"
                        : "the columns name more than one input pair; add an OPTION column or give --option";
            return std::nullopt;
        }
    }
    return layout;
}

std::optional<double> pressure_of_elevation(double z_m) { return core::elevation_kpa(z_m); }

core::RefusalLines elevation_refusal(double entered, const UnitSet& units)
{
    return {" Elevation out of range!  ELEV = " + fixed(entered, 9, 2) + units.lb.LLAB,
            " Enter " + fixed(length_to_display(Z_LOWER_M, units.cv), 6, 0) + " <= Elevation <= " +
                fixed(length_to_display(Z_UPPER_M, units.cv), 6, 0) + units.lb.LLAB};
}

void read_row(const Layout& layout, const std::vector<std::string>& fields, RowInputs& row)
{
    row = RowInputs{};

    // A value of the record: present, and a number.
    auto value = [&fields, &row](int col, std::string_view name) -> std::optional<double> {
        if (col < 0 || static_cast<std::size_t>(col) >= fields.size() || fields[col].empty()) {
            row.refusal = {" *** MISSING VALUE:  " + std::string(name) + " ***"};
            return std::nullopt;
        }
        const std::optional<double> v = parse_number(fields[col]);
        if (!v)
            row.refusal = {" *** NOT A NUMBER:  " + std::string(name) + " = \"" + shown(fields[col]) + "\" ***"};
        return v;
    };

    int col = 0;
    row.option = layout.option;
    if (row.option == 0) {
        const int at = layout.header ? layout.at(Field::OPTION) : col++;
        const std::optional<double> o = value(at, "OPTION");
        if (!o)
            return;
        if (!(*o >= 1 && *o <= 8 && *o == static_cast<int>(*o))) {
            row.refusal = {" *** INPUT OPTION OUT OF RANGE:  OPTION = " + shown(fields[at]) +
                           " ***", "     THE OPTIONS ARE 1 TO 8"};
            row.option = 0;
            return;
        }
        row.option = static_cast<int>(*o);
    }

    const std::array<Field, 2> pair = option_fields(row.option);
    const int first_at = layout.header ? layout.at(pair[0]) : col++;
    const int second_at = layout.header ? layout.at(pair[1]) : col++;
    const int p_at = layout.header ? layout.at(Field::P) : (fields.size() > static_cast<std::size_t>(col) ? col : -1);
    if (!layout.header && fields.size() > static_cast<std::size_t>(col + 1)) {
        row.refusal = {" *** TOO MANY FIELDS:  " + std::to_string(fields.size()) + " ***"};
        return;
    }

    const std::optional<double> first = value(first_at, field_name(pair[0]));
    if (!first)
        return;
    const std::optional<double> second = value(second_at, field_name(pair[1]));
    if (!second)
        return;
    row.first = *first;
    row.second = *second;

    if (p_at >= 0) {
        const std::optional<double> p = value(p_at, "P");
        if (!p)
            return;
        row.kpa = pressure_from_display(*p, layout.unit(Field::P).cv);
    } else if (layout.at(Field::ELEV) >= 0) {
        const std::optional<double> z = value(layout.at(Field::ELEV), "ELEV");
        if (!z)
            return;
        const UnitSet& u = layout.unit(Field::ELEV);
        const std::optional<double> p = pressure_of_elevation(length_from_display(*z, u.cv));
        if (!p) {
            row.refusal = elevation_refusal(*z, u);
            return;
        }
        row.kpa = *p;
    } else {
        row.kpa = layout.working_kpa;
    }
}

}  // namespace nimbaris::batch
