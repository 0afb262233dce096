// Saturated liquid water, ice and saturated vapour (WATPRP, ICEPRP, NBSWAT).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/saturation_pressure.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using checks::three_figures;
using checks::water_at;
using checks::WaterState;

constexpr int LIQUID = 2;
constexpr int ICE = 1;

struct QuotedValue {
    const char* what;
    double t;       // °C
    int phase;
    double WaterState::*field;
    double quoted;  // three significant figures
};

// Rough values the formulation gives at its characteristic points.
TEST(SaturatedWater, QuotedValuesToThreeFigures)
{
    const QuotedValue cases[] = {
        {"liquid 0.01 ps", 0.01, LIQUID, &WaterState::ps, 612.0},
        {"liquid 0.01 vf", 0.01, LIQUID, &WaterState::vc, 0.00100},
        {"liquid 0.01 vg", 0.01, LIQUID, &WaterState::vg, 206.0},
        {"liquid 0.01 hg", 0.01, LIQUID, &WaterState::hg, 2500.0},
        {"liquid 0.01 sg", 0.01, LIQUID, &WaterState::sg, 9.16},
        {"liquid 20 ps", 20.0, LIQUID, &WaterState::ps, 2340.0},
        {"liquid 20 vg", 20.0, LIQUID, &WaterState::vg, 57.8},
        {"liquid 20 hf", 20.0, LIQUID, &WaterState::hc, 83.9},
        {"liquid 20 hg", 20.0, LIQUID, &WaterState::hg, 2540.0},
        {"liquid 20 sf", 20.0, LIQUID, &WaterState::sc, 0.296},
        {"liquid 20 sg", 20.0, LIQUID, &WaterState::sg, 8.67},
        {"liquid 100 ps", 100.0, LIQUID, &WaterState::ps, 101000.0},
        {"liquid 100 hf", 100.0, LIQUID, &WaterState::hc, 419.0},
        {"liquid 100 hg", 100.0, LIQUID, &WaterState::hg, 2680.0},
        {"ice -10 ps", -10.0, ICE, &WaterState::ps, 260.0},
        {"ice -10 vi", -10.0, ICE, &WaterState::vc, 0.00109},
        {"ice -10 vg", -10.0, ICE, &WaterState::vg, 467.0},
        {"ice -10 hi", -10.0, ICE, &WaterState::hc, -354.0},
        {"ice -10 hg", -10.0, ICE, &WaterState::hg, 2480.0},
        {"ice -10 si", -10.0, ICE, &WaterState::sc, -1.30},
        {"ice -10 sg", -10.0, ICE, &WaterState::sg, 9.48},
        {"ice 0 ps", 0.0, ICE, &WaterState::ps, 611.0},
        {"ice 0 hi", 0.0, ICE, &WaterState::hc, -333.0},
    };
    for (const auto& c : cases) {
        const WaterState w = water_at(c.t, c.phase);
        EXPECT_NEAR(w.*c.field, c.quoted, three_figures(c.quoted)) << c.what;
    }
}

TEST(SaturatedWater, LiquidIsTheReferenceAtTheTriplePoint)
{
    const WaterState w = water_at(0.01, LIQUID);
    EXPECT_NEAR(w.hc, 0.0, 0.001);
    EXPECT_NEAR(w.sc, 0.0, 0.001);
}

// Independent published values (IAPWS steam tables; Wexler's ice line) that
// the formulation reproduces closely. At 200 °C the liquid's extra terms above
// 403.128 K matter: without them hf would come out near 852.65 kJ/kg.
TEST(SaturatedWater, AgreesWithPublishedSteamTables)
{
    struct Published {
        const char* what;
        double t;
        int phase;
        double WaterState::*field;
        double value;
        double tolerance;
    };
    const Published cases[] = {
        {"ps liquid 20 C", 20.0, LIQUID, &WaterState::ps, 2339.2, 1.0},
        {"ps liquid 100 C", 100.0, LIQUID, &WaterState::ps, 101418.0, 5.0},
        {"ps liquid 200 C", 200.0, LIQUID, &WaterState::ps, 1554900.0, 500.0},
        {"ps ice -10 C", -10.0, ICE, &WaterState::ps, 259.9, 0.2},
        {"hf 150 C", 150.0, LIQUID, &WaterState::hc, 632.18, 0.1},
        {"hf 200 C", 200.0, LIQUID, &WaterState::hc, 852.26, 0.1},
        {"sf 200 C", 200.0, LIQUID, &WaterState::sc, 2.3305, 4e-4},
    };
    for (const auto& c : cases) {
        const WaterState w = water_at(c.t, c.phase);
        EXPECT_NEAR(w.*c.field, c.value, c.tolerance) << c.what;
    }
}

