// The single point input dialogue: prompts, conversions, checks, refusals and
// the row it hands to the state driver.
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calculation.h"
#include "engine/engine.h"
#include "platform/console.h"
#include "runstate/run_state.h"
#include "screens/results_table.h"
#include "screens/single_point_input.h"
#include "runstate/props.h"

namespace nimbaris {
namespace {
// The engine's routines and warning sink, which these tests drive directly.
using namespace engine;

void fahrenheit()
{
    UNITCV.TFAC = 1.8;
    UNITCV.TOFF = 32.0;
    UNITLB.TLAB = "    F   ";
    UNITLB.TUNIT = "(F)";
}

// The "I.P. #1"-like display units: F, psia, grains per pound, ft^3/lbm, B/lbm.
void inch_pound()
{
    fahrenheit();
    UNITCV.PFAC = 0.14503773773;
    UNITCV.WFAC = 7000.0;
    UNITCV.VFAC = 16.01846337;
    UNITCV.HFAC = 0.429921;
    UNITCV.HOFF = 7.6869223;
    UNITCV.SFAC = 0.2388449577;
    UNITCV.SOFF = 0.01616605;
    UNITLB.PLAB = "   psia ";
    UNITLB.WLAB = " grn/lbm";
    UNITLB.WUNIT = "(grn/lbm)";
    UNITLB.VLAB = "ft^3/lbm";
    UNITLB.VUNIT = "(ft^3/lbm)";
    UNITLB.HLAB = "  B/lbm ";
    UNITLB.HUNIT = " (B/lbm) ";
}

class SinglePointInput : public ::testing::Test {
protected:
    void SetUp() override { startup_defaults(); }
    void TearDown() override { startup_defaults(); }

    // SPCALC for the option with the lines typed; keeps what the screen showed.
    void run(char option, const std::string& typed)
    {
        std::istringstream in(typed);
        std::ostringstream out;
        platform::Console con(in, out);
        SPCALC(con, std::string(1, option));
        screen = out.str();
    }

    // Two completed rows and the working row 3, as the menu leaves them.
    void two_rows_done()
    {
        for (int row = 1; row <= 2; ++row) {
            RUNSTATE.NROW = row;
            run('4', "2" + std::to_string(row) + "\n0.01\n");
            ASSERT_TRUE(RUNSTATE.NEWROW);
        }
        RUNSTATE.NROW = 3;
        RUNSTATE.NCALC = 2;
        RUNSTATE.LASTOK = 1;
        RUNSTATE.NEWROW = false;
    }

    bool shown(const std::string& text) const { return screen.find(text) != std::string::npos; }
    int count(const std::string& text) const
    {
        int n = 0;
        for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
            ++n;
        return n;
    }

