// Dew point, wet bulb and the temperature and composition iterations, against
// the rough values the method gives and through their warning paths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/warning_capture.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;
using testing::three_figures;

constexpr double P0 = 101325.0;

// Saturation humidity ratio at t and P (below the saturation temperature).
double saturated_w(double t, double P)
{
    double ps = 0, tcopy = 0, xas = 0, xws = 0, ws = 0;
    VIRCOE(t, P, ps);
    ENHANC(t, tcopy, P, ps, xas, xws, ws);
    return ws;
}

struct SaturatedAir {
    double xas = 0, xws = 0, ws = 0, v = 0, h = 0, s = 0;
};

SaturatedAir saturated_air(double t, double P)
{
    SaturatedAir a;
    double ps = 0, tcopy = 0, va = 0, vas = 0, ha = 0, has = 0, sa = 0, sas = 0;
    VIRCOE(t, P, ps);
    ENHANC(t, tcopy, P, ps, a.xas, a.xws, a.ws);
    MSTAIR(t, P, a.xas, a.xws, va, vas, a.v, ha, has, a.h, sa, sas, a.s);
    return a;
}

// ------------------------------------------------------------------ DEWPTT

struct DewCase {
    const char* what;
    double P, W, expected;
};

TEST(DewPoint, RoughValuesWithoutWarnings)
{
    const DewCase cases[] = {
        {"ordinary air, about 14 °C", P0, 0.01, 14.0},
        {"W = 1e-10: the estimate near 86 °C descends to near -100 °C", P0, 1.0e-10, -99.3},
        {"estimate of 100 °C or more is returned unchanged (W = 5e-11)", P0, 5.0e-11, 102.0},
        {"frost point (ice below 0.01 °C)", P0, 0.001, -15.2},
        {"hot humid air: vapour pressure 45.2 kPa, about 78.7 °C in steam tables", P0, 0.5, 78.7},
        {"high pressure", 5.0e6, 0.01, 90.4},
    };
    for (const DewCase& c : cases) {
        WarningCapture warnings;
        double tdp = 0;
        DEWPTT(c.P, c.W, tdp);
        EXPECT_NEAR(tdp, c.expected, std::max(three_figures(c.expected), 0.05)) << c.what;
        EXPECT_TRUE(warnings.warnings.empty()) << c.what;
    }
}

TEST(DewPoint, DryOrNegativeHumidityGivesZeroWithoutIterating)
{
    for (double W : {0.0, -0.001}) {
        WarningCapture warnings;
        FORMULATION_CALLS = {};
        double tdp = 55.0;
        DEWPTT(P0, W, tdp);
        EXPECT_EQ(tdp, 0.0);
        EXPECT_EQ(FORMULATION_CALLS.VIRCOE, 0);
        EXPECT_TRUE(warnings.warnings.empty());
    }
}

// The ideal-gas estimate as the fit writes it, with alpha² formed first.
double dew_point_estimate(double P, double W)
{
    const double alpha = std::log(P * W / (0.62198 + W) * 0.00029529980164712326);
    double t = 79.047 + 30.579 * alpha + 1.8893 * (alpha * alpha);
    if (t < 32.0)
        t = 71.98 + 24.873 * alpha + 0.8927 * (alpha * alpha);
    return (t + 459.67) * 0.5555555555555556 - 273.15;
}

// An estimate of 100 °C or more comes back unchanged, so it shows to the last
// bit; these humidity ratios are ones where (1.8893·alpha)·alpha would round
// differently from 1.8893·(alpha·alpha).
TEST(DewPoint, EstimateAtOrAboveTheUpperLimitIsReturnedToTheLastBit)
{
    for (const double W : {5.0e-13, 1.6e-12, 2.3e-12, 2.9e-12}) {
        WarningCapture warnings;
        double tdp = 0;
        DEWPTT(P0, W, tdp);
        EXPECT_GE(tdp, 100.0) << W;
        EXPECT_EQ(tdp, dew_point_estimate(P0, W)) << W;
        EXPECT_TRUE(warnings.warnings.empty()) << W;
    }
}

