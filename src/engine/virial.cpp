// Second and third virial coefficients of dry air, of water vapour and of
// their air-water cross interactions, by the correlations of Hyland and
// Wexler (1983b, "Formulations for the thermodynamic properties of dry air
// from 173.15 K to 473.15 K, and of saturated moist air from 173.15 K to
// 372.15 K, at pressures to 5 MPa", ASHRAE Trans. 89(2A), 520-535), and
// the engine constants they are used with (constants.h).
//
// Validity: 173.15 K to 473.15 K. Coefficients in cm³/mol and cm⁶/mol²;
// the water-vapour coefficients of the pressure series in 1/Pa and 1/Pa².
#include <array>
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/polynomial.h"
#include "engine/saturation_pressure.h"

namespace nimbaris::engine {

namespace {

using detail::horner;

// Powers T⁰, T⁻¹, T⁻², ... of each correlation.
constexpr std::array<double, 4> BAA_COEF = {34.9568, -6687.72, -2101410.0, 92474600.0};
constexpr std::array<double, 3> CAA_COEF = {1259.75, -190905.0, 63246700.0};
// No T⁻³ term in the cross coefficient: c0 + c1/T + (c2 + c4/T²)/T².
constexpr std::array<double, 2> BAW_COEF = {32.366097, -14113.8};
constexpr std::array<double, 2> BAW_COEF_T2 = {-1244535.0, -2348789000.0};
constexpr std::array<double, 5> CAAW_COEF = {482.737, 105678.0, -65639400.0, 29444200000.0,
                                             -3193170000000.0};
// Exponent of the air-water-water coefficient, CAWW = -1e6·exp(...).
constexpr std::array<double, 4> CAWW_EXP = {-10.728876, 3478.02, -383383.0, 33406000.0};

// The coefficients at T, taken in line by VIRCOE, which forms them for
// almost every temperature it is given.
[[gnu::always_inline]] inline void coefficients_at(double T, VirDat& v, double& e1734, double& e3645)
{
    // Each correlation in Horner form in 1/T, formed once.
    const double y = 1.0 / T;
    const double y2 = y * y;
    v.BAA = horner(BAA_COEF, y);
    v.CAA = horner(CAA_COEF, y);
    // 1734.29 here; the saturated-vapour properties use 1734.2917 for the
    // same coefficient.
    e1734 = std::exp(1734.29 / T);
    e3645 = std::exp(3645.09 / T);
    v.BWWP = 7e-09 - 1.47184e-09 * e1734;
    v.CWWP = 1.04e-15 - 3.35297e-18 * e3645;
    const double RT = detail::GAS_CONSTANT * T;
    v.BWW = v.BWWP * detail::GAS_CONSTANT * T;
    v.CWW = (v.BWWP * v.BWWP + v.CWWP) * (RT * RT);
    v.BAW = horner(BAW_COEF, y) + y2 * horner(BAW_COEF_T2, y2);
    v.CAAW = horner(CAAW_COEF, y);
    v.CAWW = -1000000.0 * std::exp(horner(CAWW_EXP, y));
}

}  // namespace

namespace detail {

void set_engine_constants()
{
    PhyCon& c = PHYCON;
    c.DSCALE = 1.0;
    c.AMASS = AIR_MOLAR_MASS;
    c.WMASS = WATER_MOLAR_MASS;
    c.EPSMW = c.WMASS / c.AMASS;
    c.RGAS = GAS_CONSTANT;
}

void virial_coefficients(double T, VirDat& v, double& e1734, double& e3645) { coefficients_at(T, v, e1734, e3645); }

VirDat virial_coefficients(double T, double& e1734, double& e3645)
{
    VirDat v{};
    virial_coefficients(T, v, e1734, e3645);
    return v;
}

}  // namespace detail

// Saturation pressure of water at t, capped at the total pressure, and the
// engine constants and virial coefficients at t (rewrites PHYCON and VIRDAT).
//   t   °C  in   temperature
//   p   Pa  in   total pressure
//   ps  Pa  out  saturation pressure (liquid above the freezing point of p,
//                ice at and below it), at most p
void VIRCOE(double t, double p, double& ps)
{
    ++FORMULATION_CALLS.VIRCOE;
    const double T = t + 273.15;

    detail::set_engine_constants();

    // The same t and p as the call before: the same results (formulation_memo.h).
    detail::FormulationMemo& memo = detail::FORMULATION_MEMO;
    const detail::Arguments args{t, p, 0.0};
    const auto slot = memo.vircoe.slot_of(t);
    if (const detail::VirialResult* r = slot.find(args)) {
        ++memo.vircoe_reused;
        ps = r->ps;
        VIRDAT = r->virdat;
        return;
    }

    // Ice at and below the freezing point of p, the one phase boundary of
    // the engine (phase_boundary.cpp).
    const bool liquid = above_freezing_point(t, p);
    // Formed in the memo's slot for t and p, then copied to VIRDAT once.
    detail::VirialResult& r = slot.claim(args);
    r.liquid = liquid;
    r.ps_own = liquid ? detail::liquid_saturation_pressure(T) : detail::ice_saturation_pressure(T);
    // The cap is how the rest of the engine recognises a temperature at or
    // above saturation: ps == p exactly (TCHECK, ENHANC).
    r.ps = r.ps_own >= p ? p : r.ps_own;
    ps = r.ps;
    coefficients_at(T, r.virdat, r.e1734, r.e3645);
    VIRDAT = r.virdat;
}

// Whether t is at or above the saturation (boiling) temperature for p; has
// the side effects of VIRCOE(t, p, ps).
//   t     °C  in   temperature
//   p     Pa  in   total pressure
//   flag  -   out  true when the saturation pressure at t is at least p
void TCHECK(double t, double p, bool& flag)
{
    double ps = 0.0;
    VIRCOE(t, p, ps);
    flag = (ps == p);
}

}  // namespace nimbaris::engine
