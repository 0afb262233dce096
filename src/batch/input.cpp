/*
 * Turns the first record of an input into a Layout, and later records into RowInputs. make_layout
 * passes header texts through meaning_of, which separates name from unit and finds the field; it
 * then notes where each field stands, in which unit, and which input pair applies. read_row
 * follows that layout for one record. A problem with the whole input comes back as nullopt with a
 * text in ERROR, while a problem with one row, or with a column's unit, ends up in the row's
 * refusal, so that other rows can still be computed.
 */
#include "batch/input.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/calculation.h"
#include "core/dew_point_pairs.h"
#include "core/elevation_refusal.h"
#include "core/limits.h"
#include "platform/fields.h"
#include "platform/text.h"
#include "core/display_units.h"

namespace nimbaris::batch {

namespace {

using platform::fixed;
using platform::quoted_back;

// Indexed by the value of Field, as HEADER_NAMES below is: both tables must keep the order of the
// enumerators, or columns are silently taken for other fields.
constexpr std::array<std::string_view, FIELD_COUNT> NAMES = {"OPTION", "TDB", "TWB", "HMR",  "PHI", "ENTH",
                                                             "VOL",    "P",   "ELEV", "TDP", "PV"};

// The header names of each field, separated by '|'. Case, blanks, '_' and '-'
// are ignored when a header is matched ("Dry_Bulb" is DryBulb).
constexpr std::array<std::string_view, FIELD_COUNT> HEADER_NAMES = {
    "OPTION",
    "TDB|T|DryBulb|Temperature|Temp",
    "TWB|WetBulb",
    "HMR|W|HumRatio|HumidityRatio",
    "PHI|RH|RelativeHumidity|Humidity",
    "ENTH|h|Enthalpy",
    "VOL|v|Volume",
    "P|Pressure",
    "ELEV|Altitude|Elevation",
    "TDP|Td|DewPoint|DewPointTemperature",
    "PV|VapourPressure|VaporPressure",
};

// The elevation range of the working elevation dialogue, metres.
constexpr double Z_LOWER_M = limits::Z_MIN_M;
constexpr double Z_UPPER_M = limits::Z_MAX_M;

// OPTION and PHI have no Quantity. Relative humidity takes its units through
// relative_humidity_divisor instead, so callers deal with PHI before they come here.
std::optional<Quantity> quantity_of(Field f)
{
    switch (f) {
    case Field::TDB:
    case Field::TWB:
    case Field::TDP: return Quantity::Temperature;
    case Field::HMR: return Quantity::HumidityRatio;
    case Field::ENTH: return Quantity::Enthalpy;
    case Field::VOL: return Quantity::Volume;
    case Field::P:
    case Field::PV: return Quantity::Pressure;
    case Field::ELEV: return Quantity::Length;
    default: return std::nullopt;
    }
}

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes of
// UTF-8 text can have as char.
std::string name_key(std::string_view name)
{
    std::string key;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Compares whole names after folding, and the first match in table order wins. A name added to
// HEADER_NAMES must therefore differ from the others in more than case, blanks, '_' and '-'. An
// empty text matches nothing.
std::optional<Field> field_of(std::string_view name)
{
    const std::string key = name_key(name);
    for (std::size_t i = 0; i < HEADER_NAMES.size(); ++i) {
        std::string_view names = HEADER_NAMES[i];
        while (!names.empty()) {
            const std::size_t bar = names.find('|');
            if (name_key(names.substr(0, bar)) == key)
                return static_cast<Field>(i);
            if (bar == std::string_view::npos)
                break;
            names.remove_prefix(bar + 1);
        }
    }
    return std::nullopt;
}

// "TDB[F]" or "TDB (F)": the name and the unit, if any. False when the
// bracket is not closed at the end.
bool split_header(std::string_view text, std::string_view& name, std::string_view& unit)
{
    // The first bracket of either kind starts the unit: "T (°C)" gives the name "T", without its
    // blank, and the unit "°C".
    const std::size_t open = text.find_first_of("[(");
    name = text.substr(0, open);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    unit = {};
    if (open == std::string_view::npos)
        return true;
    const char close = text[open] == '[' ? ']' : ')';
    // A bracket was found, so the text is not empty and back() is valid. A lone "T[" fails here
    // too, which keeps the length below from going negative; for "TDB[F]" it is 6 - 3 - 2 = 1.
    if (text.back() != close)
        return false;
    unit = text.substr(open + 1, text.size() - open - 2);
    return true;
}

// The fields' names, as a list: "OPTION, TDB, ..., PV".
std::string field_list()
{
    std::string out;
    for (std::string_view n : NAMES)
        out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// Header texts the same but for case.
bool same_text(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of B as A has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a column of field F takes UNIT.
bool unit_taken(Field f, std::string_view unit)
{
    if (f == Field::PHI)
        return relative_humidity_divisor(unit).has_value();
    // set_unit changes the set it is given, so it is tried on a scratch set and only its answer is
    // used.
    UnitSet probe = preset(1);
    const std::optional<Quantity> q = quantity_of(f);
    return q && set_unit(probe, *q, unit);
}

// What a header text names: its field, if any, and the unit it gives. Beside
// "T[°F]" and "T (°F)", data loggers write a unit after an underscore or a
// blank ("T_degC", "Temp F") and relative humidity in percent as "%RH" or
// "RH%". CLOSED is false when a bracket is not closed at the end.
struct HeaderMeaning {
    std::optional<Field> field;
    std::string_view unit;
    bool closed = true;
};

// Tries the readings from the plainest to the loosest. The unit returned is a view into TEXT,
// which must outlive the result, or else the literal "%". A result without a field means an
// unknown column, which make_layout copies to the output.
HeaderMeaning meaning_of(std::string_view text)
{
    std::string_view name, unit;
    // The field is still looked up, so that "T[°C" is reported as a temperature column with a bad
    // unit and not passed over as an unknown one.
    if (!split_header(text, name, unit))
        return {field_of(text.substr(0, text.find_first_of("[("))), {}, false};
    // Whole names come before any cutting at blanks or underscores: "Dew_Point" is found here as
    // the dew point. A bracketed unit also settles the matter, even when the name is unknown.
    if (!unit.empty() || field_of(name))
        return {field_of(name), unit, true};
    if (name.size() > 1 && (name.front() == '%' || name.back() == '%')) {
        const std::string_view rest = name.front() == '%' ? name.substr(1) : name.substr(0, name.size() - 1);
        if (field_of(rest) == Field::PHI)
            return {Field::PHI, "%", true};
    }
    // "T_degC" is cut into "T" and "degC". The suffix must be a unit of that very field; otherwise
    // a column such as "Temp_Sensor" would be read as a temperature.
    if (const std::size_t cut = name.find_last_of("_ "); cut != std::string_view::npos && cut > 0) {
        const std::optional<Field> f = field_of(name.substr(0, cut));
        const std::string_view suffix = name.substr(cut + 1);
        if (f && !suffix.empty() && unit_taken(*f, suffix))
            return {f, suffix, true};
    }
    return {};
}

std::string spelled_out(std::string_view names)
{
    std::string out;
    while (!names.empty()) {
        const std::size_t bar = names.find('|');
        out += (out.empty() ? "" : ", ") + std::string(names.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        names.remove_prefix(bar + 1);
    }
    return out;
}

std::string accepted_units(Field f)
{
    if (f == Field::PHI)
        return std::string(relative_humidity_units());
    if (const std::optional<Quantity> q = quantity_of(f))
        return unit_names(*q);
    return "none";
}

// The fields that share a quantity with another, such as TWB and TDP, get wording of their own so
// that messages can tell them apart. The default dereferences quantity_of, so a new field without
// a quantity needs its own case.
std::string_view what_it_is(Field f)
{
    switch (f) {
    case Field::OPTION: return "the input option";
    case Field::PHI: return "relative humidity";
    case Field::TWB: return "wet-bulb temperature";
    case Field::TDP: return "dew-point temperature";
    case Field::PV: return "vapour pressure";
    default: return quantity_name(*quantity_of(f));
    }
}

// The rows that need a column whose unit was not taken are refused with this.
core::RefusalLines unit_refusal(std::size_t col, std::string_view text, Field f)
{
    return {" *** UNIT NOT ACCEPTED:  column " + std::to_string(col + 1) + " \"" + quoted_back(text) + "\" ***",
            "     " + std::string(what_it_is(f)) + " takes " + accepted_units(f)};
}

bool mentions(const std::vector<std::string>& fields, std::size_t col, char c)
{
    return col < fields.size() && fields[col].find(c) != std::string::npos;
}

}  // namespace

std::string_view field_name(Field f) { return NAMES[static_cast<std::size_t>(f)]; }

// Checks one --column value before any input is seen. The last '=' separates the two parts, so the
// header name may itself hold one: "a=b=TDB[F]" maps the column "a=b".
std::optional<ColumnName> column_name(std::string_view text, std::string& error)
{
    const std::size_t eq = text.rfind('=');
    ColumnName c;
    if (eq != std::string_view::npos) {
        c.header = platform::trimmed(text.substr(0, eq), " \t");
        c.meaning = platform::trimmed(text.substr(eq + 1), " \t");
    }
    // Without a '=' both parts are still empty, so that case gets this message too.
    if (c.header.empty() || c.meaning.empty()) {
        error = "--column: \"" + quoted_back(text) + "\" should be NAME=FIELD[UNIT] or NAME=keep";
        return std::nullopt;
    }
    if (same_text(c.meaning, "keep")) {
        // Stored in lower case because make_layout compares it exactly with "keep".
        c.meaning = "keep";
        return c;
    }
    const HeaderMeaning m = meaning_of(c.meaning);
    // An option number has no unit, so OPTION with anything in brackets is turned away as well.
    if (!m.field || !m.closed || (m.field == Field::OPTION && !m.unit.empty())) {
        error = "--column \"" + quoted_back(c.header) + "\": \"" + quoted_back(c.meaning) +
                "\" names no column; give one of " + field_list() + ", with its unit in brackets (TDB[°F]), or keep";
        return std::nullopt;
    }
    if (!m.unit.empty() && !unit_taken(*m.field, m.unit)) {
        error = "--column \"" + quoted_back(c.header) + "\": \"" + quoted_back(m.unit) + "\" is no unit of " +
                std::string(what_it_is(*m.field)) + "; " + std::string(what_it_is(*m.field)) + " takes " +
                accepted_units(*m.field);
        return std::nullopt;
    }
    return c;
}

std::string column_table()
{
    std::string out;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        const Field f = static_cast<Field>(i);
        std::string line = "    " + std::string(NAMES[i]);
        // Pads the name to 13 characters, the indent of the units line below, so that the two line
        // up.
        line.resize(13, ' ');
        out += line + spelled_out(HEADER_NAMES[i]) + "\n";
        if (f != Field::OPTION)
            out += "             units: " + accepted_units(f) + "\n";
    }
    return out;
}

// The order within a pair is the order of the two columns in a file without header. The default
// serves option 8 but also catches any other number, so the range has to be checked before the
// call, as read_row does for the OPTION column.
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
    case core::OPTION_TDB_TDP: return {Field::TDB, Field::TDP};
    case core::OPTION_TDB_PV: return {Field::TDB, Field::PV};
    default: return {Field::HMR, Field::ENTH};
    }
}

// OPTION is 0 when the command line gives none. Either the first record is data and the layout
// goes by position, or it is a header and is matched column by column, after which the pair is
// settled. NOTES may be null; it receives one text for each column whose unit was not taken.
std::optional<Layout> make_layout(const std::vector<std::string>& first_record, const UnitSet& base,
                                  int option, double working_kpa, std::string& error,
                                  std::vector<std::string>* notes, const std::vector<ColumnName>& named)
{
    Layout layout;
    layout.index.fill(-1);
    layout.units.fill(base);
    layout.option = option;
    layout.working_kpa = working_kpa;

    // Only the first field decides, with either decimal mark, as the file's own mark need not be
    // known yet.
    if (!first_record.empty() && looks_numeric(first_record.front())) {
        if (!named.empty()) {
            error = "--column \"" + quoted_back(named.front().header) +
                    "\": the input has no header naming its columns";
            return std::nullopt;
        }
        // No header: [OPTION,] first, second [, P].
        int col = 0;
        if (option == 0)
            layout.index[static_cast<std::size_t>(Field::OPTION)] = col++;
        // Positions other than that of OPTION are not stored for such a file; read_row counts them
        // off itself.
        layout.header = false;
        // With an OPTION column COL is 1, so 3 fields are expected, or 4 with P; with --option it
        // is 2 or 3.
        const std::size_t expected = static_cast<std::size_t>(col + 2);
        if (first_record.size() != expected && first_record.size() != expected + 1) {
            error = "a file without header has the columns " +
                    std::string(option == 0 ? "OPTION, " : "") +
                    "first input, second input and optionally P; the first record has " +
                    std::to_string(first_record.size()) +
                    " fields (columns of other data need a header naming the columns)";
            return std::nullopt;
        }
        return layout;
    }

    layout.header = true;
    layout.header_fields = first_record.size();
    // Marks the --column names that met a header, so that the rest can be reported after the loop.
    std::vector<bool> used(named.size(), false);
    for (std::size_t col = 0; col < first_record.size(); ++col) {
        const std::string& text = first_record[col];
        const ColumnName* mapped = nullptr;
        // The loop does not stop at a match: when two --column values name the same header, the
        // last one applies and both count as used.
        for (std::size_t m = 0; m < named.size(); ++m)
            if (same_text(named[m].header, text)) {
                mapped = &named[m];
                used[m] = true;
            }
        const HeaderMeaning meaning = meaning_of(mapped ? std::string_view(mapped->meaning) : std::string_view(text));
        const std::optional<Field> f = mapped && mapped->meaning == "keep" ? std::nullopt : meaning.field;
        const std::string_view unit = meaning.unit;
        const bool closed = meaning.closed;
        if (!f) {
            layout.kept.push_back(static_cast<int>(col));
            layout.kept_names.push_back(text);
            continue;
        }
        const auto i = static_cast<std::size_t>(*f);
        // Two headers for one field, such as "T" and "TDB", would leave it open which value to
        // take, so the whole input is refused.
        if (layout.index[i] != -1) {
            error = "columns " + std::to_string(layout.index[i] + 1) + " and " + std::to_string(col + 1) +
                    " both name " + std::string(what_it_is(*f)) + " (" + std::string(NAMES[i]) +
                    "): the column appears twice";
            return std::nullopt;
        }
        // Entered before the unit is checked: a column with a bad unit still counts as present
        // when the input pair is worked out below, and only the rows that read it are refused.
        layout.index[i] = static_cast<int>(col);
        // A closed header without a unit counts as taken and leaves the field in the units of
        // BASE.
        bool taken = closed;
        if (closed && !unit.empty()) {
            if (*f == Field::PHI) {
                const std::optional<double> divisor = relative_humidity_divisor(unit);
                taken = divisor.has_value();
                layout.phi_divisor = divisor.value_or(1.0);
            } else if (const std::optional<Quantity> q = quantity_of(*f)) {
                // Each field has its own copy of the unit set, so "T[F]" changes the dry bulb and
                // leaves the wet bulb as it was.
                taken = set_unit(layout.units[i], *q, unit);
            } else {
                taken = false;
            }
        }
        if (!taken) {
            layout.unit_refusal[i] = unit_refusal(col, text, *f);
            if (notes)
                notes->push_back("column " + std::to_string(col + 1) + " \"" + quoted_back(text) + "\": " +
                                 (closed ? "\"" + quoted_back(unit) + "\" is no unit of " + std::string(what_it_is(*f))
                                         : std::string("a unit goes in brackets, as T[°C]")) +
                                 "; " + std::string(what_it_is(*f)) + " takes " + accepted_units(*f) +
                                 "; the rows that need the column are refused");
        }
    }

    // A --column name that met no header is most likely misspelt; going on would drop the mapping
    // without a word.
    for (std::size_t m = 0; m < named.size(); ++m)
        if (!used[m]) {
            error = "--column \"" + quoted_back(named[m].header) + "\": the header has no column of that name";
            return std::nullopt;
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
        // Collects each pair whose two columns are present. T, RH and P give only option 2; TDB,
        // TWB and PHI give 1 and 2, which is ambiguous unless --option chooses.
        for (int o = 1; o <= core::OPTION_LAST; ++o) {
            const std::array<Field, 2> f = option_fields(o);
            if (layout.at(f[0]) >= 0 && layout.at(f[1]) >= 0)
                pairs.push_back(o);
        }
        // The unrecognised columns are listed in the message, since a pair is often missing
        // because a header was not understood.
        std::string kept;
        for (const std::string& n : layout.kept_names)
            kept += (kept.empty() ? "" : ", ") + std::string("\"") + quoted_back(n) + "\"";
        if (!kept.empty())
            kept = " (kept as they are: " + kept + ")";
        if (option != 0) {
            if (std::find(pairs.begin(), pairs.end(), option) == pairs.end()) {
                const std::array<Field, 2> f = option_fields(option);
                error = "option " + std::to_string(option) + " needs the columns " +
                        std::string(field_name(f[0])) + " and " + std::string(field_name(f[1])) + kept;
                return std::nullopt;
            }
        } else if (pairs.size() == 1) {
            layout.option = pairs.front();
        } else {
            error = pairs.empty()
                        ? "the columns name no input pair; the pairs are TDB with TWB, PHI, ENTH, HMR, VOL, "
                          "TDP or PV, and HMR with VOL, TWB or ENTH" + kept
                        : "the columns name more than one input pair; add an OPTION column or give --option";
            return std::nullopt;
        }
    }
    return layout;
}

// Gives the callback of sniff_decimal_comma its answer for one record. Under a header only the
// columns matched to a field are looked at, because a copied timestamp or sensor name may hold
// points and commas that say nothing about numbers.
std::optional<bool> decimal_comma_shown(const Layout& layout, const std::vector<std::string>& fields)
{
    std::vector<std::size_t> numeric;
    if (layout.header) {
        for (int col : layout.index)
            if (col >= 0)
                numeric.push_back(static_cast<std::size_t>(col));
    } else {
        for (std::size_t col = 0; col < fields.size(); ++col)
            numeric.push_back(col);
    }
    bool comma = false, point = false;
    for (std::size_t col : numeric) {
        comma = comma || mentions(fields, col, ',');
        point = point || mentions(fields, col, '.');
    }
    // The comma wins when both marks occur: "1.234,5" can only be a decimal comma with a thousands
    // point, although parse_number then refuses the value.
    if (comma)
        return true;
    if (point)
        return false;
    return std::nullopt;
}

std::optional<double> pressure_of_elevation(double z_m) { return core::elevation_kpa(z_m); }

std::optional<double> elevation_of_pressure(double kpa)
{
    // The pressure of the standard atmosphere falls with the elevation.
    double lo = Z_LOWER_M, hi = Z_UPPER_M;
    const std::optional<double> p_lo = pressure_of_elevation(lo), p_hi = pressure_of_elevation(hi);
    // Written as a negated range test so that a NaN is refused too. Pressures outside those at the
    // two ends have no elevation here.
    if (!p_lo || !p_hi || !(kpa <= *p_lo && kpa >= *p_hi))
        return std::nullopt;
    // Bisection: each pass halves the interval until it is at most 1e-6 m wide. An interval of
    // 10000 m needs 34 passes, so the limit of 80 is only a backstop.
    for (int i = 0; i < 80 && hi - lo > 1e-6; ++i) {
        // A pressure above KPA at the midpoint means the place sought lies higher, so the lower
        // end moves up; otherwise the upper end comes down.
        const double mid = 0.5 * (lo + hi);
        (*pressure_of_elevation(mid) > kpa ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

core::RefusalLines elevation_refusal(double entered, const UnitSet& units)
{
    return core::elevation_refusal(entered, EntryUnits{units.cv, units.lb});
}

void read_row(const Layout& layout, const std::vector<std::string>& fields, RowInputs& row)
{
    // Clears what an earlier record left behind, above all its refusal, when the caller reuses
    // ROW.
    row = RowInputs{};

    // A missing or extra field would shift the values after it into the wrong columns, where they
    // might still pass as numbers.
    if (layout.header && fields.size() != layout.header_fields) {
        row.refusal = {" *** WRONG NUMBER OF FIELDS:  " + std::to_string(fields.size()) + ", THE HEADER HAS " +
                       std::to_string(layout.header_fields) + " ***"};
        return;
    }

    // A value of the record: present, taken in its unit, and a number.
    auto value = [&](int col, Field f) -> std::optional<double> {
        const std::string_view name = field_name(f);
        // Checked before the value itself, since a number in an unknown unit cannot be used.
        // Columns that the row's pair does not need are not read, so their bad units do no harm.
        if (layout.header && !layout.unit_refusal[static_cast<std::size_t>(f)].empty()) {
            row.refusal = layout.unit_refusal[static_cast<std::size_t>(f)];
            return std::nullopt;
        }
        if (col < 0 || static_cast<std::size_t>(col) >= fields.size() || fields[col].empty()) {
            row.refusal = {" *** MISSING VALUE:  " + std::string(name) + " ***"};
            return std::nullopt;
        }
        const bool comma = layout.dialect.decimal_comma;
        const std::optional<double> v = parse_number(fields[col], comma);
        if (!v) {
            // The value is refused in any case; the extra line is added only when the text would
            // have been a number with the other decimal mark.
            row.refusal = {" *** NOT A NUMBER:  " + std::string(name) + " = \"" + quoted_back(fields[col]) + "\" ***"};
            // A number with the other decimal mark: the run read the file
            // with the mark of its first numbers.
            if (parse_number(fields[col], !comma))
                row.refusal.push_back(comma ? "     THE FILE IS READ WITH THE DECIMAL COMMA; GIVE --decimal-point IF "
                                              "ITS NUMBERS HAVE A POINT"
                                            : "     THE FILE IS READ WITH THE DECIMAL POINT; GIVE --decimal-comma IF "
                                              "ITS NUMBERS HAVE A COMMA");
        }
        return v;
    };

    int col = 0;
    row.option = layout.option;
    if (row.option == 0) {
        // Without a header COL counts the positions used so far, so taking the option here moves
        // the pair one place to the right.
        const int at = layout.header ? layout.at(Field::OPTION) : col++;
        const std::optional<double> o = value(at, Field::OPTION);
        if (!o)
            return;
        // The range is tested first so that the cast to int is made only on a value that fits. 2.5
        // passes the range but differs from its cast, 2, and is refused.
        if (!(*o >= 1 && *o <= core::OPTION_LAST && *o == static_cast<int>(*o))) {
            row.refusal = {" *** INPUT OPTION OUT OF RANGE:  OPTION = " + quoted_back(fields[at]) +
                           " ***", "     THE OPTIONS ARE 1 TO " + std::to_string(core::OPTION_LAST)};
            row.option = 0;
            return;
        }
        row.option = static_cast<int>(*o);
    }

    const std::array<Field, 2> pair = option_fields(row.option);
    const int first_at = layout.header ? layout.at(pair[0]) : col++;
    const int second_at = layout.header ? layout.at(pair[1]) : col++;
    // Without a header, COL now stands just after the pair: for OPTION and two inputs it is 3, so
    // a fourth field is taken as P and a fifth is refused below.
    const int p_at = layout.header ? layout.at(Field::P) : (fields.size() > static_cast<std::size_t>(col) ? col : -1);
    if (!layout.header && fields.size() > static_cast<std::size_t>(col + 1)) {
        row.refusal = {" *** TOO MANY FIELDS:  " + std::to_string(fields.size()) + " ***"};
        return;
    }

    const std::optional<double> first = value(first_at, pair[0]);
    if (!first)
        return;
    const std::optional<double> second = value(second_at, pair[1]);
    if (!second)
        return;
    row.first_at = first_at;
    row.second_at = second_at;
    // Relative humidity becomes a fraction here. The other inputs stay in the units of their
    // columns, so whoever uses them has to convert them with the layout's unit of that field.
    row.first = pair[0] == Field::PHI ? *first / layout.phi_divisor : *first;
    row.second = pair[1] == Field::PHI ? *second / layout.phi_divisor : *second;

    // Where there is a P column, an empty field in it refuses the row; the working pressure does
    // not step in for it.
    if (p_at >= 0) {
        const std::optional<double> p = value(p_at, Field::P);
        if (!p)
            return;
        row.kpa = pressure_from_display(*p, layout.unit(Field::P).cv);
        row.pressure_from_row = true;
        row.p_at = p_at;
    } else if (layout.at(Field::ELEV) >= 0) {
        const std::optional<double> z = value(layout.at(Field::ELEV), Field::ELEV);
        if (!z)
            return;
        const UnitSet& u = layout.unit(Field::ELEV);
        // The elevation goes from the column's length unit to metres and then to kPa. The refusal
        // is given the number as entered, with its units, so that the message can speak in the
        // user's terms.
        const std::optional<double> p = pressure_of_elevation(length_from_display(*z, u.cv));
        if (!p) {
            row.refusal = elevation_refusal(*z, u);
            return;
        }
        row.kpa = *p;
    } else {
        // Reached only when the row has neither a P nor an ELEV column to read.
        row.kpa = layout.working_kpa;
    }
}

}  // namespace nimbaris::batch
