// The unit choices of the units menus, as data: label (8 characters), unit name
// (padded to its field), factor and, for temperature, enthalpy and entropy, the
// offset. The presets are combinations of them.
#include "batch/units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "platform/fields.h"

namespace nimbaris::batch {

namespace {

using platform::fit;

struct UnitChoice {
    std::string_view spellings;  // names accepted, separated by '|', lower case
    std::string_view label;
    std::string_view name;
    double factor;
    double offset;
};

constexpr std::array<UnitChoice, 4> TEMPERATURE_UNITS{{
    {"c|degc", "    C   ", "(C)", 1.0, 0.0},
    {"r|degr", "    R   ", "(R)", 1.8, 491.67},
    {"k", "    K   ", "(K)", 1.0, 273.15},
    {"f|degf", "    F   ", "(F)", 1.8, 32.0},
}};
constexpr std::array<UnitChoice, 6> PRESSURE_UNITS{{
    {"kpa", "   kPa  ", "(kPa)", 1.0, 0.0},
    {"mpa", "   MPa  ", "(MPa)", 0.001, 0.0},
    {"psia|psi", "   psia ", "(psia)", 0.14503773773, 0.0},
    {"bar", "   bar  ", "(bar)", 0.01, 0.0},
    {"inhg", "   inHg ", "(inHg)", 0.2952998051, 0.0},
    {"atm", "   atm  ", "(atm)", 0.009869232667, 0.0},
}};
constexpr std::array<UnitChoice, 2> VOLUME_UNITS{{
    {"m^3/kg|m3/kg", " m^3/kg ", "(m^3/kg)", 1.0, 0.0},
    {"ft^3/lbm|ft3/lbm|ft3/lb", "ft^3/lbm", "(ft^3/lbm)", 16.01846337, 0.0},
}};
constexpr std::array<UnitChoice, 2> ENTHALPY_UNITS{{
    {"kj/kg", "  kJ/kg ", "(kJ/kg)", 1.0, 0.0},
    {"b/lbm|btu/lbm|btu/lb", "  B/lbm ", " (B/lbm)", 0.429921, 7.6869223},
}};
constexpr std::array<UnitChoice, 2> ENTROPY_UNITS{{
    {"kj/kg-k|kj/kgk", " kJ/kg-K", "(kJ/kg-K)", 1.0, 0.0},
    {"b/lbm-r|btu/lbm-r", " B/lbm-R", " (B/lbm-R)", 0.2388449577, 0.01616605},
}};
constexpr std::array<UnitChoice, 3> HUMIDITY_RATIO_UNITS{{
    {"kg/kg", "  kg/kg ", "(kg/kg)", 1.0, 0.0},
    {"lbm/lbm|lb/lb", " lbm/lbm", "(lbm/lbm)", 1.0, 0.0},
    {"grn/lbm|grains/lbm|gr/lb", " grn/lbm", "(grn/lbm)", 7000.0, 0.0},
}};
constexpr std::array<UnitChoice, 3> LENGTH_UNITS{{
    {"m|meters|metres", " meters ", "(meters)", 1.0, 0.0},
    {"ft|feet", " feet   ", "(feet)", 3.28084, 0.0},
    {"yd|yards", " yards  ", "(yards)", 1.0936132, 0.0},
}};

std::span<const UnitChoice> choices(Quantity q)
{
    switch (q) {
    case Quantity::Temperature: return TEMPERATURE_UNITS;
    case Quantity::Pressure: return PRESSURE_UNITS;
    case Quantity::Volume: return VOLUME_UNITS;
    case Quantity::Enthalpy: return ENTHALPY_UNITS;
    case Quantity::Entropy: return ENTROPY_UNITS;
    case Quantity::HumidityRatio: return HUMIDITY_RATIO_UNITS;
    case Quantity::Length: return LENGTH_UNITS;
    }
    return {};
}

void apply(UnitSet& set, Quantity q, const UnitChoice& c)
{
    UnitCv& cv = set.cv;
    UnitLb& lb = set.lb;
    switch (q) {
    case Quantity::Temperature:
        lb.TLAB = fit(c.label, 8), lb.TUNIT = fit(c.name, 3), cv.TFAC = c.factor, cv.TOFF = c.offset;
        break;
    case Quantity::Pressure:
        lb.PLAB = fit(c.label, 8), lb.PUNIT = fit(c.name, 6), cv.PFAC = c.factor;
        break;
    case Quantity::Volume:
        lb.VLAB = fit(c.label, 8), lb.VUNIT = fit(c.name, 10), cv.VFAC = c.factor;
        break;
    case Quantity::Enthalpy:
        lb.HLAB = fit(c.label, 8), lb.HUNIT = fit(c.name, 9), cv.HFAC = c.factor, cv.HOFF = c.offset;
        break;
    case Quantity::Entropy:
        lb.SLAB = fit(c.label, 8), lb.SUNIT = fit(c.name, 11), cv.SFAC = c.factor, cv.SOFF = c.offset;
        break;
    case Quantity::HumidityRatio:
        lb.WLAB = fit(c.label, 8), lb.WUNIT = fit(c.name, 9), cv.WFAC = c.factor;
        break;
    case Quantity::Length:
        lb.LLAB = fit(c.label, 8), lb.LUNIT = fit(c.name, 8), cv.LFAC = c.factor;
        break;
    }
}

std::string lower(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool spelled(std::string_view spellings, std::string_view name)
{
    while (!spellings.empty()) {
        const std::size_t bar = spellings.find('|');
        if (spellings.substr(0, bar) == name)
            return true;
        if (bar == std::string_view::npos)
            break;
        spellings.remove_prefix(bar + 1);
    }
    return false;
}

// Temperature, pressure, volume, enthalpy, entropy, humidity ratio, length:
// the indices into the tables above of each preset.
struct PresetChoice {
    int t, p, v, h, s, w, l;
};
constexpr std::array<PresetChoice, 4> PRESETS{{
    {0, 0, 0, 0, 0, 0, 0},  // S.I. #1: C, kPa, m^3/kg, kJ/kg, kJ/kg-K, kg/kg, meters
    {2, 1, 0, 0, 0, 0, 0},  // S.I. #2: K, MPa
    {3, 4, 1, 1, 1, 1, 1},  // I.P. #1: F, inHg, ft^3/lbm, B/lbm, B/lbm-R, lbm/lbm, feet
    {1, 2, 1, 1, 1, 1, 1},  // I.P. #2: R, psia
}};

std::array<UnitSet, 4> make_presets()
{
    std::array<UnitSet, 4> sets{};
    for (std::size_t i = 0; i < PRESETS.size(); ++i) {
        const PresetChoice& c = PRESETS[i];
        apply(sets[i], Quantity::Temperature, TEMPERATURE_UNITS[c.t]);
        apply(sets[i], Quantity::Pressure, PRESSURE_UNITS[c.p]);
        apply(sets[i], Quantity::Volume, VOLUME_UNITS[c.v]);
        apply(sets[i], Quantity::Enthalpy, ENTHALPY_UNITS[c.h]);
        apply(sets[i], Quantity::Entropy, ENTROPY_UNITS[c.s]);
        apply(sets[i], Quantity::HumidityRatio, HUMIDITY_RATIO_UNITS[c.w]);
        apply(sets[i], Quantity::Length, LENGTH_UNITS[c.l]);
    }
    return sets;
}

std::string trimmed(std::string_view text)
{
    const std::size_t b = text.find_first_not_of(" ()");
    if (b == std::string_view::npos)
        return {};
    const std::size_t e = text.find_last_not_of(" ()");
    return std::string(text.substr(b, e - b + 1));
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
    const std::string key = lower(name);
    for (const UnitChoice& c : choices(q)) {
        if (spelled(c.spellings, key)) {
            apply(set, q, c);
            return true;
        }
    }
    return false;
}

std::string unit_name(const UnitSet& set, Quantity q)
{
    const UnitLb& lb = set.lb;
    switch (q) {
    case Quantity::Temperature: return trimmed(lb.TUNIT);
    case Quantity::Pressure: return trimmed(lb.PUNIT);
    case Quantity::Volume: return trimmed(lb.VUNIT);
    case Quantity::Enthalpy: return trimmed(lb.HUNIT);
    case Quantity::Entropy: return trimmed(lb.SUNIT);
    case Quantity::HumidityRatio: return trimmed(lb.WUNIT);
    case Quantity::Length: return trimmed(lb.LUNIT);
    }
    return {};
}

std::string unit_names(Quantity q)
{
    std::string out;
    for (const UnitChoice& c : choices(q)) {
        if (!out.empty())
            out += ", ";
        out += trimmed(c.name);
    }
    return out;
}

}  // namespace nimbaris::batch