    std::string screen;
};

double row(int r, int col) { return PROPS(r, col); }

TEST_F(SinglePointInput, RefusedInputsShowTheirMessageAndAbandon)
{
    struct Case {
        char option;
        void (*units)();
        const char* typed;
        std::vector<const char*> lines;
    } const cases[] = {
        {'4', nullptr, "250\n", {" TDB =    250.00    C   ***"}},
        {'1', nullptr, "200.01\n", {"*** TEMPERATURE OUT OF RANGE:  TDB =    200.01    C   ***"}},
        {'5', nullptr, "-100.5\n", {"*** TEMPERATURE OUT OF RANGE:  TDB =   -100.50    C   ***"}},
        {'3', fahrenheit, "393\n", {"*** TEMPERATURE OUT OF RANGE:  TDB =    393.00    F   ***"}},
        {'2', nullptr, "100.5\n",
         {"*** TEMPERATURE > SATURATION TEMPERATURE:  TDB =    100.50    C   ***",
          "\n    CANNOT USE THIS INPUT OPTION!"}},
        {'2', fahrenheit, "213\n", {"*** TEMPERATURE > SATURATION TEMPERATURE:  TDB =    213.00    F   ***"}},
        {'4', nullptr, "20\n1.0\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = 1.00000  kg/kg ***"}},
        {'4', inch_pound, "68\n7000\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W =   7000.00 grn/lbm***"}},
        // Inputs that pass the checks above but describe no state.
        {'4', nullptr, "20\n-0.001\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = -.00100  kg/kg ***"}},
        {'6', nullptr, "-0.001\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = -.00100  kg/kg ***"}},
        {'7', nullptr, "-0.5\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = -.50000  kg/kg ***"}},
        {'8', nullptr, "-0.0001\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = -.00010  kg/kg ***"}},
        {'2', nullptr, "20\n-0.1\n", {"*** RELATIVE HUMIDITY OUT OF RANGE:  PHI =    -0.100 ***"}},
        {'5', nullptr, "20\n0\n", {"*** VOLUME OUT OF RANGE:  VOL =    0.0000 m^3/kg ***"}},
        {'6', nullptr, "0.01\n-0.8\n", {"*** VOLUME OUT OF RANGE:  VOL =   -0.8000 m^3/kg ***"}},
        // No wet bulb exists at the boiling point or below absolute zero.
        {'1', nullptr, "150\n101\n",
         {"*** TEMPERATURE > SATURATION TEMPERATURE:  TWB =    101.00    C   ***",
          "\n    CANNOT USE THIS INPUT OPTION!"}},
        {'7', nullptr, "0.01\n100.5\n", {"*** TEMPERATURE > SATURATION TEMPERATURE:  TWB =    100.50    C   ***"}},
        {'1', nullptr, "20\n-300\n", {"*** TEMPERATURE OUT OF RANGE:  TWB =   -300.00    C   ***"}},
        // An enthalpy, volume or wet bulb below that of dry air at the dry
        // bulb: no humidity ratio reaches them. Refused before the solvers,
        // with the limit.
        {'3', nullptr, "20\n-50\n", {"*** ENTHALPY < THAT OF DRY AIR:  ENTH =    -50.00  kJ/kg <    20.12  kJ/kg ***"}},
        {'3', fahrenheit, "68\n-50\n", {"*** ENTHALPY < THAT OF DRY AIR:  ENTH =    -50.00  kJ/kg <    20.12  kJ/kg ***"}},
        {'5', nullptr, "20\n0.5\n", {"*** VOLUME < THAT OF DRY AIR:  VOL =    0.5000 m^3/kg <   0.8302 m^3/kg ***"}},
        {'1', nullptr, "20\n-5\n", {"*** WET BULB < THAT OF DRY AIR:  TWB =     -5.00    C   <     5.81    C   ***"}},
        {'2', nullptr, "20\n50\n", {"*** RELATIVE HUMIDITY OUT OF RANGE:  PHI =    50.000 >    1.000 ***",
                                      "RELATIVE HUMIDITY IS A FRACTION: ENTER 0.30 FOR 30 %!"}},
        // Options 6 to 8: the dry bulb would lie outside -100 to 200 °C.
        {'6', nullptr, "0.01\n2\n", {"*** VOLUME > THAT AT TDB = 200 C:  VOL =    2.0000 m^3/kg >   1.3624 m^3/kg ***"}},
        {'7', nullptr, "0.001\n60\n", {"*** WET BULB > THAT AT TDB = 200 C:  TWB =     60.00    C   >    45.35    C   ***"}},
        {'6', nullptr, "0.001\n0.3\n", {"*** VOLUME < THAT AT TDB = -100 C:  VOL =    0.3000 m^3/kg <   0.4886 m^3/kg ***"}},
        {'8', nullptr, "0.001\n-200\n", {"*** ENTHALPY < THAT AT TDB = -100 C:  ENTH =   -200.00  kJ/kg <  -101.14  kJ/kg ***"}},
        {'7', nullptr, "0.001\n-130\n", {"*** WET BULB < THAT AT TDB = -100 C:  TWB =   -130.00    C   <  -100.00    C   ***"}},
        // Air too dry for any frost point the formulation reaches.
        {'4', nullptr, "20\n1e-30\n", {"*** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP <   -190.00    C   ***"}},
        // A damaged configuration with an enthalpy factor of 0.
        {'8', [] { UNITCV.HFAC = 0.0; }, "0.01\n50\n", {"*** NO PHYSICAL STATE FOR THESE INPUTS:  ENTHALPY NOT FINITE ***"}},
    };
    for (const Case& c : cases) {
        startup_defaults();
        if (c.units)
            c.units();
        two_rows_done();
        const PropsTable before = PROPS;

        run(c.option, std::string(c.typed) + "\n");

        const std::string what = std::string("option ") + c.option + " typed " + c.typed;
        for (const char* line : c.lines)
            EXPECT_TRUE(shown(line)) << what << "\nexpected: " << line << "\nscreen:\n" << screen;
        EXPECT_TRUE(shown("Press <Enter> to continue . . . ")) << what;
        // Pre-adjusted: the menu's bookkeeping brings both back to 3 and 2.
        EXPECT_EQ(RUNSTATE.NROW, 2) << what;
        EXPECT_EQ(RUNSTATE.NCALC, 1) << what;
        EXPECT_EQ(RUNSTATE.LASTOK, 0) << what;
        EXPECT_FALSE(RUNSTATE.NEWROW) << what;
        for (int r = 1; r <= 2; ++r)
            for (int col = 1; col <= PROPS_COLUMNS; ++col)
                EXPECT_EQ(PROPS(r, col), before(r, col)) << what << " row " << r << " column " << col;
    }
}

