// Whole sessions that leave files behind: the output log, the configuration
// file saved in one run and loaded in the next, the printer (pointed at a
// file), and the units menu opened from the single point calculation menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "platform/channels.h"

namespace nimbaris::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> file_lines(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class Sessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/nbe2e-XXXXXX";  // short: an output file spec holds 48 characters
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        platform::set_printer_device("LPT1", (dir_ / "lp0").string());
        std::ofstream(dir_ / "lp0");  // the printer device is there
    }
    void TearDown() override
    {
        platform::set_printer_device("LPT1", "/dev/lp0");
        fs::remove_all(dir_);
    }
    // A file spec as typed, quoted (an unquoted one ends at a blank).
    std::string typed(const fs::path& p) const { return "'" + p.string() + "'\n"; }

    fs::path dir_;
};

TEST_F(Sessions, OutputLogWithTitlesOffThenOnInGrainsPerPound)
{
    const fs::path log = dir_ / "log.txt";
    const std::string keys =
        "\n"
        "2\n2\n5\n6\ng\nb\nb\n"       // options, units, custom: humidity ratio in grains/lbm
        "3\n2\n"                      // titles off
        "1\n2\n" + typed(log) +       // output to a new file
        "b\nr\n"
        "c\n1\n4\n20\n70\n"           // 20 C, 70 grains/lbm (0.01 kg/kg)
        "r\n2\n3\n1\nr\n"             // titles on again
        "c\n1\n4\n25\n70\n4\n30\n70\nq\n";
    const ScriptRun run = run_in_process(keys);
    EXPECT_EQ(run.status, 0);

    const std::vector<std::string> lines = file_lines(log);
    ASSERT_EQ(lines.size(), 8u);  // a row, the header owed since the file opened, two rows
    const std::size_t rows[] = {0, 6, 7};
    const char* tdb[] = {"  20.00", "  25.00", "  30.00"};
    for (int i = 0; i < 3; ++i) {
        const std::string& row = lines[rows[i]];
        ASSERT_EQ(row.size(), 80u) << row;
        EXPECT_EQ(row.substr(0, 9), "  101.325");
        EXPECT_EQ(row.substr(17, 7), tdb[i]) << row;
        EXPECT_EQ(row.substr(41, 7), "  70.00") << row;  // the wide grains field
    }
    EXPECT_EQ(lines[1].rfind("                      PSYCHROMETRIC PROPERTIES OF MOIST AIR", 0), 0u);
    std::string rule = " ";
    for (int i = 0; i < 79; ++i)
        rule += "─";
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines[4].substr(40, 8), " grn/lbm");
    // The screen showed each row once in the table the menu drew after it.
    EXPECT_GE(count(run.raw, "  70.00"), 3u);
}

TEST_F(Sessions, ConfigurationSavedInIpUnitsAndLoadedInTheNextRun)
{
    const fs::path cfg = dir_ / "ip.cfg";
    // Run 1: preset I.P. #1 from the single point menu's "U", back with "R",
    // save with "W", quit.
    ScriptRun first = run_in_process("\nc\n1\nu\n3\n\nr\nw\n" + typed(cfg) + "q\n");
    EXPECT_EQ(first.status, 0);
    const std::vector<std::string> recs = file_lines(cfg);
    ASSERT_EQ(recs.size(), 29u);
    EXPECT_EQ(recs[0], "    0.295299805100000     ");
    EXPECT_EQ(recs[8], "     1.80000000000000     ");
    EXPECT_EQ(recs[9], "     32.0000000000000     ");
    EXPECT_EQ(recs[10], "     29.9212527517575     ");  // 101.325 kPa in inHg, 15 digits
    EXPECT_EQ(recs[11], "   inHg ");
    EXPECT_EQ(recs[13], "    F   ");

    // Run 2: load, look at the status screen, calculate at 68 F.
    const ScriptRun second = run_in_process("\n3\n" + typed(cfg) + "s\n\nc\n1\n4\n68\n0.01\nq\n");
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.raw.find("Working Pressure  =   29.921   inHg "), std::string::npos);
    EXPECT_NE(second.raw.find("Temperature Currently =     F   "), std::string::npos);
    EXPECT_NE(second.raw.find("Enter the dry bulb temperature in (F)"), std::string::npos);
    // The row: 29.921 inHg, 68.00 F.
    EXPECT_NE(second.raw.find("\n  29.921 "), std::string::npos);
    EXPECT_NE(second.raw.find("   68.00 "), std::string::npos);
}

