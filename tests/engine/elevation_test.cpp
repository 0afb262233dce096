// Mean atmospheric pressure from the site elevation (POFELEV).
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "formulation_checks.h"

namespace nimbaris::engine {
namespace {

using checks::three_figures;

double pressure_at(double Z)
{
    double P = 0.0;
    POFELEV(P, Z);
    return P;
}

TEST(Elevation, QuotedValuesToThreeFigures)
{
    // The fit's own sea-level value, not the standard 101.325 kPa.
    EXPECT_EQ(pressure_at(0.0), 101.3252458);
    const struct {
        double Z, quoted;
    } cases[] = {{1000.0, 89.9}, {10000.0, 26.4}, {-500.0, 107.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(pressure_at(c.Z), c.quoted, three_figures(c.quoted)) << c.Z;
}

// The fit follows the published standard atmosphere closely over the range
// the elevation screen accepts.
TEST(Elevation, FollowsTheStandardAtmosphere)
{
    const struct {
        double Z, kPa;
    } cases[] = {{1000.0, 89.87}, {2000.0, 79.50}, {5000.0, 54.05}, {10000.0, 26.44}};
    for (const auto& c : cases)
        EXPECT_NEAR(pressure_at(c.Z), c.kPa, 0.05) << c.Z;
}

}  // namespace
}  // namespace nimbaris::engine
