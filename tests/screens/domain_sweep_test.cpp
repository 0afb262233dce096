// The single point calculation over the whole input domain the screen
// accepts: dry bulb -100 to 200 °C, working pressure up to 5000 kPa, humidity
// from dry through saturated, and enthalpies and volumes both from those
// states and across a wider range. Each input pair either gives a state whose
// every shown property is a finite number, reached in bounded work, or is
// refused with a message; the figures per option are printed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "runstate/run_state.h"
#include "screens/single_point_input.h"
#include "runstate/props.h"

namespace nimbaris {
namespace {
// The engine's routines and warning sink, which these tests drive directly.
using namespace engine;

// From the solvers' step limits (see the engine's own sweep): no state may
// cost more formulation calls than this.
constexpr long CALL_BOUND = 500;

struct Figures {
    long states = 0, warned = 0, refused = 0;
};

class ScreenDomainSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_defaults();
        previous_ = set_warning_sink([this](const SolverWarning&) { warned_ = true; });
    }
    void TearDown() override { set_warning_sink(std::move(previous_)); }

    // One calculation in S.I. #1 units; the completed row 1, or empty when refused.
    bool calculate(int option, double kpa, double first, double second, std::array<double, 13>& row)
    {
        const EntryUnits si{UNITCV, UNITLB};
        warned_ = false;
        FORMULATION_CALLS = {};
        const RefusalLines refusal = calculate_point(option, kpa, first, second, si, si, si);

        Figures& f = figures_[option];
        ++f.states;
        f.warned += warned_ ? 1 : 0;
        const std::string where = "option " + std::to_string(option) + " at " + std::to_string(kpa) +
                                  " kPa, inputs " + std::to_string(first) + ", " +
                                  std::to_string(second);
        EXPECT_LE(FORMULATION_CALLS.VIRCOE, CALL_BOUND) << where;
        EXPECT_LE(FORMULATION_CALLS.ENHANC, CALL_BOUND) << where;
        EXPECT_LE(FORMULATION_CALLS.MSTAIR, CALL_BOUND) << where;
        if (!refusal.empty()) {
            ++f.refused;
            EXPECT_EQ(refusal.front().rfind(" ***", 0), 0u) << where << ": " << refusal.front();
            return false;
        }
        for (int col = COL_TDB; col <= COL_ENTR; ++col) {
            row[col] = PROPS(1, col);
            EXPECT_TRUE(std::isfinite(row[col])) << where << ", column " << col;
        }
        return true;
    }

    std::array<Figures, 9> figures_{};

private:
    WarningSink previous_;
    bool warned_ = false;
};

TEST_F(ScreenDomainSweep, EveryAcceptedInputGivesAFiniteStateOrAMessage)
{
    const double pressures[] = {1.0, 10.0, 50.0, 80.0, 101.325, 200.0, 1000.0, 5000.0};
    const double fractions[] = {0.0, 1e-6, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0};  // of saturation
    const double hot_w[] = {0.0, 0.001, 0.01, 0.1, 0.5, 0.9};                     // kg/kg, hot air
    const double enthalpies[] = {-150.0, -50.0, 0.0, 50.0, 200.0, 1000.0, 3000.0};
    const double volumes[] = {0.05, 0.5, 0.8, 1.0, 2.0, 10.0};

    for (double p : pressures) {
        for (double tdb = -100.0; tdb <= 200.0; tdb += 10.0) {
            bool hot = false;
            TCHECK(tdb, p * 1000.0, hot);
            double ws = 0.0;
            if (!hot) {
                double ps = 0, tcopy = 0, xas = 0, xws = 0;
                VIRCOE(tdb, p * 1000.0, ps);
                ENHANC(tdb, tcopy, p * 1000.0, ps, xas, xws, ws);
            }

            std::array<double, 13> s{};
            const auto from_state = [&](double w) {
                if (!calculate(4, p, tdb, w, s))
                    return;
                std::array<double, 13> r{};
                calculate(1, p, tdb, s[COL_TWB], r);
                calculate(3, p, tdb, s[COL_ENTH], r);
                calculate(5, p, tdb, s[COL_VOL], r);
                calculate(6, p, w, s[COL_VOL], r);
                calculate(7, p, w, s[COL_TWB], r);
                calculate(8, p, w, s[COL_ENTH], r);
            };
            if (hot) {
                for (double w : hot_w)
                    from_state(w);
            } else {
                for (double f : fractions)
                    if (f * ws < 1.0)
                        from_state(f * ws);
                for (double phi = 0.0; phi <= 1.0001; phi += 0.1)
                    calculate(2, p, tdb, phi, s);
            }

            // Enthalpies and volumes that need not belong to any state.
            if (static_cast<int>(tdb) % 50 == 0) {
                std::array<double, 13> r{};
                for (double h : enthalpies) {
                    calculate(3, p, tdb, h, r);
                    calculate(8, p, 0.01, h, r);
                }
                for (double v : volumes) {
                    calculate(5, p, tdb, v, r);
                    calculate(6, p, 0.01, v, r);
                }
            }
        }
    }

    long states = 0;
    for (int option = 1; option <= 8; ++option) {
        const Figures& f = figures_[option];
        states += f.states;
        std::printf("screen sweep option %d: %ld states, %ld with solver warnings, %ld refused\n",
                    option, f.states, f.warned, f.refused);
    }
    std::printf("screen sweep: %ld states in all\n", states);
    EXPECT_GT(states, 10000);  // the grid really ran
}

}  // namespace
}  // namespace nimbaris
