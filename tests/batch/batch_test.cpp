// The batch program against the value API: every row of the output is the
// state the library gives for the same inputs, in any unit set and on any
// number of threads; every refusal of the single point screen and of the reader shows
// up as a refused row with its message; usage errors end the run with 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "batch/run.h"
#include "batch/unit_names.h"
#include "core/calculation.h"
#include "core/property_row.h"
#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"
#include "run_in_process.h"

namespace nimbaris::batch {
namespace {

std::vector<std::vector<std::string>> records(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        EXPECT_TRUE(split_record(line, fields));
        rows.push_back(fields);
    }
    return rows;
}

// The inputs of OPTION for the state of dry bulb TDB and humidity ratio W.
struct Case {
    int option;
    double p_kpa, first, second;
};

Case case_for(int option, double tdb, double w, double p_kpa)
{
    const State s = state_from_tdb_w(tdb, w, p_kpa * 1000.0).state;
    const double twb = s.twb, phi = s.phi, h = s.h, v = s.v;
    switch (option) {
    case 1: return {1, p_kpa, tdb, twb};
    case 2: return {2, p_kpa, tdb, phi};
    case 3: return {3, p_kpa, tdb, h};
    case 4: return {4, p_kpa, tdb, w};
    case 5: return {5, p_kpa, tdb, v};
    case 6: return {6, p_kpa, w, v};
    case 7: return {7, p_kpa, w, twb};
    default: return {8, p_kpa, w, h};
    }
}

std::string number(double v)
{
    std::string s;
    append_number(s, v);
    return s;
}

// Every option over a grid of states, as headerless rows OPTION,first,second,P.
std::vector<Case> grid()
{
    std::vector<Case> cases;
    for (double p : {70.0, 101.325, 250.0})
        for (double tdb : {-20.0, 0.5, 21.0, 45.0})
            for (double share : {0.2, 0.7})
                for (int option = 1; option <= 8; ++option) {
                    const double ws = state_from_tdb_phi(tdb, 1.0, p * 1000.0).state.w;
                    cases.push_back(case_for(option, tdb, share * ws, p));
                }
    return cases;
}

std::string headerless(const std::vector<Case>& cases)
{
    std::string in;
    for (const Case& c : cases)
        in += std::to_string(c.option) + "," + number(c.first) + "," + number(c.second) + "," + number(c.p_kpa) + "\n";
    return in;
}

// The library's state of the case as a property row (columns 1 to 11, the
// pressure as the row holds it, in kPa).
std::vector<double> engine_row(const Case& c)
{
    const Outcome out = state_from(static_cast<InputPair>(c.option), c.first, c.second, c.p_kpa * 1000.0);
    EXPECT_TRUE(out.ok()) << out.refusal.message;
    const PropertyRow r = property_row(out.state, c.p_kpa);
    return std::vector<double>(r.begin(), r.begin() + 11);
}

TEST(BatchOutput, EveryRowIsTheStateTheEngineGives)
{
    const std::vector<Case> cases = grid();
    const RunOutput r = run({"--threads", "1"}, headerless(cases));
    ASSERT_EQ(r.status, EXIT_ALL_DONE) << r.err;
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 20u);
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        EXPECT_EQ(rows[i][1], "ok") << rows[i].back();
        EXPECT_EQ(rows[i][2], std::to_string(cases[i].option));
        const std::vector<double> expected = engine_row(cases[i]);
        for (int col = 0; col < 11; ++col)
            EXPECT_EQ(*parse_number(rows[i][3 + col]), expected[col])
                << "row " << i + 1 << " option " << cases[i].option << " column " << col + 1;
    }
}

