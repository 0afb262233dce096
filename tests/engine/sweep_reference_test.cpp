// The engine against its recorded answers: every state of the reference sweep
// (tests/data/engine_sweep_reference.tsv, written by tests/reference/
// sweep_reference.cpp) is computed again and each property must come out
// within MAX_ULP units in the last place of the recorded value, with the same
// shown digits, the same warnings and the same solver work.
//
// MAX_ULP is 0: every change made for speed so far removes work with no effect
// or takes a value already formed from the same inputs, which changes no bit.
// Rewriting an expression (10^x as exp(x·ln 10), a division taken out of a
// loop) moves last bits of the saturated composition, and in some states near
// the edges of the domain the solvers turn such a bit into another number of
// steps, and the results then move by far more than a few ulp: such a rewrite
// has to be weighed against this table, state by state.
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
// recorded value anywhere on the sweep.
constexpr std::int64_t MAX_ULP = 0;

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
};

TEST(SweepReference, EveryStateMatchesTheRecordedEngine)
{
    const std::vector<State> states =
        read_reference(std::string(NIMBARIS_TEST_DATA) + "/engine_sweep_reference.tsv");
    ASSERT_GT(states.size(), 1000u);

    constexpr int ROW = 3;
    std::array<Column, PROPS_COLUMNS + 1> columns{};
    long bit_identical = 0, failures = 0;
    bool first = true;
    FormulationCalls offset{};  // recorded minus current calls, the same for every state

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
            bool identical = true, ok = true;
            for (int c = 1; c <= PROPS_COLUMNS; ++c) {
                const double now = PROPS(ROW, c);
                const std::int64_t d = ulp_distance(now, s.col[c]);
                if (d != 0) {
                    identical = false;
                    if (pass == 0) {
                        ++columns[c].moved;
                        columns[c].max_ulp = std::max(columns[c].max_ulp, d);
                    }
                }
                if (d > MAX_ULP || shown(now, c) != shown(s.col[c], c)) {
                    ok = false;
                    if (failures < 10)
                        ADD_FAILURE() << where.str() << ": column " << c << " is " << now
                                      << ", recorded " << s.col[c] << " (" << d << " ulp)";
                }
            }

            // The same solver steps: the calls differ from the recorded ones
            // by the same amount in every state (0, or the work the recorded
            // engine did outside the solvers).
            const FormulationCalls diff{s.vircoe - FORMULATION_CALLS.VIRCOE,
                                        s.enhanc - FORMULATION_CALLS.ENHANC,
                                        s.mstair - FORMULATION_CALLS.MSTAIR};
            if (first) {
                offset = diff;
                first = false;
            } else if (diff.VIRCOE != offset.VIRCOE || diff.ENHANC != offset.ENHANC
                       || diff.MSTAIR != offset.MSTAIR) {
                ok = false;
                if (failures < 10)
                    ADD_FAILURE() << where.str() << ": calls VIRCOE " << FORMULATION_CALLS.VIRCOE
                                  << " ENHANC " << FORMULATION_CALLS.ENHANC << " MSTAIR "
                                  << FORMULATION_CALLS.MSTAIR << ", recorded " << s.vircoe
                                  << " " << s.enhanc << " " << s.mstair;
            }

            bool same_warnings = warnings.warnings.size() == s.warnings.size();
            for (std::size_t i = 0; same_warnings && i < s.warnings.size(); ++i) {
                const auto& now = warnings.warnings[i];
                const Warning& then = s.warnings[i];
                same_warnings = now.routine == then.routine && now.message == then.message
                                && ulp_distance(now.last_value, then.value) <= MAX_ULP;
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
    std::printf("sweep reference: %zu states, %ld bit for bit, calls offset VIRCOE %ld ENHANC "
                "%ld MSTAIR %ld\n",
                states.size(), bit_identical, offset.VIRCOE, offset.ENHANC, offset.MSTAIR);
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        if (columns[c].moved > 0)
            std::printf("sweep reference: column %d moved in %ld states, at most %lld ulp\n", c,
                        columns[c].moved, static_cast<long long>(columns[c].max_ulp));
}

}  // namespace
}  // namespace nimbaris::engine