// The titles block a log holds at `at`: title, rule, column names, the unit
// line, rule; the unit line is checked by its pressure and temperature labels.
::testing::AssertionResult titles_at(const std::vector<std::string>& lines, std::size_t at,
                                     const std::string& pressure, const std::string& temperature)
{
    if (at + 5 > lines.size())
        return ::testing::AssertionFailure() << "no titles at line " << at + 1 << ": the log ends";
    std::string rule = " ";
    for (int i = 0; i < 79; ++i)
        rule += "─";
    const std::string units = lines[at + 3];
    if (lines[at].rfind("                      PSYCHROMETRIC PROPERTIES OF MOIST AIR", 0) != 0 ||
        lines[at + 1] != rule || lines[at + 2].rfind("    P      Psat    TDB", 0) != 0 ||
        lines[at + 4] != rule || units.size() != 80 || units.substr(0, 8) != pressure ||
        units.substr(16, 8) != temperature)
        return ::testing::AssertionFailure() << "no titles in " << pressure << " and " << temperature
                                             << " at line " << at + 1 << ": |" << lines[at] << "|, |"
                                             << units << "|";
    return ::testing::AssertionSuccess();
}

// A row of the log with its pressure and dry bulb fields.
::testing::AssertionResult row_at(const std::vector<std::string>& lines, std::size_t at,
                                  const std::string& p, const std::string& tdb)
{
    if (at >= lines.size())
        return ::testing::AssertionFailure() << "no row at line " << at + 1 << ": the log ends";
    const std::string& row = lines[at];
    if (row.size() != 80 || row.substr(0, 9) != p || row.substr(17, 7) != tdb)
        return ::testing::AssertionFailure() << "line " << at + 1 << " is not the row " << p << " " << tdb
                                             << ": |" << row << "|";
    return ::testing::AssertionSuccess();
}

using Runner = ScriptRun (*)(std::string_view);
const std::pair<const char*, Runner> RUNNERS[] = {{"in process", run_in_process},
                                                  {"the executable", run_executable}};

