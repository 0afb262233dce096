// The engine against its recorded answers: every state of the reference sweep
// (tests/data/engine_sweep_reference.tsv, written by tests/reference/
// sweep_reference.cpp) is computed again and each property must come out
// within MAX_ULP units in the last place of the recorded value, with the same
// shown digits, the same warnings and the same solver work, except where the
// wet-bulb solver now takes fewer evaluations (below).
//
// MAX_ULP is 0: every change made for speed outside the wet-bulb solver
// removes work with no effect or takes a value already formed from the same
// inputs, which changes no bit. Rewriting an expression (10^x as exp(x·ln 10),
// a division taken out of a loop) moves last bits of the saturated
// composition, and in some states near the edges of the domain the solvers
// turn such a bit into another number of steps, and the results then move by
// far more than a few ulp: such a rewrite has to be weighed against this
// table, state by state.
//
// The wet-bulb solver takes its later steps on the secant through its last two
// points instead of two new probes. Where it does (the state costs fewer
// formulation calls than recorded), only the wet bulb and its saturation
// pressure may move, by no more than the solver's tolerance allows: both the
// recorded and the new wet bulb close the balance to within tol(H), so they
// lie at most 2·tol(H) / (slope of the balance) apart, and the balance rises
// by at least the heat capacity of dry air, about 1 kJ/(kg·K) (taken as 0.5
// here). The saturation pressure then moves by at most 0.25 of that per
// kelvin in relative terms (d ln ps / dT is 0.2 /K over ice at -100 °C and
// less everywhere warmer). Every other column stays bit for bit, and no shown
// digit moves anywhere. The table was not recorded again, so that the test
// shows how far the results moved from the engine before the change.
//
// The table was recorded on x86-64 with the C library's FMA variants of exp,
// log and pow; a machine whose library picks other variants may differ in
// last bits and should record its own table first.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/warning_capture.h"
#include "runstate/props.h"

namespace nimbaris::engine {
namespace {

// Largest distance, in units in the last place, between a property and its
// recorded value, wherever the solvers take the recorded steps.
constexpr std::int64_t MAX_ULP = 0;

// The calls of the priming call the recorded engine made before every state.
constexpr FormulationCalls PRIMING_CALLS{23, 17, 10};

// The wet-bulb solver's tolerance on the enthalpy H (kJ/kg dry air), as WETTP
// forms it, and the bounds that follow from it (see the top of the file).
double wet_bulb_tolerance(double H)
{
    double tol = std::fabs(H) * 1e-07;
    if (H < 5.0)
        tol = std::fabs(H) * 1e-05;
    if (H < 1e-06)
        tol = 1e-08;
    return tol;
}
constexpr double SMALLEST_BALANCE_SLOPE = 0.5;  // kJ/(kg dry air·K)
constexpr double LARGEST_LN_PS_SLOPE = 0.25;    // 1/K

struct Warning {
    std::string routine, message;
    double value = 0.0;
};

struct State {
    int option = 0;
    double p = 0.0;
    int c1 = 0;
    double v1 = 0.0;
    int c2 = 0;
    double v2 = 0.0;
    std::array<double, PROPS_COLUMNS + 1> col{};
    long vircoe = 0, enhanc = 0, mstair = 0;
    std::vector<Warning> warnings;
};

double hex(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

std::vector<State> read_reference(const std::string& path)
{
    std::vector<State> states;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '\t');)
            f.push_back(field);
        State s;
        std::size_t i = 0;
        s.option = std::stoi(f[i++]);
        s.p = hex(f[i++]);
        s.c1 = std::stoi(f[i++]);
        s.v1 = hex(f[i++]);
        s.c2 = std::stoi(f[i++]);
        s.v2 = hex(f[i++]);
        for (int c = 1; c <= PROPS_COLUMNS; ++c)
            s.col[c] = hex(f[i++]);
        s.vircoe = std::stol(f[i++]);
        s.enhanc = std::stol(f[i++]);
        s.mstair = std::stol(f[i++]);
        const int n = std::stoi(f[i++]);
        for (int k = 0; k < n; ++k) {
            Warning w;
            w.routine = f[i++];
            w.message = f[i++];
            w.value = hex(f[i++]);
            s.warnings.push_back(w);
        }
        states.push_back(s);
    }
    return states;
}

