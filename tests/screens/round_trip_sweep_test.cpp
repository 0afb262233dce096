// A round trip over the whole domain: dry bulb -100 to 200 °C, working
// pressure 0.5 to 5000 kPa, relative humidity 0 and 1e-6 up to 1, and hot air
// above the boiling point with up to a few kg/kg of vapour. Each state is fed
// back through every other input pair by the single point calculation (its
// checks included) and must come back as the same state within the solvers'
// tolerances, without a warning; a refusal must carry its message. The
// figures (states, refusals, worst difference per pair and quantity) are
// printed.
//
// Every CI run takes the grid in steps of 5 K (a second or two; some ten
// under the sanitizers). NIMBARIS_FULL_SWEEP=1 in the environment runs it in
// steps of 1 K with more pressures, by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "runstate/run_state.h"
#include "screens/single_point_input.h"

namespace nimbaris {
namespace {
// The engine's routines and warning sink, which these tests drive directly.
using namespace engine;

using Row = std::array<double, PROPS_COLUMNS + 1>;

// The columns compared and how: temperatures in kelvin, the others relative
// to their magnitude with a floor. The humidity ratio, and with it the
// relative humidity and the dew point, gets more where a pair fixes W only
// through another quantity (see humidity_tolerance).
struct Quantity {
    int column;
    const char* name;
    double absolute;  // allowed difference
    double relative;  // plus this times the magnitude
};

const Quantity QUANTITIES[] = {
    {COL_TDB, "TDB", 0.005, 0.0},  {COL_TWB, "TWB", 0.005, 0.0},      {COL_TDP, "TDP", 0.005, 0.0},
    {COL_HMR, "HMR", 1e-12, 1e-6}, {COL_PHI, "PHI", 1e-6, 1e-6},       {COL_VOL, "VOL", 1e-9, 1e-5},
    {COL_ENTH, "ENTH", 1e-4, 1e-5}, {COL_ENTR, "ENTR", 1e-6, 1e-5},   {COL_PSAT, "Psat", 1e-9, 1e-5},
};

// kg/kg: how closely a pair that is not given W can find it, from the
// tolerance of the solver that finds it over the sensitivity of its quantity
// to W (enthalpy about 2500 kJ/kg per kg/kg, volume about 1.6 v), and for a
// given wet bulb from the wet-bulb solver's tolerance on the balance (up to
// 1e-05 of the enthalpy below 5 kJ/kg) that fixed it. Options 6 and 7 store
// 1e-10 for bone-dry air.
double humidity_tolerance(int option, const Row& s)
{
    const double h = std::fmax(std::fabs(s[COL_ENTH]), 1.0);
    switch (option) {
    case 1: return (1e-07 + 1e-05) * std::fmax(h, 5.0) / 2500.0;
    case 3: return 1e-09 * h / 2500.0 * 4.0;
    case 5: return 1e-08 / 1.6 * 4.0;
    case 6:
    case 7: return s[COL_HMR] == 0.0 ? 1e-10 : 0.0;
    default: return 0.0;
    }
}

// The saturation humidity ratio at the dry bulb of a state below the boiling point.
double saturation_humidity(const Row& s)
{
    double ps = 0, tcopy = 0, xas = 0, xws = 0, ws = 0;
    VIRCOE(s[COL_TDB], s[COL_P] * 1000.0, ps);
    ENHANC(s[COL_TDB], tcopy, s[COL_P] * 1000.0, ps, xas, xws, ws);
    return ws;
}

// How far the fed-back state `got` may lie from the state `s` in quantity k.
double allowed_difference(const Quantity& k, int option, const Row& s, const Row& got)
{
    const double want = s[k.column];
    double allowed = k.absolute + k.relative * std::fabs(want);
    const double dw = humidity_tolerance(option, s);
    const bool hot = s[COL_PSAT] == s[COL_P];
    switch (k.column) {
    case COL_HMR:
        return allowed + dw;
    case COL_PHI:
    case COL_PSAT:
        if (hot)
            return allowed;
        // Both follow the saturation at the dry bulb found, whose saturation
        // humidity ratio rises by up to 0.2 per kelvin (at -100 °C).
        allowed += std::fabs(want) * 0.2 * std::fabs(got[COL_TDB] - s[COL_TDB]);
        if (k.column == COL_PHI)
            allowed += dw / saturation_humidity(s);
        return allowed;
    case COL_ENTH:
    case COL_VOL:
    case COL_ENTR: {
        // Options 6 to 8 find the dry bulb; these follow it (heat capacity of
        // the moist air per kelvin, v / T, cp / T).
        const double dt = std::fabs(got[COL_TDB] - s[COL_TDB]);
        const double cp = 1.006 + 1.86 * s[COL_HMR];
        const double T = s[COL_TDB] + 273.15;
        const double slope = k.column == COL_ENTH ? cp : k.column == COL_VOL ? s[COL_VOL] / T : cp / T;
        return allowed + 1.5 * slope * dt;
    }
    case COL_TDP:
        // d ln Ws / dT is at least 5400 / T² (latent heat over R of vapour).
        // Where the pair fixes W no better than to half of itself (W below
        // 1e-8 kg/kg from a volume, say) it fixes no dew point.
        if (dw >= 0.5 * s[COL_HMR])
            return INFINITY;
        if (s[COL_HMR] > 0.0)
            allowed += dw / s[COL_HMR] / (5400.0 / std::pow(s[COL_TDP] + 273.15, 2));
        return allowed;
    default:
        return allowed;
    }
}

struct PairFigures {
    long states = 0, refused = 0;
    std::array<double, std::size(QUANTITIES)> worst{};  // in units of the allowed difference
    std::array<double, std::size(QUANTITIES)> worst_value{};
    std::array<std::string, std::size(QUANTITIES)> worst_where{};
};

class RoundTripSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_defaults();
        previous_ = set_warning_sink([this](const SolverWarning& w) { warning_ = std::string(w.message); });
    }
    void TearDown() override { set_warning_sink(std::move(previous_)); }