TEST(BatchOutput, InputAndOutputInAPresetAndPerColumnUnits)
{
    // Dry bulb in F by column, humidity ratio in grains per pound by column,
    // pressure in psia from the I.P. #2 preset; output in I.P. #2.
    const UnitSet& ip2 = preset(4);
    UnitSet f = ip2, grains = ip2;
    ASSERT_TRUE(set_unit(f, Quantity::Temperature, "F"));
    ASSERT_TRUE(set_unit(grains, Quantity::HumidityRatio, "grn/lbm"));
    const double tdb_f = 77.0, w_grains = 70.0, p_psia = 14.696;
    const RunOutput r = run({"--units", "IP2"}, "TDB[F],HMR[grn/lbm],P\n77,70,14.696\n");
    ASSERT_EQ(r.status, EXIT_ALL_DONE) << r.err;
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 1u);

    const Case c{4, pressure_from_display(p_psia, ip2.cv), temperature_from_display(tdb_f, f.cv),
                 humidity_ratio_from_display(w_grains, grains.cv)};
    const std::vector<double> e = engine_row(c);
    const UnitCv& cv = ip2.cv;
    const double shown[] = {temperature_to_display(e[0], cv), temperature_to_display(e[1], cv),
                            temperature_to_display(e[2], cv), pressure_to_display(e[3], cv),
                            pressure_to_display(e[4], cv),    humidity_ratio_to_display(e[5], cv),
                            pressure_to_display(e[6], cv),    e[7],
                            volume_to_display(e[8], cv),      enthalpy_to_display(e[9], cv),
                            entropy_to_display(e[10], cv)};
    // The typed inputs are written as the typed numbers, converted (77 F is
    // 536.67 R, 70 grains 0.01 lbm): the state's values but for the rounding
    // of the conversions.
    const std::string typed[] = {"536.67", "", "", "14.696", "", "0.01"};
    for (int col = 0; col < 11; ++col) {
        if (col < 6 && !typed[col].empty()) {
            EXPECT_EQ(rows[0][3 + col], typed[col]) << "column " << col + 1;
            EXPECT_NEAR(*parse_number(rows[0][3 + col]), shown[col], 1e-15 * std::fabs(shown[col]));
        } else {
            EXPECT_EQ(*parse_number(rows[0][3 + col]), shown[col]) << "column " << col + 1;
        }
    }
    EXPECT_NE(r.out.find("TDB[R]"), std::string::npos);
    EXPECT_NE(r.out.find("P[psia]"), std::string::npos);
}

TEST(BatchOutput, WorkingPressureFromTheCommandLineOrAnElevation)
{
    const double at_1500m = *core::elevation_kpa(1500.0);
    struct {
        std::vector<std::string> args;
        std::string input;
        double kpa;
    } cases[] = {
        {{}, "TDB,PHI\n20,0.5\n", 101.325},
        {{"--pressure", "90"}, "TDB,PHI\n20,0.5\n", 90.0},
        {{"--elevation", "1500"}, "TDB,PHI\n20,0.5\n", at_1500m},
        {{}, "TDB,PHI,ELEV\n20,0.5,1500\n", at_1500m},
        {{"--units", "IP1"}, "TDB[C],PHI,ELEV[m]\n20,0.5,1500\n", at_1500m},
    };
    for (const auto& c : cases) {
        const RunOutput r = run(c.args, c.input);
        ASSERT_EQ(r.status, EXIT_ALL_DONE) << r.err;
        const auto rows = records(r.out);
        const UnitSet& u = c.args.size() == 2 && c.args[0] == "--units" ? preset(3) : preset(1);
        EXPECT_EQ(*parse_number(rows[0][3 + COL_P - 1]), pressure_to_display(c.kpa, u.cv)) << c.input;
        const std::vector<double> e = engine_row({2, c.kpa, 20.0, 0.5});
        EXPECT_EQ(*parse_number(rows[0][3 + COL_HMR - 1]), e[COL_HMR - 1] * u.cv.WFAC) << c.input;
    }
}

