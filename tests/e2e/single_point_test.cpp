// The single point calculation menu from end to end: the table filling and
// scrolling, refused inputs that leave it as it was, clearing, the row formats
// and solver warnings held on the screen.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "engine/engine.h"
#include "runstate/run_state.h"
#include "runstate/props.h"

namespace nimbaris::e2e {
namespace {

// Past the banner, then "c" (calculate) and "1" (point).
const std::string START = "\nc\n1\n";
const std::string QUIT = "q\n";

std::string calc(char option, const std::string& first, const std::string& second)
{
    return std::string(1, option) + "\n" + first + "\n" + second + "\n";
}

// Option 4 at a dry bulb of `tdb` °C and 0.001 kg/kg: the dry bulb tells the
// rows apart.
std::string calc_at(int tdb) { return calc('4', std::to_string(tdb), "0.001"); }

// The ten table lines of every table drawn, in order.
std::vector<std::vector<std::string>> tables(const std::vector<std::string>& screen)
{
    std::vector<std::vector<std::string>> found;
    for (std::size_t i = 0; i + 15 < screen.size(); ++i)
        if (screen[i] == "<CLS>" && screen[i + 1].find("PSYCHROMETRIC PROPERTIES OF MOIST AIR") != std::string::npos)
            found.emplace_back(screen.begin() + static_cast<long>(i) + 6, screen.begin() + static_cast<long>(i) + 16);
    return found;
}

// The dry bulbs shown in a table, as the field's text without blanks; an
// empty line gives "".
std::vector<std::string> dry_bulbs(const std::vector<std::string>& table)
{
    std::vector<std::string> shown;
    for (const std::string& line : table) {
        std::string field = line.size() >= 23 ? line.substr(16, 7) : "";
        field.erase(0, field.find_first_not_of(' '));
        shown.push_back(field);
    }
    return shown;
}

std::vector<std::string> expected_dry_bulbs(int first, int last)
{
    std::vector<std::string> shown;
    for (int t = first; t <= last; ++t)
        shown.push_back(std::to_string(t) + ".00");
    shown.resize(10);
    return shown;
}

bool has_line(const std::vector<std::string>& screen, const std::string& line)
{
    for (const std::string& l : screen)
        if (l == line)
            return true;
    return false;
}

TEST(SinglePointMenu, TenCalculationsFillTheTableAndLaterOnesScrollIt)
{
    std::string keys = START;
    for (int t = 1; t <= 12; ++t)
        keys += calc_at(t);
    const std::vector<std::vector<std::string>> drawn = tables(run_script(keys + QUIT));
    ASSERT_EQ(drawn.size(), 13u);

    EXPECT_EQ(dry_bulbs(drawn[0]), expected_dry_bulbs(1, 0)) << "start-up: ten empty lines";
    EXPECT_EQ(dry_bulbs(drawn[3]), expected_dry_bulbs(1, 3));
    EXPECT_EQ(dry_bulbs(drawn[10]), expected_dry_bulbs(1, 10));
    EXPECT_EQ(dry_bulbs(drawn[11]), expected_dry_bulbs(2, 11)) << "the oldest row dropped";
    EXPECT_EQ(dry_bulbs(drawn[12]), expected_dry_bulbs(3, 12));
    EXPECT_EQ(RUNSTATE.NROW, 11);
    EXPECT_EQ(RUNSTATE.NCALC, 12);
    EXPECT_EQ(PROPS(10, COL_TDB), 12.0);
}

TEST(SinglePointMenu, RefusalShowsItsMessageAndLeavesTableAndCountersAsTheyWere)
{
    struct Case {
        std::string keys;
        std::vector<std::string> lines;
    } const cases[] = {
        {"4\n250\n", {"*** TEMPERATURE OUT OF RANGE:  TDB =    250.00    C   ***"}},
        {"2\n100.5\n",
         {"*** TEMPERATURE > SATURATION TEMPERATURE:  TDB =    100.50    C   ***",
          "    CANNOT USE THIS INPUT OPTION!"}},
        {calc('4', "20", "1.0"), {"*** HUMIDITY RATIO OUT OF RANGE:  W = 1.00000  kg/kg ***"}},
        {"6\n-0.002\n", {"*** HUMIDITY RATIO OUT OF RANGE:  W = -.00200  kg/kg ***"}},
        {calc('2', "20", "-0.2"), {"*** RELATIVE HUMIDITY OUT OF RANGE:  PHI =    -0.200 ***"}},
        {calc('5', "20", "-1"), {"*** VOLUME OUT OF RANGE:  VOL =   -1.0000 m^3/kg ***"}},
        {calc('1', "150", "100.5"),
         {"*** TEMPERATURE > SATURATION TEMPERATURE:  TWB =    100.50    C   ***",
          "    CANNOT USE THIS INPUT OPTION!"}},
        // Refused before the solvers run: below the enthalpy of dry air.
        {calc('3', "20", "-40"), {"*** ENTHALPY < THAT OF DRY AIR:  ENTH =    -40.00  kJ/kg <    20.12  kJ/kg ***"}},
    };
    for (const Case& c : cases) {
        // One calculation, the refused one and the Enter that ends its pause.
        const std::vector<std::string> screen =
            run_script(START + calc_at(21) + c.keys + "\n" + QUIT);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has_line(screen, line)) << c.keys << "\nexpected: " << line;
        const std::vector<std::vector<std::string>> drawn = tables(screen);
        ASSERT_EQ(drawn.size(), 3u) << c.keys;
        EXPECT_EQ(drawn[2], drawn[1]) << c.keys;
        EXPECT_EQ(RUNSTATE.NROW, 2) << c.keys;
        EXPECT_EQ(RUNSTATE.NCALC, 1) << c.keys;
        EXPECT_EQ(PROPS(1, COL_TDB), 21.0) << c.keys;
    }
}

TEST(SinglePointMenu, RefusalWhileTheTableIsFullNeitherScrollsNorCounts)
{
    std::string keys = START;
    for (int t = 1; t <= 12; ++t)
        keys += calc_at(t);
    keys += "4\n300\n\n";  // refused, Enter
    std::vector<std::vector<std::string>> drawn = tables(run_script(keys + QUIT));
    ASSERT_EQ(drawn.size(), 14u);
    EXPECT_EQ(drawn[13], drawn[12]);
    EXPECT_EQ(RUNSTATE.NROW, 11);
    EXPECT_EQ(RUNSTATE.NCALC, 12);

    drawn = tables(run_script(keys + calc_at(13) + QUIT));
    EXPECT_EQ(dry_bulbs(drawn.back()), expected_dry_bulbs(4, 13)) << "the next row scrolls once";
    EXPECT_EQ(RUNSTATE.NCALC, 13);
}

TEST(SinglePointMenu, ClearEmptiesTheTableAndKeepsThePressure)
{
    // An empty table: "C" only redraws.
    std::vector<std::vector<std::string>> drawn = tables(run_script(START + "C\n" + QUIT));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(RUNSTATE.NROW, 1);

    // A full table.
    std::string keys = START;
    for (int t = 1; t <= 11; ++t)
        keys += calc_at(t);
    drawn = tables(run_script(keys + "c\n" + calc_at(30) + QUIT));
    ASSERT_EQ(drawn.size(), 14u);
    EXPECT_EQ(dry_bulbs(drawn[12]), expected_dry_bulbs(1, 0));
    EXPECT_EQ(dry_bulbs(drawn[13]), std::vector<std::string>({"30.00", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(drawn[13][0].substr(0, 8), " 101.325");
    EXPECT_EQ(RUNSTATE.NROW, 2);
    EXPECT_EQ(RUNSTATE.NCALC, 1);
}

TEST(SinglePointMenu, OnlyTheFirstCharacterOfTheChoiceCounts)
{
    const std::vector<std::string> screen = run_script(START + "12\n30\n20\n" + QUIT);
    EXPECT_TRUE(has_line(screen, "Enter the wet bulb temperature in (C)"));
    const std::vector<std::vector<std::string>> drawn = tables(screen);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1][0].substr(16, 15), "  30.00   20.00");
}

TEST(SinglePointMenu, SetPressureIsUsedByTheNextRowAndInheritedAfter)
{
    // "P", 80 kPa and Enter; then two rows; then "P" with a refused entry,
    // which still puts the unchanged working pressure into the working row.
    const std::vector<std::vector<std::string>> drawn =
        tables(run_script(START + calc_at(1) + "p\n80\n\n" + calc_at(2) + calc_at(3) + "P\n0\n\n" + calc_at(4) + QUIT));
    ASSERT_EQ(drawn.size(), 7u);
    const std::vector<std::string>& table = drawn.back();
    EXPECT_EQ(table[0].substr(0, 8), " 101.325");
    EXPECT_EQ(table[1].substr(0, 8), "  80.000");
    EXPECT_EQ(table[2].substr(0, 8), "  80.000");
    EXPECT_EQ(table[3].substr(0, 8), "  80.000");
    EXPECT_FALSE(RUNSTATE.PSET);
}

TEST(SinglePointMenu, WorkingPressureOfZeroInAConfigurationIsNotLoaded)
{
    // A configuration file holding 0 kPa is refused as the pressure dialogue
    // refuses a typed 0: the load changes nothing, and the next calculation
    // is made at the start-up pressure. (Save one, set its pressure record
    // to 0, load it and calculate.)
    const std::filesystem::path cfg =
        std::filesystem::temp_directory_path() / ("nimbaris_zero_" + std::to_string(::getpid()) + ".cfg");
    const std::string spec = "'" + cfg.string() + "'\n";
    run_script(START + "w\n" + spec + "\n" + QUIT);
    std::ifstream in(cfg);
    std::stringstream saved;
    saved << in.rdbuf();
    in.close();
    std::string text = saved.str();
    const std::string pressure = "     101.325000000000     ";
    const std::size_t at = text.find(pressure);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, pressure.size(), "     0.00000000000000     ");
    std::ofstream(cfg) << text;

    const std::vector<std::string> screen =
        run_script("\n3\n" + spec + "\nc\n1\n" + calc('4', "20", "0.005") + QUIT);
    std::filesystem::remove(cfg);
    EXPECT_TRUE(has_line(screen, "Configuration file not loaded: record 11 holds a working pressure outside "
                                 "0 < P <= 5000 kPa."));
    EXPECT_TRUE(has_line(screen, "No setting has been changed."));
    EXPECT_FALSE(has_line(screen, "*** WORKING PRESSURE OUT OF RANGE:  P =     0.000   kPa  ***"));
    EXPECT_EQ(RUNSTATE.NROW, 2);
    EXPECT_EQ(PROPS(1, COL_P), 101.325);
}

TEST(SinglePointMenu, RowsInEachOfTheFourFormats)
{
    // Columns 42 to 57 of the record (41 to 56 as shown) by format; grains
    // per pound through the units menus ("U", custom, humidity ratio,
    // grains, back to the calculation menu).
    const std::vector<std::string> screen =
        run_script(START + calc('4', "20", "0.01") + calc('4', "20", "0.01475") + calc('2', "20", "1") +
                   "u\n5\n6\n3\nr\n" + calc('4', "20", "70") + calc('2', "20", "1") + calc('4', "20", "103.25") +
                   QUIT);
    const std::vector<std::vector<std::string>> drawn = tables(screen);
    ASSERT_EQ(drawn.size(), 8u);
    auto middle = [](const std::string& line) { return line.substr(40, 16); };
    EXPECT_EQ(middle(drawn[3][0]), ".01000    .683  ") << "R1";
    EXPECT_EQ(middle(drawn[3][1]), ".01475    1.00  ") << "R1, just short of saturation";
    EXPECT_EQ(middle(drawn[3][2]), ".01476   F o g  ") << "R2";
    EXPECT_EQ(dry_bulbs(drawn[4]), expected_dry_bulbs(1, 0)) << "a unit choice empties the table";
    EXPECT_EQ(middle(drawn[7][0]), "  70.00   .683  ") << "R3";
    EXPECT_EQ(middle(drawn[7][1]), " 103.30  F o g  ") << "R4";
    EXPECT_EQ(middle(drawn[7][2]), " 103.25   1.00  ") << "R3, just short of saturation";
    for (const std::vector<std::string>& table : drawn)
        for (const std::string& line : table)
            EXPECT_TRUE(line.empty() || line.size() == 79) << "|" << line << "|";
}

TEST(SinglePointMenu, SolverWarningStaysOnTheScreenUntilEnter)
{
    // Hot air at 20 kPa whose wet bulb lies 0.025 K below the boiling point
    // (60.06 C): nearly pure steam, some 500 kg/kg, where the wet-bulb
    // balance's solver gives up and says so. The row is still stored.
    const std::vector<std::string> screen =
        run_script(START + "p\n20\n\n" + calc('1', "100", "60.036") + "\n" + QUIT);
    std::size_t warning = 0;  // the last warning line
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (screen[i].rfind("     ***", 0) == 0)
            warning = i;
    ASSERT_NE(warning, 0u) << "a warning line";
    ASSERT_LT(warning + 4, screen.size());
    // Each distinct warning once, with how often it came.
    EXPECT_EQ(screen[warning].find("     *** HFUNIT FAILED TO CONVERGE. ***"), 0u) << screen[warning];
    EXPECT_EQ(screen[warning + 1], "");
    EXPECT_EQ(screen[warning + 2], "     THE ROW IS KEPT, MARKED WITH ! AFTER ITS VOLUME.");
    EXPECT_EQ(screen[warning + 3], "");
    EXPECT_EQ(screen[warning + 4], "Press <Enter> to continue . . . ");
    const std::vector<std::vector<std::string>> drawn = tables(screen);
    ASSERT_EQ(drawn.size(), 3u) << "the table, again with the new pressure, then with the row";
    EXPECT_NE(drawn[2][0].find("100.00   60.04"), std::string::npos) << drawn[2][0];
    // The mark stands right after VOL (column 64 of the record).
    ASSERT_EQ(drawn[2][0].size(), 79u);
    EXPECT_EQ(drawn[2][0][62], '!') << drawn[2][0];
    EXPECT_EQ(RUNSTATE.NCALC, 1);
}

}  // namespace
}  // namespace nimbaris::e2e
