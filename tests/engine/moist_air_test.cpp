// Volume, enthalpy and entropy of moist air (MSTAIR).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;
using checks::moist_air_at;
using checks::MoistAir;
using checks::saturated_air_at;
using checks::three_figures;
using checks::water_at;

constexpr double P_STD = 101325.0;

MoistAir saturated_moist_air(double t, double p)
{
    const auto sat = saturated_air_at(t, p);
    return moist_air_at(t, p, sat.xas, sat.xws);
}

TEST(MoistAir, QuotedValuesToThreeFigures)
{
    const MoistAir dry20 = moist_air_at(20.0, P_STD, 1.0, 0.0);
    const MoistAir sat20 = saturated_moist_air(20.0, P_STD);
    const MoistAir satm20 = saturated_moist_air(-20.0, P_STD);
    const struct {
        const char* what;
        double value;
        double quoted;
    } cases[] = {
        {"dry 0 C va", moist_air_at(0.0, P_STD, 1.0, 0.0).va, 0.773},
        {"dry 20 C va", dry20.va, 0.830},
        {"dry 20 C ha", dry20.ha, 20.1},
        {"dry 20 C sa", dry20.sa, 0.0711},
        {"saturated 20 C v", sat20.v, 0.850},
        {"saturated 20 C h", sat20.h, 57.6},
        {"saturated 20 C s", sat20.s, 0.206},
        {"saturated -20 C h", satm20.h, -18.5},
        {"saturated -20 C s", satm20.s, -0.0699},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.quoted, three_figures(c.quoted)) << c.what;
}

TEST(MoistAir, DryAirReferenceState)
{
    const MoistAir m = moist_air_at(0.0, P_STD, 1.0, 0.0);
    EXPECT_NEAR(m.ha, 0.0, 1e-5);
    EXPECT_NEAR(m.sa, 0.0, 1e-5);
    // Dry air is its own dry-air part; only rounding separates the two sums.
    EXPECT_NEAR(m.vas, 0.0, 1e-12);
    EXPECT_NEAR(m.has, 0.0, 1e-12);
    EXPECT_NEAR(m.sas, 0.0, 1e-12);
    EXPECT_EQ(m.v, m.va);
}

// Pure saturated vapour (no air: molar results) reproduces the saturated-vapour
// properties of the water formulation.
TEST(MoistAir, PureSaturatedVapourMatchesTheWaterFormulation)
{
    const double t = 20.0;
    const auto vapour = water_at(t, 2);
    const MoistAir m = moist_air_at(t, vapour.ps, 0.0, 1.0);
    const double M = PHYCON.WMASS;
    EXPECT_NEAR(m.h / M, vapour.hg, 0.02);
    EXPECT_NEAR(m.s / M, vapour.sg, 2e-6);
    EXPECT_NEAR(m.v / M, vapour.vg, vapour.vg * 1e-6);
    EXPECT_NEAR(m.h / M, 2540.0, three_figures(2540.0));
    EXPECT_NEAR(m.s / M, 8.67, three_figures(8.67));
}

// Below a dry-air fraction of 1e-07 the mixture values are molar; from 1e-07
// on they are per kg of dry air (here about 1e7/AMASS times larger).
TEST(MoistAir, PerKilogramOfDryAirFromTraceFractionUpward)
{
    const double t = 20.0, p = 2000.0;
    const MoistAir molar = moist_air_at(t, p, 0.0, 1.0);
    const struct {
        double xa;
        bool per_kg;
    } cases[] = {{0.0, false}, {std::nextafter(1e-07, 0.0), false}, {1e-07, true}, {1e-6, true}};
    for (const auto& c : cases) {
        const MoistAir m = moist_air_at(t, p, c.xa, 1.0 - c.xa);
        const double expected_v = c.per_kg ? molar.v / (PHYCON.AMASS * c.xa) : molar.v;
        EXPECT_NEAR(m.v, expected_v, expected_v * 1e-5) << c.xa;
        EXPECT_TRUE(std::isfinite(m.s) && std::isfinite(m.h)) << c.xa;
        EXPECT_EQ(m.vas, m.v - m.va);
    }
}