TEST_F(SinglePointInput, AbandonWhileTheTableIsFullKeepsRowEleven)
{
    RUNSTATE.NROW = 11;
    RUNSTATE.NCALC = 14;
    run('4', "300\n\n");
    EXPECT_EQ(RUNSTATE.NROW, 11);
    EXPECT_EQ(RUNSTATE.NCALC, 13);
    EXPECT_EQ(RUNSTATE.LASTOK, 0);
}

TEST_F(SinglePointInput, WorkingPressureOutsideTheDialoguesRangeIsRefusedBeforeAnyPrompt)
{
    for (double kpa : {0.0, -5.0, 5000.5}) {
        startup_defaults();
        PROPS(1, COL_P) = kpa;
        run('4', "\n");
        EXPECT_TRUE(shown("*** WORKING PRESSURE OUT OF RANGE:  P = ")) << kpa << "\n" << screen;
        EXPECT_TRUE(shown("\n    SET THE WORKING PRESSURE WITH (P) OR (E)!")) << kpa;
        EXPECT_FALSE(shown("Enter the dry bulb")) << kpa;
        EXPECT_EQ(RUNSTATE.NCALC, -1) << kpa;
        EXPECT_EQ(RUNSTATE.NROW, 0) << kpa;
    }
    startup_defaults();
    PROPS(1, COL_P) = 5000.0;
    run('4', "20\n0.001\n");
    EXPECT_TRUE(RUNSTATE.NEWROW);
}

TEST_F(SinglePointInput, AcceptedEdgesOfTheChecks)
{
    struct Case {
        char option;
        void (*units)();
        const char* typed;
        int column;
        double stored;
    } const cases[] = {
        {'4', nullptr, "200\n0.01\n", COL_TDB, 200.0},
        {'4', nullptr, "-100\n0\n", COL_TDB, -100.0},
        {'4', fahrenheit, "392\n0.01\n", COL_TDB, 200.0},
        {'4', nullptr, "40\n0.99999\n", COL_HMR, 0.99999},
        {'4', fahrenheit, "77\n0.01\n", COL_TDB, 25.0},
        // Bone-dry air: options 6 and 7 stand in 1.0E-10, option 8 keeps 0.
        {'6', nullptr, "0\n0.84\n", COL_HMR, 1.0E-10},
        {'7', nullptr, "0\n10\n", COL_HMR, 1.0E-10},
        {'8', nullptr, "0\n20\n", COL_HMR, 0.0},
        {'6', nullptr, "0\n0.84\n", COL_TDP, 0.0},
        {'7', nullptr, "0\n10\n", COL_TDP, 0.0},
    };
    for (const Case& c : cases) {
        startup_defaults();
        if (c.units)
            c.units();
        run(c.option, c.typed);
        const std::string what = std::string("option ") + c.option + " typed " + c.typed;
        EXPECT_TRUE(RUNSTATE.NEWROW) << what << "\n" << screen;
        EXPECT_DOUBLE_EQ(row(1, c.column), c.stored) << what;
        EXPECT_EQ(RUNSTATE.NROW, 1) << what;
        EXPECT_EQ(RUNSTATE.NCALC, 0) << what;
    }
}