TEST(BatchOutput, OneThreadAndManyGiveTheSameOutputInInputOrder)
{
    // Long enough for many chunks, with refusals and the OPTION column mixed.
    std::string input = "OPTION,TDB,TWB,HMR,PHI,ENTH,VOL,P\n";
    const std::vector<Case> cases = grid();
    for (int rep = 0; rep < 40; ++rep)
        for (const Case& c : cases) {
            std::string f[7];
            const int first = c.option <= 5 ? 0 : 2;
            const int second[] = {0, 1, 3, 4, 2, 5, 5, 1, 4};
            f[first] = number(c.first);
            f[second[c.option]] = number(c.second);
            input += std::to_string(c.option);
            for (int i = 0; i < 6; ++i)
                input += "," + f[i];
            input += "," + number(c.p_kpa + rep * 0.5) + "\n";
        }
    input += "2,300,,,0.5,,,101.325\n";
    const RunOutput one = run({"--threads", "1"}, input);
    const RunOutput many = run({"--threads", "7"}, input);
    EXPECT_EQ(one.status, EXIT_ROWS_REFUSED);
    EXPECT_EQ(many.status, EXIT_ROWS_REFUSED);
    EXPECT_EQ(one.out, many.out);
    const auto rows = records(many.out);
    ASSERT_EQ(rows.size(), cases.size() * 40 + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i][0], std::to_string(i + 2));
}

