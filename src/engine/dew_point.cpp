// Dew point of moist air: the temperature at which air of a given humidity
// ratio, at a given total pressure, is saturated in the real-gas sense of the
// engine (saturation humidity ratio from VIRCOE and ENHANC). Below 0.01 °C the
// saturation pressure is taken over ice, so the result is then the frost point.
// An ideal-gas estimate starts a probe-Newton iteration on Ws(t) - W.
#include <cmath>

#include "engine/engine.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

constexpr double UPPER_LIMIT = 100.0;   // °C, the iteration stops at once
constexpr double LOWER_LIMIT = -200.0;  // °C, fall back to the estimate
constexpr int STEP_LIMIT = 20;

// Ideal-gas dew point in °C: a fit of the saturation temperature in °F to the
// logarithm of the vapour partial pressure in inches of mercury. The fit is a
// parabola in alpha, so for vapour pressures below about 0.002 Pa the warm
// branch rises again above 32 °F and is used (W = 1e-10 at 101325 Pa gives
// about 86 °C); the iteration then has a long way down.
double ideal_gas_dew_point(double P, double W)
{
    const double pw = P * W / (0.62198 + W) * 0.00029529980164712326;  // inHg
    const double alpha = std::log(pw);
    double t = 79.047 + 30.579 * alpha + 1.8893 * (alpha * alpha);  // °F
    if (t < 32.0)
        t = 71.98 + 24.873 * alpha + 0.8927 * (alpha * alpha);
    return (t + 459.67) * 0.5555555555555556 - 273.15;
}

// Saturation humidity ratio at t, or "undefined" at and above the saturation
// temperature of P (ENHANC writes nothing there) or where the formulations
// give no finite number.
struct SaturatedW {
    double Ws = 0.0;
    bool defined = false;
};

SaturatedW saturated_w(double t, double P)
{
    const detail::Saturation sat = detail::saturation_at(t, P);
    if (sat.hot || !std::isfinite(sat.Ws))
        return {};
    return {sat.Ws, true};
}

}  // namespace

// Dew-point (frost-point) temperature of moist air.
//   P    Pa     in   total pressure
//   W    kg/kg  in   humidity ratio
//   TDP  °C     out  dew point (frost point below 0.01 °C)
// Leaves PHYCON and VIRDAT at the last temperature evaluated.
//
// Decided here, where the design leaves it open:
// - A point at or above the saturation temperature of P has no saturation
//   humidity ratio; any finite W has its dew point below that temperature, so
//   such a point is too warm. It is replaced by the midpoint between it and
//   the last point that was defined (before any, the lower limit -200 °C),
//   and the replacement counts as a step. This happens below 101325 Pa, where
//   the boiling temperature is under the 100 °C limit (for example W = 1e-10
//   at 70 kPa, whose estimate of about 94 °C lies above the 90 °C boiling
//   point).
// - A probe beyond that temperature is left out: the slope is then taken
//   one-sided, between the current point and the other probe.
// - A probe step of exactly 0 (current point at -0.001 °C), or one too small
//   to move the probes off the current point, is replaced by 1e-05 K.
void DEWPTT(double P, double W, double& TDP)
{
    // The tolerance drops four orders of magnitude at W = 0.001: 1e-08 below
    // it, W·1e-09 (1e-12 at 0.001) from it upward.
    double tol = W * 1e-09;
    if (W < 0.001)
        tol = 1e-08;

    if (W <= 0.0) {
        TDP = 0.0;
        return;
    }

    const double estimate = ideal_gas_dew_point(P, W);
    TDP = estimate;
    double anchor = LOWER_LIMIT;  // last current point that was defined

    for (int n = 0;;) {
        // Both limits apply before every evaluation, the first included.
        if (std::isfinite(TDP)) {
            if (TDP >= UPPER_LIMIT)
                return;
            if (TDP < LOWER_LIMIT) {
                TDP = estimate;
                warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. IDEAL GAS RELATION IS USED.", TDP);
                return;
            }
        }

        const SaturatedW here = std::isfinite(TDP) ? saturated_w(TDP, P) : SaturatedW{};
        if (!here.defined) {
            TDP = std::isfinite(TDP) ? 0.5 * (TDP + anchor) : anchor;
            if (++n > STEP_LIMIT) {
                warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. ***", TDP);
                return;
            }
            continue;
        }
        anchor = TDP;

        const double F = here.Ws - W;
        if (std::fabs(F) < tol)
            return;

        // Negative below -0.001 °C: the probes swap sides, the slope is the same.
        const double d = detail::probe_step(TDP, 0.01 * TDP + 1e-05, 1e-05);
        const double t_up = TDP + d;
        const double t_down = TDP - d;

        const SaturatedW up = saturated_w(t_up, P);
        if (up.defined && std::fabs(up.Ws - W) < tol) {
            TDP = t_up;
            return;
        }
        const SaturatedW down = saturated_w(t_down, P);
        if (down.defined && std::fabs(down.Ws - W) < tol) {
            TDP = t_down;
            return;
        }

        double D = 0.0;
        if (up.defined && down.defined)
            D = (up.Ws - down.Ws) / (2.0 * d);
        else if (down.defined)
            D = (here.Ws - down.Ws) / d;
        else if (up.defined)
            D = (up.Ws - here.Ws) / d;
        if (D == 0.0) {
            TDP = estimate;
            warn("DEWPTT", "*** DELTA W IS ZERO IN DEWPTT. IDEAL GAS RELATION IS USED. ***", TDP);
            return;
        }

        TDP = TDP - F / D;
        if (++n > STEP_LIMIT) {
            // The 21st step is applied and returned unchecked.
            warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. ***", TDP);
            return;
        }
    }
}

}  // namespace nimbaris::engine