TEST_F(Sessions, ALoadedConfigurationGoesOnWithItsLog)
{
    for (const auto& [how, runner] : RUNNERS) {
        SCOPED_TRACE(how);
        const fs::path log = dir_ / "run.log";
        const fs::path cfg = dir_ / "file.cfg";
        fs::remove(log);
        // Run 1: output to a file, two rows, save (30 records), quit.
        EXPECT_EQ(runner("\n2\n1\n2\n" + typed(log) + "r\nc\n1\n4\n20\n0.01\n4\n25\n0.01\nw\n" +
                         typed(cfg) + "q\n")
                      .status,
                  0);
        const std::vector<std::string> recs = file_lines(cfg);
        ASSERT_EQ(recs.size(), 30u);
        EXPECT_EQ(recs[28], "  T");
        EXPECT_EQ(recs[29], log.string() + std::string(48 - log.string().size(), ' '));

        // Run 2: load and calculate: the rows of run 1 stay, and the new row
        // comes under titles of its own.
        const ScriptRun run = runner("\n3\n" + typed(cfg) + "s\n\nc\n1\n4\n30\n0.01\nq\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.raw.find("Output to File    = Yes"), std::string::npos);
        const std::vector<std::string> lines = file_lines(log);
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_TRUE(titles_at(lines, 0, "   kPa  ", "    C   "));
        EXPECT_TRUE(row_at(lines, 5, "  101.325", "  20.00"));
        EXPECT_TRUE(row_at(lines, 6, "  101.325", "  25.00"));
        EXPECT_TRUE(titles_at(lines, 7, "   kPa  ", "    C   "));
        EXPECT_TRUE(row_at(lines, 12, "  101.325", "  30.00"));
    }
}

TEST_F(Sessions, AUnitChangeBetweenRowsGivesTheLogTitlesInTheNewUnits)
{
    for (const auto& [how, runner] : RUNNERS) {
        SCOPED_TRACE(how);
        const fs::path log = dir_ / "units.log";
        fs::remove(log);
        // A row in S.I. #1; "U" and I.P. #1 from the single point menu, a row;
        // I.P. #1 again (no change), a row; a custom length unit (no column
        // shows it), a row.
        const std::string keys = "\nc\n1\no\n" + typed(log) + "4\n20\n0.01\n"
                                 "u\n3\n\nr\n4\n68\n0.01\n"
                                 "u\n3\n\nr\n4\n77\n0.01\n"
                                 "u\n5\n7\n3\nr\n4\n86\n0.01\nq\n";
        EXPECT_EQ(runner(keys).status, 0);
        const std::vector<std::string> lines = file_lines(log);
        ASSERT_EQ(lines.size(), 14u);
        EXPECT_TRUE(titles_at(lines, 0, "   kPa  ", "    C   "));
        EXPECT_TRUE(row_at(lines, 5, "  101.325", "  20.00"));
        EXPECT_TRUE(titles_at(lines, 6, "   inHg ", "    F   "));
        EXPECT_EQ(lines[9].substr(40, 48 - 40), " lbm/lbm");
        EXPECT_TRUE(row_at(lines, 11, "   29.921", "  68.00"));
        EXPECT_TRUE(row_at(lines, 12, "   29.921", "  77.00"));
        EXPECT_TRUE(row_at(lines, 13, "   29.921", "  86.00"));
    }
}

TEST_F(Sessions, AUnitChangeWithTitlesOffWritesNoneUntilTheyAreOn)
{
    const fs::path log = dir_ / "quiet.log";
    // Titles on: a row in kPa under its titles. Titles off, units I.P. #1, a
    // row (no titles). Titles on again: the next row comes under I.P. titles.
    const std::string keys = "\n2\n1\n2\n" + typed(log) + "r\nc\n1\n4\n20\n0.01\nr\n"
                             "2\n3\n2\n2\n3\n\nb\nr\nc\n1\n4\n68\n0.01\nr\n"
                             "2\n3\n1\nr\nc\n1\n4\n77\n0.01\nq\n";
    EXPECT_EQ(run_in_process(keys).status, 0);
    const std::vector<std::string> lines = file_lines(log);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_TRUE(titles_at(lines, 0, "   kPa  ", "    C   "));
    EXPECT_TRUE(row_at(lines, 5, "  101.325", "  20.00"));
    EXPECT_TRUE(row_at(lines, 6, "   29.921", "  68.00"));
    EXPECT_TRUE(titles_at(lines, 7, "   inHg ", "    F   "));
    EXPECT_TRUE(row_at(lines, 12, "   29.921", "  77.00"));
}

TEST_F(Sessions, AUnitChangeBetweenRowsGivesThePrinterTitlesInTheNewUnits)
{
    // The printer on LPT1 (a file here); a row; "U", S.I. #2; a row.
    const std::string keys =
        "\n2\n1\n3\n1\nr\nc\n1\n4\n20\n0.01\nu\n2\n\nr\n4\n293.15\n0.01\nq\n";
    EXPECT_EQ(run_in_process(keys).status, 0);
    // The printer takes the first character of each record as carriage
    // control: the records are the lines with it put back.
    std::vector<std::string> printed = file_lines(dir_ / "lp0");
    for (std::string& line : printed)
        line.insert(0, " ");
    const std::string rule = " " + std::string(79, '=');
    // Each block: rule, title, rule, column names, unit line, rule, the row.
    ASSERT_EQ(printed.size(), 14u) << ::testing::PrintToString(printed);
    for (std::size_t block : {0u, 7u}) {
        EXPECT_EQ(printed[block], rule);
        EXPECT_EQ(printed[block + 1].rfind("                      PSYCHROMETRIC PROPERTIES OF MOIST AIR", 0), 0u);
        EXPECT_EQ(printed[block + 5], rule);
    }
    EXPECT_EQ(printed[4].substr(0, 8), "   kPa  ");
    EXPECT_EQ(printed[4].substr(16, 8), "    C   ");
    EXPECT_TRUE(row_at(printed, 6, "  101.325", "  20.00"));
    EXPECT_EQ(printed[11].substr(0, 8), "   MPa  ");
    EXPECT_EQ(printed[11].substr(16, 8), "    K   ");
    EXPECT_TRUE(row_at(printed, 13, "    0.101", " 293.15"));
}

TEST_F(Sessions, LoadReconnectsThePrinter)
{
    const fs::path cfg = dir_ / "lpt.cfg";
    // Run 1: printer on LPT1, save, quit.
    run_in_process("\n2\n1\n3\n1\nr\nc\n1\nw\n" + typed(cfg) + "q\n");
    const std::vector<std::string> recs = file_lines(cfg);
    ASSERT_EQ(recs.size(), 29u);
    EXPECT_EQ(recs[25], "  T");
    EXPECT_EQ(recs[26], "LPT1");
    std::ofstream(dir_ / "lp0", std::ios::trunc);  // fresh paper

    // Run 2: load; the printer receives its header and the row.
    const ScriptRun run = run_in_process("\n3\n" + typed(cfg) + "s\n\nc\n1\n4\n20\n0.01\nq\n");
    EXPECT_NE(run.raw.find("Output to Printer = Yes"), std::string::npos);
    EXPECT_NE(run.raw.find("Parallel Port     = LPT1"), std::string::npos);
    const std::vector<std::string> printed = file_lines(dir_ / "lp0");
    ASSERT_GE(printed.size(), 7u);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), std::string(79, '=')), 3);
    EXPECT_NE(printed.back().find("  20.00"), std::string::npos) << printed.back();
}

