// The engine against its recorded answers: every state of the reference sweep
// (tests/data/engine_sweep_reference.tsv, written by tests/reference/
// sweep_reference.cpp from the engine before the solvers were made faster)
// is computed again, and each property must lie within a bound that follows
// from the tolerances of the solvers, with the same shown digits.
//
// Where a solver now takes other steps (the dew point and the wet bulb on
// slopes from the saturation-pressure equation and the ideal-gas balance,
// then the secant; the dry-bulb iterations on the ideal-gas heat capacity or
// v/T; option 8 started from the ideal-gas dry bulb), its result is another
// point within its tolerance of the same root. Both the recorded and the new
// point meet the tolerance, so they lie at most twice the tolerance over the
// slope apart:
// - the dew point: |Ws - W| < 1e-9·W, d ln Ws / dT at least 0.01 /K;
// - the wet bulb: tol(H) (below) on a balance rising at least 0.5 kJ/(kg·K);
// - the dry bulb: 5e-7·max(|H|, 1) on an enthalpy rising at least 0.5
//   kJ/(kg·K) (options 7, 8), or 5e-7·V on a volume rising at least v/(2T)
//   (option 6).
// What is formed from those moves with them: a saturation pressure and the
// relative humidity by d ln ps / dT (at most 0.25 /K), the volume by at most
// 0.02 /K relatively, the enthalpy (option 6) by the heat capacity
// (1.006 + 1.86·W, doubled) and the entropy by that over T. At 0 °C the
// formulations switch between ice and water (the saturation pressure of the
// wet bulb's condensed phase, the enhancement factor's condensed phase), so
// a point that lies within its bound of 0 °C may take the other side's value
// there. Every other column, and everything where the path did not change,
// is the recorded value but for the enhancement factor's rounding (below).
//
// The composition solvers of options 1, 3 and 5 now resolve W to 1e-9 of
// itself; the recorded ones stopped within a fixed share of their target
// (1e-8 of V, 1e-9 of max(|H|, 1), 1e-7 of max(|G|, 1) for G = h - W·hw),
// which left W anywhere within twice that over the slope of the property in
// W (below). What is formed from W moves with it: the dew point by the share
// W moves over d ln Ws / dT, the relative humidity by that share, volume,
// enthalpy and entropy by their slopes in W, the wet bulb by the balance's.
// Where the old tolerance did not resolve W at all (trace humidity, W within
// that bound of 0) the recorded dew point and relative humidity have no
// meaning, and their bound is infinite.
//
// The enhancement factor's equation is now evaluated in another form (its
// virial terms collected in powers of the vapour's mole fraction, Henry's
// law through exp instead of pow), which moves ln f by rounding only: at most
// 1e-13 of f where the virial terms are largest (-100 °C at 5000 kPa), a few
// parts in 1e15 elsewhere. So a column no solver's path moves is no longer
// bit for bit but within ENHANCEMENT_ROUNDING of itself, relatively.
//
// A shown digit (at the results table's decimals in S.I. units; a relative
// humidity of 1 or more is shown as fog) must not move, unless a rounding boundary of the display lies within the bound of
// the recorded value, where any change of path may carry it across; -0.00 and
// 0.00 are the same. The test counts those.
//
// A state where the engine warns (a formulation or a solver that fails: fog
// far beyond saturation, where the virial series finds no gas volume, and
// the like) has no result in that sense: its values are the last iterates,
// and they move with the path. There the test asks only that the new engine
// warns as well (and that a clean state never starts to warn).
//
// The formulation calls of a state that does not warn are never more than
// recorded (less the priming call the recorded engine made before every
// state), and the test prints how many fewer.
//
// The table was recorded on x86-64 with the C library's FMA variants of exp,
// log and pow; a machine whose library picks other variants may differ in
// last bits and should record its own table first.
#include <gtest/gtest.h>

#include <algorithm>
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

// The calls of the priming call the recorded engine made before every state.
constexpr FormulationCalls PRIMING_CALLS{23, 17, 10};

