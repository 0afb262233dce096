// Saturated water substance: saturation pressure, specific volume, enthalpy
// and entropy of liquid water, of ice and of the saturated vapour over each,
// by the correlations of Hyland and Wexler (1983a, "Formulations for the
// thermodynamic properties of the saturated phases of H2O from 173.15 K to
// 473.15 K", ASHRAE Trans. 89(2A), 500-519); the saturation pressure over
// ice is its eq. (18).
//
// Validity: ice from 173.15 K to the triple point 273.16 K, liquid water from
// the triple point to 473.15 K (the range of the formulation). The routines
// check nothing; they need T > 0 for the logarithms.
//
// Enthalpy and entropy scales: the liquid is close to zero at the triple point;
// enthalpies in kJ/kg (J/g), entropies in kJ/(kg·K), volumes in m³/kg.
#include <array>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/polynomial.h"
#include "engine/saturation_pressure.h"

namespace nimbaris::engine {

namespace {

using detail::power_series;

// ln ps over liquid water: terms in T⁻¹, T⁰, T¹, T², T³, then the ln T factor.
constexpr std::array<double, 6> LIQUID_LN_PS = {
    -5800.2206, 1.3914993, -0.048640239, 4.1764768e-05, -1.4452093e-08, 6.5459673};

// d(ln ps)/dT over liquid water: terms in T⁻², T⁻¹, T⁰, T¹, T².
constexpr std::array<double, 5> LIQUID_DLN_PS = {
    5800.2206, 6.5459673, -0.048640239, 8.3529536e-05, -4.3356279e-08};

// ln ps over ice: terms in T⁻¹, T⁰ ... T⁴, then the ln T factor.
constexpr std::array<double, 7> ICE_LN_PS = {
    -5674.5359, 6.3925247, -0.009677843, 6.2215701e-07, 2.0747825e-09, -9.484024e-13,
    4.1635019};

// Ideal part of the saturated-vapour enthalpy, powers T⁰ ... T⁵ (kJ/kg).
constexpr std::array<double, 6> VAPOUR_H = {
    1997.9615, 1.8035706, 0.00036400463, -1.4677622e-06, 2.8726608e-09, -1.7508262e-12};

// Ideal part of the saturated-vapour entropy, powers T⁰ ... T⁵, then ln T.
constexpr std::array<double, 6> VAPOUR_S = {
    1.92696, 0.0010959485, -3.892708e-06, 8.2520238e-09, -8.0622878e-12, 3.0897984e-15};
constexpr double VAPOUR_S_LN = 1.7920705;

// Liquid specific volume: numerator a·T + b over a quintic in T.
constexpr double LIQUID_V_NUM_T = 0.01619785;
constexpr double LIQUID_V_NUM_0 = -3.424442728;
// -2403.36021 here; the enhancement factor's molar volume uses -2403.360201.
constexpr std::array<double, 6> LIQUID_V_DEN = {
    -2403.36021, -1.40758895, 0.1068287657, -0.0002914492351, 3.73497936e-07, -2.1203787e-10};

// Liquid enthalpy base h0, powers T⁰ ... T⁴: up to 373.125 K and above it.
constexpr std::array<double, 5> LIQUID_H_LOW = {
    -1141.138, 4.1930463, -8.134865e-05, 1.451133e-07, -1.00523e-10};
constexpr std::array<double, 5> LIQUID_H_HIGH = {
    -1141.8371, 4.194325677, -6.908894163e-05, 1.05555302e-07, -7.111382234e-11};

// Liquid entropy, powers T⁰ ... T³ (then ln T): up to 373.125 K and above it.
constexpr std::array<double, 4> LIQUID_S_LOW = {
    -23.4707325, -0.0001177858, 1.501808e-07, -8.946646e-11};
constexpr double LIQUID_S_LOW_LN = 4.188095;
constexpr std::array<double, 4> LIQUID_S_HIGH = {
    -23.500869, -0.00013817788, 1.5833295e-07, -9.481843e-11};
constexpr double LIQUID_S_HIGH_LN = 4.1943257;

// The two liquid forms meet at 373.125 K (with a small step in hf and sf);
// the extra high-temperature terms start strictly above 403.128 K.
constexpr double LIQUID_FORM_SWITCH = 373.125;
constexpr double LIQUID_EXTRA_TERMS = 403.128;

// Ice: specific volume (powers T⁰ ... T²) and enthalpy (powers T⁰ ... T³).
constexpr std::array<double, 3> ICE_V = {0.001070003, -2.49936e-08, 3.71611e-10};
constexpr std::array<double, 4> ICE_H = {-647.595, 0.274292, 0.002910583, 1.083437e-06};

// Saturated-vapour volume, enthalpy and entropy at T and its saturation
// pressure ps, from the water-vapour virial coefficients of the pressure
// series B' (1/Pa) and C' (1/Pa²); k scales their temperature derivatives.
// lnT is ln T, ln_ps the exponent ps was formed from and e3645 is
// exp(3645.09/T), which the caller has formed.
void saturated_vapour(double T, double k, double ps, double lnT, double ln_ps, double e3645, double& vg,
                      double& hg, double& sg)
{
    // 1734.2917 in B' but 1734.2914 in its derivative, as the formulation
    // gives them; VIRCOE uses a third value, 1734.29. The derivative's
    // exponential is B''s times e^-d, d = 0.0003/T (about 1e-6), by its
    // series 1 - d + d²/2, whose remainder below d³/6 lies under rounding.
    const double e1734 = std::exp(1734.2917 / T);
    const double d = 0.0003 / T;
    const double Bp = 7e-09 - 1.47184e-09 * e1734;
    const double dBp = 2.5526e-06 * (e1734 * (1.0 - d * (1.0 - 0.5 * d))) / (T * T) * k;
    const double Cp = 1.04e-15 - 3.35297e-18 * e3645;  // C' and its derivative share e3645
    const double dCp = 1.22219e-14 * e3645 / (T * T) * k;

    const double T2 = T * T;
    const double ps2 = ps * ps;
    const double Z = 1.0 + Bp * ps + Cp * ps2;
    // 461.52 J/(kg·K) (0.46152 kJ/(kg·K), and its half 0.23076): the
    // formulation's own rounding of the gas constant over the molar mass of
    // water, 8314.41/18.01528 = 461.5199.
    vg = Z * 461.52 * T / ps;
    hg = power_series(VAPOUR_H, T) - 0.46152 * T2 * dBp * ps - 0.23076 * T2 * dCp * ps2;
    // ln ps with ps in Pa: the exponent of the saturation-pressure equation.
    sg = power_series(VAPOUR_S, T) + VAPOUR_S_LN * lnT - 0.46152 * ln_ps
         - 0.46152 * ps * (Bp + T * dBp) - 0.23076 * ps2 * (Cp + T * dCp);
}

// Slope of the saturation curve over liquid water, Pa/K, at T and its
// saturation pressure ps.
double liquid_saturation_slope(double T, double k, double ps)
{
    const auto& d = LIQUID_DLN_PS;
    return ps * (d[0] / (T * T) + d[1] / T + d[2] + d[3] * T + d[4] * (T * T)) * k;
}

// Liquid specific volume, m³/kg.
double liquid_volume(double T)
{
    return (LIQUID_V_NUM_T * T + LIQUID_V_NUM_0) / power_series(LIQUID_V_DEN, T);
}

// 0.036·ln 10, the exponent of the liquid enthalpy's power of ten per kelvin.
constexpr double LN_10_036 = 0.036 * 2.302585092994045684;

// Liquid enthalpy, kJ/kg, from its specific volume vf and the slope dps;
// taken in line, the wet-bulb balance forms it at every trial.
[[gnu::always_inline]] inline double liquid_enthalpy(double T, double vf, double dps)
{
    // At exactly 373.125 K the lower forms still apply. A Celsius input near
    // 99.975 °C lands on either side depending on how t + 273.15 rounds.
    double h0 = 0.0;
    if (T <= LIQUID_FORM_SWITCH) {
        // 10^(0.036·(273.15 - T)) as an exp, which costs less than the pow.
        h0 = power_series(LIQUID_H_LOW, T) - 0.563473 * std::exp(LN_10_036 * (273.15 - T));
    } else {
        h0 = power_series(LIQUID_H_HIGH, T);
        if (T > LIQUID_EXTRA_TERMS)
            h0 -= 6.059e-07 * std::pow(T - LIQUID_EXTRA_TERMS, 3.1);  // a real power
    }
    return h0 - 0.01214 + 0.001 * T * vf * dps;
}

// Ice enthalpy, kJ/kg, at T and its saturation pressure ps.
double ice_enthalpy(double T, double ps) { return power_series(ICE_H, T) + 1.07e-06 * ps; }

}  // namespace

namespace detail {

// ln ps with ln T given (the callers that need ln T themselves form it once).
double liquid_ln_ps(double T, double lnT)
{
    // Each power is formed before its coefficient multiplies it, as written.
    const auto& c = LIQUID_LN_PS;
    const double T2 = T * T;
    const double T3 = T2 * T;
    return c[0] / T + c[1] + c[2] * T + c[3] * T2 + c[4] * T3 + c[5] * lnT;
}

double ice_ln_ps(double T, double lnT)
{
    const auto& c = ICE_LN_PS;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return c[0] / T + c[1] + c[2] * T + c[3] * T2 + c[4] * T3 + c[5] * T4 + c[6] * lnT;
}

}  // namespace detail

namespace {

// The last ln ps formed over each phase and the temperature it was formed at:
// a solver that has inverted the saturation pressure at a temperature
// evaluates the formulation there next (VIRCOE forms ln ps again), and the
// dew-point solver asks again at the temperature it has just evaluated (in
// the atmospheric benchmark, most of the ln ps it asks for). ln ps is a
// function of T alone, so the value kept is the value the equation gives, to
// the last bit. Before the first, T = 0 with the -infinity both equations
// give there (their T⁻¹ and ln T terms). Both are kept in the thread's record
// (formulation_memo.h).
using detail::LastLnPs;

// One phase's equation ln ps(T, ln T).
using LnPsEquation = double (*)(double T, double lnT);

// ln ps at T by the equation, or the one kept when it was formed at T.
[[gnu::always_inline]] inline double kept_ln_ps(LastLnPs& last, LnPsEquation equation, double T)
{
    if (detail::same(T, last.T))
        return last.ln_ps;
    const double ln_ps = equation(T, std::log(T));
    last = {T, ln_ps};
    return ln_ps;
}

// The saturation pressure at T, its exponent kept for the next ln ps at T.
// The pressures form it without looking for it there: a solver inverting the
// pressure comes back to the temperature VIRCOE has just evaluated, but the
// formulation rarely evaluates one twice running (its memo holds the
// pressure).
[[gnu::always_inline]] inline double pressure_keeping_ln_ps(LastLnPs& last, LnPsEquation equation, double T)
{
    const double ln_ps = equation(T, std::log(T));
    last = {T, ln_ps};
    return std::exp(ln_ps);
}

}  // namespace

namespace detail {

double liquid_ln_ps(double T) { return kept_ln_ps(thread_record().liquid_ln_ps, liquid_ln_ps, T); }

double ice_ln_ps(double T) { return kept_ln_ps(thread_record().ice_ln_ps, ice_ln_ps, T); }

double liquid_saturation_pressure(double T)
{
    return pressure_keeping_ln_ps(thread_record().liquid_ln_ps, liquid_ln_ps, T);
}

double ice_saturation_pressure(double T)
{
    return pressure_keeping_ln_ps(thread_record().ice_ln_ps, ice_ln_ps, T);
}

double liquid_ln_ps_slope(double T)
{
    const auto& c = LIQUID_LN_PS;
    return -c[0] / (T * T) + c[2] + 2.0 * c[3] * T + 3.0 * c[4] * (T * T) + c[5] / T;
}

double ice_ln_ps_slope(double T)
{
    const auto& c = ICE_LN_PS;
    const double T2 = T * T;
    return -c[0] / T2 + c[2] + 2.0 * c[3] * T + 3.0 * c[4] * T2 + 4.0 * c[5] * (T2 * T)
           + c[6] / T;
}

}  // namespace detail

namespace {

// WATPRP and ICEPRP with ln T, e3645 = exp(3645.09/T), and the saturation
// pressure ps of the phase when at_hand (else formed here from its exponent,
// which the vapour's entropy takes as ln ps either way); without vapour, vg,
// hg and sg are left unwritten (and e3645 unread).
struct AtT {
    double lnT, e3645;
    bool at_hand;
    double ps;
};

template <bool vapour = true>
void liquid_properties(double T, double k, const AtT& at, double& ps, double& vf, double& vg, double& hf,
                       double& hg, double& sf, double& sg)
{
    const double lnT = at.lnT;
    const double ln_ps = at.at_hand && !vapour ? 0.0 : detail::liquid_ln_ps(T, lnT);
    ps = at.at_hand ? at.ps : std::exp(ln_ps);
    const double dps = liquid_saturation_slope(T, k, ps);
    vf = liquid_volume(T);
    hf = liquid_enthalpy(T, vf, dps);

    if (T <= LIQUID_FORM_SWITCH) {
        sf = power_series(LIQUID_S_LOW, T) + LIQUID_S_LOW_LN * lnT
             - 0.001976361 * std::exp(0.0865209 * (273.15 - T)) + 0.001 * vf * dps;
    } else {
        sf = power_series(LIQUID_S_HIGH, T) + LIQUID_S_HIGH_LN * lnT + 0.001 * vf * dps;
        if (T > LIQUID_EXTRA_TERMS) {
            const double d = T - LIQUID_EXTRA_TERMS;
            sf -= 2.02367e-09 * (d * d * d);
        }
    }

    if constexpr (vapour)
        saturated_vapour(T, k, ps, lnT, ln_ps, at.e3645, vg, hg, sg);
}

template <bool vapour = true>
void ice_properties(double T, double k, const AtT& at, double& ps, double& vi, double& vg, double& hi,
                    double& hg, double& si, double& sg)
{
    const double lnT = at.lnT;
    const double ln_ps = at.at_hand && !vapour ? 0.0 : detail::ice_ln_ps(T, lnT);
    ps = at.at_hand ? at.ps : std::exp(ln_ps);
    vi = power_series(ICE_V, T);
    hi = ice_enthalpy(T, ps);
    // 7.43288e-10 is the formulation's factor, not twice the 3.71611e-10 of vi.
    si = -4.470727 + 0.274292 * lnT + 0.00582109 * T + 1.625155e-06 * (T * T)
         + 0.001 * (101325.0 - ps) * (7.43288e-10 * T - 2.49936e-08);

    if constexpr (vapour)
        saturated_vapour(T, k, ps, lnT, ln_ps, at.e3645, vg, hg, sg);
}

}  // namespace

// Saturated liquid water and the saturated vapour over it.
//   T   K           in   absolute temperature
//   k   -           in   scale factor of the temperature derivatives (1.0)
//   ps  Pa          out  saturation pressure over liquid water
//   vf  m³/kg       out  specific volume of the liquid
//   vg  m³/kg       out  specific volume of the saturated vapour
//   hf  kJ/kg       out  enthalpy of the liquid
//   hg  kJ/kg       out  enthalpy of the saturated vapour
//   sf  kJ/(kg·K)   out  entropy of the liquid
//   sg  kJ/(kg·K)   out  entropy of the saturated vapour
void WATPRP(double T, double k, double& ps, double& vf, double& vg, double& hf, double& hg,
            double& sf, double& sg)
{
    liquid_properties(T, k, {std::log(T), std::exp(3645.09 / T), false, 0.0}, ps, vf, vg, hf, hg, sf, sg);
}

// Saturated ice and the saturated vapour over it.
//   T   K           in   absolute temperature
//   k   -           in   scale factor of the temperature derivatives (1.0)
//   ps  Pa          out  saturation pressure over ice
//   vi  m³/kg       out  specific volume of the ice
//   vg  m³/kg       out  specific volume of the saturated vapour
//   hi  kJ/kg       out  enthalpy of the ice
//   hg  kJ/kg       out  enthalpy of the saturated vapour
//   si  kJ/(kg·K)   out  entropy of the ice
//   sg  kJ/(kg·K)   out  entropy of the saturated vapour
void ICEPRP(double T, double k, double& ps, double& vi, double& vg, double& hi, double& hg,
            double& si, double& sg)
{
    ice_properties(T, k, {std::log(T), std::exp(3645.09 / T), false, 0.0}, ps, vi, vg, hi, hg, si, sg);
}

// Saturated water substance at a Celsius temperature, over the chosen phase.
// The saturation pressure is that of the phase, never capped.
//   t      °C          in   temperature
//   ps     Pa          out  saturation pressure
//   vc     m³/kg       out  specific volume of the condensed phase
//   vg     m³/kg       out  specific volume of the saturated vapour
//   hc     kJ/kg       out  enthalpy of the condensed phase
//   hg     kJ/kg       out  enthalpy of the saturated vapour
//   sc     kJ/(kg·K)   out  entropy of the condensed phase
//   sg     kJ/(kg·K)   out  entropy of the saturated vapour
//   phase  -           in   2 = liquid water, any other value = ice
void NBSWAT(double t, double& ps, double& vc, double& vg, double& hc, double& hg, double& sc,
            double& sg, int phase)
{
    const double T = t + 273.15;
    const double k = 1.0;
    // VIRCOE at t has formed exp(3645.09/T) and, when its phase is this
    // one, the saturation pressure by the same equations already
    // (formulation_memo.h).
    const detail::VirialResult* v = detail::FORMULATION_MEMO.vircoe.find_at(t);
    const bool liquid = phase == 2;
    const AtT at = v ? AtT{std::log(T), v->e3645, v->liquid == liquid, v->ps_own}
                     : AtT{std::log(T), std::exp(3645.09 / T), false, 0.0};
    if (liquid)
        liquid_properties(T, k, at, ps, vc, vg, hc, hg, sc, sg);
    else
        ice_properties(T, k, at, ps, vc, vg, hc, hg, sc, sg);
}

namespace detail {

void condensed_phase(double t, int phase, double& ps, double& hc)
{
    const double T = t + 273.15;
    // VIRCOE at t has mostly formed the saturation pressure by the same
    // equation already, whenever its phase is the caller's (formulation_memo.h).
    const VirialResult* v = FORMULATION_MEMO.vircoe.find_at(t);
    if (phase == 2) {
        ps = v && v->liquid ? v->ps_own : liquid_saturation_pressure(T);
        hc = liquid_enthalpy(T, liquid_volume(T), liquid_saturation_slope(T, 1.0, ps));
    } else {
        ps = v && !v->liquid ? v->ps_own : ice_saturation_pressure(T);
        hc = ice_enthalpy(T, ps);
    }
}

void condensed_phase(double t, int phase, double& ps, double& vc, double& hc, double& sc)
{
    const double T = t + 273.15;
    const VirialResult* v = FORMULATION_MEMO.vircoe.find_at(t);
    const bool liquid = phase == 2;
    const AtT at{std::log(T), 0.0, v && v->liquid == liquid, v ? v->ps_own : 0.0};
    double vg = 0.0, hg = 0.0, sg = 0.0;  // not formed
    if (liquid)
        liquid_properties<false>(T, 1.0, at, ps, vc, vg, hc, hg, sc, sg);
    else
        ice_properties<false>(T, 1.0, at, ps, vc, vg, hc, hg, sc, sg);
}

}  // namespace detail

}  // namespace nimbaris::engine