// The vapour's mixing logarithm enters from xw = 1e-07 on; below it (and for
// dry air) it is left out, so the entropy steps by about Rm·xw·ln(1/xw)/AMASS.
TEST(MoistAir, VapourMixingTermFromTraceFractionUpward)
{
    const double xw = 1e-07;
    const MoistAir below = moist_air_at(20.0, P_STD, 1.0 - std::nextafter(xw, 0.0),
                                        std::nextafter(xw, 0.0));
    const MoistAir on = moist_air_at(20.0, P_STD, 1.0 - xw, xw);
    const double step = 8.31441 * xw * std::log(1.0 / xw) / PHYCON.AMASS;
    EXPECT_NEAR(on.s - below.s, step, step * 0.01);
    EXPECT_NEAR(on.h, below.h, 1e-9);
}

TEST(MoistAir, FiniteAndWithoutWarningOverTheWorkingDomain)
{
    WarningCapture warnings;
    for (double t = -100.0; t <= 200.0; t += 5.0) {
        for (double p = 5000.0; p <= 5e6; p *= 2.0) {
            double ps = 0.0;
            VIRCOE(t, p, ps);
            if (ps == p)
                continue;
            const auto sat = saturated_air_at(t, p);
            for (double share : {0.0, 0.5, 1.0}) {
                const double xw = share * sat.xws;
                const MoistAir m = moist_air_at(t, p, 1.0 - xw, xw);
                for (double value : {m.va, m.vas, m.v, m.ha, m.has, m.h, m.sa, m.sas, m.s})
                    ASSERT_TRUE(std::isfinite(value)) << t << " C, " << p << " Pa, " << share;
            }
        }
    }
    EXPECT_TRUE(warnings.warnings.empty());
}

// Doctored coefficients: with B = 0 and C = 1000·(RT/p)² the substitution
// v -> (RT/p)(1 + C/v²) has a repelling fixed point (slope about -1.8) and
// settles into a cycle between about 1 and 1000 times RT/p. Both volume
// iterations (mixture and dry air: here the same coefficients) stop at the
// pass limit, each warns with its last volume, and the results stay finite.
TEST(MoistAir, PassLimitWarnsAndKeepsTheLastVolume)
{
    const double t = 20.0;
    double ps = 0.0;
    VIRCOE(t, P_STD, ps);
    const double ideal = PHYCON.RGAS * (t + 273.15) / P_STD;
    VIRDAT.BAA = 0.0;
    VIRDAT.CAA = 1000.0 * ideal * ideal;

    WarningCapture warnings;
    MoistAir m{};
    MSTAIR(t, P_STD, 1.0, 0.0, m.va, m.vas, m.v, m.ha, m.has, m.h, m.sa, m.sas, m.s);
    ASSERT_EQ(warnings.warnings.size(), 2u);
    for (const auto& w : warnings.warnings) {
        EXPECT_EQ(w.routine, "MSTAIR");
        EXPECT_EQ(w.message, "*** MSTAIR FAILED TO CONVERGE. ***");
    }
    EXPECT_EQ(warnings.warnings[0].last_value, m.v);
    EXPECT_EQ(warnings.warnings[1].last_value, m.va);
    for (double value : {m.va, m.v, m.ha, m.h})
        EXPECT_TRUE(std::isfinite(value));
}

// Air holding some 10^5 times its saturation vapour at -80 °C (a humidity
// ratio of 0.6 the input screens let through): the truncated virial series has
// no gas volume there, the substitution runs to a negative volume and the
// entropy's logarithms fail. MSTAIR says so instead of passing a NaN on quietly.
TEST(MoistAir, NoPositiveVolumeWarns)
{
    const double W = 0.6;
    const double xw = W / (18.01528 / 28.9645 + W);
    WarningCapture warnings;
    const MoistAir m = moist_air_at(-80.0, 50000.0, 1.0 - xw, xw);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].routine, "MSTAIR");
    EXPECT_EQ(warnings.warnings[0].message, "*** MSTAIR FOUND NO POSITIVE VOLUME. ***");
    EXPECT_EQ(warnings.warnings[0].last_value, m.v);
    EXPECT_LE(m.v, 0.0);
    EXPECT_GT(m.va, 0.0);  // dry air alone is an ordinary gas there
}

}  // namespace
}  // namespace nimbaris::engine
