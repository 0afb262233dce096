// The state from dry bulb and humidity ratio (option 4), fed back through each
// of the other seven input pairs, must come back as the same state within the
// solvers' tolerances; the state driver works on rows of PROPS in table units.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "runstate/props.h"

namespace nimbaris::engine {
namespace {

using testing::WarningCapture;

using Row = std::array<double, PROPS_COLUMNS + 1>;  // indexed by column, 1 to 12

// Stores the pressure (kPa) and the option's two inputs in row 3, runs AIRSTA.
Row state_by(int option, double p_kpa, int col1, double v1, int col2, double v2)
{
    constexpr int ROW = 3;
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        PROPS(ROW, c) = -777.0;  // whatever the row held before
    PROPS(ROW, COL_P) = p_kpa;
    PROPS(ROW, col1) = v1;
    PROPS(ROW, col2) = v2;
    AIRSTA(ROW, option);
    Row r{};
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        r[c] = PROPS(ROW, c);
    return r;
}

Row from_tdb_w(double tdb, double w, double p_kpa)
{
    return state_by(4, p_kpa, COL_TDB, tdb, COL_HMR, w);
}

struct Point {
    const char* what;
    double TDB, W, P_kPa;
};

const Point POINTS[] = {
    {"cold and frosty", -30.0, 0.0002, 101.325},
    {"room air", 22.0, 0.008, 101.325},
    {"hot and humid", 45.0, 0.05, 101.325},
    {"low pressure (high site)", 15.0, 0.006, 60.0},
    {"high pressure", 60.0, 0.005, 2000.0},
    {"hot air above the boiling point (dryer)", 150.0, 0.05, 101.325},
};

// Temperatures within 2 mK, the humidity ratio within 1e-5 relative (plus
// 1e-9), the other properties within 1e-5 relative: the solvers' tolerances
// (5e-07 on H or V, 1e-07 to 1e-09 on the compositions) leave less than that.
void expect_same_state(const Row& got, const Row& want, const char* what, int option)
{
    const auto rel = [](double x) { return 1e-5 * std::fabs(x) + 1e-9; };
    SCOPED_TRACE(::testing::Message() << what << ", option " << option);
    EXPECT_NEAR(got[COL_TDB], want[COL_TDB], 2e-3);
    EXPECT_NEAR(got[COL_TWB], want[COL_TWB], 2e-3);
    EXPECT_NEAR(got[COL_TDP], want[COL_TDP], 2e-3);
    EXPECT_EQ(got[COL_P], want[COL_P]);
    EXPECT_NEAR(got[COL_PSATWB], want[COL_PSATWB], rel(want[COL_PSATWB]) + 1e-6);
    EXPECT_NEAR(got[COL_HMR], want[COL_HMR], rel(want[COL_HMR]));
    EXPECT_NEAR(got[COL_PSAT], want[COL_PSAT], rel(want[COL_PSAT]) + 1e-6);
    EXPECT_NEAR(got[COL_PHI], want[COL_PHI], 1e-5) << "options 6 to 8 give option 4's PHI too";
    EXPECT_NEAR(got[COL_VOL], want[COL_VOL], rel(want[COL_VOL]));
    EXPECT_NEAR(got[COL_ENTH], want[COL_ENTH], 1e-4 + rel(want[COL_ENTH]));
    EXPECT_NEAR(got[COL_ENTR], want[COL_ENTR], 1e-6 + rel(want[COL_ENTR]));
    EXPECT_EQ(got[COL_SPARE], 0.0);
}

Row by_option(int option, const Row& s)
{
    const double p = s[COL_P];
    switch (option) {
    case 1: return state_by(1, p, COL_TDB, s[COL_TDB], COL_TWB, s[COL_TWB]);
    case 2: return state_by(2, p, COL_TDB, s[COL_TDB], COL_PHI, s[COL_PHI]);
    case 3: return state_by(3, p, COL_TDB, s[COL_TDB], COL_ENTH, s[COL_ENTH]);
    case 5: return state_by(5, p, COL_TDB, s[COL_TDB], COL_VOL, s[COL_VOL]);
    case 6: return state_by(6, p, COL_HMR, s[COL_HMR], COL_VOL, s[COL_VOL]);
    case 7: return state_by(7, p, COL_HMR, s[COL_HMR], COL_TWB, s[COL_TWB]);
    default: return state_by(8, p, COL_HMR, s[COL_HMR], COL_ENTH, s[COL_ENTH]);
    }
}

TEST(RoundTrip, EveryPairReproducesTheDryBulbHumidityRatioState)
{
    for (const Point& pt : POINTS) {
        WarningCapture warnings;
        const Row want = from_tdb_w(pt.TDB, pt.W, pt.P_kPa);
        for (int option : {1, 2, 3, 5, 6, 7, 8}) {
            expect_same_state(by_option(option, want), want, pt.what, option);
        }
        EXPECT_TRUE(warnings.warnings.empty()) << pt.what;
    }
}

TEST(RoundTrip, SaturatedAirByAnyPair)
{
    // Saturated by option 2 with PHI = 1; then every other pair must find
    // PHI = 1 and TDB = TWB = TDP.
    struct {
        double TDB, P_kPa;
    } cases[] = {{20.0, 101.325}, {-15.0, 101.325}, {60.0, 500.0}};
    for (const auto& c : cases) {
        WarningCapture warnings;
        const Row sat = state_by(2, c.P_kPa, COL_TDB, c.TDB, COL_PHI, 1.0);
        for (int option : {1, 2, 3, 5, 6, 7, 8}) {
            const Row got = option == 2 ? sat : by_option(option, sat);
            SCOPED_TRACE(::testing::Message() << "TDB " << c.TDB << ", option " << option);
            EXPECT_NEAR(got[COL_PHI], 1.0, 1e-5);
            EXPECT_NEAR(got[COL_TWB], got[COL_TDB], 2e-3);
            EXPECT_NEAR(got[COL_TDP], got[COL_TDB], 2e-3);
        }
        const Row by_w = from_tdb_w(c.TDB, sat[COL_HMR], c.P_kPa);
        EXPECT_NEAR(by_w[COL_PHI], 1.0, 1e-9);
        EXPECT_TRUE(warnings.warnings.empty());
    }
}

TEST(RoundTrip, DenseSaturatedAirByItsWetBulbIsNotFog)
{
    // Option 7 with saturated air's humidity ratio (and one 1e-7 of itself
    // above, still within the engine's margin of saturation) and its wet
    // bulb, 180 °C at 2000 kPa: the wet bulb, TDBITR's start, is the root.
    // A start moved off it, though within TDBITR's tolerance (5e-7 of H,
    // some 5e-4 K here), left the dry bulb 5e-5 K low and the air fog
    // (PHI 1 + 1.2e-6, beyond the fog limit 1 + 1e-6).
    const Row sat = state_by(2, 2000.0, COL_TDB, 180.0, COL_PHI, 1.0);
    for (const double share : {1.0, 1.0 + 1e-7}) {
        WarningCapture warnings;
        const Row got = state_by(7, 2000.0, COL_HMR, share * sat[COL_HMR], COL_TWB, 180.0);
        SCOPED_TRACE(::testing::Message() << "W share " << share);
        EXPECT_LE(got[COL_PHI], 1.0 + 1e-6);
        EXPECT_NEAR(got[COL_TDB], 180.0, 1e-6);
        EXPECT_TRUE(warnings.warnings.empty());
    }
}

TEST(StateDriver, RowOfOrdinaryAir)
{
    const Row r = from_tdb_w(20.0, 0.01, 101.325);
    EXPECT_EQ(r[COL_P], 101.325) << "the pressure column is never written";
    EXPECT_EQ(r[COL_SPARE], 0.0);
    EXPECT_EQ(r[COL_TDB], 20.0);
    EXPECT_EQ(r[COL_HMR], 0.01);
    EXPECT_NEAR(r[COL_PSAT], 2.34, 0.005);
    EXPECT_NEAR(r[COL_PHI], 0.68, 0.005);
    EXPECT_NEAR(r[COL_TDP], 14.0, 0.05);

    // The row is the routine's output with its pressures in kPa.
    double twb = 0, tdp = 0, psatwb = 0, psat = 0, phi = 0, vol = 0, enth = 0, entr = 0;
    TDBHMR(20.0, 101325.0, 0.01, twb, tdp, psatwb, psat, phi, vol, enth, entr);
    EXPECT_EQ(r[COL_TWB], twb);
    EXPECT_EQ(r[COL_PSATWB], psatwb / 1000.0);
    EXPECT_EQ(r[COL_PSAT], psat / 1000.0);
    EXPECT_EQ(r[COL_ENTH], enth);
}

TEST(StateDriver, HumidityRatioStandInAndZero)
{
    struct {
        int option;
        int second_col;
        double second;
        double W;
    } cases[] = {
        {6, COL_VOL, 0.85, 1.0E-10},  // W entered as 0 is stored as 1e-10
        {7, COL_TWB, 12.0, 1.0E-10},
        {8, COL_ENTH, 25.0, 0.0},  // option 8 keeps 0: DEWPTT gives 0 itself
    };
    for (const auto& c : cases) {
        WarningCapture warnings;
        const Row r = state_by(c.option, 101.325, COL_HMR, c.W, c.second_col, c.second);
        EXPECT_EQ(r[COL_HMR], c.W) << c.option;
        EXPECT_EQ(r[COL_TDP], 0.0) << c.option;
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            EXPECT_TRUE(std::isfinite(r[col])) << c.option << " column " << col;
        EXPECT_TRUE(warnings.warnings.empty()) << c.option;
    }
}

TEST(StateDriver, OptionOrRowOutOfRangeIsReportedAndWritesNothing)
{
    struct {
        int row, option;
    } cases[] = {{2, 0}, {2, 9}, {0, 4}, {12, 4}};
    for (const auto& c : cases) {
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            PROPS(2, col) = col;
        WarningCapture warnings;
        AIRSTA(c.row, c.option);
        ASSERT_EQ(warnings.warnings.size(), 1u);
        EXPECT_EQ(warnings.warnings[0].routine, "AIRSTA");
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            EXPECT_EQ(PROPS(2, col), col);
    }
}

TEST(InputPairs, HotAirIsARealState)
{
    // 150 °C at 101.325 kPa: Psat is capped at P; the composition follows from
    // W, and PHI is the vapour's share of the pressure, xw = W / (EPSMW + W).
    WarningCapture warnings;
    const Row r = from_tdb_w(150.0, 0.05, 101.325);
    EXPECT_EQ(r[COL_PSAT], 101.325);
    EXPECT_NEAR(r[COL_PHI], 0.05 / (18.01528 / 28.9645 + 0.05), 1e-12);
    // Ideal gas: h = 1.006·150 + 0.05·(2501 + 1.86·150) = 290; v = 0.287·423.15/101.325·(1 + 1.608·0.05).
    EXPECT_NEAR(r[COL_ENTH], 290.0, 1.5);
    EXPECT_NEAR(r[COL_VOL], 1.295, 0.005);
    EXPECT_TRUE(warnings.warnings.empty());
}

TEST(InputPairs, OptionTwoWithoutHumidityAndSevenAtZeroWetBulb)
{
    WarningCapture warnings;
    const Row dry = state_by(2, 101.325, COL_TDB, 20.0, COL_PHI, 0.0);
    EXPECT_EQ(dry[COL_HMR], 0.0);
    EXPECT_EQ(dry[COL_TDP], 0.0);

    // Wet bulb 0 °C: TDBITR starts at 0.0001 °C. The balance takes the ice
    // enthalpy at 0 °C and the liquid one above it, a jump of (Ws - W)·333
    // kJ/kg; the enthalpy found is the ice side's.
    const Row at_zero = state_by(7, 101.325, COL_HMR, 0.003, COL_TWB, 0.0);
    double h_ice = 0, ps = 0;
    HWHSWS(0.0, 0.003, 101325.0, h_ice, ps);
    EXPECT_EQ(at_zero[COL_ENTH], h_ice);
    EXPECT_GT(at_zero[COL_TDB], 0.0);
    EXPECT_EQ(at_zero[COL_TWB], 0.0);
    EXPECT_TRUE(warnings.warnings.empty());
}

TEST(InputPairs, WetBulbPhaseFollowsItsSign)
{
    // Option 1: PSATWB over liquid water above 0 °C, over ice at 0 °C and below.
    for (double twb : {0.5, 0.0, -0.5}) {
        const Row r = state_by(1, 101.325, COL_TDB, 10.0, COL_TWB, twb);
        double ps = 0, vc = 0, vg = 0, hc = 0, hg = 0, sc = 0, sg = 0;
        NBSWAT(twb, ps, vc, vg, hc, hg, sc, sg, twb > 0 ? 2 : 1);
        EXPECT_EQ(r[COL_PSATWB], ps / 1000.0) << twb;
    }
}

TEST(InputPairs, WetBulbAboveBoilingHasNoStateAndIsReported)
{
    for (int option : {1, 7}) {
        WarningCapture warnings;
        const Row r = option == 1 ? state_by(1, 101.325, COL_TDB, 150.0, COL_TWB, 120.0)
                                  : state_by(7, 101.325, COL_HMR, 0.05, COL_TWB, 120.0);
        ASSERT_FALSE(warnings.warnings.empty()) << option;
        EXPECT_EQ(warnings.warnings[0].message,
                  "*** WET BULB IS AT OR ABOVE THE SATURATION TEMPERATURE. ***");
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            EXPECT_TRUE(std::isfinite(r[col])) << option << " column " << col;
    }
}

}  // namespace
}  // namespace nimbaris::engine
