// The test of a temperature against the boiling point of the pressure: the
// checks settle most temperatures without the engine's TCHECK, and must give
// its answer for every temperature and pressure, at the boiling point itself
// and at the edges of the kelvins the quick test works in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/calculation.h"
#include "engine/engine.h"

namespace nimbaris {
namespace {

bool tcheck(double t, double p)
{
    bool flag = false;
    engine::TCHECK(t, p, flag);
    return flag;
}

// The boiling point of p by TCHECK itself: the last temperature below it.
double last_below(double p)
{
    double lo = -100.0, hi = 200.0;
    if (tcheck(lo, p) || !tcheck(hi, p))
        return NAN;
    while (std::nextafter(lo, hi) < hi) {
        const double mid = lo + 0.5 * (hi - lo);
        (tcheck(mid, p) ? hi : lo) = mid;
    }
    return lo;
}

TEST(BoilingPoint, TheQuickTestGivesTcheckAnswer)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Pressures with their boiling point in ice, at the triple point, in
    // liquid water, beyond 200 °C, and none at all.
    const double pressures[] = {1e-300, 0.5, 1.0, 103.0, 611.0, 611.657, 612.0, 620.0, 5000.0,
                                101325.0, 101418.0, 1.5e6, 5e6, inf, 0.0, -1.0, NAN};
    for (const double p : pressures) {
        std::vector<double> ts = {-100.0, std::nextafter(-100.0, -inf), std::nextafter(200.0, 0.0), 200.0,
                                  -273.15, -1e300, 1e300, inf, -inf, NAN, -0.5, 0.05, 0.01, -0.0};
        for (int k = -100; k <= 200; ++k)
            for (const double d : {-1e-12, 0.0, 1e-12, 0.005, 0.01, 0.015, 0.5})
                ts.push_back(k + d);
        if (const double b = last_below(p); !std::isnan(b))
            for (const double d : {-1.02, -1.0, -0.99, -0.01, -1e-9, 0.0, 1e-9})
                ts.push_back(b + d), ts.push_back(std::nextafter(b + d, inf));
        for (const double t : ts)
            EXPECT_EQ(core::at_or_above_saturation(t, p), tcheck(t, p)) << "t " << t << " °C, p " << p << " Pa";
    }
}

}  // namespace
}  // namespace nimbaris