// The wet-bulb solver's tolerance on the enthalpy H (kJ/kg dry air), as WETTP
// forms it.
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
constexpr double SMALLEST_LN_WS_SLOPE = 0.01;   // 1/K
constexpr double LARGEST_LN_PS_SLOPE = 0.25;    // 1/K
constexpr double LARGEST_LN_V_SLOPE = 0.02;     // 1/K
// How volume, enthalpy, the wet-bulb balance h - W·hw and entropy move with
// W at a fixed dry bulb, per kg/kg: d ln v / dW from 0.25 (dense cold air,
// where the vapour's partial volume is small: 0.6 at -100 °C and 5000 kPa)
// to 2 (1 / EPSMW for ideal gases); dh/dW, the vapour's enthalpy, from 2000
// to 3000 kJ/kg; the balance's slope, that less the water's enthalpy hw (at
// most 850 kJ/kg), at least 1500; the entropy's, at most 15 kJ/(kg·K) above
// the vapour's mixing term.
constexpr double SMALLEST_LN_V_W_SLOPE = 0.25;
constexpr double LARGEST_LN_V_W_SLOPE = 2.0;
constexpr double SMALLEST_H_W_SLOPE = 2000.0;
constexpr double LARGEST_H_W_SLOPE = 3000.0;
constexpr double LARGEST_HW = 850.0;
constexpr double SMALLEST_G_W_SLOPE = 1500.0;
constexpr double LARGEST_S_W_SLOPE = 15.0;
// Relative change of the saturation pressure and of the enhancement factor's
// composition between the ice and the water side of 0 °C: 2e-4 and, at 5 MPa,
// 0.4 %.
constexpr double ICE_WATER_PS_STEP = 1e-3;
constexpr double ICE_WATER_PHI_STEP = 1e-2;
// Relative rounding of the enhancement factor's evaluation (top of the file),
// for the columns otherwise bit for bit.
constexpr double ENHANCEMENT_ROUNDING = 1e-12;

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


// The decimals the results table shows each column with in S.I. units
// (P kPa, Psat kPa, temperatures °C, HMR, PHI, VOL, ENTH, ENTR); 0 where a
// column is not shown.
constexpr int SHOWN_DECIMALS[PROPS_COLUMNS + 1] = {0, 2, 2, 2, 3, 0, 5, 2, 3, 3, 2, 4, 0};

std::string shown(double value, int column)
{
    if (column == COL_PHI && value >= 1.0)
        return "Fog";  // the table's "F o g" for air at or beyond saturation
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", SHOWN_DECIMALS[column], value);
    std::string t = text;
    // -0.00 is 0.00
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos)
        t.erase(0, 1);
    return t;
}

// How far each column of state s may move (absolute), by the bounds at the
// top of the file.
std::array<double, PROPS_COLUMNS + 1> bounds_of(const State& s)
{
    std::array<double, PROPS_COLUMNS + 1> b{};
    const double* c = s.col.data();
    const double W = c[COL_HMR];
    const double T = c[COL_TDB] + 273.15;
    const double cp = 2.0 * (1.006 + 1.86 * W);

    double tdb = 0.0;
    if (s.option == 6)
        tdb = 2.0 * 5e-07 * c[COL_VOL] / (c[COL_VOL] / (2.0 * T));
    else if (s.option == 7 || s.option == 8)
        tdb = 2.0 * 5e-07 * std::fmax(std::fabs(c[COL_ENTH]), 1.0) / SMALLEST_BALANCE_SLOPE;

    // The humidity ratio of options 1, 3 and 5: the recorded point met its
    // solver's old tolerance, the new one a far tighter one (bounds at the top
    // of the file).
    double w = 0.0;
    if (s.option == 5)
        w = 2.0 * 1e-08 / SMALLEST_LN_V_W_SLOPE;
    else if (s.option == 3)
        w = 2.0 * 1e-09 * std::fmax(std::fabs(c[COL_ENTH]), 1.0) / SMALLEST_H_W_SLOPE;
    else if (s.option == 1)
        w = 2.0 * 1e-07 * (std::fabs(c[COL_ENTH]) + LARGEST_HW * W + 1.0) / SMALLEST_G_W_SLOPE;
    // The share W moves by, of the smaller of its two values (infinite where
    // that may be 0: a humidity ratio the old tolerance did not resolve).
    const double w_share = w == 0.0 ? 0.0 : w / std::fmax(W - w, 0.0);

    // The wet bulb: its own tolerance, in option 6 that of the enthalpy it
    // balances, formed at the dry bulb, and in options 3 and 5 the balance's
    // move with W (and with h, option 5).
    double twb = 0.0;
    if (s.option != 1 && s.option != 7)
        twb = 2.0 * wet_bulb_tolerance(c[COL_ENTH]) / SMALLEST_BALANCE_SLOPE
              + (s.option == 6 ? cp * tdb / SMALLEST_BALANCE_SLOPE : 0.0)
              + (LARGEST_H_W_SLOPE + LARGEST_HW) * w / SMALLEST_BALANCE_SLOPE;

    b[COL_TDB] = tdb;
    b[COL_TWB] = twb;
    b[COL_TDP] = 2.0 * 1e-09 / SMALLEST_LN_WS_SLOPE;
    b[COL_PSATWB] = std::fabs(c[COL_PSATWB])
                    * (LARGEST_LN_PS_SLOPE * twb
                       + (std::fabs(c[COL_TWB]) <= twb ? ICE_WATER_PS_STEP : 0.0));
    const bool tdb_at_ice_point =
        std::fabs(c[COL_TDB]) <= tdb || std::fabs(c[COL_TDB] - 0.01) <= tdb;
    b[COL_PSAT] = std::fabs(c[COL_PSAT])
                  * (LARGEST_LN_PS_SLOPE * tdb + (tdb_at_ice_point ? ICE_WATER_PS_STEP : 0.0));
    b[COL_PHI] = std::fabs(c[COL_PHI])
                 * (LARGEST_LN_PS_SLOPE * tdb + (tdb_at_ice_point ? ICE_WATER_PHI_STEP : 0.0));
    b[COL_VOL] = std::fabs(c[COL_VOL]) * LARGEST_LN_V_SLOPE * tdb;
    if (s.option == 6)
        b[COL_ENTH] = cp * tdb;
    b[COL_ENTR] = cp * tdb / T;
    if (w > 0.0) {
        b[COL_HMR] = w;
        b[COL_TDP] += w_share / SMALLEST_LN_WS_SLOPE;
        b[COL_PHI] += std::fabs(c[COL_PHI]) * 2.0 * w_share;
        if (s.option != 5)
            b[COL_VOL] += std::fabs(c[COL_VOL]) * LARGEST_LN_V_W_SLOPE * w;
        if (s.option != 3)
            b[COL_ENTH] += LARGEST_H_W_SLOPE * w;
        // The vapour's entropy per kg grows as its mole fraction falls:
        // R_w·ln(1/xw) over its entropy at the total pressure.
        const double xw_low = std::fmax(W - w, 0.0) / (0.622 + W);
        b[COL_ENTR] += (LARGEST_S_W_SLOPE + 0.4615 * std::log(1.0 / xw_low)) * w;
    }
    for (int k = 1; k <= PROPS_COLUMNS; ++k)
        if (b[k] == 0.0)
            b[k] = ENHANCEMENT_ROUNDING * std::fabs(c[k]);
    return b;
}