TEST_F(SinglePointInput, PromptsInTheDisplayUnitsAndAsksAgainAfterAnUnreadableAnswer)
{
    run('4', "abc\n20\nxyz\n0.01\n");
    // The carriage-control blank of each record is not shown.
    EXPECT_EQ(count("Enter the dry bulb temperature in (C)\n\n===> "), 2);
    EXPECT_EQ(count("Enter the humidity ratio in (kg/kg)  \n\n===> "), 2);
    EXPECT_EQ(row(1, COL_TDB), 20.0);
    EXPECT_EQ(row(1, COL_HMR), 0.01);

    inch_pound();
    run('8', "70\n25\n");
    EXPECT_TRUE(shown("Enter the humidity ratio in (grn/lbm)"));
    EXPECT_TRUE(shown("Enter the enthalpy in  (B/lbm) "));
    run('5', "68\n13.5\n");
    EXPECT_TRUE(shown("Enter the dry bulb temperature in (F)"));
    EXPECT_TRUE(shown("Enter the volume in (ft^3/lbm)"));
    run('2', "68\n0.5\n");
    EXPECT_TRUE(shown("Enter the relative humidity (decimal) \n\n===> "));
    run('1', "68\n60\n");
    EXPECT_TRUE(shown("Enter the wet bulb temperature in (F)"));
}

TEST_F(SinglePointInput, PressureComesFromTheRowAboveUnlessJustSet)
{
    PROPS(1, COL_P) = 90.0;
    PROPS(2, COL_P) = 80.0;
    RUNSTATE.NROW = 2;
    RUNSTATE.PSET = false;
    run('4', "20\n0.01\n");
    EXPECT_EQ(row(2, COL_P), 90.0);

    PROPS(2, COL_P) = 80.0;
    RUNSTATE.PSET = true;
    run('4', "20\n0.01\n");
    EXPECT_EQ(row(2, COL_P), 80.0);
    EXPECT_EQ(row(2, COL_SPARE), 0.0);
}