    bool calculate(int option, double kpa, double first, double second, Row& row, std::string& why)
    {
        const EntryUnits si{UNITCV, UNITLB};
        warning_.clear();
        const RefusalLines refusal = calculate_point(option, kpa, first, second, si, si, si);
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            row[col] = PROPS(1, col);
        why = refusal.empty() ? warning_ : refusal.front();
        if (!refusal.empty()) {
            EXPECT_EQ(refusal.front().rfind(" *** ", 0), 0u) << "a refusal has its message";
        }
        return refusal.empty();
    }

    // The state fed back through `option`; differences recorded.
    void feed_back(int option, const Row& s, bool dry, const std::string& where)
    {
        double first = 0, second = 0;
        switch (option) {
        case 1: first = s[COL_TDB], second = s[COL_TWB]; break;
        case 2: first = s[COL_TDB], second = s[COL_PHI]; break;
        case 3: first = s[COL_TDB], second = s[COL_ENTH]; break;
        case 4: first = s[COL_TDB], second = s[COL_HMR]; break;
        case 5: first = s[COL_TDB], second = s[COL_VOL]; break;
        case 6: first = s[COL_HMR], second = s[COL_VOL]; break;
        case 7: first = s[COL_HMR], second = s[COL_TWB]; break;
        default: first = s[COL_HMR], second = s[COL_ENTH]; break;
        }
        PairFigures& f = figures[option];
        ++f.states;
        Row got{};
        std::string why;
        const bool done = calculate(option, s[COL_P], first, second, got, why);
        if (!done) {
            ++f.refused;
            ADD_FAILURE() << where << ", option " << option << " refused: " << why;
            return;
        }
        EXPECT_TRUE(why.empty()) << where << ", option " << option << ": " << why;
        for (std::size_t q = 0; q < std::size(QUANTITIES); ++q) {
            const Quantity& k = QUANTITIES[q];
            // Bone-dry air carries a dew point of 0 by convention; a pair
            // that finds its humidity ratio (wet bulb, enthalpy, volume)
            // finds it within rounding of 0, whose frost point is its own.
            if (dry && k.column == COL_TDP)
                continue;
            const double want = s[k.column];
            const double allowed = allowed_difference(k, option, s, got);
            const double off = std::fabs(got[k.column] - want) / allowed;
            if (off > f.worst[q]) {
                f.worst[q] = off;
                f.worst_value[q] = std::fabs(got[k.column] - want);
                f.worst_where[q] = where;
            }
            EXPECT_LE(off, 1.0) << where << ", option " << option << ": " << k.name << " " << got[k.column]
                                << " instead of " << want;
        }
    }

    std::array<PairFigures, 9> figures{};
    long base_states = 0, base_refused = 0;

private:
    WarningSink previous_;
    std::string warning_;
};

