// Adiabatic-saturation balance at a trial wet bulb (HWHSWS).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;
using checks::moist_air_at;
using checks::saturated_air_at;
using checks::three_figures;
using checks::water_at;

constexpr double P_STD = 101325.0;

// With w equal to ws(t*) nothing condenses or evaporates: the balance gives
// the saturated-air enthalpy itself. 0.005 °C lies between the three phase
// rules (ice pressure, liquid volume, liquid hc).
TEST(SaturatedAirBalance, SaturatedAirGivesItsOwnEnthalpy)
{
    WarningCapture warnings;
    for (double t : {20.0, -20.0, 0.005, 0.0, 60.0}) {
        const auto sat = saturated_air_at(t, P_STD);
        const double hs = moist_air_at(t, P_STD, sat.xas, sat.xws).h;
        double h = 0.0, ps = 0.0;
        HWHSWS(t, sat.ws, P_STD, h, ps);
        EXPECT_EQ(h, hs) << t;
    }
    double h = 0.0, ps = 0.0;
    HWHSWS(20.0, saturated_air_at(20.0, P_STD).ws, P_STD, h, ps);
    EXPECT_NEAR(h, 57.6, three_figures(57.6));
    EXPECT_NEAR(ps, 2340.0, three_figures(2340.0));
    EXPECT_TRUE(warnings.warnings.empty());
}

// hc is the ice enthalpy at 0 °C and the liquid one just above it: for dry
// air the balance drops by ws·(hf - hi), about 1.26 kJ/kg, over 0.001 °C.
// Ice up to and at the freezing point of the pressure (0.0025 °C at
// 101.325 kPa), liquid water above it.
TEST(SaturatedAirBalance, IceEnthalpyUpToTheFreezingPointLiquidAbove)
{
    const double tf = freezing_point(P_STD);
    double h_ice = 0.0, ps_ice = 0.0, h_liquid = 0.0, ps_liquid = 0.0;
    HWHSWS(tf, 0.0, P_STD, h_ice, ps_ice);
    HWHSWS(tf + 0.001, 0.0, P_STD, h_liquid, ps_liquid);

    const double ws = saturated_air_at(tf, P_STD).ws;
    const double melt = water_at(tf + 0.001, 2).hc - water_at(tf, 1).hc;
    EXPECT_NEAR(h_ice - h_liquid, ws * melt, 0.01);
    // The returned pressure follows the same phase choice, uncapped.
    EXPECT_EQ(ps_ice, water_at(tf, 1).ps);
    EXPECT_EQ(ps_liquid, water_at(tf + 0.001, 2).ps);
}

TEST(SaturatedAirBalance, LeavesTheBlocksAtTheTrialTemperature)
{
    double h = 0.0, ps = 0.0;
    HWHSWS(30.0, 0.01, 80000.0, h, ps);
    const VirDat after = VIRDAT;
    double psv = 0.0;
    VIRCOE(30.0, 80000.0, psv);
    EXPECT_EQ(after.BAA, VIRDAT.BAA);
    EXPECT_EQ(after.CAWW, VIRDAT.CAWW);
}

// At or above the boiling temperature of p there is no saturated air: the
// balance warns, gives h = 0 and still the (uncapped) saturation pressure.
TEST(SaturatedAirBalance, AtOrAboveSaturationWarns)
{
    WarningCapture warnings;
    double h = -1.0, ps = 0.0;
    HWHSWS(120.0, 0.01, P_STD, h, ps);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].routine, "HWHSWS");
    EXPECT_EQ(warnings.warnings[0].message,
              "*** WET BULB IN HWHSWS IS AT OR ABOVE SATURATION. ***");
    EXPECT_EQ(warnings.warnings[0].last_value, 120.0);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(ps, water_at(120.0, 2).ps);
    EXPECT_GT(ps, P_STD);
}

}  // namespace
}  // namespace nimbaris::engine