// What the screen stores must be what the input-pair routine gives for the
// same inputs converted to engine units.
TEST_F(SinglePointInput, EachOptionStoresWhatItsInputPairRoutineGives)
{
    using Outputs = std::array<double, 11>;  // the row's columns 1 to 11, P in Pa
    struct Case {
        char option;
        bool ip;
        const char* typed;
        double first, second;  // the inputs in table units
        void (*routine)(double, double, double, Outputs&);
    } const cases[] = {
        {'1', false, "30\n20\n", 30, 20,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[1] = b; TDBTWB(a, p, b, o[2], o[4], o[6], o[5], o[7], o[8], o[9], o[10]); }},
        {'2', false, "30\n0.4\n", 30, 0.4,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[7] = b; TDBPHI(a, p, b, o[1], o[2], o[4], o[6], o[5], o[8], o[9], o[10]); }},
        {'3', false, "30\n60\n", 30, 60,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[9] = b; TDBENT(a, p, b, o[1], o[2], o[4], o[6], o[7], o[5], o[8], o[10]); }},
        {'4', false, "-20\n0.0005\n", -20, 0.0005,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[5] = b; TDBHMR(a, p, b, o[1], o[2], o[4], o[6], o[7], o[8], o[9], o[10]); }},
        {'5', false, "30\n0.88\n", 30, 0.88,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[8] = b; TDBVOL(a, p, b, o[1], o[2], o[4], o[6], o[7], o[5], o[9], o[10]); }},
        {'6', false, "0.012\n0.87\n", 0.012, 0.87,
         [](double a, double p, double b, Outputs& o) { o[5] = a; o[8] = b; HMRVOL(a, p, b, o[0], o[1], o[2], o[4], o[6], o[7], o[9], o[10]); }},
        {'7', false, "0.012\n22\n", 0.012, 22,
         [](double a, double p, double b, Outputs& o) { o[5] = a; o[1] = b; HMRTWB(a, p, b, o[0], o[2], o[4], o[6], o[7], o[8], o[9], o[10]); }},
        {'8', false, "0.012\n55\n", 0.012, 55,
         [](double a, double p, double b, Outputs& o) { o[5] = a; o[9] = b; HMRENT(a, p, b, o[0], o[1], o[2], o[4], o[6], o[7], o[8], o[10]); }},
        // The same routines through the inch-pound conversions.
        {'1', true, "86\n68\n", (86 - 32) * (1 / 1.8), (68 - 32) * (1 / 1.8),
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[1] = b; TDBTWB(a, p, b, o[2], o[4], o[6], o[5], o[7], o[8], o[9], o[10]); }},
        {'3', true, "86\n30\n", (86 - 32) * (1 / 1.8), (30 - 7.6869223) / 0.429921,
         [](double a, double p, double b, Outputs& o) { o[0] = a; o[9] = b; TDBENT(a, p, b, o[1], o[2], o[4], o[6], o[7], o[5], o[8], o[10]); }},
        {'6', true, "84\n14\n", 84 / 7000.0, 14 / 16.01846337,
         [](double a, double p, double b, Outputs& o) { o[5] = a; o[8] = b; HMRVOL(a, p, b, o[0], o[1], o[2], o[4], o[6], o[7], o[9], o[10]); }},
        {'8', true, "84\n25\n", 84 / 7000.0, (25 - 7.6869223) / 0.429921,
         [](double a, double p, double b, Outputs& o) { o[5] = a; o[9] = b; HMRENT(a, p, b, o[0], o[1], o[2], o[4], o[6], o[7], o[8], o[10]); }},
    };
    for (const Case& c : cases) {
        startup_defaults();
        if (c.ip)
            inch_pound();
        run(c.option, c.typed);
        const std::string what = std::string("option ") + c.option + " typed " + c.typed;
        ASSERT_TRUE(RUNSTATE.NEWROW) << what << "\n" << screen;

        Outputs o{};
        c.routine(c.first, 101325.0, c.second, o);
        o[3] = 101.325;
        o[4] /= 1000.0;
        o[6] /= 1000.0;
        for (int col = 1; col <= 11; ++col)
            EXPECT_NEAR(row(1, col), o[col - 1], 1e-9 * (1 + std::fabs(o[col - 1])))
                << what << " column " << col;
    }
}

// A state named by each pair gives back the same state: the screen puts every
// input in its column and the options agree with one another.
TEST_F(SinglePointInput, EveryPairOfOneStateGivesThatState)
{
    struct Point {
        double tdb, w, kpa;
    } const points[] = {
        {20.0, 0.01, 101.325},
        {-20.0, 0.0005, 101.325},
        {60.0, 0.05, 101.325},
        {35.0, 0.02, 80.0},
    };
    for (const Point& pt : points) {
        startup_defaults();
        PROPS(1, COL_P) = pt.kpa;
        run('4', std::to_string(pt.tdb) + "\n" + std::to_string(pt.w) + "\n");
        ASSERT_TRUE(RUNSTATE.NEWROW) << screen;
        const PropsTable ref = PROPS;
        auto text = [](double v) {
            std::ostringstream s;
            s.precision(17);
            s << v;
            return s.str() + "\n";
        };
        const std::string tdb = text(ref(1, COL_TDB)), w = text(ref(1, COL_HMR));
        const struct {
            char option;
            std::string typed;
        } pairs[] = {
            {'1', tdb + text(ref(1, COL_TWB))}, {'2', tdb + text(ref(1, COL_PHI))},
            {'3', tdb + text(ref(1, COL_ENTH))}, {'5', tdb + text(ref(1, COL_VOL))},
            {'6', w + text(ref(1, COL_VOL))},   {'7', w + text(ref(1, COL_TWB))},
            {'8', w + text(ref(1, COL_ENTH))},
        };
        for (const auto& pair : pairs) {
            run(pair.option, pair.typed);
            const std::string what = "option " + std::string(1, pair.option) + " at " + std::to_string(pt.tdb) +
                                     " C, W " + std::to_string(pt.w);
            ASSERT_TRUE(RUNSTATE.NEWROW) << what << "\n" << screen;
            EXPECT_NEAR(row(1, COL_TDB), ref(1, COL_TDB), 0.01) << what;
            EXPECT_NEAR(row(1, COL_TWB), ref(1, COL_TWB), 0.01) << what;
            EXPECT_NEAR(row(1, COL_TDP), ref(1, COL_TDP), 0.01) << what;
            EXPECT_NEAR(row(1, COL_HMR), ref(1, COL_HMR), 1e-5) << what;
            EXPECT_NEAR(row(1, COL_PHI), ref(1, COL_PHI), 1e-3) << what;
            EXPECT_NEAR(row(1, COL_VOL), ref(1, COL_VOL), 1e-4) << what;
            EXPECT_NEAR(row(1, COL_ENTH), ref(1, COL_ENTH), 0.02) << what;
            EXPECT_NEAR(row(1, COL_ENTR), ref(1, COL_ENTR), 1e-4) << what;
            EXPECT_EQ(row(1, COL_P), pt.kpa) << what;
        }
    }
}

