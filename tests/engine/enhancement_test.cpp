// Enhancement factor and saturated composition (ENHANC).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;
using checks::saturated_air_at;
using checks::SaturatedAir;
using checks::three_figures;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Enhancement, QuotedValuesToThreeFigures)
{
    // NaN marks a quantity the row does not quote. f = xws·p/ps.
    const struct {
        double t, p, f, xas, xws, ws;
    } cases[] = {
        {20.0, 101325.0, 1.00, 0.977, 0.0232, 0.0148},
        {0.0, 101325.0, NaN, NaN, NaN, 0.00379},
        {-20.0, 101325.0, NaN, NaN, NaN, 0.000637},
        {20.0, 500000.0, 1.02, NaN, NaN, 0.00297},
    };
    WarningCapture warnings;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t << " C, " << c.p << " Pa");
        const SaturatedAir s = saturated_air_at(c.t, c.p);
        const double f = s.xws * c.p / s.ps;
        const double got[] = {f, s.xas, s.xws, s.ws};
        const double quoted[] = {c.f, c.xas, c.xws, c.ws};
        for (int i = 0; i < 4; ++i) {
            if (!std::isnan(quoted[i])) {
                EXPECT_NEAR(got[i], quoted[i], three_figures(quoted[i])) << "quantity " << i;
            }
        }
        EXPECT_EQ(s.xws, 1.0 - s.xas);
    }
    EXPECT_TRUE(warnings.warnings.empty());
}

// Saturation humidity ratios of the ASHRAE psychrometric tables (which rest
// on the same formulation) at standard pressure.
TEST(Enhancement, AgreesWithPublishedSaturationHumidityRatios)
{
    const struct {
        double t, ws;
    } cases[] = {{20.0, 0.014758}, {0.0, 0.003789}, {-20.0, 0.0006373}};
    for (const auto& c : cases)
        EXPECT_NEAR(saturated_air_at(c.t, 101325.0).ws, c.ws, 2e-6) << c.t;
}

TEST(Enhancement, WritesNothingAtOrAboveSaturation)
{
    double ps = 0.0;
    VIRCOE(100.5, 101325.0, ps);
    ASSERT_EQ(ps, 101325.0);
    double tcopy = -1.0, xas = -2.0, xws = -3.0, ws = -4.0;
    ENHANC(100.5, tcopy, 101325.0, ps, xas, xws, ws);
    EXPECT_EQ(tcopy, -1.0);
    EXPECT_EQ(xas, -2.0);
    EXPECT_EQ(xws, -3.0);
    EXPECT_EQ(ws, -4.0);

    VIRCOE(99.0, 101325.0, ps);
    ENHANC(99.0, tcopy, 101325.0, ps, xas, xws, ws);
    EXPECT_EQ(tcopy, 99.0);
}

double ws_at(double t, double p) { return saturated_air_at(t, p).ws; }

// One phase boundary, the freezing point of the pressure: saturated air over
// ice there holds the vapour saturated air over water holds, so ws goes on
// across it without a step (with the switches at 273.15 K and 273.16 K it
// stepped by -7.3e-5 at 101.325 kPa and -3.6e-3 at 5000 kPa). The freezing
// point falls with the pressure as the melting point of ice does, about
// 0.074 K/MPa. Near 2 kPa, where the phases' difference departs most from
// its pure-phase slope, a solver that stops short of the root leaves a step.
TEST(Enhancement, OnePhaseBoundaryAtTheFreezingPoint)
{
    const struct {
        double p, tf;
    } cases[] = {{1600.0, 0.0099}, {2000.0, 0.0099}, {101325.0, 0.0025}, {1e6, -0.064}, {5e6, -0.366}};
    for (const auto& c : cases) {
        const double tf = freezing_point(c.p);
        EXPECT_NEAR(tf, c.tf, 5e-4) << c.p;
        const double at = ws_at(tf, c.p);
        EXPECT_LT(std::fabs(ws_at(std::nextafter(tf, 1.0), c.p) / at - 1.0), 1e-13) << c.p;
    }
}

// The liquid compressibility takes its first form up to and including
// 100 °C; at 5 MPa the switch shows in ws at the next representable value.
TEST(Enhancement, CompressibilityFormSwitchesAbove100C)
{
    const double p = 5e6;
    const double at = ws_at(100.0, p);
    EXPECT_LT(std::fabs(ws_at(std::nextafter(100.0, 0.0), p) - at) / at, 1e-12);
    EXPECT_GT(std::fabs(ws_at(std::nextafter(100.0, 200.0), p) - at) / at, 1e-10);
}

TEST(Enhancement, FiniteAndWithoutWarningOverTheWorkingDomain)
{
    WarningCapture warnings;
    for (double t = -100.0; t <= 200.0; t += 2.5) {
        for (double p = 5000.0; p <= 5e6; p *= 1.5) {
            double ps = 0.0;
            VIRCOE(t, p, ps);
            if (ps == p)
                continue;
            double tcopy = 0.0, xas = NaN, xws = NaN, ws = NaN;
            ENHANC(t, tcopy, p, ps, xas, xws, ws);
            ASSERT_TRUE(std::isfinite(xas) && std::isfinite(ws)) << t << " C, " << p << " Pa";
            ASSERT_GT(xas, 0.0);
            ASSERT_LE(xas, 1.0);
        }
    }
    EXPECT_TRUE(warnings.warnings.empty());
}

// Doctored coefficients that make the fixed point repel: with only Caaa left
// the iteration jumps between two values for ever. ENHANC stops at its pass
// limit, warns once and keeps the (finite) composition of the last pass.
TEST(Enhancement, PassLimitWarnsAndKeepsTheLastValue)
{
    const double t = 20.0;
    double ps = 0.0;
    VIRCOE(t, 101325.0, ps);
    const double p = 2.0 * ps;
    const double RT = PHYCON.RGAS * (t + 273.15);
    VIRDAT = VirDat{};
    VIRDAT.CAA = 5.0 * RT * RT / (p * p);

    WarningCapture warnings;
    double tcopy = 0.0, xas = NaN, xws = NaN, ws = NaN;
    ENHANC(t, tcopy, p, ps, xas, xws, ws);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].routine, "ENHANC");
    EXPECT_EQ(warnings.warnings[0].message, "*** ENHANC FAILED TO CONVERGE. ***");
    EXPECT_EQ(warnings.warnings[0].last_value, ws);
    EXPECT_TRUE(std::isfinite(xas) && std::isfinite(ws));
    EXPECT_EQ(xws, 1.0 - xas);
}

// A coefficient that is not a number ends the iteration at once; the result
// is not finite, and ENHANC says so instead of passing it on silently.
TEST(Enhancement, NonFiniteResultWarns)
{
    double ps = 0.0;
    VIRCOE(20.0, 101325.0, ps);
    VIRDAT.BAA = NaN;
    WarningCapture warnings;
    double tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
    ENHANC(20.0, tcopy, 101325.0, ps, xas, xws, ws);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].message, "*** ENHANC FAILED TO CONVERGE. ***");
}

}  // namespace
}  // namespace nimbaris::engine