// The tolerance is 1e-08 below W = 0.001 and W·1e-09 from there up: four
// orders of magnitude tighter on the upper side of the boundary.
TEST(DewPoint, ToleranceChangesAtOneGramPerKilogram)
{
    struct {
        double W, tol;
    } cases[] = {{0.000999, 1e-08}, {0.001, 1e-12}, {0.0011, 1.1e-12}};
    for (const auto& c : cases) {
        double tdp = 0;
        DEWPTT(P0, c.W, tdp);
        EXPECT_LT(tdp, 0.01) << "a frost point";
        EXPECT_LT(std::fabs(saturated_w(tdp, P0) - c.W), c.tol) << c.W;
    }
}

TEST(DewPoint, DewPointNeverAboveSaturationIsWarnedWhenStepsRunOut)
{
    // 50 kg/kg at 5 kPa: the dew point lies just under the boiling point of
    // 5 kPa (32.9 °C), where the saturated humidity ratio climbs steeply and the
    // Newton steps keep landing above it; the step limit ends it.
    WarningCapture warnings;
    double tdp = 0;
    DEWPTT(5000.0, 50.0, tdp);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].message, "*** DEWPTT FAILED TO CONVERGE. ***");
    EXPECT_TRUE(std::isfinite(tdp));
    EXPECT_NEAR(tdp, 32.5, 0.5);
}

TEST(DewPoint, EstimateAboveBoilingPointAtLowPressureIsPulledBack)
{
    // At 70 kPa (boiling near 90 °C) the estimate for W = 1e-10 is about
    // 94 °C, where there is no saturated air; the dew point is still found.
    WarningCapture warnings;
    double tdp = 0;
    DEWPTT(70000.0, 1.0e-10, tdp);
    EXPECT_TRUE(warnings.warnings.empty());
    EXPECT_NEAR(tdp, -103.1, 0.5);
    EXPECT_LT(std::fabs(saturated_w(tdp, 70000.0) - 1.0e-10), 1e-08);
}

// ------------------------------------------------------------------ WETTP

TEST(WetBulb, SaturatedAirMatchesAtOnce)
{
    const SaturatedAir sat = saturated_air(20.0, P0);
    FORMULATION_CALLS = {};
    double twb = 0, psatwb = 0;
    WETTP(20.0, 20.0, sat.h, sat.ws, P0, twb, psatwb);
    EXPECT_EQ(twb, 20.0);
    EXPECT_EQ(FORMULATION_CALLS.MSTAIR, 1) << "no probe evaluated";
    EXPECT_NEAR(psatwb, 2339.0, three_figures(2339.0));
}

struct WetCase {
    const char* what;
    double TDB, W, P;
    double expected;  // NAN where only the balance and the order of the temperatures are checked
};

TEST(WetBulb, BalanceClosesWithinItsTolerance)
{
    const WetCase cases[] = {
        {"dry air: wet bulb well below the dry bulb", 20.0, 0.0, P0, NAN},
        {"cold dry air: negative enthalpy, fixed tolerance 1e-08", -20.0, 0.0, P0, NAN},
        {"enthalpy between 1e-06 and 5 kJ/kg", 2.0, 0.001, P0, NAN},
        {"room air, about 16.8 °C on the psychrometric chart", 24.0, 0.009, P0, 16.8},
        // h = 290.6 kJ/kg; saturated air at 51.7 °C (Ws 0.095, hs 299) less
        // (0.095 - 0.05)·216 kJ/kg of water balances it.
        {"hot air above the boiling point: first guess TDP + 10", 150.0, 0.05, P0, 51.7},
        {"low pressure", 30.0, 0.01, 50000.0, NAN},
    };
    for (const WetCase& c : cases) {
        WarningCapture warnings;
        double tdp = 0, ps = 0, va = 0, vas = 0, v = 0, ha = 0, has = 0, h = 0, sa = 0, sas = 0,
               s = 0;
        DEWPTT(c.P, c.W, tdp);
        VIRCOE(c.TDB, c.P, ps);
        const double xw = c.W / (PHYCON.EPSMW + c.W);
        MSTAIR(c.TDB, c.P, 1.0 - xw, xw, va, vas, v, ha, has, h, sa, sas, s);

        double twb = 0, psatwb = 0;
        WETTP(c.TDB, tdp, h, c.W, c.P, twb, psatwb);
        if (!std::isnan(c.expected)) {
            EXPECT_NEAR(twb, c.expected, three_figures(c.expected)) << c.what;
        }
        EXPECT_LT(twb, c.TDB) << c.what;
        if (c.W > 0) {
            EXPECT_GT(twb, tdp) << c.what;
        }
        EXPECT_TRUE(warnings.warnings.empty()) << c.what;

        double hstar = 0, ps_twb = 0;
        HWHSWS(twb, c.W, c.P, hstar, ps_twb);
        double tol = std::fabs(h) * 1e-07;
        if (h < 5.0)
            tol = std::fabs(h) * 1e-05;
        if (h < 1e-06)
            tol = 1e-08;
        EXPECT_LT(std::fabs(hstar - h), tol) << c.what;
        EXPECT_EQ(psatwb, ps_twb) << c.what << ": PSATWB belongs to the TWB returned";
    }
}