// Hot air, as in a dryer: above the boiling point at the working pressure the
// saturation pressure is capped, the relative humidity shows as 0, and every
// pair but the relative humidity still names the state.
TEST_F(SinglePointInput, HotAirAboveTheBoilingPointIsAState)
{
    run('4', "150\n0.05\n");
    ASSERT_TRUE(RUNSTATE.NEWROW) << screen;
    const PropsTable ref = PROPS;
    EXPECT_EQ(ref(1, COL_PHI), 0.0);
    EXPECT_EQ(ref(1, COL_PSAT), ref(1, COL_P));
    EXPECT_GT(ref(1, COL_VOL), 1.0);
    EXPECT_GT(ref(1, COL_ENTH), 250.0);
    EXPECT_LT(ref(1, COL_TWB), 100.0);
    EXPECT_LT(ref(1, COL_TDP), 100.0);

    auto text = [](double v) {
        std::ostringstream s;
        s.precision(17);
        s << v;
        return s.str() + "\n";
    };
    const struct {
        char option;
        std::string typed;
    } pairs[] = {
        {'1', "150\n" + text(ref(1, COL_TWB))},  {'3', "150\n" + text(ref(1, COL_ENTH))},
        {'5', "150\n" + text(ref(1, COL_VOL))},  {'6', "0.05\n" + text(ref(1, COL_VOL))},
        {'7', "0.05\n" + text(ref(1, COL_TWB))}, {'8', "0.05\n" + text(ref(1, COL_ENTH))},
    };
    for (const auto& pair : pairs) {
        run(pair.option, pair.typed + "\n");  // Enter for a solver warning, if any
        const std::string what = std::string("option ") + pair.option;
        ASSERT_TRUE(RUNSTATE.NEWROW) << what << "\n" << screen;
        // The volume iteration falls back to the ideal-gas dry bulb up here.
        EXPECT_NEAR(row(1, COL_TDB), 150.0, 0.1) << what;
        EXPECT_NEAR(row(1, COL_HMR), 0.05, 1e-5) << what;
        EXPECT_EQ(row(1, COL_PHI), 0.0) << what;
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            EXPECT_TRUE(std::isfinite(row(1, col))) << what << " column " << col;
    }
}

// A solver warning shows on the cleared screen and is held there with PAUSE2,
// since the menu clears the screen as soon as the dialogue returns.
TEST_F(SinglePointInput, SolverWarningIsHeldOnTheScreen)
{
    std::vector<std::string> seen;
    WarningSink before = set_warning_sink([&seen](const SolverWarning& w) { seen.emplace_back(w.message); });

    run('4', "20\n0.01\n");
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(shown("Press <Enter>")) << "no warning, no pause";

    // Hot air whose wet bulb lies 0.025 K below the boiling point of 20 kPa
    // (nearly pure steam): the wet-bulb balance's solver gives up, and says so.
    PROPS(1, COL_P) = 20.0;
    run('1', "100\n60.036\n\n");
    set_warning_sink(std::move(before));
    // Held while the calculation runs, then shown once (with how often it
    // came, when more than once); the row is stored and marked as warned.
    EXPECT_TRUE(seen.empty()) << "the warnings are shown by the dialogue, not as they happen";
    const std::string warning = "     *** HFUNIT FAILED TO CONVERGE. ***\n";
    EXPECT_NE(screen.find(warning), std::string::npos) << screen;
    EXPECT_EQ(screen.find(warning), screen.rfind(warning)) << "once:\n" << screen;
    EXPECT_TRUE(RUNSTATE.NEWROW) << "the row is still stored";
    EXPECT_EQ(row(1, COL_SPARE), WARNED_ROW);
    const std::size_t cleared = screen.rfind(platform::CLEAR_SEQUENCE);
    ASSERT_NE(cleared, std::string::npos);
    EXPECT_NE(screen.find("Press <Enter> to continue . . . ", cleared), std::string::npos);
}

}  // namespace
}  // namespace nimbaris

