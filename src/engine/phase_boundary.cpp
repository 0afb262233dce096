// The freezing point: the one temperature at which the engine switches its
// condensed water between ice and liquid water, for the saturation pressure
// (VIRCOE), the enhancement factor (ENHANC), the water of the wet-bulb
// balance (HWHSWS, WETTP) and the condensed water of fog.
//
// It is the temperature at which saturated air over ice and saturated air
// over liquid water hold the same vapour at the working pressure: there the
// ice and the water are in equilibrium with each other through the vapour,
// and the saturation humidity ratio is continuous across the switch. The
// ice and liquid equations meet near the triple point (273.16 K) by
// themselves; the enhancement factor of each phase (the Poynting term of its
// molar volume, 19.7 cm³/mol for ice and 18.0 for water, and the air
// dissolved in it) moves the meeting point with the pressure, as the melting
// point of ice moves: to about 273.152 K at 101.325 kPa and 272.79 K at
// 5000 kPa. The switches at fixed temperatures it replaces (ice saturation
// pressure below 273.16 K, ice enhancement factor below 273.15 K, ice on the
// wick at 0 °C and below) left the saturation humidity ratio a step of
// -7.3e-5 (relative) at 101.325 kPa and -3.6e-3 at 5000 kPa, downwards, so
// that air in the step had two dew points.
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/saturation_pressure.h"

namespace nimbaris::engine {

namespace {

// °C: the freezing point where the working pressure holds no saturated air
// at the ice point (below about 0.62 kPa, where air at 0 °C is above its
// boiling point and no condensed water exists there anyway), or where the
// equation gives no root.
constexpr double ICE_POINT = 0.0;
using detail::TRIPLE_POINT_C;
constexpr int STEP_LIMIT = 10;

// The freezing point of the last pressure asked for on this thread, kept in
// the thread's record (formulation_memo.h).
detail::LastFreezingPoint& last_freezing_point() { return detail::thread_record().freezing_point; }

// ln(ws over liquid water / ws over ice) at t: 0 at the freezing point.
// Leaves PHYCON and VIRDAT as they were.
double saturation_difference(double t, double p)
{
    const double T = t + 273.15;
    const VirDat blocks = VIRDAT;
    detail::set_engine_constants();
    double e1734 = 0.0, e3645 = 0.0;
    VIRDAT = detail::virial_coefficients(T, e1734, e3645);
    const double ps_liquid = detail::liquid_saturation_pressure(T);
    const double ps_ice = detail::ice_saturation_pressure(T);
    double difference = NAN;
    if (ps_liquid < p && ps_ice < p) {
        const detail::Enhanced liquid = detail::enhance(t, p, ps_liquid, false);
        const detail::Enhanced ice = detail::enhance(t, p, ps_ice, true);
        difference = std::log(liquid.ws / ice.ws);
    }
    VIRDAT = blocks;
    return difference;
}

// °C: a first estimate of the freezing point, within 4e-6 K of the root from
// 1.5 kPa to 5000 kPa (a quadratic in p/MPa fitted to the roots themselves:
// the Poynting terms and the air dissolved lower the freezing point nearly
// linearly with the pressure).
constexpr double FITTED_FROM = 1500.0;  // Pa
double first_estimate(double p)
{
    const double p_mpa = p * 1e-6;
    return 0.01004565 - 0.0741828 * p_mpa - 0.0002009 * (p_mpa * p_mpa);
}

double solve_freezing_point(double p)
{
    // Newton steps on the slope of the pure phases' difference,
    // ln(ps over liquid) - ln(ps over ice), which leaves out the enhancement
    // factors' share. From 1.5 kPa up they start from the first estimate and
    // take the secant through the last two points after the first step, so
    // that the root is reached in two evaluations; below, where
    // saturated air is nearly pure vapour and the difference barely has a
    // root, from the triple point on the pure phases' slope alone.
    //
    // The secant's root is off the difference's root by the curvature the
    // line misses: by about |F''/F'|/2·|(t - t_a)·(t - t_b)|, with t_a and
    // t_b the two points of the secant. The difference goes nearly as
    // (latent heat of fusion)/R·(1/T - 1/T_f), whose |F''/F'| is 2/T, under
    // 0.008/K; taken as 1/K, a secant root whose bound lies below the
    // tolerance is the freezing point without evaluating it again. From the
    // first estimate (4e-6 K off) that saves the third evaluation, which
    // only confirmed the root.
    constexpr double TOLERANCE = 1e-12;  // K
    constexpr double CURVATURE_BOUND = 1.0;  // 1/K, bounds |F''/F'|
    const bool fitted = p >= FITTED_FROM;
    double t = fitted ? first_estimate(p) : TRIPLE_POINT_C;
    double t_last = NAN;
    double F_last = NAN;
    for (int n = 0; n < STEP_LIMIT; ++n) {
        const double F = saturation_difference(t, p);
        const double T = t + 273.15;
        double D = fitted ? (F - F_last) / (t - t_last) : NAN;
        const bool secant = std::isfinite(D) && D != 0.0;
        if (!secant)
            D = detail::liquid_ln_ps_slope(T) - detail::ice_ln_ps_slope(T);
        const double step = F / D;
        if (!std::isfinite(step) || std::fabs(t - step) > 5.0)
            return ICE_POINT;
        const double t_before = t_last;
        t_last = t;
        F_last = F;
        t -= step;
        if (std::fabs(step) < TOLERANCE)
            break;
        if (secant && 0.5 * CURVATURE_BOUND * std::fabs((t - t_before) * (t - t_last)) < TOLERANCE)
            break;
    }
    // Near the triple-point pressure (below about 1 kPa) saturated air is
    // nearly pure vapour and the difference has no root near the ice point.
    if (!(t > detail::FREEZING_BAND_LOW && t < detail::FREEZING_BAND_HIGH))
        return ICE_POINT;
    return t;
}

}  // namespace

namespace detail {

bool freezing_point_at_hand(double p) { return p == last_freezing_point().p || !std::isfinite(p); }

double freezing_point_estimate(double p) { return p >= FITTED_FROM && std::isfinite(p) ? first_estimate(p) : freezing_point(p); }

}  // namespace detail

// The freezing point of water under moist air at total pressure p (Pa), °C.
double freezing_point(double p)
{
    // Pure water, without air: the saturation pressure alone asks with an
    // infinite total pressure (the value API's saturation_pressure), and
    // switches at the triple point.
    if (!std::isfinite(p))
        return TRIPLE_POINT_C;
    detail::LastFreezingPoint& last = last_freezing_point();
    if (p != last.p) {
        last.t = solve_freezing_point(p);
        last.p = p;
    }
    return last.t;
}

}  // namespace nimbaris::engine
