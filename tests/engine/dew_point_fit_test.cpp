// The dew point's fitted start and the shortcut it allows: the bounds the
// shortcut rests on hold with their margin over the fitted range, the fit is
// the one its coefficients were fitted to, ENHANC's passes are told as its
// iteration takes them, and every dew point returned, near the fitted range
// and beyond it, meets the solver's tolerance when evaluated.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/dew_point_fit.h"
#include "engine/engine.h"
#include "engine/enhancement_passes.h"
#include "engine/formulation_parts.h"
#include "engine/solver_support.h"
#include "engine/warning_capture.h"

namespace nimbaris::engine {
namespace {

using namespace detail::dew_fit;
using testing::WarningCapture;

constexpr double P0 = 101325.0;
constexpr double RELATIVE_TOLERANCE = 1e-09;  // DEWPTT's, on W

double saturated_w(double t, double P)
{
    double ps = 0, tcopy = 0, xas = 0, xws = 0, ws = 0;
    VIRCOE(t, P, ps);
    ENHANC(t, tcopy, P, ps, xas, xws, ws);
    return ws;
}

// The saturation pressure of the phase given at t (VIRCOE's where the phase
// rule gives that phase; extrapolated a hair across the freezing point).
double phase_ps(double t, double P, bool liquid)
{
    double ps = 0.0;
    VIRCOE(t, P, ps);
    if (detail::liquid_phase(t, P) != liquid) {
        const double T = t + 273.15;
        ps = liquid ? detail::liquid_saturation_pressure(T) : detail::ice_saturation_pressure(T);
    }
    return ps;
}

// ENHANC's ln f minus the converged one at t, with ENHANC's passes there.
double stop_remainder(double t, double P, bool liquid, detail::EnhancementPasses& passes)
{
    const double ps = phase_ps(t, P, liquid);
    passes = detail::enhanc_noting_passes(t, P, ps).passes;
    return std::log(passes.factor) - std::log(detail::converged_enhancement_factor(t, P, ps, !liquid));
}

struct Phase {
    const char* what;
    bool liquid;
    double low, high;  // °C, the grid's ends within the fitted range
};

// Over a grid of the fitted range, up to its edges (a hair from the freezing
// point on either side, 60 kPa and 130 kPa), each measured figure lies within
// half the bound the shortcut takes for it, and the fitted ln f and its
// slope within 2e-08 (and 2e-08/K) of the real ones, a third of what they
// were fitted to (a mistyped coefficient shows here, long before it would
// cost a result its precision).
TEST(DewPointFit, BoundsOfTheShortcutHoldWithTheirMarginOverTheFittedRange)
{
    const Phase phases[] = {{"liquid water", true, 0.0105, FIT_WATER_HIGH}, {"ice", false, FIT_ICE_LOW, -0.0005}};
    constexpr int STEPS = 240;
    for (const Phase& ph : phases) {
        SCOPED_TRACE(ph.what);
        double largest_slope = 0.0, largest_noise_slope = 0.0, largest_drift = 0.0;
        double largest_departure = 0.0, largest_slope_departure = 0.0;
        for (double P = FIT_P_LOW; P <= FIT_P_HIGH; P += 5000.0) {
            for (int i = 0; i <= STEPS; ++i) {
                const double t = ph.low + (ph.high - ph.low) * i / STEPS;
                ASSERT_EQ(detail::liquid_phase(t, P), ph.liquid) << t << " " << P;
                ASSERT_TRUE(in_fitted_range(t, P, ph.liquid));
                const double g = detail::converged_saturation_ln_f(t, P, ph.liquid);
                constexpr double h = 1e-3;
                const double slope =
                    (detail::converged_saturation_ln_f(t + h, P, ph.liquid)
                     - detail::converged_saturation_ln_f(t - h, P, ph.liquid))
                    / (2.0 * h);
                largest_slope = std::fmax(largest_slope, std::fabs(slope));
                const FittedLnF fit = fitted_ln_f(t, P, ph.liquid);
                largest_departure = std::fmax(largest_departure, std::fabs(fit.g - g));
                largest_slope_departure = std::fmax(largest_slope_departure, std::fabs(fit.slope - slope));

                // What the stop leaves, and the passes' changes, over
                // SHORTCUT_STEP either side where the pass count holds.
                detail::EnhancementPasses here, below, above;
                (void)stop_remainder(t, P, ph.liquid, here);
                const double r_below = stop_remainder(t - SHORTCUT_STEP, P, ph.liquid, below);
                const double r_above = stop_remainder(t + SHORTCUT_STEP, P, ph.liquid, above);
                EXPECT_GE(here.passes, 2);
                if (below.passes != here.passes || above.passes != here.passes)
                    continue;
                largest_noise_slope =
                    std::fmax(largest_noise_slope, std::fabs(r_above - r_below) / (2.0 * SHORTCUT_STEP));
                for (const detail::EnhancementPasses& q : {below, above})
                    largest_drift = std::fmax(largest_drift,
                                              std::fmax(std::fabs(q.last_change / here.last_change - 1.0),
                                                        std::fabs(q.change_before / here.change_before - 1.0)));
            }
        }
        EXPECT_LE(2.0 * largest_slope, S_MAX);
        EXPECT_LE(2.0 * largest_noise_slope, STOP_NOISE_SLOPE);
        EXPECT_LE(2.0 * largest_drift, PASS_MARGIN);
        EXPECT_LT(largest_departure, 2e-08);
        EXPECT_LT(largest_slope_departure, 2e-08);
    }
}

// The noted iteration is ENHANC's own: the same composition, bit for bit, as
// the iteration without the memo, the same passes again when the memo holds
// the composition, and an f within k/(1 - k) of its last change of the fixed
// point, k the ratio of its last two changes (doubled: the ratio is the
// contraction between the last passes, not at the fixed point).
TEST(EnhancementPasses, TheNotedIterationIsEnhancsOwn)
{
    const struct {
        double t, P;
    } cases[] = {{-50.0, P0}, {-5.0, 60000.0}, {0.5, P0}, {25.0, P0}, {45.0, 130000.0}, {60.0, 60000.0},
                 {150.0, 2.0e6}, {80.0, 5.0e6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t << " °C, " << c.P << " Pa");
        double ps = 0.0;
        VIRCOE(c.t + 1e-9, c.P, ps);  // a temperature no earlier call has left in the memo
        const double t = c.t + 1e-9;
        const bool ice = !detail::liquid_phase(t, c.P);
        const detail::Enhanced plain = detail::enhance(t, c.P, ps, ice);
        const detail::NotedEnhancement first = detail::enhanc_noting_passes(t, c.P, ps);
        const detail::NotedEnhancement again = detail::enhanc_noting_passes(t, c.P, ps);
        EXPECT_EQ(first.tcopy, t);
        EXPECT_EQ(first.ws, plain.ws);
        EXPECT_EQ(first.xws, plain.xws);
        EXPECT_EQ(first.xas, plain.xas);
        EXPECT_EQ(again.ws, first.ws);
        EXPECT_EQ(again.passes.passes, first.passes.passes);
        EXPECT_EQ(again.passes.last_change, first.passes.last_change);
        EXPECT_EQ(again.passes.change_before, first.passes.change_before);
        EXPECT_LE(first.passes.last_change, detail::ENHANCEMENT_F_TOLERANCE);

        const double k = 2.0 * first.passes.last_change / first.passes.change_before;
        const double fixed_point = detail::converged_enhancement_factor(t, c.P, ps, ice);
        EXPECT_LE(std::fabs(first.passes.factor - fixed_point), k / (1.0 - k) * first.passes.last_change + 1e-15);
    }
}

// Ordinary air over the fitted range takes one saturated-air evaluation:
// the start lands close enough for the shortcut's bound (a fit gone wrong,
// or a bound that never holds, shows here as a second evaluation).
TEST(DewPointFit, OrdinaryAirTakesOneSaturatedAirEvaluation)
{
    const struct {
        double tdp, P;
    } cases[] = {{10.0, P0}, {-20.0, P0}, {-55.0, 80000.0}, {25.3, 65000.0}, {42.0, 120000.0}, {58.0, P0}};
    for (const auto& c : cases) {
        const double W = saturated_w(c.tdp, c.P);
        FORMULATION_CALLS = {};
        double tdp = 0.0;
        DEWPTT(c.P, W, tdp);
        EXPECT_EQ(FORMULATION_CALLS.ENHANC, 1) << c.tdp << " " << c.P;
        EXPECT_NEAR(tdp, c.tdp, 1e-7) << c.P;
    }
}

// Dew points drawn over the fitted range and its edges and beyond it (very
// dry air, air near saturation at 60 °C, frost points at -60 °C, 60 and 130
// kPa exactly, pressures outside the range, dew points near the boiling
// point of the pressure): each meets DEWPTT's test, |Ws(TDP) - W| < W·1e-09,
// when its saturation humidity ratio is evaluated, without a warning.
TEST(DewPointFit, EveryPointReturnedMeetsTheToleranceOverTheRangeAndBeyond)
{
    std::mt19937_64 random(20261226);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    int misses = 0;
    double worst = 0.0;  // |Ws - W| / tolerance
    for (int i = 0; i < 3000; ++i) {
        double P = 0.0;
        switch (i % 6) {
        case 0: P = FIT_P_LOW; break;
        case 1: P = FIT_P_HIGH; break;
        case 2: P = uniform(FIT_P_LOW, FIT_P_HIGH); break;
        case 3: P = uniform(20000.0, FIT_P_LOW); break;
        case 4: P = uniform(FIT_P_HIGH, 300000.0); break;
        default: P = uniform(FIT_P_LOW - 100.0, FIT_P_HIGH + 100.0); break;
        }
        bool boiling = false;
        double W = 0.0;
        switch (i % 5) {
        case 0: W = std::pow(10.0, uniform(-9.0, -5.0)); break;  // very dry: frost points -95 to -38 °C
        case 1: W = saturated_w(uniform(58.0, 60.5), P) * uniform(0.999, 1.0); break;
        case 2: W = saturated_w(uniform(-61.0, -59.0), P); break;
        case 3: {
            // Near the boiling point of P (dew points up to a hair below it).
            double t_boil = 60.0;
            for (double t = 60.0; t < 140.0; t += 0.5) {
                TCHECK(t, P, boiling);
                if (boiling)
                    break;
                t_boil = t;
            }
            W = saturated_w(t_boil - uniform(0.0, 3.0), P);
            break;
        }
        default: W = saturated_w(uniform(-62.0, 62.0), P); break;
        }
        WarningCapture warnings;
        double tdp = 0.0;
        DEWPTT(P, W, tdp);
        EXPECT_TRUE(warnings.warnings.empty()) << P << " " << W;
        const double miss = std::fabs(saturated_w(tdp, P) - W) / (W * RELATIVE_TOLERANCE);
        worst = std::fmax(worst, miss);
        if (!(miss < 1.0))
            ++misses;
    }
    EXPECT_EQ(misses, 0) << "largest |Ws - W| " << worst << " of the tolerance";
}

}  // namespace
}  // namespace nimbaris::engine
