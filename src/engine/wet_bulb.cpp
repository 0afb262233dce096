// Thermodynamic wet-bulb temperature of moist air of known enthalpy, humidity
// ratio and pressure: the t* at which the adiabatic-saturation balance of
// HWHSWS, hs(t*) - (ws(t*) - W)·hc(t*), equals the enthalpy of the air. Found
// by a probe-Newton iteration on t*. The balance exists only below the
// saturation temperature of the pressure, where there is saturated air to
// balance against; every wet bulb of finite W lies there.
#include <cmath>

#include "engine/engine.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

constexpr int STEP_LIMIT = 20;
constexpr double HOT_ANCHOR = -100.0;  // °C, see WETTP

// Saturation pressure of the pure condensed phase at t (liquid above 0 °C,
// ice otherwise), for a point that HWHSWS could not evaluate.
double pure_saturation_pressure(double t)
{
    double ps = 0.0, vc = 0.0, vg = 0.0, hc = 0.0, hg = 0.0, sc = 0.0, sg = 0.0;
    NBSWAT(t, ps, vc, vg, hc, hg, sc, sg, t > 0.0 ? 2 : 1);
    return ps;
}

// One trial wet bulb: the balance enthalpy and the saturation pressure there,
// or "undefined" at or above the saturation temperature (not evaluated) or
// where the formulations give no finite number.
struct Balance {
    double h = 0.0;
    double ps = 0.0;
    bool defined = false;
};

Balance balance_at(double t, double W, double P, detail::SaturationLimit& limit)
{
    Balance b;
    if (!limit.below(t))
        return b;
    HWHSWS(t, W, P, b.h, b.ps);
    b.defined = std::isfinite(b.h) && std::isfinite(b.ps);
    return b;
}

}  // namespace

// Thermodynamic wet-bulb temperature.
//   TDB     °C             in   dry bulb (first guess and its saturation check only)
//   TDP     °C             in   dew point (first guess only)
//   H       kJ/kg dry air  in   enthalpy of the air
//   W       kg/kg          in   humidity ratio
//   P       Pa             in   total pressure
//   TWB     °C             out  wet bulb
//   PSATWB  Pa             out  saturation pressure of liquid water (TWB above
//                               0 °C) or ice (otherwise) at TWB, always the TWB returned
// Leaves PHYCON and VIRDAT at the last temperature evaluated.
//
// Decided here, where the design leaves it open:
// - Trial points at or above the saturation temperature of P are never handed
//   to HWHSWS. Each trial point is checked against the saturation temperature
//   (TCHECK, only for points warmer than any already known to lie below it).
//   Such a point is too warm; it is replaced by the midpoint between it and
//   the last point that was defined, and the replacement counts as a step.
//   Before any point is evaluated that anchor is TDB when TDB lies below the
//   saturation temperature; for hot air it is TDP if TDP lies below it, else
//   -100 °C, the coldest dry bulb the program accepts.
// - A probe at or above the saturation temperature is left out: the slope is
//   then taken one-sided, between the current point and the other probe.
// - A probe step of exactly 0 (guess at -0.01 °C), or one too small to move
//   the probes off the guess, is replaced by 1e-05 K.
// - A slope of 0 (or one that is not a finite number) gives no correction; the
//   routine then stops with its warning at the last point evaluated.
// - If the step limit is reached before any point could be evaluated, TWB is
//   the last trial point and PSATWB the pure-phase saturation pressure there.
void WETTP(double TDB, double TDP, double H, double W, double P, double& TWB, double& PSATWB)
{
    // The comparisons use the signed H: every negative enthalpy gets 1e-08.
    double tol = std::fabs(H) * 1e-07;
    if (H < 5.0)
        tol = std::fabs(H) * 1e-05;
    if (H < 1e-06)
        tol = 1e-08;

    double t = (TDB + TDP) * 0.5;
    bool hot = false;
    TCHECK(TDB, P, hot);
    if (hot)
        t = TDP + 10.0;

    detail::SaturationLimit limit(P);
    limit.record(TDB, hot);
    double anchor = TDB;
    if (hot)
        anchor = limit.below(TDP) ? TDP : HOT_ANCHOR;

    bool evaluated = false;  // TWB and PSATWB hold an evaluated point
    TWB = t;
    PSATWB = 0.0;

    for (int n = 0;;) {
        const Balance here = balance_at(t, W, P, limit);
        if (!here.defined) {
            t = std::isfinite(t) ? 0.5 * (t + anchor) : anchor;
            if (++n > STEP_LIMIT) {
                if (!evaluated) {
                    TWB = t;
                    PSATWB = pure_saturation_pressure(t);
                }
                warn("WETTP", "*** WETTP FAILED TO CONVERGE. ***", TWB);
                return;
            }
            continue;
        }
        anchor = t;
        evaluated = true;
        TWB = t;
        PSATWB = here.ps;

        const double F = here.h - H;
        if (std::fabs(F) < tol)
            return;
        const bool too_warm = H < here.h;

        // Negative below -0.01 °C: the probes swap sides, the slope is the same.
        const double d = detail::probe_step(t, 0.001 * t + 1e-05, 1e-05);
        const double t_up = t + d;
        const double t_down = t - d;

        const Balance up = balance_at(t_up, W, P, limit);
        if (up.defined && std::fabs(up.h - H) < tol) {
            TWB = t_up;
            PSATWB = up.ps;
            return;
        }
        const Balance down = balance_at(t_down, W, P, limit);
        if (down.defined && std::fabs(down.h - H) < tol) {
            TWB = t_down;
            PSATWB = down.ps;
            return;
        }

        double D = 0.0;
        if (up.defined && down.defined)
            D = (up.h - down.h) / (2.0 * d);
        else if (down.defined)
            D = (here.h - down.h) / d;
        else if (up.defined)
            D = (up.h - here.h) / d;
        // The direction comes from the comparison above, not from the sign of F.
        const double correction = std::fabs(F) / D;

        if (++n > STEP_LIMIT || !std::isfinite(correction)) {
            // The last evaluated point, without the correction.
            warn("WETTP", "*** WETTP FAILED TO CONVERGE. ***", TWB);
            return;
        }
        t = too_warm ? t - correction : t + correction;
    }
}

}  // namespace nimbaris::engine