TEST_F(Sessions, UnitsMenuFromTheSinglePointMenuReturnsThere)
{
    // "u" from the single point menu: the entry names "Calc" and "r" goes back
    // there; the next opening from the options menu names "Main" again.
    const ScriptRun run = run_in_process("\nc\n1\nu\nr\nb\nr\n2\n2\nq\n");
    const std::size_t calc = run.raw.find("(R)  Return to Calc Menu");
    ASSERT_NE(calc, std::string::npos);
    const std::size_t back = run.raw.find("SINGLE POINT CALCULATION MENU", calc);
    EXPECT_NE(back, std::string::npos);
    EXPECT_NE(run.raw.find("(R)  Return to Main Menu", back), std::string::npos);
    EXPECT_EQ(count(run.raw, "(R)  Return to Calc Menu"), 1u);
}

TEST_F(Sessions, OpenAndCloseKeysOfTheSinglePointMenu)
{
    const fs::path a = dir_ / "a.txt";
    const fs::path b = dir_ / "b.txt";
    // "O": a file; "O" again: already open, "y", a new file; "X" closes it;
    // "X" again: nothing open. Then the printer, and "O" disconnects it.
    const std::string keys = "\nc\n1\no\n" + typed(a) + "O\ny\n" + typed(b) + "x\n\nX\n\n"
                             "r\n2\n1\n3\n1\nr\nc\n1\no\ny\n" + typed(a) + "y\ns\n\nq\n";
    const ScriptRun run = run_in_process(keys);
    EXPECT_NE(run.raw.find("The following output file is already open:\n  " + a.string()), std::string::npos);
    EXPECT_NE(run.raw.find("Closing output file:    " + b.string()), std::string::npos);
    EXPECT_NE(run.raw.find("No output file is currently open."), std::string::npos);
    const std::size_t disconnect = run.raw.find("You are currently sending to the printer.");
    ASSERT_NE(disconnect, std::string::npos);
    const std::size_t prompt = run.raw.find("Enter the filespec for the output file", disconnect);
    EXPECT_LT(prompt, run.raw.find("That file already exists.", disconnect));
    // The status screen at the end: the file, no printer.
    const std::size_t status = run.raw.rfind("NIMBARIS STATUS SCREEN");
    EXPECT_NE(run.raw.find("Output to Printer = No ", status), std::string::npos);
    EXPECT_NE(run.raw.find("Output to File    = Yes", status), std::string::npos);
    EXPECT_NE(run.raw.find("Filespec          = " + a.string(), status), std::string::npos);
}

