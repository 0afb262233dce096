// Display units by name: the unit choices of the units menus by the names
// their table gives them (core/unit_choices.cpp), the few units data files use
// that the menus do not offer, and the presets built from the menus' choices.
#include "batch/unit_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <span>
#include <vector>

namespace nimbaris::batch {

namespace {

// Units of data files that the menus do not offer, with their labels,
// factors (display units per table unit: kPa, kg/kg) and names in the menus'
// form; they have no menu keys.
struct ExtraUnit {
    Quantity quantity;
    UnitChoice choice;
};
constexpr std::array<ExtraUnit, 3> EXTRA_UNITS{{
    {Quantity::Pressure, {"    Pa  ", "(Pa)", 1000.0, 0.0, "", "Pa"}},
    {Quantity::Pressure, {"   hPa  ", "(hPa)", 10.0, 0.0, "", "hPa|mbar"}},
    {Quantity::HumidityRatio, {"   g/kg ", "(g/kg)", 1000.0, 0.0, "", "g/kg"}},
}};

constexpr std::string_view RELATIVE_HUMIDITY_PERCENT = "%|%RH";
constexpr std::string_view RELATIVE_HUMIDITY_FRACTION = "-|1";

// Lower case, blanks dropped, a Latin-1 degree sign made UTF-8.
std::string key_of(std::string_view text)
{
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ')
            continue;
        if (c == 0xB0 && (i == 0 || static_cast<unsigned char>(text[i - 1]) != 0xC2))
            s += "\xC2\xB0";
        else
            s += static_cast<char>(std::tolower(c));
    }
    return s;
}

bool spelled(std::string_view spellings, std::string_view key)
{
    while (!spellings.empty()) {
        const std::size_t bar = spellings.find('|');
        if (key_of(spellings.substr(0, bar)) == key)
            return true;
        if (bar == std::string_view::npos)
            break;
        spellings.remove_prefix(bar + 1);
    }
    return false;
}

void append_spellings(std::string& out, std::string_view spellings)
{
    while (!spellings.empty()) {
        const std::size_t bar = spellings.find('|');
        if (!out.empty())
            out += ", ";
        out += spellings.substr(0, bar);
        if (bar == std::string_view::npos)
            break;
        spellings.remove_prefix(bar + 1);
    }
}

std::array<UnitSet, 4> make_presets()
{
    std::array<UnitSet, 4> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i)
        set_unit_preset(sets[i].cv, sets[i].lb, static_cast<int>(i + 1));
    return sets;
}

}  // namespace

const UnitSet& preset(int number)
{
    static const std::array<UnitSet, 4> sets = make_presets();
    return sets.at(static_cast<std::size_t>(std::clamp(number, 1, 4) - 1));
}

std::optional<int> preset_number(std::string_view name)
{
    std::string key;
    for (char c : name)
        if (c != '.' && c != ' ' && c != '#')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::array<std::string_view, 4> names = {"si1", "si2", "ip1", "ip2"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (key == names[i] || key == std::string(1, static_cast<char>('1' + i)))
            return static_cast<int>(i + 1);
    return std::nullopt;
}

bool set_unit(UnitSet& set, Quantity q, std::string_view name)
{
    const std::string key = key_of(name);
    for (const UnitChoice& c : unit_choices(q)) {
        if (spelled(c.names, key)) {
            nimbaris::set_unit(set.cv, set.lb, q, c);
            return true;
        }
    }
    for (const ExtraUnit& e : EXTRA_UNITS) {
        if (e.quantity == q && spelled(e.choice.names, key)) {
            nimbaris::set_unit(set.cv, set.lb, q, e.choice);
            return true;
        }
    }
    return false;
}

std::string unit_name(const UnitSet& set, Quantity q)
{
    const UnitLb& lb = set.lb;
    switch (q) {
    case Quantity::Temperature: return bare_unit_name(lb.TUNIT);
    case Quantity::Pressure: return bare_unit_name(lb.PUNIT);
    case Quantity::Volume: return bare_unit_name(lb.VUNIT);
    case Quantity::Enthalpy: return bare_unit_name(lb.HUNIT);
    case Quantity::Entropy: return bare_unit_name(lb.SUNIT);
    case Quantity::HumidityRatio: return bare_unit_name(lb.WUNIT);
    case Quantity::Length: return bare_unit_name(lb.LUNIT);
    }
    return {};
}

std::string unit_names(Quantity q)
{
    std::string out;
    for (const UnitChoice& c : unit_choices(q))
        append_spellings(out, c.names);
    for (const ExtraUnit& e : EXTRA_UNITS)
        if (e.quantity == q)
            append_spellings(out, e.choice.names);
    return out;
}

std::string_view quantity_name(Quantity q)
{
    switch (q) {
    case Quantity::Temperature: return "temperature";
    case Quantity::Pressure: return "pressure";
    case Quantity::Volume: return "specific volume";
    case Quantity::Enthalpy: return "enthalpy";
    case Quantity::Entropy: return "entropy";
    case Quantity::HumidityRatio: return "humidity ratio";
    case Quantity::Length: return "elevation";
    }
    return "";
}

std::optional<double> relative_humidity_divisor(std::string_view name)
{
    const std::string key = key_of(name);
    if (key.empty() || spelled(RELATIVE_HUMIDITY_FRACTION, key))
        return 1.0;
    if (spelled(RELATIVE_HUMIDITY_PERCENT, key))
        return 100.0;
    return std::nullopt;
}

std::string_view relative_humidity_units() { return "% or %RH (percent), - or 1 (fraction)"; }

}  // namespace nimbaris::batch
