// States at the edges of the domain that every front end once showed as fine
// although they were not (fog computed as vapour, two dew points and two wet
// bulbs at the freezing point, saturated air come out as fog, trace and
// bone-dry air, air just below the boiling point), each with its right
// answer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/calculation.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris {
namespace {

// One input call with the outcome it must give. The call is held as a function, not as a finished
// Outcome, so the library runs inside the test, where a failure is reported under the row's name,
// and not while the table is initialised.
struct Row {
    const char* what;
    std::function<Outcome()> state;
    Status status;
    // Compared for accepted states too: those rows carry Reason::none, so a state that comes with
    // a reason fails.
    Reason reason;                          // of a refusal
    // Null in the refused rows, and calling an empty std::function throws, so the loop tests it
    // first.
    std::function<void(const State&)> check;  // of a state
    // Sought anywhere in the joined lines, so a row quotes just the telling words.
    const char* says = "";                  // in the refusal's screen text
};

// The checks ask for equality where the answer must be an input, the dry bulb or zero, and allow a
// tolerance where a solver or rounded digits stand between.
const Row ROWS[] = {
    {"fog by a wet bulb above the dry bulb: no fog has one (was W 0.047 and a dew point of +35.94 °C at "
     "-90 °C)",
     [] { return state_from_tdb_twb(-90.0, 0.9, 84556.0); }, Status::refused, Reason::no_physical_state, nullptr,
     "WET BULB > DRY BULB"},
    {"ice fog by dry bulb and humidity ratio: the wet bulb and the dew point are the dry bulb (were +10.59 "
     "and +17.77 °C)",
     [] { return state_from_tdb_w(-1.0, 0.0128, 101325.0); }, Status::fog, Reason::none,
     [](const State& s) {
         EXPECT_EQ(s.twb, -1.0);
         EXPECT_EQ(s.tdp, -1.0);
         EXPECT_EQ(s.w, 0.0128);
         // For fog, PHI is the mole fraction of all the water over that of saturated air, so the
         // condensed ice takes it above 1.
         EXPECT_GT(s.phi, 1.0);
     }},
    {"a relative humidity typed in percent (was ok with a dew point of 55.1 °C)",
     [] { return state_from_tdb_phi(25.0, 5.0, 101325.0); }, Status::refused,
     Reason::relative_humidity_out_of_range, nullptr, "ENTER 0.30 FOR 30 %"},
    {"a relative humidity above 1 that is no percentage",
     [] { return state_from_tdb_phi(25.0, 1.2, 101325.0); }, Status::refused,
     Reason::relative_humidity_out_of_range, nullptr, "PHI =     1.200 >    1.000"},
    {"a relative humidity of 1 within the solvers' margin is saturated air",
     [] { return state_from_tdb_phi(25.0, 1.0 + 5e-7, 101325.0); }, Status::ok, Reason::none,
     [](const State& s) { EXPECT_NEAR(s.tdp, 25.0, 1e-4); }},
    {"just below the freezing point at 5000 kPa: the dew point below the dry bulb (was +0.0346 °C)",
     [] { return state_from_tdb_phi(-0.001, 0.999, 5e6); }, Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_LT(s.tdp, s.tdb);
         // The gap to the dry bulb is 0.0141 K, some seventy times the tolerance.
         EXPECT_NEAR(s.tdp, -0.0151, 2e-4);
     }},
    {"an ice wet bulb of air whose wick stays liquid (was W 1.66888e-6, whose wet bulb is +0.729 °C)",
     [] { return state_from_tdb_twb(10.65, -0.01, 101325.0); }, Status::refused, Reason::no_physical_state,
     nullptr, "WICK STAYS LIQUID"},
    {"that air's own wet bulb, liquid", [] { return state_from_tdb_w(10.65, 1.66888e-6, 101325.0); },
     Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_NEAR(s.twb, 0.7292, 1e-3);
         // The wet bulb goes back in as an input and must return the W it came from. The 2e-8 is
         // about 1.2 % of this W.
         EXPECT_NEAR(state_from_tdb_twb(10.65, s.twb, 101325.0).state.w, 1.66888e-6, 2e-8);
     }},
    {"saturated air by humidity ratio and volume (was fog, PHI 1 + 1.56e-5)",
     [] { return state_from_w_v(1.7291184e-5, 106.297838, 500.0); }, Status::ok, Reason::none,
     [](const State& s) {
         // The dry bulb is solved for here, and a result slightly too cold would turn saturated
         // air into fog. The tolerance is about a sixteenth of the old excess of 1.56e-5.
         EXPECT_NEAR(s.phi, 1.0, 1e-6);
         EXPECT_EQ(s.tdp, s.tdb);
     }},
    {"saturated air by humidity ratio and enthalpy (was fog)",
     [] { return state_from_w_h(0.322297, 867.45046, 20000.0); }, Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_NEAR(s.phi, 1.0, 1e-6);
         EXPECT_NEAR(s.tdb, 38.5, 1e-4);
     }},
    {"fog by its enthalpy at a dry bulb below freezing: the enthalpy does not fix the water",
     [] { return state_from_tdb_h(-5.0, 5.0, 101325.0); }, Status::refused, Reason::no_physical_state, nullptr,
     "ENTHALPY > THAT OF SATURATED AIR"},
    {"trace humidity by dry bulb and enthalpy (was W 0 and TDP 0, then W 1.05e-12): the nine digits stand "
     "for W 2.59e-12 (W 1e-12 has -61.76111940378 kJ/kg), the state whose enthalpy is the one given",
     [] { return state_from_tdb_h(-57.5, -61.7611194, 1e6); }, Status::ok, Reason::none,
     [](const State& s) {
         // Judged by the enthalpy, because the rounded digits do not fix W to be 1e-12: they lie
         // 3.78e-9 kJ/kg above that air's enthalpy, which at roughly 2380 kJ per kg of vapour is
         // 1.59e-12 more W.
         const State back = state_from_tdb_w(-57.5, s.w, 1e6).state;
         EXPECT_NEAR(back.h, -61.7611194, 1e-11);
         EXPECT_NEAR(s.tdp, back.tdp, 1e-3);
         // Also fails for dry air, since a NaN dew point compares false.
         EXPECT_LT(s.tdp, -125.0);
     }},
    {"W 1e-12 by its enthalpy to the last bit: its frost point, -128.5 °C",
     [] { return state_from_tdb_h(-57.5, state_from_tdb_w(-57.5, 1e-12, 1e6).state.h, 1e6); }, Status::ok,
     Reason::none,
     [](const State& s) {
         // One part in ten thousand of W. A double near 61.76 steps by about 7e-15 kJ/kg, worth
         // some 3e-18 kg/kg, so the full enthalpy can carry this.
         EXPECT_NEAR(s.w, 1e-12, 1e-16);
         EXPECT_NEAR(s.tdp, state_from_tdb_w(-57.5, 1e-12, 1e6).state.tdp, 1e-3);
     }},
    {"trace humidity by dry bulb and volume (was W 7.07e-9, its dew point 150 K off): the eight digits lie "
     "4.4e-9 below the volume of dry air, within the allowance of a rounded volume, so dry air",
     [] { return state_from_tdb_v(-82.5, 0.0094548547, 5e6); }, Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_EQ(s.w, 0.0);
         EXPECT_TRUE(std::isnan(s.tdp));
     }},
    {"W 1e-12 by its volume to the last bit: its frost point, -125.7 °C",
     [] { return state_from_tdb_v(-82.5, state_from_tdb_w(-82.5, 1e-12, 5e6).state.v, 5e6); }, Status::ok,
     Reason::none,
     [](const State& s) {
         // A hundred times wider than the tolerance for the enthalpy at the same W, yet still 1 %
         // of W.
         EXPECT_NEAR(s.w, 1e-12, 1e-14);
         EXPECT_NEAR(s.tdp, state_from_tdb_w(-82.5, 1e-12, 5e6).state.tdp, 0.01);
     }},
    {"0.014 K below the boiling point by dry bulb and volume (was refused: no finite solution)",
     [] { return state_from_tdb_v(99.96, 1.9006515, 101325.0); }, Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_NEAR(s.w, 0.5, 1e-6);
         EXPECT_NEAR(s.tdp, state_from_tdb_w(99.96, 0.5, 101325.0).state.tdp, 1e-4);
     }},
    {"0.01 K below the boiling point of 20 kPa by dry bulb and enthalpy (was a warning and W 0.00692)",
     [] { return state_from_tdb_h(60.05, 2410.1847, 20000.0); }, Status::ok, Reason::none,
     [](const State& s) {
         EXPECT_NEAR(s.w, 0.9, 1e-6);
         // The volume was not an input, so it checks the solved state independently of the
         // enthalpy.
         EXPECT_NEAR(s.v, state_from_tdb_w(60.05, 0.9, 20000.0).state.v, 1e-5);
     }},
    {"1e-10 kg/kg given with the wet bulb is that air, not bone-dry (was TDP 0)",
     [] { return state_from_w_twb(1e-10, -40.218, 101325.0); }, Status::ok, Reason::none,
     [](const State& s) {
         // The dry bulb found from a rounded wet bulb need not be exactly -40 °C. The comparison
         // still holds because the dew point follows from W and the pressure.
         EXPECT_NEAR(s.tdp, state_from_tdb_w(-40.0, 1e-10, 101325.0).state.tdp, 0.01);
         // A fixed figure as well, since an error shared by both calls would pass the comparison
         // above.
         EXPECT_NEAR(s.tdp, -119.49, 0.01);
         EXPECT_GT(s.phi, 0.0);
     }},
    {"bone-dry air has no dew point (was 0 °C above a dry bulb of -40 °C)",
     [] { return state_from_tdb_w(-40.0, 0.0, 101325.0); }, Status::ok, Reason::none,
     [](const State& s) { EXPECT_TRUE(std::isnan(s.tdp)); }},
    {"nor by its wet bulb (the stand-in 1.0E-10)", [] { return state_from_w_twb(0.0, 5.0, 101325.0); },
     Status::ok, Reason::none, [](const State& s) { EXPECT_TRUE(std::isnan(s.tdp)); }},
    {"a pressure given in kPa for Pa is above the boiling point, not ok",
     [] { return state_from_tdb_w(20.0, 0.01, 101.325); }, Status::above_boiling, Reason::none,
     [](const State& s) { EXPECT_EQ(s.phi, 0.0); }},
};

TEST(EdgesOfTheDomain, EachStateHasItsRightAnswer)
{
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.what);
        const Outcome out = row.state();
        // Fatal, as the later checks mean little under the wrong status. It leaves the whole test,
        // so the rows after a failing one are not run.
        ASSERT_EQ(out.status, row.status) << status_name(out.status) << ": " << out.refusal.message;
        EXPECT_EQ(out.refusal.reason, row.reason);
        const std::string screen = core::join_lines(out.refusal.lines);
        EXPECT_NE(screen.find(row.says), std::string::npos) << screen;
        if (out.status == Status::refused) {
            // The lower-case word tells the sentence from the capitals of the screen text.
            EXPECT_NE(out.refusal.message.find(" is "), std::string::npos)
                << "the library's own sentence: " << out.refusal.message;
        }
        // Runs while the trace is in scope, so a failure inside the check still names its row.
        if (row.check)
            row.check(out.state);
    }
}

}  // namespace
}  // namespace nimbaris