// Every way a row is refused: the single point screen's checks, with its
// messages, and the records that cannot be read.
TEST(BatchRefusals, EachRefusalIsARowWithItsMessage)
{
    struct {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
        {{}, "TDB,PHI\n250,0.5\n", "*** TEMPERATURE OUT OF RANGE:  TDB =    250.00    C   *** / ALLOWED:  -100.00 <= TDB <= 200.00 C"},
        {{}, "TDB,PHI\n-100.01,0.5\n", "*** TEMPERATURE OUT OF RANGE:  TDB =   -100.01    C   *** / ALLOWED:  -100.00 <= TDB <= 200.00 C"},
        {{"--unit", "T=F"}, "TDB,HMR\n393,0.01\n", "*** TEMPERATURE OUT OF RANGE:  TDB =    393.00    F   *** / ALLOWED:  -148.00 <= TDB <= 392.00 F"},
        {{}, "TDB,PHI\n100.5,0.5\n",
         "*** TEMPERATURE > SATURATION TEMPERATURE:  TDB =    100.50    C   *** / CANNOT USE THIS INPUT OPTION!"},
        {{}, "TDB,PHI\n20,-0.1\n", "*** RELATIVE HUMIDITY OUT OF RANGE:  PHI =    -0.100 *** / ALLOWED:  PHI >= 0"},
        {{}, "TDB,HMR\n20,1.0\n", "*** HUMIDITY RATIO OUT OF RANGE:  W = 1.00000  kg/kg *** / ALLOWED:  0 <= W < 1.00000 kg/kg"},
        {{}, "HMR,VOL\n-0.01,0.85\n", "*** HUMIDITY RATIO OUT OF RANGE:  W = -.01000  kg/kg *** / ALLOWED:  W >= 0 kg/kg"},
        {{}, "TDB,VOL\n20,0\n", "*** VOLUME OUT OF RANGE:  VOL =    0.0000 m^3/kg *** / ALLOWED:  VOL > 0 m^3/kg"},
        {{}, "HMR,TWB\n0.01,-300\n", "*** TEMPERATURE OUT OF RANGE:  TWB =   -300.00    C   *** / ALLOWED:  TWB > -273.15 C"},
        {{}, "HMR,TWB\n0.01,120\n",
         "*** TEMPERATURE > SATURATION TEMPERATURE:  TWB =    120.00    C   *** / CANNOT USE THIS INPUT OPTION!"},
        {{}, "TDB,ENTH\n20,-100\n", "*** ENTHALPY < THAT OF DRY AIR:  ENTH =   -100.00  kJ/kg <    20.12  kJ/kg ***"},
        {{}, "TDB,VOL\n25,0.7\n", "*** VOLUME < THAT OF DRY AIR:  VOL =    0.7000 m^3/kg <   0.8444 m^3/kg ***"},
        {{}, "HMR,ENTH,P\n0.002161,1218.19,5000\n",
         "*** ENTHALPY > THAT AT TDB = 200 C:  ENTH =   1218.19  kJ/kg >   206.00  kJ/kg ***"},
        {{}, "TDB,PHI,P\n20,0.5,0\n",
         "*** WORKING PRESSURE OUT OF RANGE:  P =     0.000   kPa  *** / THE P COLUMN TAKES 0 < P <= 5000 kPa"},
        {{}, "TDB,PHI,P[MPa]\n20,0.5,6\n",
         "*** WORKING PRESSURE OUT OF RANGE:  P =     6.000   MPa  *** / THE P COLUMN TAKES 0 < P <= 5 MPa"},
        {{}, "TDB,PHI,ELEV\n20,0.5,12000\n",
         "Elevation out of range!  ELEV =  12000.00 meters / Enter  -500. <= Elevation <= 10000. meters"},
        {{}, "TDB,PHI\nabc,0.5\n", "*** NOT A NUMBER:  TDB = \"abc\" ***"},
        {{}, "TDB,PHI\n20,inf\n", "*** NOT A NUMBER:  PHI = \"inf\" ***"},
        {{}, "TDB,PHI\n20\n", "*** WRONG NUMBER OF FIELDS:  1, THE HEADER HAS 2 ***"},
        {{}, "TDB,PHI\n20,0.5,\n", "*** WRONG NUMBER OF FIELDS:  3, THE HEADER HAS 2 ***"},
        {{}, "TDB[Q],PHI\n20,0.5\n",
         "*** UNIT NOT ACCEPTED:  column 1 \"TDB[Q]\" *** / temperature takes C, °C, degC, R, °R, degR, K, F, °F, degF"},
        {{}, "TDB,PHI[F]\n20,0.5\n",
         "*** UNIT NOT ACCEPTED:  column 2 \"PHI[F]\" *** / relative humidity takes % or %RH (percent), - or 1 (fraction)"},
        {{}, "TDB,PHI\n20,\n", "*** MISSING VALUE:  PHI ***"},
        {{}, "OPTION,TDB,PHI\n11,20,0.5\n", "*** INPUT OPTION OUT OF RANGE:  OPTION = 11 *** / THE OPTIONS ARE 1 TO 10"},
        {{}, "OPTION,TDB,PHI\n1,20,0.5\n", "*** MISSING VALUE:  TWB ***"},
        {{}, "TDB,PHI\n\"20,0.5\n", "*** UNCLOSED QUOTE IN THE RECORD ***"},
        {{}, "2,20,0.5,101.325,7\n", "*** TOO MANY FIELDS:  5 ***"},
        {{}, "TDB,PHI\n" + std::string(70000, '1') + ",0.5\n", "*** RECORD TOO LONG ***"},
    };
    for (const auto& c : cases) {
        // The refused row sits between two good ones, which still come out.
        std::string input = c.input;
        const bool headerless = input[0] == '2';
        const std::string good = headerless ? "2,20,0.5\n" : "";
        const RunOutput r = run(c.args, good + input);
        EXPECT_EQ(r.status, EXIT_ROWS_REFUSED) << c.input;
        const auto rows = records(r.out);
        ASSERT_FALSE(rows.empty()) << c.input;
        const auto& row = rows.back();
        ASSERT_EQ(row.size(), 20u) << c.input;
        EXPECT_EQ(row[1], "refused") << c.input;
        EXPECT_EQ(row.back(), c.message) << c.input;
        for (int col = 3; col < 19; ++col)
            EXPECT_EQ(row[col], "") << c.input;
    }
}