TEST_F(RoundTripSweep, EveryStateComesBackThroughEveryPair)
{
    const char* const env = std::getenv("NIMBARIS_FULL_SWEEP");
    const bool full = env != nullptr && std::string(env) == "1";
    const double step = full ? 1.0 : 5.0;
    std::vector<double> pressures = {0.5, 2.0, 10.0, 50.0, 101.325, 300.0, 1000.0, 2000.0, 5000.0};
    if (full)
        pressures.insert(pressures.end(), {1.0, 5.0, 20.0, 80.0, 150.0, 500.0, 3000.0, 4000.0});
    const double humidities[] = {0.0, 1e-6, 1e-4, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999, 1.0};
    const double hot_w[] = {0.0, 1e-6, 1e-4, 0.01, 0.1, 0.5, 0.9, 2.0, 5.0};  // kg/kg

    for (const double kpa : pressures) {
        for (double grid = -100.0; grid <= 200.0; grid += step) {
            // Not at 0 °C itself: the enhancement factor takes the condensed
            // phase as liquid from 273.15 K, the saturation pressure from
            // 273.16 K, so the relative humidity of a dry bulb found a
            // microkelvin either side of 0 °C differs (0.4 % at 5000 kPa).
            const double tdb = grid == 0.0 ? 0.5 : grid;
            bool hot = false;
            TCHECK(tdb, kpa * 1000.0, hot);
            const std::size_t n = hot ? std::size(hot_w) : std::size(humidities);
            for (std::size_t k = 0; k < n; ++k) {
                const std::string where = std::to_string(tdb) + " °C at " + std::to_string(kpa) + " kPa, " +
                                          (hot ? "W " + std::to_string(hot_w[k]) : "PHI " + std::to_string(humidities[k]));
                SCOPED_TRACE(where);
                // The state: by relative humidity below the boiling point, by
                // humidity ratio above it (through the engine itself for W of
                // 1 or more, which option 4 refuses).
                Row s{};
                std::string why;
                ++base_states;
                bool made = true;
                if (!hot) {
                    made = calculate(2, kpa, tdb, humidities[k], s, why);
                } else if (hot_w[k] < 1.0) {
                    made = calculate(4, kpa, tdb, hot_w[k], s, why);
                } else {
                    for (int col = 1; col <= PROPS_COLUMNS; ++col)
                        PROPS(1, col) = 0.0;
                    PROPS(1, COL_P) = kpa;
                    PROPS(1, COL_TDB) = tdb;
                    PROPS(1, COL_HMR) = hot_w[k];
                    AIRSTA(1, 4);
                    for (int col = 1; col <= PROPS_COLUMNS; ++col)
                        s[col] = PROPS(1, col);
                    s[COL_PHI] = 0.0;  // as the single point calculation shows hot air
                }
                if (!made) {
                    ++base_refused;
                    ADD_FAILURE() << "refused: " << why;
                    continue;
                }
                EXPECT_TRUE(why.empty()) << why;
                const bool dry = s[COL_HMR] == 0.0;
                for (int option = 1; option <= 8; ++option) {
                    if (option == 2 && hot)
                        continue;  // no relative humidity above the boiling point
                    if (option == 4 && s[COL_HMR] >= 1.0)
                        continue;  // refused by the screen
                    if (option == 2 && !hot)
                        continue;  // the state itself
                    feed_back(option, s, dry, where);
                }
            }
        }
    }

    long states = base_states, refused = base_refused;
    std::printf("round-trip sweep%s: %ld base states (%ld refused)\n", full ? " (full)" : "", base_states,
                base_refused);
    for (int option = 1; option <= 8; ++option) {
        const PairFigures& f = figures[option];
        states += f.states;
        refused += f.refused;
        std::printf("  option %d: %ld states, %ld refused; worst", option, f.states, f.refused);
        for (std::size_t q = 0; q < std::size(QUANTITIES); ++q)
            std::printf(" %s %.2g", QUANTITIES[q].name, f.worst_value[q]);
        std::printf("\n");
        for (std::size_t q = 0; q < std::size(QUANTITIES); ++q)
            if (f.worst[q] > 0.5)
                std::printf("    %s at %.2f of its allowance: %s\n", QUANTITIES[q].name, f.worst[q],
                            f.worst_where[q].c_str());
    }
    std::printf("round-trip sweep: %ld calculations, %ld refused\n", states, refused);
    EXPECT_GT(states, full ? 200000 : 40000);  // the grid really ran
}

}  // namespace
}  // namespace nimbaris
