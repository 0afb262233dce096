// The unit choices as data, and the presets as one choice of each quantity.
#include "core/unit_choices.h"

#include <array>
#include <cstddef>

#include "platform/fields.h"

namespace nimbaris {

namespace {

using platform::fit;

constexpr std::array<UnitChoice, 4> TEMPERATURE_UNITS{{
    {"    C   ", "(C)", 1.0, 0.0},
    {"    R   ", "(R)", 1.8, 491.67},
    {"    K   ", "(K)", 1.0, 273.15},
    {"    F   ", "(F)", 1.8, 32.0},
}};
constexpr std::array<UnitChoice, 6> PRESSURE_UNITS{{
    {"   kPa  ", "(kPa)", 1.0, 0.0},
    {"   MPa  ", "(MPa)", 0.001, 0.0},
    {"   psia ", "(psia)", 0.14503773773, 0.0},
    {"   bar  ", "(bar)", 0.01, 0.0},
    {"   inHg ", "(inHg)", 0.2952998051, 0.0},
    {"   atm  ", "(atm)", 0.009869232667, 0.0},
}};
constexpr std::array<UnitChoice, 2> VOLUME_UNITS{{
    {" m^3/kg ", "(m^3/kg)", 1.0, 0.0},
    {"ft^3/lbm", "(ft^3/lbm)", 16.01846337, 0.0},
}};
constexpr std::array<UnitChoice, 2> ENTHALPY_UNITS{{
    {"  kJ/kg ", "(kJ/kg)", 1.0, 0.0},
    {"  B/lbm ", " (B/lbm)", 0.429921, 7.6869223},
}};
constexpr std::array<UnitChoice, 2> ENTROPY_UNITS{{
    {" kJ/kg-K", "(kJ/kg-K)", 1.0, 0.0},
    {" B/lbm-R", " (B/lbm-R)", 0.2388449577, 0.01616605},
}};
// A humidity-ratio factor of 7000 also tells the results table that grains
// per pound are shown.
constexpr std::array<UnitChoice, 3> HUMIDITY_RATIO_UNITS{{
    {"  kg/kg ", "(kg/kg)", 1.0, 0.0},
    {" lbm/lbm", "(lbm/lbm)", 1.0, 0.0},
    {" grn/lbm", "(grn/lbm)", 7000.0, 0.0},
}};
constexpr std::array<UnitChoice, 3> LENGTH_UNITS{{
    {" meters ", "(meters)", 1.0, 0.0},
    {" feet   ", "(feet)", 3.28084, 0.0},
    {" yards  ", "(yards)", 1.0936132, 0.0},
}};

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
