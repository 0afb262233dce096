// The sweep over the whole domain through the value API: dry bulb -100 to
// 200 °C, pressure up to 5000 kPa, humidity from trace to fog. Each state
// is formed by dry bulb and humidity ratio, then asked of every other pair
// from its own values; every pair that accepts it must give the same state,
// and the ones that refuse must be those that cannot describe it (a
// relative humidity or a wet bulb above the dry bulb for fog, a dry bulb and
// enthalpy where fog has less enthalpy than saturated air). The figures are
// printed: states, refusals and the worst difference per pair.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "nimbaris/psychrometrics.h"

namespace nimbaris {
namespace {

struct PairStats {
    long states = 0, refused = 0, warned = 0;
    long other_state = 0;    // another true state with the same inputs
    double worst_w = 0.0;    // relative, W above 1e-6
    double worst_trace_w = 0.0;  // kg/kg, W up to 1e-6
    double worst_tdb = 0.0;  // K
};

TEST(DomainSweep, EveryPairGivesTheSameStateOrSaysWhyNot)
{
    std::array<PairStats, 9> stats{};
    long bases = 0, fog = 0;
    for (const double p : {500.0, 5000.0, 20000.0, 101325.0, 1e6, 5e6}) {
        for (double tdb = -100.0; tdb <= 200.0; tdb += 2.5) {
            const Outcome saturated = state_from_tdb_phi(tdb, 1.0, p);
            const bool hot = !saturated.ok();
            const double ws = hot ? 1.0 : saturated.state.w;
            for (const double share : {1e-9, 1e-5, 0.01, 0.3, 0.9, 0.999999, 1.0, 1.001, 1.3, 4.0}) {
                const double w = std::fmin(ws * share, 0.95);
                const Outcome base = state_from_tdb_w(tdb, w, p);
                if (!base.has_state())
                    continue;
                ++bases;
                ASSERT_NE(base.status, Status::warning) << tdb << " C, W " << w << ", " << p << " Pa";
                const bool is_fog = base.status == Status::fog;
                fog += is_fog;
                const State& s = base.state;
                const Outcome by[9] = {{},
                                       state_from_tdb_twb(tdb, s.twb, p),
                                       hot ? Outcome{} : state_from_tdb_phi(tdb, s.phi, p),
                                       state_from_tdb_h(tdb, s.h, p),
                                       base,
                                       state_from_tdb_v(tdb, s.v, p),
                                       state_from_w_v(w, s.v, p),
                                       state_from_w_twb(w, s.twb, p),
                                       state_from_w_h(w, s.h, p)};
                for (int pair = 1; pair <= 8; ++pair) {
                    if (pair == 4 || (pair == 2 && hot))
                        continue;
                    PairStats& st = stats[pair];
                    ++st.states;
                    const Outcome& o = by[pair];
                    SCOPED_TRACE(::testing::Message() << "pair " << pair << " at " << tdb << " C, W " << w
                                                      << ", " << p << " Pa");
                    if (o.status == Status::refused) {
                        ++st.refused;
                        // Only fog can be out of a pair's reach: by relative
                        // humidity, by the wet bulb with the dry bulb, by the
                        // enthalpy below freezing (or where the water has no
                        // enthalpy above the triple point's).
                        EXPECT_TRUE(is_fog && (pair == 2 || pair == 3)) << o.refusal.message;
                        continue;
                    }
                    if (o.status == Status::warning)
                        ++st.warned;
                    EXPECT_NE(o.status, Status::warning) << o.warnings[0].message;
                    // Fog by dry bulb and wet bulb is saturated air: the wet
                    // bulb of fog is its dry bulb, whatever its water.
                    if (is_fog && pair == 1) {
                        EXPECT_NEAR(o.state.phi, 1.0, 1e-6);
                        continue;
                    }
                    // Ice fog has less enthalpy than saturated air: unsaturated
                    // air at the same dry bulb has the same enthalpy, and the
                    // pair gives that air, a true state but another one.
                    if (is_fog && pair == 3 && o.status != Status::fog) {
                        ++st.other_state;
                        EXPECT_LE(o.state.phi, 1.0 + 1e-6);
                        EXPECT_NEAR(o.state.h, s.h, 1e-6 * std::fmax(std::fabs(s.h), 1.0));
                        continue;
                    }
                    // A volume at the dry bulb fixes condensed water only to
                    // its rounding over the water's volume (1e-3 m³/kg): fog
                    // a tolerance beyond saturation comes back saturated.
                    double w_tol = 1e-5 * w + 2e-8;
                    if (pair == 5)
                        w_tol += 1e-6 * s.v / 1e-3;
                    if (pair == 3)  // over the enthalpy of the condensed water
                        w_tol += 1e-6 * std::fmax(std::fabs(s.h), 1.0) / 1.0;
                    EXPECT_NEAR(o.state.w, w, w_tol);
                    EXPECT_NEAR(o.state.tdb, tdb, 2e-3);
                    if (w > 1e-6)
                        st.worst_w = std::fmax(st.worst_w, std::fabs(o.state.w - w) / w);
                    else
                        st.worst_trace_w = std::fmax(st.worst_trace_w, std::fabs(o.state.w - w));
                    st.worst_tdb = std::fmax(st.worst_tdb, std::fabs(o.state.tdb - tdb));
                }
            }
        }
    }
    std::printf("domain sweep: %ld states by dry bulb and humidity ratio, %ld of them fog\n", bases, fog);
    for (int pair = 1; pair <= 8; ++pair) {
        if (pair == 4)
            continue;
        const PairStats& st = stats[pair];
        std::printf("domain sweep pair %d: %ld states, %ld refused, %ld warned, %ld another state with the "
                    "same inputs, worst W %.2e (relative; trace W %.2e kg/kg), worst TDB %.2e K\n",
                    pair, st.states, st.refused, st.warned, st.other_state, st.worst_w, st.worst_trace_w,
                    st.worst_tdb);
    }
}

// Just below the boiling point and at trace humidity, where the volume and
// the enthalpy at the dry bulb once missed W (every W refused within 0.011 to
// 0.048 K below the boiling point by the volume; W 0.9 given as 0.0069 by the
// enthalpy; trace W left at 1e-8 kg/kg absolute): each comes back to 1e-8 of
// itself, or within the rounding of the property (1e-14 kg/kg).
TEST(DomainSweep, NearTheBoilingPointAndTraceHumidityByVolumeAndEnthalpy)
{
    long states = 0;
    double worst = 0.0, worst_trace = 0.0;  // relative from 1e-12 kg/kg up; kg/kg below
    for (const double p : {1000.0, 20000.0, 101325.0, 1e6, 5e6}) {
        // The boiling point of p, to 1e-9 K: the coldest dry bulb taken as hot.
        double low = -100.0, high = 200.0;
        while (high - low > 1e-9) {
            const double mid = 0.5 * (low + high);
            (state_from_tdb_w(mid, 1e-3, p).status == Status::above_boiling ? high : low) = mid;
        }
        struct Point {
            double tdb;
            std::initializer_list<double> ws;
        };
        const Point points[] = {
            {low - 0.048, {0.01, 0.1, 0.5, 0.9, 3.0, 6.0}},
            {low - 0.02, {0.01, 0.5, 0.9, 3.0}},
            {low - 0.011, {0.01, 0.5, 0.9, 3.0}},
            {low - 0.001, {0.5, 3.0}},
            {-82.5, {1e-8, 1e-10, 1e-12, 1e-14}},
            {-40.0, {1e-10, 1e-12, 1e-14}},
            {25.0, {1e-10, 1e-12, 1e-14}},
        };
        for (const Point& at : points) {
            if (at.tdb < -100.0 || at.tdb > 200.0)
                continue;
            for (const double w : at.ws) {
                const Outcome base = state_from_tdb_w(at.tdb, w, p);
                if (base.status != Status::ok)
                    continue;  // fog or refused: not the states asked about
                ++states;
                for (const Outcome& o : {state_from_tdb_v(at.tdb, base.state.v, p),
                                         state_from_tdb_h(at.tdb, base.state.h, p)}) {
                    SCOPED_TRACE(::testing::Message() << at.tdb << " C, W " << w << ", " << p << " Pa");
                    ASSERT_EQ(o.status, Status::ok) << o.refusal.message;
                    EXPECT_NEAR(o.state.w, w, 1e-8 * w + 1e-14);
                    if (w >= 1e-12)
                        worst = std::fmax(worst, std::fabs(o.state.w - w) / w);
                    else
                        worst_trace = std::fmax(worst_trace, std::fabs(o.state.w - w));
                }
            }
        }
    }
    std::printf("near the boiling point and trace humidity: %ld states, worst W %.2e (relative; below "
                "1e-12 kg/kg %.2e kg/kg)\n",
                states, worst, worst_trace);
}

}  // namespace
}  // namespace nimbaris