WaterState liquid_at_kelvin(double T)
{
    WaterState w{};
    WATPRP(T, 1.0, w.ps, w.vc, w.vg, w.hc, w.hg, w.sc, w.sg);
    return w;
}

// The lower liquid forms hold up to and including 373.125 K; the upper ones
// start one representable temperature above, with a small step in hf and sf.
TEST(SaturatedWater, LiquidFormsSwitchJustAbove373_125K)
{
    const double at = 373.125;
    const WaterState below = liquid_at_kelvin(std::nextafter(at, 0.0));
    const WaterState on = liquid_at_kelvin(at);
    const WaterState above = liquid_at_kelvin(std::nextafter(at, 1000.0));

    EXPECT_LT(std::fabs(on.hc - below.hc), 1e-10);
    EXPECT_LT(std::fabs(on.sc - below.sc), 1e-12);
    EXPECT_GT(std::fabs(above.hc - on.hc), 1e-4);
    EXPECT_GT(std::fabs(above.sc - on.sc), 5e-6);
    // 99.975 °C lands exactly on the boundary and so on the lower forms.
    EXPECT_EQ(99.975 + 273.15, at);
    EXPECT_EQ(water_at(99.975, LIQUID).hc, on.hc);
}

// Hand evaluations of the published equations, each power of T formed before
// its coefficient multiplies it (c·T² is c·(T·T)), summed term by term in the
// order the equations are written.
double liquid_ps_as_written(double T)
{
    return std::exp(-5800.2206 / T + 1.3914993 - 0.048640239 * T + 4.1764768e-05 * (T * T)
                    - 1.4452093e-08 * (T * T * T) + 6.5459673 * std::log(T));
}

double ice_ps_as_written(double T)
{
    return std::exp(-5674.5359 / T + 6.3925247 - 0.009677843 * T + 6.2215701e-07 * (T * T)
                    + 2.0747825e-09 * (T * T * T) - 9.484024e-13 * (T * T * T * T)
                    + 4.1635019 * std::log(T));
}

double ice_entropy_as_written(double T)
{
    const double ps = ice_ps_as_written(T);
    return -4.470727 + 0.274292 * std::log(T) + 0.00582109 * T + 1.625155e-06 * (T * T)
           + 0.001 * (101325.0 - ps) * (7.43288e-10 * T - 2.49936e-08);
}

// To the last bit: the rows are temperatures where forming c·T first and then
// multiplying by T again rounds differently from c·(T·T).
TEST(SaturatedWater, EquationsEvaluatedAsWrittenToTheLastBit)
{
    const struct {
        const char* what;
        double t;
        int phase;
        double WaterState::*field;
        double (*as_written)(double T);
    } cases[] = {
        {"liquid ps 9", 9.0, LIQUID, &WaterState::ps, liquid_ps_as_written},
        {"liquid ps 35", 35.0, LIQUID, &WaterState::ps, liquid_ps_as_written},
        {"liquid ps 55", 55.0, LIQUID, &WaterState::ps, liquid_ps_as_written},
        {"liquid ps 80", 80.0, LIQUID, &WaterState::ps, liquid_ps_as_written},
        {"ice ps -95.6", -95.6, ICE, &WaterState::ps, ice_ps_as_written},
        {"ice si -18", -18.0, ICE, &WaterState::sc, ice_entropy_as_written},
    };
    for (const auto& c : cases)
        EXPECT_EQ(water_at(c.t, c.phase).*c.field, c.as_written(c.t + 273.15)) << c.what;
}