TEST(BatchRefusals, UsageErrorsStopTheRunWithStatusTwo)
{
    struct {
        std::vector<std::string> args;
        std::string input;
        std::string says;
    } cases[] = {
        {{"--units", "XY"}, "TDB,PHI\n20,0.5\n", "no unit set"},
        {{"--unit", "T=Q"}, "TDB,PHI\n20,0.5\n", "\"Q\" is no unit of temperature; use one of C, °C"},
        {{"--digits", "x"}, "TDB,PHI\n20,0.5\n", "--digits"},
        {{"--delimiter", "|"}, "TDB,PHI\n20,0.5\n", "no delimiter"},
        {{"--output-decimal", "dot"}, "TDB,PHI\n20,0.5\n", "point or comma"},
        {{"--option", "0"}, "TDB,PHI\n20,0.5\n", "1 to 10"},
        {{"--option", "11"}, "TDB,PHI\n20,0.5\n", "1 to 10"},
        {{"--threads", "0"}, "TDB,PHI\n20,0.5\n", "--threads"},
        {{"--pressure", "6000"}, "TDB,PHI\n20,0.5\n",
         "--pressure: WORKING PRESSURE OUT OF RANGE: P = 6000.000 kPa; give --pressure with 0 < P <= 5000 kPa, "
         "or --elevation"},
        {{"--pressure", "0"}, "TDB,PHI\n20,0.5\n",
         "--pressure: WORKING PRESSURE OUT OF RANGE: P = 0.000 kPa; give --pressure with 0 < P <= 5000 kPa, "
         "or --elevation"},
        {{"--units", "IP2", "--pressure", "800"}, "TDB,PHI\n20,0.5\n", "0 < P <= 725.189 psia"},
        // Too wide for the screen's field: the value in exponent form, not lost.
        {{"--unit", "P=Pa", "--pressure", "6e6"}, "TDB,PHI\n20,0.5\n",
         "--pressure: WORKING PRESSURE OUT OF RANGE: P = 6.000E+06 Pa; give --pressure with 0 < P <= 5e+06 Pa, "
         "or --elevation"},
        {{"--elevation", "-600"}, "TDB,PHI\n20,0.5\n", "Elevation out of range"},
        {{"--pressure", "90", "--elevation", "0"}, "TDB,PHI\n20,0.5\n", "not both"},
        {{"--bogus"}, "TDB,PHI\n20,0.5\n", "unknown option"},
        {{}, "TDB,FOO\n20,0.5\n", "no input pair; the pairs are TDB with TWB, PHI, ENTH, HMR, VOL, TDP or PV, and HMR with "
                                   "VOL, TWB or ENTH (kept as they are: \"FOO\")"},
        {{}, "TDB,TDB\n20,0.5\n", "appears twice"},
        {{}, "T,DryBulb,RH\n20,20,0.5\n", "columns 1 and 2 both name temperature (TDB)"},
        {{}, "TDB,PHI,HMR\n20,0.5,0.01\n", "more than one input pair"},
        {{}, "TDB,P\n20,100\n", "no input pair"},
        {{}, "TDB,PHI,P,ELEV\n20,0.5,100,0\n", "not both"},
        {{"--option", "1"}, "TDB,PHI\n20,0.5\n", "needs the columns TDB and TWB"},
        {{}, "2,20\n", "without header"},
    };
    for (const auto& c : cases) {
        const RunOutput r = run(c.args, c.input);
        EXPECT_EQ(r.status, EXIT_USAGE) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("(P) OR (E)"), std::string::npos) << "the screen's keys: " << r.err;
        EXPECT_EQ(r.out.find("\n2,"), std::string::npos) << "no row computed: " << c.says;
    }
}

// Fog rows (a fog measurement: more water than saturated air holds, by the
// dry bulb and the humidity ratio) are complete states with their own
// status, and the run ends as for ok rows. A relative humidity above 1 or a
// wet bulb above the dry bulb (a logger's columns swapped) is no state.
TEST(BatchOutput, FogRowsHaveTheirOwnStatus)
{
    const RunOutput r = run({}, "TDB,PHI\n20,1\n20,0.5\n");
    const RunOutput fog = run({}, "TDB,HMR\n20,0.03\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fog.status, 0);
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "ok") << "saturated air is not fog";
    EXPECT_EQ(rows[1][1], "ok");
    const auto f = records(fog.out);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0][1], "fog");
    EXPECT_EQ(f[0][4], "20") << "the wet bulb of fog is its dry bulb";

    const RunOutput beyond = run({}, "TDB,PHI\n20,1.01\n");
    const RunOutput swapped = run({}, "TDB,TWB\n12,20\n20,12\n");
    const auto b = records(beyond.out);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0][1], "refused");
    const auto s = records(swapped.out);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0][1], "refused") << "wet bulb above the dry bulb";
    EXPECT_NE(s[0].back().find("WET BULB > DRY BULB"), std::string::npos);
    EXPECT_EQ(s[1][1], "ok");
}

