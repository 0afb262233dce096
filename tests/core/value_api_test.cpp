// The value API against the results row: for the same inputs, each of the
// eight pair functions gives the state that AIRSTA leaves in a row of PROPS,
// to the last bit, and says how it got there (complete, warned, refused).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "nimbaris/psychrometrics.h"
#include "runstate/props.h"

namespace nimbaris {
namespace {
// The engine's routines and warning sink, which these tests drive directly.
using namespace engine;

using Pair = Outcome (*)(double, double, double);

// The results row of AIRSTA for the inputs of OPTION, as the screen stores
// them (P in kPa), and the warnings the solvers reported on the way.
struct RowResult {
    double row[PROPS_COLUMNS + 1];
    std::vector<std::string> warnings;
};

RowResult results_row(int option, double kpa, double first, double second)
{
    static constexpr int FIRST[] = {0, COL_TDB, COL_TDB, COL_TDB, COL_TDB, COL_TDB, COL_HMR, COL_HMR, COL_HMR};
    static constexpr int SECOND[] = {0, COL_TWB, COL_PHI, COL_ENTH, COL_HMR, COL_VOL, COL_VOL, COL_TWB, COL_ENTH};
    RowResult r{};
    WarningSink before = set_warning_sink([&r](const SolverWarning& w) { r.warnings.emplace_back(w.message); });
    for (int col = 1; col <= PROPS_COLUMNS; ++col)
        PROPS(1, col) = 0.0;
    PROPS(1, COL_P) = kpa;
    PROPS(1, FIRST[option]) = first;
    PROPS(1, SECOND[option]) = second;
    AIRSTA(1, option);
    set_warning_sink(std::move(before));
    for (int col = 1; col <= PROPS_COLUMNS; ++col)
        r.row[col] = PROPS(1, col);
    return r;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct Case {
    const char* what;
    int option;
    Pair pair;
    double kpa, first, second;
    Status status;
    // For the states the screen stores differently from AIRSTA's row.
    double w_stored = -1.0;  // the humidity ratio the screen hands AIRSTA (the
                             // 1.0E-10 stand-in), when not `first`
    bool hot = false;        // at or above the boiling point: PHI 0, not AIRSTA's xw
};

const Case CASES[] = {
    {"dry bulb and wet bulb", 1, state_from_tdb_twb, 101.325, 30.0, 20.0, Status::ok},
    {"dry bulb and relative humidity", 2, state_from_tdb_phi, 101.325, 25.0, 0.5, Status::ok},
    {"dry bulb and enthalpy at altitude", 3, state_from_tdb_h, 80.0, 20.0, 45.0, Status::ok},
    {"dry bulb and humidity ratio", 4, state_from_tdb_w, 101.325, 20.0, 0.01, Status::ok},
    {"hot air by dry bulb and humidity ratio", 4, state_from_tdb_w, 101.325, 120.0, 0.05, Status::above_boiling,
     -1.0, true},
    {"dry bulb and volume: just beyond saturation", 5, state_from_tdb_v, 101.325, 20.0, 0.85, Status::fog},
    {"humidity ratio and volume", 6, state_from_w_v, 101.325, 0.01, 0.85, Status::ok},
    {"hot air by humidity ratio and volume", 6, state_from_w_v, 101.325, 0.05, 1.29533552, Status::above_boiling,
     -1.0, true},
    {"a wet bulb 0.025 K below the boiling point (nearly pure steam): the balance's solver gives up", 1,
     state_from_tdb_twb, 20.0, 100.0, 60.036, Status::warning, -1.0, true},
    {"humidity ratio and wet bulb", 7, state_from_w_twb, 101.325, 0.01, 18.0, Status::ok},
    {"bone-dry air by wet bulb: the stand-in and no dew point", 7, state_from_w_twb, 101.325, 0.0, 5.0,
     Status::ok, 1.0E-10},
    {"humidity ratio and enthalpy at high pressure: fog", 8, state_from_w_h, 200.0, 0.01, 45.0, Status::fog},
};

TEST(ValueApi, EachPairGivesTheResultsRowToTheLastBit)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const double p = c.kpa * 1000.0;  // as AIRSTA hands the row's pressure to the engine
        const Outcome out = c.pair(c.first, c.second, p);
        const Outcome by_number = state_from(static_cast<InputPair>(c.option), c.first, c.second, p);

        const double first = (c.option >= 6 && c.w_stored >= 0.0) ? c.w_stored : c.first;
        const RowResult ref = results_row(c.option, c.kpa, first, c.second);
        const double* row = ref.row;

        ASSERT_EQ(out.status, c.status);
        EXPECT_EQ(out.refusal.reason, Reason::none);
        const State& s = out.state;
        EXPECT_EQ(bits(s.tdb), bits(row[COL_TDB]));
        EXPECT_EQ(bits(s.twb), bits(row[COL_TWB]));
        if (c.w_stored == 1.0E-10)
            EXPECT_TRUE(std::isnan(s.tdp)) << "bone-dry air has no dew point (the row's 0)";
        else
            EXPECT_EQ(bits(s.tdp), bits(row[COL_TDP]));
        EXPECT_EQ(bits(s.p), bits(p));
        EXPECT_EQ(bits(s.psat / 1000.0), bits(row[COL_PSAT]));
        EXPECT_EQ(bits(s.psatwb / 1000.0), bits(row[COL_PSATWB]));
        EXPECT_EQ(bits(s.w), bits(row[COL_HMR]));
        EXPECT_EQ(bits(s.v), bits(row[COL_VOL]));
        EXPECT_EQ(bits(s.h), bits(row[COL_ENTH]));
        EXPECT_EQ(bits(s.s), bits(row[COL_ENTR]));
        if (c.hot) {
            // AIRSTA leaves the vapour mole fraction as PHI above the boiling
            // point; the screen, the batch and the library give 0.
            EXPECT_GT(row[COL_PHI], 0.0);
            EXPECT_EQ(bits(s.phi), bits(0.0));
        } else {
            EXPECT_EQ(bits(s.phi), bits(row[COL_PHI]));
        }

        // The warnings are those of the row, each distinct one once.
        std::vector<std::string> distinct;
        for (const std::string& m : ref.warnings)
            if (std::find(distinct.begin(), distinct.end(), m) == distinct.end())
                distinct.push_back(m);
        ASSERT_EQ(out.warnings.size(), distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            EXPECT_EQ(out.warnings[i].message, distinct[i]);
            EXPECT_NE(out.warnings[i].message.find(out.warnings[i].routine), std::string::npos)
                << "the message names its routine";
            EXPECT_GE(out.warnings[i].count, 1);
        }

        EXPECT_EQ(by_number.status, out.status);
        EXPECT_EQ(bits(by_number.state.tdb), bits(s.tdb));
        EXPECT_EQ(bits(by_number.state.h), bits(s.h));
    }
}

TEST(ValueApi, TheWarningNamesTheSolverAndItsLastValue)
{
    // Hot air whose wet bulb lies 0.025 K below the boiling point of 20 kPa
    // (nearly pure steam): the wet-bulb balance's solver runs out of steps.
    const Outcome out = state_from_tdb_twb(100.0, 60.036, 20000.0);
    ASSERT_EQ(out.status, Status::warning);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_EQ(out.warnings[0].routine, "HFUNIT");
    EXPECT_EQ(out.warnings[0].message, "*** HFUNIT FAILED TO CONVERGE. ***");
    EXPECT_EQ(out.warnings[0].count, 1);
    EXPECT_TRUE(std::isfinite(out.warnings[0].last_value));
    EXPECT_TRUE(out.has_state()) << "a warned state is still a state";
    EXPECT_FALSE(out.ok()) << "but not one to rely on";

    // A sink the caller installed (the program's screen) still sees it.
    int seen = 0;
    WarningSink before = set_warning_sink([&seen](const SolverWarning&) { ++seen; });
    const Outcome again = state_from_tdb_twb(100.0, 60.036, 20000.0);
    set_warning_sink(std::move(before));
    EXPECT_EQ(seen, again.warnings[0].count);
}

// Inputs whose limit is compared once the engine has run (a state beyond dry
// air, or a dry bulb beyond the range): the solvers head off and warn on the
// way, but the refusal is the check's, with no warning in the outcome and
// none at the sink the caller installed.
TEST(ValueApi, ARefusalAfterTheEngineRanShowsNoneOfItsWarnings)
{
    struct Refused {
        const char* what;
        Pair pair;
        double first, second, p;
        Reason reason;
    } const cases[] = {
        {"a volume that puts the dry bulb near 17 000 °C", state_from_w_v, 0.01, 50.0, 101325.0,
         Reason::temperature_out_of_range},
        {"an enthalpy below that of this air at -100 °C", state_from_w_h, 0.01, -300.0, 101325.0,
         Reason::temperature_out_of_range},
        {"a wet bulb that puts the dry bulb near 5400 °C", state_from_w_twb, 0.01, 150.0, 500000.0,
         Reason::temperature_out_of_range},
        {"a volume below that of dry air", state_from_tdb_v, 30.0, 0.5, 101325.0, Reason::below_dry_air},
    };
    for (const Refused& c : cases) {
        int seen = 0;
        WarningSink before = set_warning_sink([&seen](const SolverWarning&) { ++seen; });
        const Outcome out = c.pair(c.first, c.second, c.p);
        set_warning_sink(std::move(before));
        EXPECT_EQ(out.status, Status::refused) << c.what;
        EXPECT_EQ(out.refusal.reason, c.reason) << c.what;
        EXPECT_TRUE(out.warnings.empty()) << c.what;
        EXPECT_EQ(seen, 0) << c.what;
    }
}

// Refusals carry the reason, the screen's records (each with the blank that
// starts a line, in the start-up S.I. units) and one sentence in plain words
// for a library user: quantity, value, range, in the API's units.
TEST(ValueApi, RefusalsGiveTheReasonAndTheProgramsText)
{
    struct Refused {
        const char* what;
        Outcome out;
        Reason reason;
        std::vector<std::string> lines;
        std::string message;
    } const cases[] = {
        {"dry bulb above the formulation's range", state_from_tdb_twb(250.0, 20.0, 101325.0),
         Reason::temperature_out_of_range,
         {" *** TEMPERATURE OUT OF RANGE:  TDB =    250.00    C   ***", "     ALLOWED:  -100.00 <= TDB <= 200.00 C"},
         "dry-bulb temperature 250 °C is outside the range -100 to 200 °C"},
        {"a dry bulb too wide for its field, in exponent form", state_from_tdb_twb(1e10, 20.0, 101325.0),
         Reason::temperature_out_of_range,
         {" *** TEMPERATURE OUT OF RANGE:  TDB = 1.000E+10    C   ***", "     ALLOWED:  -100.00 <= TDB <= 200.00 C"},
         "dry-bulb temperature 1e+10 °C is outside the range -100 to 200 °C"},
        {"pressure above 5000 kPa", state_from_tdb_w(20.0, 0.01, 6.0e6), Reason::pressure_out_of_range,
         {" *** WORKING PRESSURE OUT OF RANGE:  P =  6000.000   kPa  ***",
          "     SET THE WORKING PRESSURE WITH (P) OR (E)!"},
         "total pressure 6000000 Pa is outside the range above 0 up to 5000000 Pa"},
        {"relative humidity at the boiling point", state_from_tdb_phi(100.0, 0.5, 101325.0),
         Reason::temperature_above_saturation,
         {" *** TEMPERATURE > SATURATION TEMPERATURE:  TDB =    100.00    C   ***",
          "     CANNOT USE THIS INPUT OPTION!"},
         "dry-bulb temperature 100 °C is at or above the boiling point of water at 101325 Pa, where no saturated "
         "air exists to take a relative humidity against"},
        {"humidity ratio of 1 with the dry bulb", state_from_tdb_w(20.0, 1.0, 101325.0),
         Reason::humidity_ratio_out_of_range,
         {" *** HUMIDITY RATIO OUT OF RANGE:  W = 1.00000  kg/kg ***", "     ALLOWED:  0 <= W < 1.00000 kg/kg"},
         "humidity ratio 1 kg/kg is outside the range 0 to below 1 kg/kg"},
        {"a humidity ratio too wide for its field", state_from_tdb_w(20.0, 12345678.0, 101325.0),
         Reason::humidity_ratio_out_of_range,
         {" *** HUMIDITY RATIO OUT OF RANGE:  W = 1.2E+07  kg/kg ***", "     ALLOWED:  0 <= W < 1.00000 kg/kg"},
         "humidity ratio 12345678 kg/kg is outside the range 0 to below 1 kg/kg"},
        {"no volume", state_from_w_v(0.01, 0.0, 101325.0), Reason::volume_out_of_range,
         {" *** VOLUME OUT OF RANGE:  VOL =    0.0000 m^3/kg ***", "     ALLOWED:  VOL > 0 m^3/kg"},
         "specific volume 0 m³/kg is outside the range above 0 m³/kg, finite"},
        {"wet bulb below absolute zero", state_from_tdb_twb(20.0, -300.0, 101325.0), Reason::temperature_out_of_range,
         {" *** TEMPERATURE OUT OF RANGE:  TWB =   -300.00    C   ***", "     ALLOWED:  TWB > -273.15 C"},
         "wet-bulb temperature -300 °C is outside the range above -273.15 °C, finite"},
        {"not a number", state_from_tdb_w(std::nan(""), 0.01, 101325.0), Reason::temperature_out_of_range,
         {" *** TEMPERATURE OUT OF RANGE:  TDB = *********    C   ***", "     ALLOWED:  -100.00 <= TDB <= 200.00 C"},
         "dry-bulb temperature NaN is outside the range -100 to 200 °C"},
        {"pair number outside 1 to 10", state_from(static_cast<InputPair>(11), 20.0, 0.01, 101325.0),
         Reason::input_pair_out_of_range, {" *** INPUT OPTION OUT OF RANGE:  OPTION = 11 ***"},
         "input pair 11 is outside the range 1 to 10"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.out.status, Status::refused);
        EXPECT_FALSE(c.out.ok());
        EXPECT_EQ(c.out.refusal.reason, c.reason);
        EXPECT_EQ(c.out.refusal.lines, c.lines);
        EXPECT_EQ(c.out.refusal.message, c.message);
        EXPECT_FALSE(c.out.has_state());
        const State& s = c.out.state;
        for (double x : {s.tdb, s.twb, s.tdp, s.p, s.psat, s.psatwb, s.w, s.phi, s.v, s.h, s.s, s.rho, s.q, s.pv,
                         s.mu, s.cp})
            EXPECT_TRUE(std::isnan(x)) << "no number is given with a refusal";
    }

    // Inputs no moist air has, refused before the solvers with their limit:
    // an enthalpy below that of bone-dry air at the dry bulb.
    const Outcome none = state_from_tdb_h(20.0, -150.0, 101325.0);
    EXPECT_EQ(none.status, Status::refused);
    EXPECT_EQ(none.refusal.reason, Reason::below_dry_air);
    ASSERT_EQ(none.refusal.lines.size(), 1u);
    EXPECT_EQ(none.refusal.lines[0].rfind(" *** ENTHALPY < THAT OF DRY AIR:  ENTH =   -150.00  kJ/kg <", 0), 0u)
        << none.refusal.lines[0];
    // The limit shown in both is the same number: -150 is below it.
    const std::string limit = none.refusal.lines[0].substr(none.refusal.lines[0].rfind('<') + 1);
    const double shown = std::stod(limit);
    EXPECT_EQ(none.refusal.message.rfind("enthalpy -150 kJ/kg is below ", 0), 0u) << none.refusal.message;
    EXPECT_NEAR(std::stod(none.refusal.message.substr(29)), shown, 0.01) << none.refusal.message;
    EXPECT_NE(none.refusal.message.find("kJ/kg, that of dry air at this dry bulb and pressure"), std::string::npos);
    EXPECT_TRUE(none.warnings.empty()) << "the limit is found without showing the engine's warnings";

    // Air so dry that its frost point lies below the dew-point solver's reach.
    const Outcome dry = state_from_tdb_w(20.0, 1e-30, 101325.0);
    EXPECT_EQ(dry.refusal.reason, Reason::dew_point_out_of_range);
    EXPECT_EQ(dry.refusal.lines,
              std::vector<std::string>{" *** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP <   -190.00    C   ***"});
    EXPECT_EQ(dry.refusal.message,
              "humidity ratio 1e-30 kg/kg puts the frost point below -190 °C, the lowest the dew-point solver reaches");
}

// Numbers that are no measurement (NaN, infinities) in any argument of any
// pair: a refusal, never a state holding them.
TEST(ValueApi, NonFiniteInputsAreRefused)
{
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    const double good[] = {20.0, 0.01, 101325.0};  // a harmless value per position
    for (int pair = 1; pair <= 10; ++pair)
        for (int position = 0; position < 3; ++position)
            for (double x : bad) {
                double in[] = {good[0], good[1], good[2]};
                if (pair >= 6)
                    std::swap(in[0], in[1]);  // humidity ratio first
                in[position] = x;
                const Outcome out = state_from(static_cast<InputPair>(pair), in[0], in[1], in[2]);
                EXPECT_EQ(out.status, Status::refused) << "pair " << pair << ", argument " << position << ": " << x;
                EXPECT_FALSE(out.refusal.lines.empty());
            }
}

// A relative humidity or humidity ratio entered as -0 is dry air, given
// back as +0: a negative zero would reach a CSV file or Python as "-0".
TEST(ValueApi, NegativeZeroInputsGiveDryAirWithPositiveZeros)
{
    for (const Outcome& out : {state_from_tdb_phi(25.0, -0.0, 101325.0), state_from_tdb_w(25.0, -0.0, 101325.0)}) {
        ASSERT_TRUE(out.ok()) << out.refusal.message;
        EXPECT_FALSE(std::signbit(out.state.w));
        EXPECT_FALSE(std::signbit(out.state.phi));
        EXPECT_EQ(out.state.w, 0.0);
    }
}

TEST(ValueApi, PressureAtElevationAndSaturationPressure)
{
    double kpa = 0.0;
    POFELEV(kpa, 1500.0);
    const ValueResult at_1500 = pressure_at_elevation(1500.0);
    EXPECT_TRUE(at_1500.ok());
    EXPECT_EQ(at_1500.value, kpa * 1000.0);
    EXPECT_NEAR(*pressure_at_elevation(0.0), 101325.2458, 1e-6);
    EXPECT_TRUE(pressure_at_elevation(limits::Z_MIN) && pressure_at_elevation(limits::Z_MAX)) << "ends included";

    // Refused: NaN, the reason in plain words and, for an elevation, the
    // batch program's records of it (in metres, the value as an F9.2 field).
    const std::string range = " Enter  -500. <= Elevation <= 10000. meters ";
    struct Refused {
        ValueResult r;
        Reason reason;
        std::string message;
        std::vector<std::string> lines;
    } const refused[] = {
        {pressure_at_elevation(-501.0), Reason::elevation_out_of_range,
         "elevation -501 m is outside the range -500 to 10000 m",
         {" Elevation out of range!  ELEV =   -501.00 meters ", range}},
        {pressure_at_elevation(10000.5), Reason::elevation_out_of_range,
         "elevation 10000.5 m is outside the range -500 to 10000 m",
         {" Elevation out of range!  ELEV =  10000.50 meters ", range}},
        {pressure_at_elevation(std::nan("")), Reason::elevation_out_of_range,
         "elevation NaN is outside the range -500 to 10000 m",
         {" Elevation out of range!  ELEV = ********* meters ", range}},
        {pressure_at_elevation(-1e7), Reason::elevation_out_of_range,
         "elevation -10000000 m is outside the range -500 to 10000 m",
         {" Elevation out of range!  ELEV = ********* meters ", range}},
        {saturation_pressure(200.5), Reason::temperature_out_of_range,
         "temperature 200.5 °C is outside the range -100 to 200 °C", {}},
        {saturation_pressure(-INFINITY), Reason::temperature_out_of_range,
         "temperature -infinity is outside the range -100 to 200 °C", {}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(c.r.ok());
        EXPECT_FALSE(c.r);
        EXPECT_TRUE(std::isnan(c.r.value));
        EXPECT_EQ(c.r.refusal.reason, c.reason);
        EXPECT_EQ(c.r.refusal.message, c.message);
        EXPECT_EQ(c.r.refusal.lines, c.lines);
    }

    // The results row's Psat where the dry bulb is below the boiling point,
    // but between the freezing point under air (0.0025 °C at 101.325 kPa),
    // where moist air's condensed phase switches, and the triple point
    // (0.01 °C), where pure water's does.
    for (double t : {-100.0, -40.0, 0.0, 0.011, 0.02, 25.0, 99.0}) {
        SCOPED_TRACE(t);
        const Outcome out = state_from_tdb_w(t, 0.0, 101325.0);
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(bits(*saturation_pressure(t)), bits(out.state.psat));
    }
    EXPECT_NEAR(*saturation_pressure(20.0), 2339.0, 1.0);
    EXPECT_GT(*saturation_pressure(150.0), 101325.0) << "not capped at any pressure";
    EXPECT_TRUE(saturation_pressure(limits::TDB_MIN) && saturation_pressure(limits::TDB_MAX)) << "ends included";
    EXPECT_FALSE(saturation_pressure(-100.5));
}

// Many threads at once, each over the same grid of inputs: every outcome equal
// to the one of a single thread, bit for bit, warnings and refusals included.
TEST(ValueApi, ManyThreadsGiveWhatOneThreadGives)
{
    struct In {
        InputPair pair;
        double first, second, p;
    };
    std::vector<In> grid;
    for (double t : {-60.0, -10.0, 0.0, 20.0, 45.0, 90.0, 150.0})
        for (double w : {0.0, 0.002, 0.01, 0.05})
            for (double p : {50000.0, 101325.0, 1.0e6}) {
                grid.push_back({InputPair::tdb_w, t, w, p});
                grid.push_back({InputPair::tdb_phi, t, w * 20.0, p});
                grid.push_back({InputPair::w_h, w, t, p});
                grid.push_back({InputPair::w_v, w, 0.5 + t / 200.0, p});
                grid.push_back({InputPair::w_twb, w, t / 2.0, p});
            }

    auto run = [&grid]() {
        std::vector<Outcome> outs;
        outs.reserve(grid.size());
        for (const In& in : grid)
            outs.push_back(state_from(in.pair, in.first, in.second, in.p));
        return outs;
    };
    const std::vector<Outcome> one = run();

    constexpr int THREADS = 8;
    std::vector<std::vector<Outcome>> many(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.emplace_back([&many, &run, i]() { many[i] = run(); });
    for (std::thread& t : threads)
        t.join();

    int refused = 0, warned = 0;
    for (const Outcome& o : one) {
        refused += o.status == Status::refused;
        warned += o.status == Status::warning;
    }
    EXPECT_GT(refused, 0) << "the grid reaches refusals";
    EXPECT_GT(static_cast<int>(one.size()) - refused, 0);

    for (int i = 0; i < THREADS; ++i) {
        ASSERT_EQ(many[i].size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k) {
            const Outcome& a = one[k];
            const Outcome& b = many[i][k];
            ASSERT_EQ(a.status, b.status) << "thread " << i << ", input " << k;
            const double* x = &a.state.tdb;
            const double* y = &b.state.tdb;
            for (int f = 0; f < 11; ++f)
                ASSERT_EQ(bits(x[f]), bits(y[f])) << "thread " << i << ", input " << k << ", field " << f;
            ASSERT_EQ(a.refusal.lines, b.refusal.lines);
            ASSERT_EQ(a.warnings.size(), b.warnings.size());
            for (std::size_t j = 0; j < a.warnings.size(); ++j) {
                ASSERT_EQ(a.warnings[j].message, b.warnings[j].message);
                ASSERT_EQ(bits(a.warnings[j].last_value), bits(b.warnings[j].last_value));
                ASSERT_EQ(a.warnings[j].count, b.warnings[j].count);
            }
        }
    }
    std::printf("%zu inputs: %d refused, %d warned\n", one.size(), refused, warned);
}

// Every status by the name all front ends give it, and what ok() and
// has_state() say of it.
TEST(ValueApi, StatusesAndTheirNames)
{
    struct Case {
        const char* what;
        Outcome out;
        Status status;
        const char* name;
        bool ok;
    } const cases[] = {
        {"room air", state_from_tdb_w(20.0, 0.01, 101325.0), Status::ok, "ok", true},
        {"more water than saturated air holds", state_from_tdb_w(20.0, 0.02, 101325.0), Status::fog, "fog", true},
        {"above the boiling point", state_from_tdb_w(120.0, 0.05, 101325.0), Status::above_boiling,
         "above_boiling", false},
        {"a pressure given in kPa for Pa", state_from_tdb_w(20.0, 0.01, 101.325), Status::above_boiling,
         "above_boiling", false},
        {"a solver that gave up", state_from_tdb_twb(100.0, 60.036, 20000.0), Status::warning, "warning", false},
        {"out of range", state_from_tdb_w(250.0, 0.01, 101325.0), Status::refused, "refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.out.status, c.status);
        EXPECT_STREQ(status_name(c.out.status), c.name);
        EXPECT_EQ(c.out.ok(), c.ok);
        EXPECT_EQ(c.out.has_state(), c.status != Status::refused);
    }
    EXPECT_STREQ(version(), NIMBARIS_VERSION_STRING);
}

}  // namespace
}  // namespace nimbaris
