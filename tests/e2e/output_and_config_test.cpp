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
    // A file spec as typed: quoted, since a slash ends an unquoted value.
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

TEST_F(Sessions, LoadReconnectsTheOutputFileAndOwesItTheTitles)
{
    const fs::path log = dir_ / "run.log";
    const fs::path cfg = dir_ / "file.cfg";
    // Run 1: output to a file, save (30 records), quit.
    run_in_process("\n2\n1\n2\n" + typed(log) + "r\nc\n1\nw\n" + typed(cfg) + "q\n");
    const std::vector<std::string> recs = file_lines(cfg);
    ASSERT_EQ(recs.size(), 30u);
    EXPECT_EQ(recs[28], "  T");
    EXPECT_EQ(recs[29], log.string() + std::string(48 - log.string().size(), ' '));

    // Run 2: load and calculate: the log starts again with the header.
    const ScriptRun run = run_in_process("\n3\n" + typed(cfg) + "s\n\nc\n1\n4\n20\n0.01\nq\n");
    EXPECT_NE(run.raw.find("Output to File    = Yes"), std::string::npos);
    const std::vector<std::string> lines = file_lines(log);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("                      PSYCHROMETRIC PROPERTIES", 0), 0u);
    EXPECT_EQ(lines[5].substr(17, 7), "  20.00");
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

}  // namespace
}  // namespace nimbaris::e2e