namespace nimbaris {
namespace {

// Rows as a solver might leave them, judged before they reach the table.
TEST(NoPhysicalState, JudgesTheCompletedRow)
{
    struct Case {
        const char* what;
        int column;
        double value;
        const char* reason;  // empty: a state
    } const cases[] = {
        {"room air as it is", 0, 0.0, ""},
        {"fog: supersaturated air may have its dew point above the dry bulb", COL_PHI, 1.2, ""},
        {"bone-dry air carries a dew point of 0", COL_HMR, 0.0, ""},
        {"not a number", COL_ENTH, std::nan(""), "NO FINITE SOLUTION"},
        {"infinite volume", COL_VOL, INFINITY, "NO FINITE SOLUTION"},
        {"negative humidity ratio", COL_HMR, -0.002, "HUMIDITY RATIO BELOW ZERO"},
        {"negative relative humidity", COL_PHI, -0.1, "RELATIVE HUMIDITY BELOW ZERO"},
        {"no volume", COL_VOL, 0.0, "VOLUME NOT ABOVE ZERO"},
        {"dry bulb below absolute zero", COL_TDB, -300.0, "TEMPERATURE BELOW ABSOLUTE ZERO"},
        {"wet bulb above the dry bulb", COL_TWB, 20.5, "WET BULB ABOVE DRY BULB"},
        {"dew point above the wet bulb", COL_TDP, 214.96, "DEW POINT ABOVE WET BULB"},
        // Trace humidity has its dew point solved like any other now: a row
        // with it above the wet bulb is no state (these were once accepted,
        // or refused with a message of their own, as the solver's coarse or
        // unsolved results).
        {"trace humidity with a dew point above the dry bulb", COL_HMR, 1e-12, "DEW POINT ABOVE WET BULB"},
        {"trace humidity with a dew point above the wet bulb", COL_HMR, 2e-8, "DEW POINT ABOVE WET BULB"},
        {"rounding noise on a zero humidity ratio", COL_HMR, -1e-17, ""},
    };
    for (const Case& c : cases) {
        PropsTable t{};
        // 20 °C, W = 0.01 at 101.325 kPa.
        const double room[] = {20.0, 16.5, 14.0, 101.325, 1.6, 0.01, 2.34, 0.68, 0.843, 45.5, 0.1605, 0.0};
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            t(2, col) = room[col - 1];
        if (c.column == COL_HMR && c.value <= 0.0) {
            t(2, COL_TDP) = 0.0;
            t(2, COL_PHI) = 0.0;
        }
        if (c.column == COL_PHI && c.value >= 1.0)
            t(2, COL_TDP) = 25.0;
        if (c.column == COL_HMR && c.value > 0.0 && c.value < 1e-6) {
            t(2, COL_TDP) = c.value < 1e-10 ? 214.96 : t(2, COL_TWB) + 2.0;
            t(2, COL_PHI) = 0.0;
        }
        if (c.column)
            t(2, c.column) = c.value;
        const State s{t(2, COL_TDB),  t(2, COL_TWB), t(2, COL_TDP), t(2, COL_P),
                      t(2, COL_PSAT), t(2, COL_PSATWB), t(2, COL_HMR), t(2, COL_PHI),
                      t(2, COL_VOL),  t(2, COL_ENTH), t(2, COL_ENTR)};
        EXPECT_EQ(core::no_physical_state(s), c.reason) << c.what;
    }
}

}  // namespace
}  // namespace nimbaris
