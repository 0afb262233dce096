// The numbers the batch writes read back to what they stand for: a computed
// property to its double exactly, a typed input to the number typed (in its
// own unit, but for the rounding of the conversion), in the shortest form that
// does so; with --digits, to the digits asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "batch/unit_names.h"
#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"
#include "run_in_process.h"

namespace nimbaris::batch {
namespace {

// The header and the first data record of an output.
struct Written {
    std::vector<std::string> names, values;

    const std::string& operator[](const std::string& name) const
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return values.at(i);
        ADD_FAILURE() << "no column " << name;
        return values.at(0);
    }
};

Written first_row(const std::vector<std::string>& args, const std::string& input)
{
    const RunOutput r = run(args, input);
    EXPECT_EQ(r.status, EXIT_ALL_DONE) << r.err;
    std::istringstream in(r.out);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    Written w;
    EXPECT_TRUE(split_record(header, w.names));
    EXPECT_TRUE(split_record(row, w.values));
    return w;
}

std::string shortest(double v)
{
    std::string s;
    append_number(s, v);
    return s;
}

TEST(BatchWrittenNumbers, TypedInputsComeBackAsTyped)
{
    const UnitCv& ip = preset(3).cv;
    UnitSet psi = preset(1);
    ASSERT_TRUE(set_unit(psi, Quantity::Pressure, "psi"));
    struct {
        std::vector<std::string> args;
        std::string input, column, expected;
    } cases[] = {
        // 75.2 F is 24 C exactly; its double in C is 24.000000000000004.
        {{}, "T[°F],RH\n75.2,0.5\n", "TDB[C]", "24"},
        {{"--units", "IP1"}, "T[°F],RH\n75.2,0.5\n", "TDB[F]", "75.2"},
        // 75.3 F has no short form in C: the state's double in full.
        {{}, "T[°F],RH\n75.3,0.5\n", "TDB[C]", shortest(temperature_from_display(75.3, ip))},
        {{"--units", "IP1"}, "T[°F],RH\n75.3,0.5\n", "TDB[F]", "75.3"},
        {{}, "T,RH[%]\n25,50\n", "PHI", "0.5"},
        {{}, "T,W[g/kg]\n25,10.5\n", "HMR[kg/kg]", "0.0105"},
        {{}, "T[C],RH,P[kPa]\n25,0.5,95.1\n", "P[kPa]", "95.1"},
        {{"--units", "IP1"}, "T[°C],RH\n25,0.5\n", "TDB[F]", "77"},
        // With --digits every number has those digits, the inputs too.
        {{"--digits", "4"}, "T[°F],RH\n75.3,0.5\n", "TDB[C]", "24.06"},
        {{"--digits", "4"}, "T[°F],RH\n75.2,0.5\n", "TDB[C]", "24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(first_row(c.args, c.input)[c.column], c.expected) << c.input << " " << c.column;

    // A conversion with a long exact result reads back to the number typed.
    const Written p = first_row({}, "T[C],RH,P[psi]\n25,0.5,14.7\n");
    const double back = pressure_to_display(*parse_number(p["P[kPa]"]), psi.cv);
    EXPECT_NEAR(back, 14.7, 4 * (std::nextafter(14.7, 15.0) - 14.7)) << p["P[kPa]"];
    EXPECT_LE(p["P[kPa]"].size(), shortest(pressure_from_display(14.7, psi.cv)).size());
}

// A value the state does not take as typed is written as the state has it:
// a dew point up to 0.05 K above the dry bulb is taken as the dry bulb, and a
// solved dew point differs from the typed one by the solver's tolerance.
TEST(BatchWrittenNumbers, AStateValueThatIsNotTheTypedOneIsWrittenInFull)
{
    const Outcome above = state_from_tdb_tdp(20.0, 20.03, 101325.0);
    ASSERT_TRUE(above.has_state());
    const Written w = first_row({}, "TDB,TDP\n20,20.03\n");
    EXPECT_EQ(*parse_number(w["TDP[C]"]), above.state.tdp);

    // Every computed column reads back to the value API's double exactly.
    const Outcome s = state_from_tdb_phi(24.0, 0.5, 101325.0);
    const Written r = first_row({}, "T[C],RH\n24,0.5\n");
    const std::pair<const char*, double> computed[] = {
        {"TWB[C]", s.state.twb}, {"TDP[C]", s.state.tdp}, {"HMR[kg/kg]", s.state.w},
        {"VOL[m^3/kg]", s.state.v}, {"ENTH[kJ/kg]", s.state.h}, {"ENTR[kJ/kg-K]", s.state.s},
        {"CP[kJ/kg-K]", s.state.cp}};
    for (const auto& [name, value] : computed)
        EXPECT_EQ(*parse_number(r[name]), value) << name;
}

}  // namespace
}  // namespace nimbaris::batch
