// A sweep over the whole input domain the single point screen accepts: dry
// bulb -100 to 200 °C, pressure up to 5000 kPa, humidity from dry to
// saturated, all eight pairs. Every output must be a finite number unless the
// engine reported why through the warning sink, and every state must cost no
// more formulation calls than the solvers' step limits allow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "runstate/props.h"

namespace nimbaris::engine {
namespace {

// Upper bound on each formulation counter for one AIRSTA call, from the step
// limits: worst case option 8, DEWPTT 63 + WETTP 127 + TDBITR 63 + a few.
// About 260; 500 leaves room.
constexpr long CALL_BOUND = 500;

struct OptionStats {
    long states = 0;
    long warned = 0;
    long max_vircoe = 0, max_enhanc = 0, max_mstair = 0;
};

TEST(DomainSweep, FiniteOutputsAndBoundedWork)
{
    constexpr int ROW = 5;
    const double pressures_kpa[] = {0.5, 5.0, 50.0, 101.325, 1000.0, 5000.0};
    const double humidity[] = {0.0, 1e-6, 1e-4, 1e-3, 0.01, 0.05, 0.2, 0.6};
    std::array<OptionStats, 9> stats{};
    long beyond_saturation = 0;
    std::map<std::string, long> messages;  // "option message" -> count

    // in_domain: dry to saturated (any W below 1 for hot air), where every
    // output must be finite; beyond saturation (fog) a warning may stand in.
    bool in_domain = true;
    const auto run = [&](int option, double p_kpa, int c1, double v1, int c2, double v2) {
        for (int c = 1; c <= PROPS_COLUMNS; ++c)
            PROPS(ROW, c) = 0.0;
        PROPS(ROW, COL_P) = p_kpa;
        PROPS(ROW, c1) = v1;
        PROPS(ROW, c2) = v2;
        testing::WarningCapture warnings;
        FORMULATION_CALLS = {};
        AIRSTA(ROW, option);
        OptionStats& s = stats[option];
        ++s.states;
        if (!warnings.warnings.empty())
            ++s.warned;
        s.max_vircoe = std::max(s.max_vircoe, FORMULATION_CALLS.VIRCOE);
        s.max_enhanc = std::max(s.max_enhanc, FORMULATION_CALLS.ENHANC);
        s.max_mstair = std::max(s.max_mstair, FORMULATION_CALLS.MSTAIR);
        EXPECT_LE(FORMULATION_CALLS.VIRCOE, CALL_BOUND);
        EXPECT_LE(FORMULATION_CALLS.ENHANC, CALL_BOUND);
        EXPECT_LE(FORMULATION_CALLS.MSTAIR, CALL_BOUND);
        bool finite = true;
        for (int c = 1; c <= PROPS_COLUMNS; ++c)
            finite = finite && std::isfinite(PROPS(ROW, c));
        if (in_domain) {
            EXPECT_TRUE(finite) << "option " << option << " at " << p_kpa << " kPa, inputs "
                                << v1 << ", " << v2;
        }
        for (const auto& w : warnings.warnings)
            ++messages[std::to_string(option) + " " + w.message];
        EXPECT_TRUE(finite || !warnings.warnings.empty())
            << "option " << option << " at " << p_kpa << " kPa, inputs " << v1 << ", " << v2
            << ": a non-finite output without a warning";
        std::array<double, PROPS_COLUMNS + 1> row{};
        for (int c = 1; c <= PROPS_COLUMNS; ++c)
            row[c] = PROPS(ROW, c);
        return row;
    };

    for (double p : pressures_kpa) {
        for (double tdb = -100.0; tdb <= 200.0; tdb += 20.0) {
            bool hot = false;
            TCHECK(tdb, p * 1000.0, hot);
            double ps = 0, tcopy = 0, xas = 0, xws = 0, ws = 0;
            VIRCOE(tdb, p * 1000.0, ps);
            if (!hot)
                ENHANC(tdb, tcopy, p * 1000.0, ps, xas, xws, ws);

            for (int k = 0; k <= 8; ++k) {
                const double w = k < 8 ? humidity[k] : ws;  // the last: saturated
                if (k == 8 && (hot || ws >= 1.0))
                    continue;
                in_domain = hot || w <= ws;
                beyond_saturation += in_domain ? 0 : 7;
                const auto s = run(4, p, COL_TDB, tdb, COL_HMR, w);
                run(1, p, COL_TDB, tdb, COL_TWB, s[COL_TWB]);
                run(3, p, COL_TDB, tdb, COL_ENTH, s[COL_ENTH]);
                run(5, p, COL_TDB, tdb, COL_VOL, s[COL_VOL]);
                // The screen stores 1e-10 for a W of 0 with options 6 and 7.
                const double w67 = w == 0.0 ? 1.0E-10 : w;
                run(6, p, COL_HMR, w67, COL_VOL, s[COL_VOL]);
                run(7, p, COL_HMR, w67, COL_TWB, s[COL_TWB]);
                run(8, p, COL_HMR, w, COL_ENTH, s[COL_ENTH]);
            }
            in_domain = true;
            if (!hot)  // the screen refuses option 2 for hot air
                for (double phi : {0.0, 0.25, 0.5, 0.75, 1.0})
                    run(2, p, COL_TDB, tdb, COL_PHI, phi);
        }
    }

    long total = 0;
    for (int option = 1; option <= 8; ++option) {
        const OptionStats& s = stats[option];
        total += s.states;
        std::printf("sweep option %d: %ld states, %ld with warnings, max calls VIRCOE %ld "
                    "ENHANC %ld MSTAIR %ld\n",
                    option, s.states, s.warned, s.max_vircoe, s.max_enhanc, s.max_mstair);
    }
    for (const auto& [what, count] : messages)
        std::printf("sweep warnings, option %s: %ld\n", what.c_str(), count);
    std::printf("sweep: %ld states in all, %ld of them beyond saturation (fog)\n", total,
                beyond_saturation);
}

}  // namespace
}  // namespace nimbaris::engine