TEST(SaturatedWater, SelectorTwoIsLiquidAnyOtherIsIce)
{
    const double t = -5.0;
    const double T = t + 273.15;
    WaterState liquid{}, ice{};
    WATPRP(T, 1.0, liquid.ps, liquid.vc, liquid.vg, liquid.hc, liquid.hg, liquid.sc, liquid.sg);
    ICEPRP(T, 1.0, ice.ps, ice.vc, ice.vg, ice.hc, ice.hg, ice.sc, ice.sg);

    const struct {
        int selector;
        const WaterState& expected;
    } cases[] = {{2, liquid}, {0, ice}, {1, ice}, {3, ice}, {-2, ice}};
    for (const auto& c : cases) {
        const WaterState w = water_at(t, c.selector);
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(w.ps, c.expected.ps);
        EXPECT_EQ(w.vc, c.expected.vc);
        EXPECT_EQ(w.vg, c.expected.vg);
        EXPECT_EQ(w.hc, c.expected.hc);
        EXPECT_EQ(w.hg, c.expected.hg);
        EXPECT_EQ(w.sc, c.expected.sc);
        EXPECT_EQ(w.sg, c.expected.sg);
    }
    // Supercooled liquid and ice really differ here, so the routing shows.
    EXPECT_GT(liquid.ps, ice.ps);
}

TEST(SaturatedWater, FiniteAcrossTheWorkingRange)
{
    for (double t = -100.0; t <= 200.0; t += 0.25) {
        const WaterState w = water_at(t, t > 0.0 ? LIQUID : ICE);
        for (double value : {w.ps, w.vc, w.vg, w.hc, w.hg, w.sc, w.sg})
            ASSERT_TRUE(std::isfinite(value)) << t;
    }
}

// The slopes of ln ps the dew-point and wet-bulb solvers step on are the
// derivatives of the saturation-pressure equations: a central difference of
// ln ps agrees to far below the size of a wrong term.
TEST(SaturatedWater, LnPsSlopesAreTheDerivativesOfTheEquations)
{
    struct Phase {
        double (*ps)(double);
        double (*slope)(double);
        double from, to;  // K
    };
    const Phase phases[] = {
        {detail::liquid_saturation_pressure, detail::liquid_ln_ps_slope, 273.16, 473.15},
        {detail::ice_saturation_pressure, detail::ice_ln_ps_slope, 83.15, 273.16},
    };
    for (const Phase& phase : phases)
        for (double T = phase.from; T <= phase.to; T += 10.0) {
            const double h = 1e-03;
            const double central =
                (std::log(phase.ps(T + h)) - std::log(phase.ps(T - h))) / (2.0 * h);
            EXPECT_NEAR(phase.slope(T), central, 1e-07 * central) << T << " K";
        }
}

// ln ps keeps its last value per phase for the next call at the same T: in
// whatever order the pressures and exponents are asked for, each is the
// equation's own, to the last bit (T = 0 is where the kept value starts).
TEST(SaturatedWater, LnPsAskedAgainIsTheEquationsOwn)
{
    struct Phase {
        double (*ps)(double);
        double (*ln_ps)(double);
        double (*ln_ps_of)(double, double);
    };
    const Phase phases[] = {
        {detail::liquid_saturation_pressure, detail::liquid_ln_ps, detail::liquid_ln_ps},
        {detail::ice_saturation_pressure, detail::ice_ln_ps, detail::ice_ln_ps},
    };
    const double temperatures[] = {0.0, 300.0, 300.0, 250.0, 0.0, std::nextafter(250.0, 0.0), 250.0};
    for (const Phase& phase : phases)
        for (double T : temperatures) {
            const double own = phase.ln_ps_of(T, std::log(T));
            EXPECT_EQ(phase.ln_ps(T), own) << T << " K";
            EXPECT_EQ(phase.ps(T), std::exp(own)) << T << " K";
            EXPECT_EQ(phase.ln_ps(T), own) << T << " K, after the pressure";
            // The other phase at the same T in between.
            const Phase& other = &phase == &phases[0] ? phases[1] : phases[0];
            (void)other.ps(T);
            EXPECT_EQ(phase.ln_ps(T), own) << T << " K, after the other phase";
        }
}

}  // namespace
}  // namespace nimbaris::engine