TEST_F(Sessions, ARowTheSolversWarnedOnIsMarkedInTheLog)
{
    // Option 1 at 100 C with a wet bulb of 60.036 C at 20 kPa, 0.025 K below
    // the boiling point (nearly pure steam): computed, but the wet-bulb
    // balance's solver gave up. Its log row carries the mark after VOL; the
    // row before it does not.
    const fs::path log = dir_ / "log.txt";
    run_in_process("\nc\n1\no\n" + typed(log) + "p\n20\n\n4\n20\n0.005\n1\n100\n60.036\n\nq\n");
    const std::vector<std::string> lines = file_lines(log);
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_EQ(lines[5].size(), 80u);
    ASSERT_EQ(lines[6].size(), 80u);
    EXPECT_EQ(lines[5][63], ' ') << lines[5];
    EXPECT_EQ(lines[6][63], '!') << lines[6];
    EXPECT_NE(lines[6].find("100.00   60.04"), std::string::npos) << lines[6];
}

TEST_F(Sessions, FileSpecsKeepTheirSlashesAndALongOneIsRefusedNotCut)
{
    // Unquoted names with folders: the output file and the configuration
    // file are the ones named, not files named after their first folder.
    fs::create_directories(dir_ / "out");
    const std::string log = (dir_ / "out" / "day1.txt").string();
    const std::string cfg = (dir_ / "ahu.cfg").string();
    const ScriptRun run = run_in_process("\nc\n1\no\n" + log + "\n4\n20\n0.005\nw\n" + cfg + "\nq\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> rows = file_lines(log);
    ASSERT_EQ(rows.size(), 6u);  // the header and the row
    EXPECT_NE(rows[5].find("  20.00 "), std::string::npos);
    ASSERT_EQ(file_lines(cfg).size(), 30u);
    EXPECT_EQ(file_lines(cfg)[29], (log + std::string(48, ' ')).substr(0, 48));

    // A name longer than the 48 characters the configuration keeps: refused
    // with the reason, no file opened (neither the long name nor its cut).
    const std::string long_name = (dir_ / "logs-of-the-air-handling-unit" / "ahu1_2026-07-14.txt").string();
    fs::create_directories(dir_ / "logs-of-the-air-handling-unit");
    ASSERT_GT(long_name.size(), 48u);
    const ScriptRun refused = run_in_process("\nc\n1\no\n'" + long_name + "'\n\n4\n20\n0.005\ns\n\nq\n");
    EXPECT_NE(refused.raw.find("That filespec has " + std::to_string(long_name.size()) +
                               " characters; an output file name may have at most 48.\n"
                               "No output file has been opened."),
              std::string::npos)
        << refused.raw;
    EXPECT_NE(refused.raw.find("Output to File    = No "), std::string::npos) << refused.raw;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("ahu1"), std::string::npos) << e.path();

    // A configuration file name is not cut either (50 characters to save).
    const std::string long_cfg = (dir_ / "logs-of-the-air-handling-unit" / "ahu1-settings.cfg").string();
    ASSERT_GT(long_cfg.size(), 50u);
    const ScriptRun save = run_in_process("\nc\n1\nw\n" + long_cfg + "\n\nq\n");
    EXPECT_NE(save.raw.find("That filespec has " + std::to_string(long_cfg.size()) +
                            " characters; a configuration file name may have at most 50.\n"
                            "The settings have not been saved."),
              std::string::npos)
        << save.raw;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("ahu1"), std::string::npos) << e.path();
}

TEST_F(Sessions, AConfigurationCutInsideItsOutputFileNameIsNotLoaded)
{
    // Saved with a log to a long name, then cut inside record 30 (as a full
    // disk or a broken copy leaves it): the load takes nothing, and no log
    // is opened under the shortened name.
    const fs::path cfg = dir_ / "cut.cfg";
    const fs::path log = dir_ / "longlogname_for_ahu.txt";
    run_in_process("\nc\n1\no\n" + typed(log) + "w\n" + typed(cfg) + "q\n");
    std::ifstream in(cfg, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t at = text.find("longlogname_for");
    ASSERT_NE(at, std::string::npos) << text;
    std::ofstream(cfg, std::ios::binary | std::ios::trunc) << text.substr(0, at + 15);
    fs::remove(log);

    const ScriptRun run = run_in_process("\n3\n" + typed(cfg) + "\ns\n\nq\n");
    EXPECT_NE(run.raw.find("Configuration file not loaded: record 30 is cut short (it has no line end).\n"
                           "No setting has been changed."),
              std::string::npos)
        << run.raw;
    EXPECT_NE(run.raw.find("Output to File    = No "), std::string::npos) << run.raw;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("longlogname"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace nimbaris::e2e
