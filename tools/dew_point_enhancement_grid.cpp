// The enhancement factor of saturated air over a grid of temperatures and
// pressures, for the fit of ln f that starts the dew point (dew_point.cpp)
// and for the bounds its shortcut rests on. One line a point:
//   t P u g slope passes last_change change_before noise noise_slope drift
// t °C, P Pa, u = f·ps/P the vapour mole fraction of saturated air, g = ln f
// of the iteration carried to the last bit, slope its derivative in t along
// the saturation curve at P (central difference over ±1e-3 K), passes and the
// changes of the last two passes of ENHANC's own iteration there, noise =
// ln f of ENHANC minus g (what its stop leaves), and noise_slope its
// derivative in t where the pass count is the same over ±1e-4 K (else 0), and
// drift the largest relative change of the last two passes' changes over
// those 1e-4 K, per kelvin.
//   phase: liquid (t from the freezing point of P up) or ice (down to it)
// Built and run by tools/dew_point_enhancement_fit.py.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/enhancement_passes.h"
#include "engine/engine.h"
#include "engine/solver_support.h"

using namespace nimbaris::engine;

namespace {

// ln f of ENHANC's own iteration minus the converged one at t, and its pass
// count.
double stop_noise(double t, double P, detail::EnhancementPasses& passes)
{
    double ps = 0.0;
    VIRCOE(t, P, ps);
    const bool ice = !detail::liquid_phase(t, P);
    const detail::NotedEnhancement e = detail::enhanc_noting_passes(t, P, ps);
    passes = e.passes;
    return std::log(e.passes.factor) - std::log(detail::converged_enhancement_factor(t, P, ps, ice));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s liquid|ice T_LOW T_HIGH T_STEP P_LOW P_HIGH P_STEP\n", argv[0]);
        return 2;
    }
    const bool liquid = std::strcmp(argv[1], "liquid") == 0;
    const double t_low = std::atof(argv[2]), t_high = std::atof(argv[3]), t_step = std::atof(argv[4]);
    const double p_low = std::atof(argv[5]), p_high = std::atof(argv[6]), p_step = std::atof(argv[7]);
    const int nt = static_cast<int>(std::lround((t_high - t_low) / t_step));
    const int np = static_cast<int>(std::lround((p_high - p_low) / p_step));
    for (int j = 0; j <= np; ++j) {
        const double P = p_low + j * p_step;
        for (int i = 0; i <= nt; ++i) {
            const double t = i == nt ? t_high : t_low + i * t_step;
            if (detail::liquid_phase(t, P) != liquid)
                continue;
            double ps = 0.0;
            VIRCOE(t, P, ps);
            const detail::NotedEnhancement e = detail::enhanc_noting_passes(t, P, ps);
            const double f = detail::converged_enhancement_factor(t, P, ps, !liquid);
            const double g = std::log(f);
            const double h = 1e-3;
            const double slope = (detail::converged_saturation_ln_f(t + h, P, liquid)
                                  - detail::converged_saturation_ln_f(t - h, P, liquid))
                                 / (2.0 * h);
            const double u = f * ps / P;
            const double dt = 1e-4;
            detail::EnhancementPasses below, above;
            const double n_below = stop_noise(t - dt, P, below), n_above = stop_noise(t + dt, P, above);
            const bool same = below.passes == e.passes.passes && above.passes == e.passes.passes
                              && detail::liquid_phase(t - dt, P) == liquid && detail::liquid_phase(t + dt, P) == liquid;
            const double noise_slope = same ? (n_above - n_below) / (2.0 * dt) : 0.0;
            double drift = 0.0;
            for (const detail::EnhancementPasses& q : {below, above})
                if (same)
                    drift = std::fmax(drift, std::fmax(std::fabs(q.last_change / e.passes.last_change - 1.0),
                                                       std::fabs(q.change_before / e.passes.change_before - 1.0))
                                                 / dt);
            std::printf("%.6f %.1f %.17g %.17g %.17g %d %.6g %.6g %.6g %.6g %.6g\n", t, P, u, g, slope,
                        e.passes.passes, e.passes.last_change, e.passes.change_before,
                        std::log(e.passes.factor) - g, noise_slope, drift);
        }
    }
    return 0;
}
