// What the enhancement-factor iteration of ENHANC can tell of its own
// convergence, for a caller that bounds what the iteration's stop leaves in
// its result (the dew point), and the factor iterated to the last bit, for
// the checks of such bounds. Internal to the engine.
#pragma once

#include <cmath>

namespace nimbaris::engine::detail {

// ENHANC's iteration stops after the pass that moves f by at most this.
constexpr double ENHANCEMENT_F_TOLERANCE = 1e-07;

// The passes of one enhancement-factor iteration: the pass count, the change
// of f in the last pass (at most ENHANCEMENT_F_TOLERANCE when it converged) and in
// the pass before (infinity after one pass), and the last f. The iteration is
// a contraction: each pass moves f by about k times the pass before (k some
// 0.002 at 20 °C, 0.01 at 60 °C and 60 kPa), so the f returned lies within
// k/(1 - k)·last_change of the fixed point.
struct EnhancementPasses {
    double t = 0.0;  // °C, the temperature of the call
    double p = 0.0;  // Pa, its total pressure
    int passes = 0;
    double last_change = 0.0;
    double change_before = 0.0;
    double factor = 0.0;
};

// ENHANC(t, tcopy, p, ps, xas, xws, ws) with the same memo, count, warning
// and results, which also tells the passes of the iteration, iterating again
// for them where it takes the composition from the memo (passes stays 0 only
// where it returns at once, ps == p, writing no composition: tcopy NaN).
struct NotedEnhancement {
    double tcopy = NAN, xas = 0.0, xws = 0.0, ws = 0.0;
    EnhancementPasses passes;
};
NotedEnhancement enhanc_noting_passes(double t, double p, double ps);

// The enhancement factor at t over the phase given (ice or liquid water),
// iterated until a pass no longer moves it (or 100 passes): the fixed point
// to rounding. Needs PHYCON and VIRDAT at t (VIRCOE) and the saturation
// pressure ps of that phase. No memo, count or warning.
double converged_enhancement_factor(double t, double p, double ps, bool ice);

// ln f of saturated air at t and p over the phase given, iterated as above:
// with VIRCOE's saturation pressure, or where the phase rule gives the other
// phase at t, with the given phase's own saturation pressure, extrapolated a
// hair across the freezing point (for a slope's probe there). Leaves PHYCON
// and VIRDAT at t.
double converged_saturation_ln_f(double t, double p, bool liquid);

}  // namespace nimbaris::engine::detail
