// The unit choices as data, and the presets as one choice of each quantity.
#include "core/unit_choices.h"

#include <array>
#include <cstddef>

#include "platform/fields.h"

namespace nimbaris {

namespace {

using platform::fit;

// Each row: label, unit name, factor, offset, menu keys, batch names; the rows
// in the order of the quantity's menu.
constexpr std::array<UnitChoice, 4> TEMPERATURE_UNITS{{
    {"    C   ", "(C)", 1.0, 0.0, "1Cc", "C|°C|degC"},
    {"    R   ", "(R)", 1.8, 491.67, "2Rr", "R|°R|degR"},
    {"    K   ", "(K)", 1.0, 273.15, "3Kk", "K"},
    {"    F   ", "(F)", 1.8, 32.0, "4Ff", "F|°F|degF"},
}};
constexpr std::array<UnitChoice, 6> PRESSURE_UNITS{{
    {"   kPa  ", "(kPa)", 1.0, 0.0, "1Kk", "kPa"},
    {"   MPa  ", "(MPa)", 0.001, 0.0, "2Mm", "MPa"},
    {"   psia ", "(psia)", 0.14503773773, 0.0, "3Pp", "psia|psi"},
    {"   bar  ", "(bar)", 0.01, 0.0, "4Rr", "bar"},
    {"   inHg ", "(inHg)", 0.2952998051, 0.0, "5", "inHg"},
    {"   atm  ", "(atm)", 0.009869232667, 0.0, "6Aa", "atm"},
}};
constexpr std::array<UnitChoice, 2> VOLUME_UNITS{{
    {" m^3/kg ", "(m^3/kg)", 1.0, 0.0, "1Kk", "m^3/kg|m3/kg"},
    {"ft^3/lbm", "(ft^3/lbm)", 16.01846337, 0.0, "2Ff", "ft^3/lbm|ft3/lbm|ft3/lb"},
}};
constexpr std::array<UnitChoice, 2> ENTHALPY_UNITS{{
    {"  kJ/kg ", "(kJ/kg)", 1.0, 0.0, "1Kk", "kJ/kg"},
    {"  B/lbm ", " (B/lbm)", 0.429921, 7.6869223, "2Ll", "B/lbm|Btu/lbm|Btu/lb"},
}};
constexpr std::array<UnitChoice, 2> ENTROPY_UNITS{{
    {" kJ/kg-K", "(kJ/kg-K)", 1.0, 0.0, "1Kk", "kJ/kg-K|kJ/kgK"},
    {" B/lbm-R", " (B/lbm-R)", 0.2388449577, 0.01616605, "2Ll", "B/lbm-R|Btu/lbm-R"},
}};
// A humidity-ratio factor of 7000 also tells the results table that grains
// per pound are shown.
constexpr std::array<UnitChoice, 3> HUMIDITY_RATIO_UNITS{{
    {"  kg/kg ", "(kg/kg)", 1.0, 0.0, "1Kk", "kg/kg"},
    {" lbm/lbm", "(lbm/lbm)", 1.0, 0.0, "2Ll", "lbm/lbm|lb/lb"},
    {" grn/lbm", "(grn/lbm)", 7000.0, 0.0, "3Gg", "grn/lbm|grains/lbm|gr/lb"},
}};
constexpr std::array<UnitChoice, 3> LENGTH_UNITS{{
    {" meters ", "(meters)", 1.0, 0.0, "1", "m|meters|metres"},
    {" feet   ", "(feet)", 3.28084, 0.0, "2Ff", "ft|feet"},
    {" yards  ", "(yards)", 1.0936132, 0.0, "3Yy", "yd|yards"},
}};

// Every row of a menu's table is chosen first by its number in the menu, no
// key chooses two rows, and every row has a name for the batch program.
template <std::size_t N>
constexpr bool named_in_menu_order(const std::array<UnitChoice, N>& choices)
{
    for (std::size_t i = 0; i < N; ++i) {
        const UnitChoice& c = choices[i];
        if (c.menu_keys.empty() || c.menu_keys[0] != static_cast<char>('1' + i) || c.names.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            for (char key : c.menu_keys)
                if (choices[j].menu_keys.find(key) != std::string_view::npos)
                    return false;
    }
    return true;
}
static_assert(named_in_menu_order(TEMPERATURE_UNITS) && named_in_menu_order(PRESSURE_UNITS) &&
              named_in_menu_order(VOLUME_UNITS) && named_in_menu_order(ENTHALPY_UNITS) &&
              named_in_menu_order(ENTROPY_UNITS) && named_in_menu_order(HUMIDITY_RATIO_UNITS) &&
              named_in_menu_order(LENGTH_UNITS));

constexpr std::array<Quantity, 7> QUANTITIES{
    Quantity::Temperature, Quantity::Pressure,      Quantity::Volume, Quantity::Enthalpy,
    Quantity::Entropy,     Quantity::HumidityRatio, Quantity::Length,
};

// The index of each preset's choice, one per quantity in the order of
// QUANTITIES.
constexpr std::array<std::array<std::size_t, 7>, 4> PRESETS{{
    {0, 0, 0, 0, 0, 0, 0},  // S.I. #1: C, kPa, m^3/kg, kJ/kg, kJ/kg-K, kg/kg, meters
    {2, 1, 0, 0, 0, 0, 0},  // S.I. #2: K, MPa
    {3, 4, 1, 1, 1, 1, 1},  // I.P. #1: F, inHg, ft^3/lbm, B/lbm, B/lbm-R, lbm/lbm, feet
    {1, 2, 1, 1, 1, 1, 1},  // I.P. #2: R, psia
}};

}  // namespace

std::span<const UnitChoice> unit_choices(Quantity q)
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

void set_unit(UnitCv& cv, UnitLb& lb, Quantity q, const UnitChoice& c)
{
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

void set_unit_preset(UnitCv& cv, UnitLb& lb, int number)
{
    const std::array<std::size_t, 7>& preset = PRESETS.at(static_cast<std::size_t>(number - 1));
    for (std::size_t i = 0; i < QUANTITIES.size(); ++i)
        set_unit(cv, lb, QUANTITIES[i], unit_choices(QUANTITIES[i])[preset[i]]);
}

}  // namespace nimbaris