// ------------------------------------------------------------------ TDBITR, TDB2IT

TEST(TemperatureIterations, EnthalpyTargetsConverge)
{
    struct {
        const char* what;
        double W, H, guess, expected;
    } cases[] = {
        {"ordinary air", 0.005, 50.0, 10.0, 36.9},
        {"negative enthalpy (cold air)", 0.005, -20.0, 10.0, -32.0},
        {"first guess exactly 0 starts at 0.0001 (ideal gas: 2.48)", 0.003, 10.0, 0.0, 2.47},
        {"dry air (W = 0)", 0.0, 20.0, 30.0, 19.9},
        {"hot air beyond the boiling point", 0.05, 290.6, 20.0, 150.0},
    };
    for (const auto& c : cases) {
        WarningCapture warnings;
        double T = c.guess, ps = 0, S = 0, V = 0, xw = -1;
        TDBITR(P0, c.W, c.H, T, ps, S, V, xw);
        EXPECT_NEAR(T, c.expected, std::max(three_figures(c.expected), 0.02)) << c.what;
        EXPECT_TRUE(warnings.warnings.empty()) << c.what;
        EXPECT_TRUE(std::isfinite(S) && std::isfinite(V) && std::isfinite(xw)) << c.what;
        if (c.W == 0.0) {
            EXPECT_EQ(xw, 0.0);
        }
    }
}

TEST(TemperatureIterations, ZeroEnthalpyTargetRunsOutOfSteps)
{
    // Tolerance 0: no point meets it; 21 Newton steps of three evaluations.
    WarningCapture warnings;
    FORMULATION_CALLS = {};
    double T = 10.0, ps = 0, S = 0, V = 0, xw = 0;
    TDBITR(P0, 0.005, 0.0, T, ps, S, V, xw);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].message, "*** TDBITR FAILED TO CONVERGE. ***");
    EXPECT_EQ(warnings.warnings[0].last_value, T);
    EXPECT_EQ(FORMULATION_CALLS.MSTAIR, 63);
    EXPECT_NEAR(T, -12.3, 0.1);
}

TEST(TemperatureIterations, VolumeOfOrdinaryAirConvergesNear22)
{
    WarningCapture warnings;
    double T = -999, ps = 0, S = 0, H = 0, xw = 0;
    TDB2IT(P0, 0.01, 0.85, T, ps, S, H, xw);
    EXPECT_NEAR(T, 22.2, three_figures(22.2));
    EXPECT_TRUE(warnings.warnings.empty());
}

TEST(TemperatureIterations, TooLargeVolumeStepFallsBackToIdealGas)
{
    // From 30 °C the first correction for 0.5 m³/kg exceeds 100 K.
    WarningCapture warnings;
    const double P = P0, W = 0.01, V = 0.5;
    double T = 0, ps = 0, S = 0, H = 0, xw = 0;
    TDB2IT(P, W, V, T, ps, S, H, xw);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].message,
              "*** DELTA T IN TDB2IT IS TOO LARGE. IDEAL GAS RELATION IS USED. ***");
    const double Tig = (V * 16.018463) * (P * 0.020885434660773968) / (53.352 * (1 + 1.6078 * W)) *
                           0.5555555555555556 -
                       273.15;
    EXPECT_EQ(T, Tig);
}