// Distance in units in the last place; two NaNs are equal, a NaN against a
// number is as far as it gets.
std::int64_t ulp_distance(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    if (a == b)
        return 0;
    const auto ordered = [](double x) {
        const auto u = std::bit_cast<std::int64_t>(x);
        return u < 0 ? INT64_MIN - u : u;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// The decimals the results table shows each column with in S.I. units
// (P kPa, Psat kPa, temperatures °C, HMR, PHI, VOL, ENTH, ENTR); 0 where a
// column is not shown.
constexpr int SHOWN_DECIMALS[PROPS_COLUMNS + 1] = {0, 2, 2, 2, 3, 0, 5, 2, 3, 3, 2, 4, 0};

std::string shown(double value, int column)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", SHOWN_DECIMALS[column], value);
    return text;
}

struct Column {
    std::int64_t max_ulp = 0;
    long moved = 0;  // states whose value is not bit for bit the recorded one
    double worst = 0.0;  // the largest movement over its bound
    double worst_abs = 0.0;
};

TEST(SweepReference, EveryStateMatchesTheRecordedEngine)
{
    const std::vector<State> states =
        read_reference(std::string(NIMBARIS_TEST_DATA) + "/engine_sweep_reference.tsv");
    ASSERT_GT(states.size(), 1000u);

    constexpr int ROW = 3;
    std::array<Column, PROPS_COLUMNS + 1> columns{};
    long bit_identical = 0, failures = 0;
    long fewer_calls = 0;  // states where the wet-bulb solver took the secant
    FormulationCalls saved{};

    // Forwards, then backwards: a state's answer must not depend on what the
    // thread computed before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < states.size(); ++k) {
            const State& s = states[pass == 0 ? k : states.size() - 1 - k];
            for (int c = 1; c <= PROPS_COLUMNS; ++c)
                PROPS(ROW, c) = 0.0;
            PROPS(ROW, COL_P) = s.p;
            PROPS(ROW, s.c1) = s.v1;
            PROPS(ROW, s.c2) = s.v2;
            testing::WarningCapture warnings;
            FORMULATION_CALLS = {};
            AIRSTA(ROW, s.option);

            std::ostringstream where;
            where << "option " << s.option << " at " << s.p << " kPa, inputs " << s.v1 << ", "
                  << s.v2;
            bool ok = true;

            // The solver work: the recorded calls less those of the priming
            // call, or fewer where the wet-bulb solver took secant steps;
            // never more.
            const FormulationCalls diff{s.vircoe - PRIMING_CALLS.VIRCOE - FORMULATION_CALLS.VIRCOE,
                                        s.enhanc - PRIMING_CALLS.ENHANC - FORMULATION_CALLS.ENHANC,
                                        s.mstair - PRIMING_CALLS.MSTAIR - FORMULATION_CALLS.MSTAIR};
            const bool same_steps = diff.VIRCOE == 0 && diff.ENHANC == 0 && diff.MSTAIR == 0;
            if (diff.VIRCOE < 0 || diff.ENHANC < 0 || diff.MSTAIR < 0) {
                ok = false;
                if (failures < 10)
                    ADD_FAILURE() << where.str() << ": calls VIRCOE " << FORMULATION_CALLS.VIRCOE
                                  << " ENHANC " << FORMULATION_CALLS.ENHANC << " MSTAIR "
                                  << FORMULATION_CALLS.MSTAIR << ", recorded " << s.vircoe
                                  << " " << s.enhanc << " " << s.mstair;
            }
            if (!same_steps && pass == 0) {
                ++fewer_calls;
                saved.VIRCOE += diff.VIRCOE;
                saved.ENHANC += diff.ENHANC;
                saved.MSTAIR += diff.MSTAIR;
            }

            // How far each column may move: 0 ulp, except the wet bulb and its
            // saturation pressure where the wet-bulb solver's path changed.
            const double twb_bound =
                2.0 * wet_bulb_tolerance(s.col[COL_ENTH]) / SMALLEST_BALANCE_SLOPE;
            bool identical = true;
            for (int c = 1; c <= PROPS_COLUMNS; ++c) {
                const double now = PROPS(ROW, c);
                const std::int64_t d = ulp_distance(now, s.col[c]);
                double bound = 0.0;  // of |now - recorded|, where not bit for bit
                if (!same_steps && c == COL_TWB)
                    bound = twb_bound;
                else if (!same_steps && c == COL_PSATWB)
                    bound = LARGEST_LN_PS_SLOPE * twb_bound * std::fabs(s.col[c]);
                const double moved = std::fabs(now - s.col[c]);
                if (d != 0) {
                    identical = false;
                    if (pass == 0) {
                        ++columns[c].moved;
                        columns[c].max_ulp = std::max(columns[c].max_ulp, d);
                        columns[c].worst_abs = std::max(columns[c].worst_abs, moved);
                        if (bound > 0.0)
                            columns[c].worst = std::max(columns[c].worst, moved / bound);
                    }
                }
                const bool within = bound > 0.0 ? moved <= bound : d <= MAX_ULP;
                if (!within || shown(now, c) != shown(s.col[c], c)) {
                    ok = false;
                    if (failures < 10)
                        ADD_FAILURE() << where.str() << ": column " << c << " is " << now
                                      << ", recorded " << s.col[c] << " (" << d << " ulp)";
                }
            }

            // The same warnings. Where the wet-bulb solver's path changed, a
            // balance evaluation it no longer makes sends no warning: there the
            // distinct warnings must be the recorded ones, in the order they
            // first came (what the batch writes for the row), and WETTP's own
            // warning carries the wet bulb it returns, within its bound.
            std::vector<Warning> now_list, then_list = s.warnings;
            for (const auto& w : warnings.warnings)
                now_list.push_back({std::string(w.routine), std::string(w.message), w.last_value});
            const auto distinct = [](std::vector<Warning>& list) {
                std::vector<Warning> kept;
                for (const Warning& w : list) {
                    bool seen = false;
                    for (const Warning& k : kept)
                        seen = seen || (k.routine == w.routine && k.message == w.message);
                    if (!seen)
                        kept.push_back(w);
                }
                list = kept;
            };
            if (!same_steps) {
                distinct(now_list);
                distinct(then_list);
            }
            bool same_warnings = now_list.size() == then_list.size();
            for (std::size_t i = 0; same_warnings && i < then_list.size(); ++i) {
                const Warning& now = now_list[i];
                const Warning& then = then_list[i];
                bool value_ok = ulp_distance(now.value, then.value) <= MAX_ULP;
                if (!same_steps)
                    value_ok = then.routine != "WETTP"
                               || std::fabs(now.value - then.value) <= twb_bound;
                same_warnings = now.routine == then.routine && now.message == then.message
                                && value_ok;
            }
            if (!same_warnings) {
                ok = false;
                if (failures < 10)
                    ADD_FAILURE() << where.str() << ": " << warnings.warnings.size()
                                  << " warnings, recorded " << s.warnings.size()
                                  << " (or another text or value)";
            }

            if (!ok)
                ++failures;
            if (identical && pass == 0)
                ++bit_identical;
        }
    }

    EXPECT_EQ(failures, 0);
    std::printf("sweep reference: %zu states, %ld bit for bit; %ld with fewer calls (the wet-bulb "
                "secant), in all VIRCOE %ld ENHANC %ld MSTAIR %ld fewer\n",
                states.size(), bit_identical, fewer_calls, saved.VIRCOE, saved.ENHANC,
                saved.MSTAIR);
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        if (columns[c].moved > 0)
            std::printf("sweep reference: column %d moved in %ld states, at most %g (%lld ulp, "
                        "%.3g of its bound)\n",
                        c, columns[c].moved, columns[c].worst_abs,
                        static_cast<long long>(columns[c].max_ulp), columns[c].worst);
}

}  // namespace
}  // namespace nimbaris::engine
