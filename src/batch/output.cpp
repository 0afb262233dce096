#include "batch/output.h"

#include <array>
#include <cmath>

#include "core/display_units.h"

namespace nimbaris::batch {

namespace {

// How a column's value is shown: in the unit of a quantity, or as one of the
// further properties' own conversions.
enum class Shown {
    as_quantity,
    fraction,       // relative humidity, degree of saturation: never converted
    density,        // the inverse of the volume unit
    heat_capacity,  // the entropy unit's factor, without its offset
};

// The property columns: the index of the value in RecordValues.
struct OutputColumn {
    std::size_t value;
    std::string_view name;
    Shown shown;
    Quantity quantity = Quantity::Temperature;  // as_quantity only
};

constexpr std::array<OutputColumn, RECORD_VALUES> COLUMNS{{
    {COL_TDB - 1, "TDB", Shown::as_quantity, Quantity::Temperature},
    {COL_TWB - 1, "TWB", Shown::as_quantity, Quantity::Temperature},
    {COL_TDP - 1, "TDP", Shown::as_quantity, Quantity::Temperature},
    {COL_P - 1, "P", Shown::as_quantity, Quantity::Pressure},
    {COL_PSATWB - 1, "PSATWB", Shown::as_quantity, Quantity::Pressure},
    {COL_HMR - 1, "HMR", Shown::as_quantity, Quantity::HumidityRatio},
    {COL_PSAT - 1, "Psat", Shown::as_quantity, Quantity::Pressure},
    {COL_PHI - 1, "PHI", Shown::fraction},
    {COL_VOL - 1, "VOL", Shown::as_quantity, Quantity::Volume},
    {COL_ENTH - 1, "ENTH", Shown::as_quantity, Quantity::Enthalpy},
    {COL_ENTR - 1, "ENTR", Shown::as_quantity, Quantity::Entropy},
    {11, "RHO", Shown::density},
    {12, "Q", Shown::as_quantity, Quantity::HumidityRatio},
    {13, "PV", Shown::as_quantity, Quantity::Pressure},
    {14, "MU", Shown::fraction},
    {15, "CP", Shown::heat_capacity},
}};

// "m^3/kg" -> "kg/m^3".
std::string inverse_unit(const std::string& unit)
{
    const std::size_t slash = unit.find('/');
    if (slash == std::string::npos)
        return "1/" + unit;
    return unit.substr(slash + 1) + "/" + unit.substr(0, slash);
}

std::string unit_of(const OutputColumn& c, const UnitSet& units)
{
    switch (c.shown) {
    case Shown::as_quantity: return unit_name(units, c.quantity);
    case Shown::fraction: return {};
    case Shown::density: return inverse_unit(unit_name(units, Quantity::Volume));
    case Shown::heat_capacity: return unit_name(units, Quantity::Entropy);
    }
    return {};
}

double to_display(Quantity q, double x, const UnitCv& cv)
{
    switch (q) {
    case Quantity::Temperature: return temperature_to_display(x, cv);
    case Quantity::Pressure: return pressure_to_display(x, cv);
    case Quantity::HumidityRatio: return humidity_ratio_to_display(x, cv);
    case Quantity::Volume: return volume_to_display(x, cv);
    case Quantity::Enthalpy: return enthalpy_to_display(x, cv);
    case Quantity::Entropy: return entropy_to_display(x, cv);
    case Quantity::Length: return length_to_display(x, cv);
    }
    return x;
}

double shown_value(const OutputColumn& c, double x, const UnitCv& cv)
{
    switch (c.shown) {
    case Shown::as_quantity: return to_display(c.quantity, x, cv);
    case Shown::fraction: return x;
    case Shown::density: return x / volume_to_display(1.0, cv);
    case Shown::heat_capacity: return x * cv.SFAC;
    }
    return x;
}

double from_display(Quantity q, double x, const UnitCv& cv)
{
    switch (q) {
    case Quantity::Temperature: return temperature_from_display(x, cv);
    case Quantity::Pressure: return pressure_from_display(x, cv);
    case Quantity::HumidityRatio: return humidity_ratio_from_display(x, cv);
    case Quantity::Volume: return volume_from_display(x, cv);
    case Quantity::Enthalpy: return enthalpy_from_display(x, cv);
    case Quantity::Entropy: return (x - cv.SOFF) / cv.SFAC;
    case Quantity::Length: return length_from_display(x, cv);
    }
    return x;
}

// Y, shown in the output's units, as the number typed in its own units.
double as_typed(const OutputColumn& c, double y, const EchoedInput& e, const UnitCv& out)
{
    if (c.shown != Shown::as_quantity)
        return y * e.divisor;
    return to_display(c.quantity, from_display(c.quantity, y, out), *e.typed_units);
}

// How far V, in the typed units, is from the typed number.
double off_typed(double v, const EchoedInput& e) { return std::fabs(v - e.typed); }

// X in the shortest form that converts back to the typed number as closely as
// X does. Only where X is the typed number but for the rounding of a unit
// conversion there and back (a few units in its last place): otherwise the
// state's value is not the typed one (a dew point above the dry bulb taken as
// the dry bulb) and X is written in full.
// X rounded to DIGITS significant digits (E: the exponent of its leading
// digit), as the nearest double: an integer over or times an exact power of
// ten, each operation rounded once.
double rounded_to(double x, int digits, int e)
{
    static constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int m = digits - 1 - e;
    if (m >= 0 && m <= 22)
        return std::round(x * POW10[m]) / POW10[m];
    if (m < 0 && m >= -22)
        return std::round(x / POW10[-m]) * POW10[-m];
    return x;
}

void append_echo(std::string& out, double x, const OutputColumn& c, const EchoedInput& e, const OutputFormat& f)
{
    const UnitCv& cv = f.units.cv;
    const double off = off_typed(as_typed(c, x, e, cv), e);
    const double ulp = std::nextafter(std::fabs(e.typed), INFINITY) - std::fabs(e.typed);
    // In the typed unit itself X is the typed number, already in its shortest form.
    if (x == e.typed || x == 0.0 || !(off <= 4.0 * ulp)) {
        append_number(out, x, f.dialect);
        return;
    }
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    for (int digits = 1; digits < 17; ++digits) {
        const double y = rounded_to(x, digits, exponent);
        if (off_typed(as_typed(c, y, e, cv), e) <= off) {
            append_number(out, y, f.dialect);
            return;
        }
    }
    append_number(out, x, f.dialect);
}

}  // namespace

RecordValues record_values(const State& s, double kpa)
{
    const PropertyRow row = property_row(s, kpa);
    RecordValues v{};
    for (std::size_t i = 0; i < 11; ++i)
        v[i] = row[i];
    v[11] = s.rho;
    v[12] = s.q;
    v[13] = s.pv / 1000.0;
    v[14] = s.mu;
    v[15] = s.cp;
    return v;
}


std::string header_record(const OutputFormat& format, const std::vector<std::string>& kept_names)
{
    const char d = format.dialect.delimiter;
    std::string out;
    for (const std::string& name : kept_names) {
        append_field(out, name, d);
        out += d;
    }
    out += "line";
    out += d;
    out += "status";
    out += d;
    out += "option";
    for (const OutputColumn& c : COLUMNS) {
        out += d;
        std::string name(c.name);
        if (const std::string unit = unit_of(c, format.units); !unit.empty()) {
            name += '[';
            name += unit;
            name += ']';
        }
        append_field(out, name, d);
    }
    out += d;
    out += "message\n";
    return out;
}

void append_record(std::string& out, const std::vector<int>& kept, const std::vector<std::string>& fields,
                   long line, Status status, int option, const double* props_row, std::string_view message,
                   const OutputFormat& format, std::span<const EchoedInput> echoes)
{
    const char d = format.dialect.delimiter;
    for (int col : kept) {
        if (col >= 0 && static_cast<std::size_t>(col) < fields.size())
            append_field(out, fields[col], d);
        out += d;
    }
    out += std::to_string(line);
    out += d;
    out += status_name(status);
    out += d;
    if (option != 0)
        out += std::to_string(option);
    for (const OutputColumn& c : COLUMNS) {
        out += d;
        // A property the state does not have (MU above the boiling point,
        // the dew point of bone-dry air) is an empty field.
        if (!props_row || !std::isfinite(props_row[c.value]))
            continue;
        const double x = shown_value(c, props_row[c.value], format.units.cv);
        const EchoedInput* echo = nullptr;
        for (const EchoedInput& e : echoes)
            if (e.value == c.value)
                echo = &e;
        if (echo && format.digits == 0)
            append_echo(out, x, c, *echo, format);
        else
            append_number(out, x, format.dialect, format.digits);
    }
    out += d;
    append_field(out, message, d);
    out += '\n';
}

}  // namespace nimbaris::batch