// A solver or formulation that warns at every step gives its message once.
TEST(BatchOutput, EachDistinctMessageOncePerRow)
{
    // Hot air whose wet bulb lies 0.025 K below the boiling point of 20 kPa
    // (nearly pure steam): the wet-bulb balance's solver runs out of steps,
    // once.
    const RunOutput r = run({}, "OPTION,TDB,P[kPa],TWB\n1,100,20,60.036\n");
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& row : rows) {
        const std::string& message = row.back();
        ASSERT_FALSE(message.empty());
        std::vector<std::string> parts;
        for (std::size_t at = 0;;) {
            const std::size_t next = message.find(" / ", at);
            parts.push_back(message.substr(at, next - at));
            if (next == std::string::npos)
                break;
            at = next + 3;
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_NE(parts[i], parts[j]) << message;
    }
    EXPECT_EQ(rows[0][1], "warning");
    EXPECT_EQ(rows[0].back(), "*** HFUNIT FAILED TO CONVERGE. ***");
}

TEST(BatchProgram, ExitStatusesOutputFileAndHelp)
{
    const std::filesystem::path dir = scratch_folder("nimbaris_batch_test");
    const std::string exe = NIMBARIS_BATCH_EXE;
    auto sh = [](const std::string& cmd) {
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    {
        std::ofstream(dir / "in.csv") << "TDB,PHI\n20,0.5\n";
        std::ofstream(dir / "bad.csv") << "TDB,PHI\n20,0.5\n250,0.5\n";
        std::ofstream(dir / "out.csv") << "kept\n";
    }
    const std::string d = dir.string();
    EXPECT_EQ(sh(exe + " --help > " + d + "/help.txt"), 0);
    EXPECT_EQ(sh(exe + " " + d + "/in.csv -o " + d + "/out.csv"), 0);
    EXPECT_EQ(sh(exe + " -q " + d + "/bad.csv > " + d + "/bad_out.csv 2>/dev/null"), 1);
    EXPECT_EQ(sh(exe + " " + d + "/missing.csv 2>/dev/null"), 2);
    EXPECT_EQ(sh(exe + " " + d + " 2>/dev/null"), 2);
    // A run that cannot complete leaves an existing output file as it was.
    std::ofstream(dir / "keep.csv") << "kept\n";
    EXPECT_EQ(sh(exe + " --units XY " + d + "/in.csv -o " + d + "/keep.csv 2>/dev/null"), 2);
    EXPECT_EQ(sh(exe + " " + d + "/in.csv -o " + d + "/no/such/dir/out.csv 2>/dev/null"), 2);

    std::stringstream help, out, keep;
    help << std::ifstream(dir / "help.txt").rdbuf();
    out << std::ifstream(dir / "out.csv").rdbuf();
    keep << std::ifstream(dir / "keep.csv").rdbuf();
    for (const char* topic : {"--units", "--unit", "--option", "--pressure", "--elevation", "--threads",
                              "--chart", "OPTION", "ELEV", "EXIT STATUS", "refused", "fog", "progress", "--column",
                              ".tmp-XXXXXX", "--decimal-point"})
        EXPECT_NE(help.str().find(topic), std::string::npos) << topic;
    EXPECT_EQ(out.str().rfind("line,status", 0), 0u);
    EXPECT_NE(out.str().find("\n2,ok,2,20,"), std::string::npos);
    EXPECT_EQ(keep.str(), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv.part"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nimbaris::batch