// ------------------------------------------------------------------ VFNITR, HFN2IT, HFUNIT

TEST(CompositionIterations, SaturatedTargetsConvergeAtTheFirstEvaluation)
{
    const SaturatedAir sat = saturated_air(20.0, P0);
    {
        FORMULATION_CALLS = {};
        double xa = 0, xw = sat.xws, W = 0, H = 0, S = 0;
        VFNITR(20.0, P0, sat.v, xa, xw, W, H, S);
        EXPECT_EQ(FORMULATION_CALLS.MSTAIR, 1);
        EXPECT_NEAR(H, 57.6, three_figures(57.6));
    }
    {
        FORMULATION_CALLS = {};
        double xa = 0, xw = sat.xws, W = 0, V = 0, S = 0;
        HFN2IT(20.0, P0, sat.h, xa, xw, W, V, S);
        EXPECT_EQ(FORMULATION_CALLS.MSTAIR, 1);
        EXPECT_NEAR(W, 0.0148, three_figures(0.0148));
        EXPECT_NEAR(S, 0.206, three_figures(0.206));
    }
}

TEST(CompositionIterations, NegativeAndBelowDryAirTargets)
{
    WarningCapture warnings;
    {
        // Enthalpy below 0 kJ/kg at -10 °C; ideal gas: -10.06 + W·2482 = -8.
        double xa = 0, xw = 0.002, W = 0, V = 0, S = 0;
        HFN2IT(-10.0, P0, -8.0, xa, xw, W, V, S);
        EXPECT_NEAR(W, 0.00083, three_figures(0.00083));
    }
    {
        // Below the dry-air enthalpy at 20 °C (about 20.1): W comes out negative.
        double xa = 0, xw = 0.02, W = 0, V = 0, S = 0;
        HFN2IT(20.0, P0, 15.0, xa, xw, W, V, S);
        EXPECT_LT(W, 0.0);
        EXPECT_LT(xw, 0.0);
    }
    {
        // HFUNIT with a wet bulb of -10 °C: G is negative.
        const SaturatedAir sat = saturated_air(-10.0, P0);
        double ps = 0, vc = 0, vg = 0, hw = 0, hg = 0, sc = 0, sg = 0;
        NBSWAT(-10.0, ps, vc, vg, hw, hg, sc, sg, 1);
        const double G = sat.h - sat.ws * hw;
        ASSERT_LT(G, 0.0);
        double xa = 0, xw = sat.xws, W = 0, H = 0, S = 0, V = 0;
        HFUNIT(-5.0, P0, G, hw, xa, xw, W, H, S, V);
        EXPECT_LT(std::fabs((H - W * hw) - G), std::fabs(G) * 1e-07);
    }
    EXPECT_TRUE(warnings.warnings.empty());
}

TEST(CompositionIterations, ZeroTargetRunsOutOfSteps)
{
    struct {
        const char* warning;
        bool wet_bulb;
    } cases[] = {{"*** HFN2IT FAILED TO CONVERGE. ***", false},
                 {"*** HFUNIT FAILED TO CONVERGE. ***", true}};
    for (const auto& c : cases) {
        WarningCapture warnings;
        FORMULATION_CALLS = {};
        double xa = 0, xw = 0.01, W = 0, H = 0, V = 0, S = 0;
        if (c.wet_bulb)
            HFUNIT(0.0, P0, 0.0, 0.0, xa, xw, W, H, S, V);
        else
            HFN2IT(0.0, P0, 0.0, xa, xw, W, V, S);
        ASSERT_EQ(warnings.warnings.size(), 1u) << c.warning;
        EXPECT_EQ(warnings.warnings[0].message, c.warning);
        EXPECT_EQ(FORMULATION_CALLS.MSTAIR, 63) << c.warning;
        // xw is the 21st step; W belongs to the point before it.
        EXPECT_NE(PHYCON.EPSMW * xw / (1 - xw), W) << c.warning;
        EXPECT_TRUE(std::isfinite(xw) && std::isfinite(W)) << c.warning;
    }
}

}  // namespace
}  // namespace nimbaris::engine
