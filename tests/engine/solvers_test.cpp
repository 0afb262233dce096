// Dew point, wet bulb and the temperature and composition iterations, against
// the rough values the method gives and through their warning paths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/solver_support.h"
#include "engine/warning_capture.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;
using checks::three_figures;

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

// WETTP's tolerance on the enthalpy h (kJ/kg dry air), as it forms it.
double wet_bulb_tolerance(double h)
{
    double tol = std::fabs(h) * 1e-07;
    if (h < 5.0)
        tol = std::fabs(h) * 1e-05;
    if (h < 1e-06)
        tol = 1e-08;
    return tol;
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
        {"frost point (ice below 0.01 °C)", P0, 0.001, -15.2},
        {"hot humid air: vapour pressure 45.2 kPa, about 78.7 °C in steam tables", P0, 0.5, 78.7},
        {"high pressure", 5.0e6, 0.01, 90.4},
    };
    for (const DewCase& c : cases) {
        WarningCapture warnings;
        double tdp = 0;
        DEWPTT(c.P, c.W, tdp);
        EXPECT_NEAR(tdp, c.expected, three_figures(c.expected)) << c.what;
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

// The tolerance is W·1e-09 for every W: there is no step at 1 g/kg (where an
// absolute 1e-08 kg/kg used to take over), and trace humidity converges as
// tightly, relatively, as humid air.
TEST(DewPoint, ToleranceIsRelativeToTheHumidityRatio)
{
    for (const double W : {1e-12, 1e-8, 2e-7, 0.000999, 0.001, 0.0011, 0.05}) {
        WarningCapture warnings;
        double tdp = 0;
        DEWPTT(P0, W, tdp);
        EXPECT_LT(std::fabs(saturated_w(tdp, P0) - W), W * 1e-09) << W;
        EXPECT_TRUE(warnings.warnings.empty()) << W;
    }
}

// The solver returns the point its last step gives without evaluating it
// when its own error bound says it meets the tolerance: every point it
// returns must meet it when evaluated, from 1 kPa to 5000 kPa, from frost
// points far below the ice equation's range to dew points near boiling.
TEST(DewPoint, EveryPointReturnedMeetsTheToleranceAtEveryPressure)
{
    for (const double P : {1000.0, 20000.0, P0, 1.0e6, 5.0e6}) {
        for (const double share : {1e-6, 0.01, 0.3, 0.9, 0.999}) {
            // A share of the saturation humidity ratio at 0, 25 and 80 °C
            // (below the boiling point of P).
            for (const double t : {0.0, 25.0, 80.0}) {
                bool boiling = false;
                TCHECK(t, P, boiling);
                if (boiling)
                    continue;
                const double W = share * saturated_w(t, P);
                WarningCapture warnings;
                double tdp = 0;
                DEWPTT(P, W, tdp);
                EXPECT_TRUE(warnings.warnings.empty()) << P << " " << W;
                EXPECT_LT(std::fabs(saturated_w(tdp, P) - W), W * 1e-09) << P << " " << W;
            }
        }
    }
}

// A dew point the caller formed W from is returned as it is, at the cost of
// the one saturated-air evaluation there (none beyond the caller's, whose
// VIRCOE and ENHANC come back from the memo); a guess that misses DEWPTT's
// test, and none (NaN or 0), leave the solver's own answer bit for bit.
TEST(DewPoint, AKnownDewPointIsTakenWhereItMeetsTheTest)
{
    const struct {
        const char* what;
        double P, tdp;
    } cases[] = {
        {"room air", P0, 10.0},
        {"frost point", P0, -25.0},
        {"below the ice equation's range", P0, -120.0},
        {"at altitude", 50000.0, 3.0},
        {"compressed air near its boiling point", 5.0e6, 200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double W = saturated_w(c.tdp, c.P);
        double solved = 0.0;
        DEWPTT(c.P, W, solved);

        WarningCapture warnings;
        (void)saturated_w(c.tdp, c.P);  // the caller's saturated air
        FORMULATION_CALLS = {};
        double known = 0.0;
        detail::dew_point_near(c.P, W, c.tdp, known);
        EXPECT_EQ(known, c.tdp);
        EXPECT_EQ(FORMULATION_CALLS.VIRCOE, 1);
        EXPECT_EQ(FORMULATION_CALLS.ENHANC, 1);
        EXPECT_TRUE(warnings.warnings.empty());

        for (const double guess : {double(NAN), 0.0, c.tdp + 0.01, c.tdp - 1.0}) {
            double other = 0.0;
            detail::dew_point_near(c.P, W, guess, other);
            EXPECT_EQ(other, solved) << guess;
        }
    }
}

TEST(DewPoint, JustUnderTheBoilingPointConverges)
{
    // 50 kg/kg at 5 kPa: the dew point lies just under the boiling point of
    // 5 kPa (32.9 °C), where the saturated humidity ratio climbs towards its
    // pole. (The iteration on Ws itself ran out of steps here.)
    WarningCapture warnings;
    double tdp = 0;
    DEWPTT(5000.0, 50.0, tdp);
    EXPECT_TRUE(warnings.warnings.empty());
    bool boiling = false;
    TCHECK(tdp, 5000.0, boiling);
    ASSERT_FALSE(boiling);
    EXPECT_LT(std::fabs(saturated_w(tdp, 5000.0) - 50.0), 50.0 * 1e-09);
    EXPECT_NEAR(tdp, 32.5, 0.5);
}

TEST(DewPoint, FrostPointBelowTheFloorIsReportedAndReturnsTheFloor)
{
    // Saturated air at the floor holds about 1e-24 kg/kg at 101325 Pa.
    for (const double P : {500.0, P0, 5.0e6}) {
        WarningCapture warnings;
        double tdp = 0;
        DEWPTT(P, 1e-30, tdp);
        ASSERT_EQ(warnings.warnings.size(), 1u) << P;
        EXPECT_EQ(warnings.warnings[0].message, DEW_POINT_OUT_OF_RANGE);
        EXPECT_EQ(tdp, DEW_POINT_FLOOR);
        // Just above the floor's humidity ratio the frost point is found.
        const double W = saturated_w(DEW_POINT_FLOOR + 0.5, P);
        WarningCapture none;
        DEWPTT(P, W, tdp);
        EXPECT_TRUE(none.warnings.empty()) << P;
        EXPECT_NEAR(tdp, DEW_POINT_FLOOR + 0.5, 1e-6) << P;
    }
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
        EXPECT_LT(std::fabs(hstar - h), wet_bulb_tolerance(h)) << c.what;
        EXPECT_EQ(psatwb, ps_twb) << c.what << ": PSATWB belongs to the TWB returned";
    }
}

// The same for the wet bulb, whose last secant root is returned unevaluated
// when the ideal balance's curvature bounds its residual, and whose Newton
// step on the fitted near-atmospheric slope (60 to 130 kPa, ice and water)
// is when that slope's error bounds it: over pressures and humidities, each
// returned point balances within the tolerance when evaluated, and PSATWB is
// the saturation pressure there.
TEST(WetBulb, EveryPointReturnedBalancesAtEveryPressure)
{
    for (const double P : {20000.0, 60000.0, P0, 130000.0, 1.0e6, 5.0e6}) {
        for (const double TDB : {-20.0, 0.5, 5.0, 15.0, 30.0, 60.0}) {
            bool boiling = false;
            TCHECK(TDB, P, boiling);
            if (boiling)
                continue;
            for (const double share : {0.0, 0.2, 0.7, 0.98}) {
                const double W = share * saturated_w(TDB, P);
                WarningCapture warnings;
                double tdp = 0, ps = 0, va = 0, vas = 0, v = 0, ha = 0, has = 0, h = 0, sa = 0, sas = 0, s = 0;
                DEWPTT(P, W, tdp);
                VIRCOE(TDB, P, ps);
                const double xw = W / (PHYCON.EPSMW + W);
                MSTAIR(TDB, P, 1.0 - xw, xw, va, vas, v, ha, has, h, sa, sas, s);
                double twb = 0, psatwb = 0;
                WETTP(TDB, tdp, h, W, P, twb, psatwb);
                EXPECT_TRUE(warnings.warnings.empty()) << P << " " << TDB << " " << W;

                double hstar = 0, ps_twb = 0;
                HWHSWS(twb, W, P, hstar, ps_twb);
                EXPECT_LT(std::fabs(hstar - h), wet_bulb_tolerance(h)) << P << " " << TDB << " " << W;
                EXPECT_EQ(psatwb, ps_twb) << P << " " << TDB << " " << W;
            }
        }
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
        EXPECT_NEAR(T, c.expected, three_figures(c.expected)) << c.what;
        EXPECT_TRUE(warnings.warnings.empty()) << c.what;
        EXPECT_TRUE(std::isfinite(S) && std::isfinite(V) && std::isfinite(xw)) << c.what;
        if (c.W == 0.0) {
            EXPECT_EQ(xw, 0.0);
        }
    }
}

TEST(TemperatureIterations, ZeroEnthalpyTargetConverges)
{
    // A target of 0 kJ/kg has the tolerance of a 1 kJ/kg target (it had none,
    // and the routine always ran out of steps).
    WarningCapture warnings;
    double T = 10.0, ps = 0, S = 0, V = 0, xw = 0;
    TDBITR(P0, 0.005, 0.0, T, ps, S, V, xw);
    EXPECT_TRUE(warnings.warnings.empty());
    // Ideal gas: 1.006·t + 0.005·(2501 + 1.86·t) = 0 at about -12.3 °C.
    EXPECT_NEAR(T, -12.3, 0.1);
    const double xa = 1.0 - xw;
    double ps2 = 0, va = 0, vas = 0, v = 0, ha = 0, has = 0, h = 0, sa = 0, sas = 0, s = 0;
    VIRCOE(T, P0, ps2);
    MSTAIR(T, P0, xa, xw, va, vas, v, ha, has, h, sa, sas, s);
    EXPECT_LT(std::fabs(h), 5e-07);
}

TEST(TemperatureIterations, VolumeOfOrdinaryAirConvergesNear22)
{
    WarningCapture warnings;
    double T = -999, ps = 0, S = 0, H = 0, xw = 0;
    TDB2IT(P0, 0.01, 0.85, T, ps, S, H, xw);
    EXPECT_NEAR(T, 22.2, three_figures(22.2));
    EXPECT_TRUE(warnings.warnings.empty());
}

TEST(TemperatureIterations, VolumeFarFromThirtyDegreesConvergesFromTheIdealGasTemperature)
{
    // From a fixed 30 °C the first correction for these exceeded 100 K and the
    // routine fell back to the ideal-gas temperature with a warning.
    struct {
        double P, W, V;
    } cases[] = {{P0, 0.0001, 0.5}, {5.0e6, 0.01, 0.02805502534524424}, {P0, 0.01, 1.2183471523336535}};
    for (const auto& c : cases) {
        WarningCapture warnings;
        double T = 0, ps = 0, S = 0, H = 0, xw = 0;
        TDB2IT(c.P, c.W, c.V, T, ps, S, H, xw);
        EXPECT_TRUE(warnings.warnings.empty()) << c.V;
        double ps2 = 0, va = 0, vas = 0, v = 0, ha = 0, has = 0, h = 0, sa = 0, sas = 0, s = 0;
        VIRCOE(T, c.P, ps2);
        MSTAIR(T, c.P, 1.0 - xw, xw, va, vas, v, ha, has, h, sa, sas, s);
        EXPECT_LT(std::fabs(v - c.V), c.V * 5e-07) << c.V;
    }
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
        // Enthalpy below 0 kJ/kg at -10 °C; ideal gas: -10.06 + W·2482 = -8,
        // W = 0.000830, which the real gas meets within 0.2 %.
        double xa = 0, xw = 0.002, W = 0, V = 0, S = 0;
        HFN2IT(-10.0, P0, -8.0, xa, xw, W, V, S);
        EXPECT_NEAR(W, 0.000830, 0.002 * 0.000830);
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

TEST(CompositionIterations, ZeroTargetConverges)
{
    // A target of exactly 0 converges (a tolerance that was a share of the
    // target alone was 0, and the routines always ran out of steps). At -2 °C
    // air of 0 kJ/kg holds about 0.0008 kg/kg.
    for (const bool wet_bulb : {false, true}) {
        WarningCapture warnings;
        double xa = 0, xw = 0.01, W = 0, H = 0, V = 0, S = 0;
        if (wet_bulb)
            HFUNIT(-2.0, P0, 0.0, 0.0, xa, xw, W, H, S, V);
        else
            HFN2IT(-2.0, P0, 0.0, xa, xw, W, V, S);
        EXPECT_TRUE(warnings.warnings.empty()) << wet_bulb;
        EXPECT_LT(std::fabs(H), 1e-06) << wet_bulb;
        EXPECT_NEAR(W, 0.0008058, 1e-6) << wet_bulb;
    }
}

// Each routine finds W from the volume, enthalpy or balance enthalpy of air
// of a known W, started where its caller starts it (the saturated
// composition at the dry bulb), to 1e-9 of W itself, or to the rounding of
// the property (below 1e-14 kg/kg) for trace humidity. The old tolerances,
// a fixed share of the target, left W to about 1e-8 kg/kg absolute (air of
// 1e-12 kg/kg came out as 7e-9 or 0). Near the boiling point the saturated
// start has xw near 1, where the iteration used to lose its way.
TEST(CompositionIterations, HumidityRatioResolvedRelativeToItself)
{
    struct Case {
        const char* what;
        double T, P, W;
    };
    const Case cases[] = {
        {"trace, dense cold air", -82.5, 5e6, 1e-12},
        {"trace, compressed", -57.5, 1e6, 1e-12},
        {"trace, room air", 25.0, P0, 1e-12},
        {"frost point near -120 C", -40.0, P0, 1e-10},
        {"dry", 0.5, P0, 1e-7},
        {"ordinary", 25.0, P0, 0.01},
        {"hot and humid", 150.0, 5e6, 0.02},
        {"0.011 K below the boiling point, W 0.5", 99.963, P0, 0.5},
        {"0.01 K below the boiling point of 20 kPa, W 0.9", 60.05, 20000.0, 0.9},
        {"0.048 K below the boiling point, W 3", 99.926, P0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaturatedAir sat = saturated_air(c.T, c.P);
        // The air of W at T: its composition, volume and enthalpy.
        const double xw_true = c.W / (PHYCON.EPSMW + c.W);
        double va = 0, vas = 0, v = 0, ha = 0, has = 0, h = 0, sa = 0, sas = 0, s = 0;
        MSTAIR(c.T, c.P, 1.0 - xw_true, xw_true, va, vas, v, ha, has, h, sa, sas, s);
        // The balance of a wet bulb 3 K below, over its liquid water.
        double ps = 0, vc = 0, vg = 0, hw = 0, hg = 0, sc = 0, sg = 0;
        NBSWAT(c.T - 3.0, ps, vc, vg, hw, hg, sc, sg, 2);
        const double tolerance = 1e-8 * c.W + 1e-14;

        WarningCapture warnings;
        double xa = 0, xw = sat.xws, W = 0, H = 0, V = 0, S = 0;
        VFNITR(c.T, c.P, v, xa, xw, W, H, S);
        EXPECT_NEAR(W, c.W, tolerance) << "VFNITR";
        xw = sat.xws;
        HFN2IT(c.T, c.P, h, xa, xw, W, V, S);
        EXPECT_NEAR(W, c.W, tolerance) << "HFN2IT";
        xw = (sat.xws + xw_true) * 0.5;
        HFUNIT(c.T, c.P, h - c.W * hw, hw, xa, xw, W, H, S, V);
        EXPECT_NEAR(W, c.W, tolerance) << "HFUNIT";
        EXPECT_TRUE(warnings.warnings.empty());
    }
}

// The volume, enthalpy and entropy the composition iterations return are
// MSTAIR's at the humidity ratio they return, to within what that humidity
// ratio's own resolution (1e-9 of W) moves them: also where the last step
// takes v and h from the two points before it instead of evaluating MSTAIR
// (air near the ideal gas, each routine started as its input pair starts
// it), and in dense air, where it evaluates. A step interpolated the wrong
// way, or from the wrong points, leaves some 1e-8 of v and h.
TEST(CompositionIterations, OutputsAreThoseOfTheHumidityRatioReturned)
{
    struct Case {
        const char* what;
        double tdb, twb, P;
    };
    const Case cases[] = {
        {"room air", 25.0, 18.0, P0},
        {"warm and humid", 40.0, 35.0, P0},
        {"cold, ice wet bulb", -5.0, -7.0, P0},
        {"hot and dry", 90.0, 35.0, P0},
        {"compressed", 30.0, 20.0, 1e6},
        {"dense and hot", 150.0, 120.0, 5e6},
        {"thin air", 10.0, 2.0, 20000.0},
    };
    // The property's change over 1e-10 of W, at most; floors for values near 0.
    const auto close = [](double got, double want, double floor) {
        return std::fabs(got - want) <= 1e-10 * std::fmax(std::fabs(want), floor);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarningCapture warnings;
        double tdp = 0, psatwb = 0, psat = 0, W = 0, phi = 0, v = 0, h = 0, s = 0;
        TDBTWB(c.tdb, c.P, c.twb, tdp, psatwb, psat, W, phi, v, h, s);
        double twb = 0, tdp3 = 0, psatwb3 = 0, psat3 = 0, phi3 = 0, W3 = 0, v3 = 0, s3 = 0;
        TDBENT(c.tdb, c.P, h, twb, tdp3, psatwb3, psat3, phi3, W3, v3, s3);
        ASSERT_TRUE(warnings.warnings.empty());

        // TDBENT's enthalpy is the one given, which its W matches to the
        // iteration's tolerance only.
        struct Result {
            const char* routine;
            double W, v, h, s;
            bool h_found;
        };
        for (const Result& r : {Result{"TDBTWB", W, v, h, s, true}, Result{"TDBENT", W3, v3, h, s3, false}}) {
            const double xw = r.W / (PHYCON.EPSMW + r.W);
            double ps = 0, va = 0, vas = 0, vm = 0, ha = 0, has = 0, hm = 0, sa = 0, sas = 0, sm = 0;
            VIRCOE(c.tdb, c.P, ps);
            MSTAIR(c.tdb, c.P, 1.0 - xw, xw, va, vas, vm, ha, has, hm, sa, sas, sm);
            EXPECT_TRUE(close(r.v, vm, 0.0)) << r.routine << ": v " << r.v << " against " << vm;
            if (r.h_found) {
                EXPECT_TRUE(close(r.h, hm, 1.0)) << r.routine << ": h " << r.h << " against " << hm;
            }
            EXPECT_TRUE(close(r.s, sm, 0.01)) << r.routine << ": s " << r.s << " against " << sm;
        }
    }
}

}  // namespace
}  // namespace nimbaris::engine
