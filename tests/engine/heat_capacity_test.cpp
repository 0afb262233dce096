// Isobaric specific heat of moist air (moist_air_cp).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/formulation_parts.h"
#include "engine/warning_capture.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using checks::saturated_air_at;

// The slope of MSTAIR's own enthalpy at constant composition and pressure,
// by central differences at 0.02 and 0.01 K combined (Richardson), which
// cancels the truncation error of order step² and leaves that of step⁴,
// some 1e-12 of cp, and the rounding of h over the step (cp agrees with
// it to 2e-11).
double enthalpy_slope(double t, double p, double xa, double xw)
{
    const auto difference = [&](double dt) {
        return (detail::moist_air_enthalpy_of_its_own(t + dt, p, xa, xw)
                - detail::moist_air_enthalpy_of_its_own(t - dt, p, xa, xw))
               / (2.0 * dt);
    };
    return (4.0 * difference(0.01) - difference(0.02)) / 3.0;
}

// Over the working domain, dry to saturated (above the boiling point, up to
// nearly pure vapour), cp is the slope of the enthalpy the rest of the
// program uses, whether or not VIRCOE has just formed the virial
// coefficients at t.
TEST(HeatCapacity, IsTheSlopeOfTheEnthalpyOverTheDomain)
{
    testing::WarningCapture warnings;
    for (double t : {-100.0, -60.0, -20.0, -0.2, 0.0, 0.01, 20.0, 50.0, 90.0, 140.0, 200.0}) {
        for (double p : {1000.0, 10000.0, 101325.0, 1e6, 5e6}) {
            double ps = 0.0;
            VIRCOE(t, p, ps);
            const double xws = ps == p ? 1.0 - 1e-6 : saturated_air_at(t, p).xws;
            for (double share : {0.0, 0.3, 1.0}) {
                const double xw = share * xws;
                const double xa = 1.0 - xw;
                // At t, with the coefficients VIRCOE has just formed there in
                // the memo, and a little above it, where nothing has formed
                // them.
                VIRCOE(t, p, ps);
                const double at_t = moist_air_cp(t, p, xa, xw);
                const double above = moist_air_cp(t + 1e-6, p, xa, xw);
                const double expected = enthalpy_slope(t, p, xa, xw);
                const double expected_above = enthalpy_slope(t + 1e-6, p, xa, xw);
                const double tolerance = 1e-9 * std::fabs(expected);
                EXPECT_NEAR(at_t, expected, tolerance) << t << " C, " << p << " Pa, " << share;
                EXPECT_NEAR(above, expected_above, tolerance) << t << " C, " << p << " Pa, " << share;
            }
        }
    }
    EXPECT_TRUE(warnings.warnings.empty());
}

// Where the virial series has no gas volume (air holding some 10^5 times its
// saturation vapour at -80 °C), cp sends MSTAIR's warning once, with the
// volume the iteration ended at.
TEST(HeatCapacity, NoPositiveVolumeWarns)
{
    const double W = 0.6;
    const double xw = W / (18.01528 / 28.9645 + W);
    testing::WarningCapture warnings;
    moist_air_cp(-80.0, 50000.0, 1.0 - xw, xw);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.warnings[0].routine, "MSTAIR");
    EXPECT_EQ(warnings.warnings[0].message, "*** MSTAIR FOUND NO POSITIVE VOLUME. ***");
    EXPECT_LE(warnings.warnings[0].last_value, 0.0);
}

}  // namespace
}  // namespace nimbaris::engine
