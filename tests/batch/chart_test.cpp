// The chart's lines are engine states: every point of a relative-humidity,
// wet-bulb, enthalpy or volume line, computed again from its dry bulb and
// humidity ratio, has the line's value; and the drawing puts them where the
// axes say.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "batch/chart.h"
#include "batch/units.h"
#include "core/units.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris::batch {
namespace {

nimbaris::State by_tdb_and_w(double tdb, double w, double kpa)
{
    return state_from_tdb_w(tdb, w, kpa * 1000.0).state;
}

// How far a point is from its line's value, in the line's own quantity (table units).
double miss(const Curve& c, const nimbaris::State& s, const UnitCv& cv)
{
    if (c.kind == "saturation") return std::abs(s.phi - 1.0);
    if (c.kind == "rh") return std::abs(s.phi - c.value);
    if (c.kind == "twb") return std::abs(s.twb - temperature_from_display(c.value, cv));
    if (c.kind == "enth") return std::abs(s.h - enthalpy_from_display(c.value, cv));
    return std::abs(s.v - volume_from_display(c.value, cv));
}

TEST(Chart, EveryLinePassesThroughEngineStatesOfItsValue)
{
    struct {
        int preset;
        double kpa;
        double tolerance;  // the solvers' own tolerances, in each line's quantity
    } cases[] = {{1, 101.325, 2e-3}, {3, 101.325, 2e-3}, {2, 84.0, 2e-3}};
    for (const auto& c : cases) {
        const ChartSettings chart = default_chart(preset(c.preset), c.kpa);
        long warnings = 0;
        const std::vector<Curve> curves = chart_curves(chart, warnings);
        int rh = 0, kinds_seen = 0;
        for (const char* kind : {"saturation", "rh", "twb", "enth", "vol"}) {
            int n = 0;
            for (const Curve& curve : curves)
                n += curve.kind == kind;
            kinds_seen += n > 0;
            if (std::string(kind) == "rh")
                rh = n;
        }
        EXPECT_EQ(kinds_seen, 5);
        EXPECT_EQ(rh, 9) << "10 % to 90 %";
        for (const Curve& curve : curves) {
            ASSERT_GE(curve.points.size(), 2u) << curve.kind << " " << curve.value;
            // A wet bulb of exactly 0 C is taken over ice, and a little above
            // it over liquid water: near the ice point one dry bulb and
            // humidity ratio can have a wet bulb on either side (the 0 C line
            // traced over ice reads back about +0.35 C over liquid water).
            if (curve.kind == "twb" && temperature_from_display(curve.value, chart.units.cv) == 0.0)
                continue;
            for (const StatePoint& p : curve.points) {
                const State s = by_tdb_and_w(p.tdb, p.w, c.kpa);
                EXPECT_LT(miss(curve, s, chart.units.cv), c.tolerance)
                    << curve.kind << " " << curve.value << " at " << p.tdb << " C, " << p.w;
            }
        }
    }
}

TEST(Chart, TheDrawingPutsLinesAndStatesWhereTheAxesSay)
{
    const ChartSettings chart = default_chart(preset(1), 101.325);
    long warnings = 0;
    const std::vector<Curve> curves = chart_curves(chart, warnings);
    const std::vector<StatePoint> states = {{22.0, 0.008}, {30.0, 0.012}, {80.0, 0.01}};
    const std::string svg = chart_svg(chart, curves, states, 3);
    const ChartFrame f = chart_frame();

    // The 50 % line read back from the SVG, point by point.
    const std::regex line("<polyline class=\"rh\" data-value=\"0.5000\" points=\"([^\"]*)\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, line));
    const std::string points = m[1];
    const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    int checked = 0;
    for (auto it = std::sregex_iterator(points.begin(), points.end(), pair); it != std::sregex_iterator(); ++it) {
        const double tdb = f.tdb(chart, std::stod((*it)[1])), w = f.w(chart, std::stod((*it)[2]));
        if (w > humidity_ratio_from_display(chart.wmax, chart.units.cv))
            continue;  // beyond the top, clipped
        EXPECT_NEAR(by_tdb_and_w(tdb, w, 101.325).phi, 0.5, 5e-3) << tdb << " C";
        ++checked;
    }
    EXPECT_GT(checked, 40);

    // The two states inside the range are drawn where they belong; 80 C is not.
    const std::regex dot("<circle class=\"state\" cx=\"([0-9.]+)\" cy=\"([0-9.]+)\"");
    std::vector<std::pair<double, double>> dots;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator(); ++it)
        dots.emplace_back(f.tdb(chart, std::stod((*it)[1])), f.w(chart, std::stod((*it)[2])));
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(dots[0].first, 22.0, 1e-3);
    EXPECT_NEAR(dots[0].second, 0.008, 1e-5);
    EXPECT_NEAR(dots[1].first, 30.0, 1e-3);
    for (const char* text : {"Dry-bulb temperature (C)", "Humidity ratio (kg/kg)", "101.325 kPa", ">50%<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace nimbaris::batch