struct Column {
    long moved = 0;       // states whose value is not bit for bit the recorded one
    double worst = 0.0;   // the largest movement over its bound
    double worst_abs = 0.0;
    long boundary = 0;    // shown digits carried across a rounding boundary within the bound
};

TEST(SweepReference, EveryStateIsTheRecordedOneWithinTheSolversTolerances)
{
    const std::vector<State> states =
        read_reference(std::string(NIMBARIS_TEST_DATA) + "/engine_sweep_reference.tsv");
    ASSERT_GT(states.size(), 1000u);

    constexpr int ROW = 3;
    std::array<Column, PROPS_COLUMNS + 1> columns{};
    long bit_identical = 0, failures = 0, warned = 0, warned_differently = 0, fog = 0, freezing_band = 0;
    long calls_then = 0, calls_now = 0;  // of the states that do not warn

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
            const auto fail = [&](const std::string& what) {
                if (failures++ < 10)
                    ADD_FAILURE() << where.str() << ": " << what;
            };

            // Fog, recorded or now: the recorded engine took all of its water
            // as vapour (a dew point above the dry bulb, the virial series
            // beyond where it holds); now it is saturated air and condensed
            // water in equilibrium, which no recorded value describes. The
            // fog tests check these states.
            if (const double phi = PROPS(ROW, COL_PHI); phi > 1.0 + 1e-6 || s.col[COL_PHI] > 1.0 + 1e-6) {
                if (pass == 0)
                    ++fog;
                continue;
            }

            // At the freezing point: the recorded engine switched the
            // saturation pressure at 273.16 K, the enhancement factor at
            // 273.15 K and the wet bulb's water at 0 °C; now all three switch
            // at the freezing point of the pressure (0.0025 °C at 101.325
            // kPa, -0.37 °C at 5000 kPa). A state with a dry bulb, wet bulb
            // or dew point between the old switches and the new one takes the
            // other phase now; the freezing-point tests check these.
            {
                const double tf = freezing_point(s.p * 1000.0);
                const double lo = std::fmin(tf, 0.0) - 1e-6, hi = std::fmax(tf, 0.01) + 1e-6;
                bool in_band = false;
                for (const int c : {COL_TDB, COL_TWB, COL_TDP})
                    for (const double t : {s.col[c], PROPS(ROW, c)})
                        in_band = in_band || (t >= lo && t <= hi);
                if (in_band) {
                    if (pass == 0)
                        ++freezing_band;
                    continue;
                }
            }

            // A state that warns: only that it still does.
            if (!s.warnings.empty() || !warnings.warnings.empty()) {
                if (s.warnings.empty() != warnings.warnings.empty())
                    fail(warnings.warnings.empty() ? "no longer warns" : "warns, recorded clean");
                if (pass == 0) {
                    ++warned;
                    std::vector<std::string> then, now;
                    for (const Warning& w : s.warnings)
                        then.push_back(w.routine + w.message);
                    for (const auto& w : warnings.warnings)
                        now.push_back(std::string(w.routine) + std::string(w.message));
                    std::sort(then.begin(), then.end());
                    std::sort(now.begin(), now.end());
                    then.erase(std::unique(then.begin(), then.end()), then.end());
                    now.erase(std::unique(now.begin(), now.end()), now.end());
                    if (then != now)
                        ++warned_differently;
                }
                continue;
            }

            const long then = s.vircoe - PRIMING_CALLS.VIRCOE + s.enhanc - PRIMING_CALLS.ENHANC
                              + s.mstair - PRIMING_CALLS.MSTAIR;
            const long now =
                FORMULATION_CALLS.VIRCOE + FORMULATION_CALLS.ENHANC + FORMULATION_CALLS.MSTAIR;
            // Trace humidity that the old tolerance of options 1, 3 and 5 left
            // at the saturated first guess or at noise has another dew point
            // now (tens of kelvins away), which the dew-point and wet-bulb
            // solvers reach on another path: its calls are not compared.
            const bool other_dew_point =
                (s.option == 1 || s.option == 3 || s.option == 5)
                && !(std::fabs(PROPS(ROW, COL_TDP) - s.col[COL_TDP]) <= 2.0 * 1e-09 / SMALLEST_LN_WS_SLOPE);
            if (now > then && !other_dew_point)
                fail("formulation calls " + std::to_string(now) + ", recorded " +
                     std::to_string(then));
            if (pass == 0) {
                calls_then += then;
                calls_now += now;
            }

            const std::array<double, PROPS_COLUMNS + 1> bound = bounds_of(s);
            bool identical = true;
            for (int c = 1; c <= PROPS_COLUMNS; ++c) {
                const double value = PROPS(ROW, c);
                const double recorded = s.col[c];
                if (std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(recorded))
                    continue;
                identical = false;
                const double moved = std::fabs(value - recorded);
                if (pass == 0) {
                    ++columns[c].moved;
                    columns[c].worst_abs = std::max(columns[c].worst_abs, moved);
                    if (bound[c] > 0.0)
                        columns[c].worst = std::max(columns[c].worst, moved / bound[c]);
                }
                std::ostringstream what;
                what.precision(17);
                what << "column " << c << " is " << value << ", recorded " << recorded
                     << ", bound " << bound[c];
                if (!(moved <= bound[c])) {
                    fail(what.str());
                    continue;
                }
                if (SHOWN_DECIMALS[c] > 0 && shown(value, c) != shown(recorded, c)) {
                    if (shown(recorded - bound[c], c) == shown(recorded + bound[c], c))
                        fail(what.str() + ": a shown digit moved");
                    else if (pass == 0)
                        ++columns[c].boundary;
                }
            }
            if (identical && pass == 0)
                ++bit_identical;
        }
    }

    EXPECT_EQ(failures, 0);
    std::printf("sweep reference: %zu states, %ld bit for bit; %ld warn (as recorded), %ld of "
                "them with other warnings; %ld fog (now in equilibrium) and %ld at the freezing point "
                "(now one phase boundary), not compared\n",
                states.size(), bit_identical, warned, warned_differently, fog, freezing_band);
    std::printf("sweep reference: formulation calls of the states that do not warn %ld, "
                "recorded %ld (%.1f %%)\n",
                calls_now, calls_then, 100.0 * double(calls_now) / double(calls_then));
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        if (columns[c].moved > 0)
            std::printf("sweep reference: column %d moved in %ld states, at most %g (%.3g of its "
                        "bound); a shown digit crossed a rounding boundary within the bound in "
                        "%ld\n",
                        c, columns[c].moved, columns[c].worst_abs, columns[c].worst,
                        columns[c].boundary);
}

}  // namespace
}  // namespace nimbaris::engine
