// The configuration file: record formats, save and load, reconnection of the
// output device, and files that must change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/channels.h"
#include "platform/console.h"
#include "platform/fields.h"
#include "platform/text.h"
#include "runstate/run_state.h"
#include "screens/config_file.h"
#include "runstate/props.h"

namespace nimbaris {
namespace {

namespace fs = std::filesystem;
using platform::fit;

// The 29 records of a save made with the start-up settings.
const std::vector<std::string> STARTUP_RECORDS = {
    "     1.00000000000000     ", "     1.00000000000000     ", "     1.00000000000000     ",
    "     1.00000000000000     ", "     0.00000000000000     ", "     1.00000000000000     ",
    "     0.00000000000000     ", "     1.00000000000000     ", "     1.00000000000000     ",
    "     0.00000000000000     ", "     101.325000000000     ",
    "   kPa  ", "(kPa) ", "    C   ", "(C)", " m^3/kg ", "(m^3/kg)  ", "  kg/kg ", "(kg/kg)  ",
    "  kJ/kg ", "(kJ/kg)  ", " kJ/kg-K", "(kJ/kg-K)  ", " meters ", "(meters)",
    "  F", "None", "  T", "  F",
};

std::vector<std::string> read_lines(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

void write_lines(const fs::path& p, const std::vector<std::string>& lines, const char* end = "\n")
{
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines)
        out << l << end;
}

// Everything a load may change, to compare before and after.
struct Snapshot {
    UnitCv cv;
    UnitLb lb;
    RunState rs;
    double working_row_p;
    bool file_open, printer_open;

    static Snapshot take()
    {
        return {UNITCV, UNITLB, RUNSTATE, PROPS(RUNSTATE.NROW, COL_P), OUTPUT_FILE.is_open(),
                PRINTER.is_open()};
    }
    void expect_unchanged() const
    {
        const Snapshot now = take();
        for (auto f : {&UnitCv::PFAC, &UnitCv::VFAC, &UnitCv::HFAC, &UnitCv::HOFF, &UnitCv::SFAC,
                       &UnitCv::SOFF, &UnitCv::LFAC, &UnitCv::TFAC, &UnitCv::TOFF, &UnitCv::WFAC})
            EXPECT_EQ(now.cv.*f, cv.*f);
        for (auto f : {&UnitLb::PLAB, &UnitLb::PUNIT, &UnitLb::TLAB, &UnitLb::TUNIT, &UnitLb::VLAB,
                       &UnitLb::VUNIT, &UnitLb::WLAB, &UnitLb::WUNIT, &UnitLb::HLAB, &UnitLb::HUNIT,
                       &UnitLb::SLAB, &UnitLb::SUNIT, &UnitLb::LLAB, &UnitLb::LUNIT})
            EXPECT_EQ(now.lb.*f, lb.*f);
        EXPECT_EQ(now.rs.OUTFIL, rs.OUTFIL);
        EXPECT_EQ(now.rs.PORT, rs.PORT);
        EXPECT_EQ(now.rs.PSET, rs.PSET);
        EXPECT_EQ(now.rs.FILEON, rs.FILEON);
        EXPECT_EQ(now.rs.HDRPND, rs.HDRPND);
        EXPECT_EQ(now.rs.PRTON, rs.PRTON);
        EXPECT_EQ(now.rs.TITLES, rs.TITLES);
        EXPECT_EQ(now.rs.WP, rs.WP);
        EXPECT_EQ(now.working_row_p, working_row_p);
        EXPECT_EQ(now.file_open, file_open);
        EXPECT_EQ(now.printer_open, printer_open);
    }
};

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_defaults();
        char tmpl[] = "/tmp/nbcfg-XXXXXX";  // short: an output file spec holds 48 characters
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The printer devices are there, in a folder of their own.
        fs::create_directory(dir_ / "dev");
        platform::set_printer_device("LPT1", (dir_ / "dev" / "lp0").string());
        platform::set_printer_device("LPT2", (dir_ / "dev" / "lp1").string());
        std::ofstream(dir_ / "dev" / "lp0");
        std::ofstream(dir_ / "dev" / "lp1");
    }
    void TearDown() override
    {
        startup_defaults();  // closes the channels before their files go
        platform::set_printer_device("LPT1", "/dev/lp0");
        platform::set_printer_device("LPT2", "/dev/lp1");
        fs::remove_all(dir_);
    }

    // Runs a dialogue; the name is quoted, as a path holds slashes.
    std::string run(void (*dialogue)(platform::Console&), const std::string& input)
    {
        std::istringstream in(input);
        std::ostringstream out;
        platform::Console con(in, out);
        dialogue(con);
        return out.str();
    }
    std::string save(const fs::path& p, const std::string& answers = "")
    {
        return run(SCONFIG, "'" + p.string() + "'\n" + answers);
    }
    std::string load(const fs::path& p) { return run(LCONFIG, "'" + p.string() + "'\n\n"); }

    fs::path dir_;
};

TEST_F(ConfigFile, StartupSaveHasTheTwentyNineRecords)
{
    const fs::path p = dir_ / "start.cfg";
    EXPECT_EQ(save(p).find("Could not"), std::string::npos);
    const std::vector<std::string> lines = read_lines(p);
    ASSERT_EQ(lines.size(), STARTUP_RECORDS.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], STARTUP_RECORDS[i]) << "record " << i + 1;
}

TEST_F(ConfigFile, SaveWithAnOutputFileAddsItsName)
{
    RUNSTATE.FILEON = true;
    RUNSTATE.OUTFIL = fit("REPORT.TXT", 48);
    const fs::path p = dir_ / "file.cfg";
    save(p);
    const std::vector<std::string> lines = read_lines(p);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[28], "  T");
    EXPECT_EQ(lines[29], "REPORT.TXT" + std::string(38, ' '));
}

TEST_F(ConfigFile, MpaRoundTripKeepsFifteenDigits)
{
    UNITCV.PFAC = 0.001;
    UNITLB.PLAB = fit("   MPa  ", 8);
    UNITLB.PUNIT = fit("(MPa)", 6);
    RUNSTATE.WP = 84.1234567890123;
    const fs::path p = dir_ / "mpa.cfg";
    save(p);
    const std::vector<std::string> lines = read_lines(p);
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "    0.100000000000000D-002");
    EXPECT_EQ(lines[10], "    0.841234567890123D-001");

    startup_defaults();
    load(p);
    EXPECT_EQ(UNITCV.PFAC, 0.001);
    EXPECT_EQ(UNITLB.PLAB, "   MPa  ");
    EXPECT_EQ(UNITLB.PUNIT, "(MPa) ");
    EXPECT_NEAR(RUNSTATE.WP, 84.1234567890123, 84.1234567890123 * 1e-15);
    EXPECT_EQ(PROPS(RUNSTATE.NROW, COL_P), RUNSTATE.WP);
    EXPECT_TRUE(RUNSTATE.PSET);
}

TEST_F(ConfigFile, OverwriteQuestionOnlyNoKeepsTheFile)
{
    const fs::path p = dir_ / "old.cfg";
    struct Case {
        const char* answer;
        bool overwritten;
    };
    for (const Case c : {Case{"n", false}, Case{"N", false}, Case{"y", true}, Case{"Y", true},
                         Case{"x", true}}) {
        SCOPED_TRACE(c.answer);
        write_lines(p, {"old"});
        const std::string shown = save(p, std::string(c.answer) + "\n");
        EXPECT_NE(shown.find("That configuration file already exists.  Would you like to overwrite it "
                             "(y/n)?\n\n===> "),
                  std::string::npos);
        EXPECT_EQ(read_lines(p).size(), c.overwritten ? 29u : 1u);
    }
    // Nothing but the file itself (and the printer folder) is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ConfigFile, SaveThatCannotBeWrittenSaysSo)
{
    fs::create_directory(dir_ / "sub");
    for (const fs::path& p : {dir_ / "missing" / "x.cfg", dir_ / "sub"}) {
        SCOPED_TRACE(p);
        const std::string shown = save(p, "y\n\n");
        EXPECT_NE(shown.find("Could not write configuration file"), std::string::npos) << shown;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
    EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

TEST_F(ConfigFile, SaveFollowsALinkAndKeepsThePermissions)
{
    const fs::path real = dir_ / "real.cfg";
    const fs::path link = dir_ / "link.cfg";
    write_lines(real, {"old"});
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    save(link, "y\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_lines(real).size(), 29u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ConfigFile, LoadReconnectsTheOutputFile)
{
    std::vector<std::string> recs = STARTUP_RECORDS;
    const std::string log = (dir_ / "log.txt").string();
    recs[28] = "  T";
    recs.push_back(fit(log, 48));
    recs[27] = "  F";  // titles off
    const fs::path p = dir_ / "f.cfg";
    write_lines(p, recs);

    // A printer connected before is closed by the load.
    RUNSTATE.PRTON = true;
    RUNSTATE.PORT = "LPT1";
    ASSERT_TRUE(PRINTER.open("LPT1"));

    load(p);
    EXPECT_TRUE(RUNSTATE.FILEON);
    EXPECT_TRUE(OUTPUT_FILE.is_open());
    EXPECT_TRUE(fs::exists(log));
    EXPECT_FALSE(RUNSTATE.PRTON);
    EXPECT_FALSE(PRINTER.is_open());
    EXPECT_TRUE(RUNSTATE.HDRPND);
    EXPECT_FALSE(RUNSTATE.TITLES);
    EXPECT_EQ(RUNSTATE.OUTFIL, fit(log, 48));
}

// A configuration that names no device disconnects what was connected: no
// channel stays open behind flags that say it is closed.
TEST_F(ConfigFile, LoadWithoutADeviceClosesTheConnectedOne)
{
    const fs::path p = dir_ / "none.cfg";
    write_lines(p, STARTUP_RECORDS);
    const std::string log = (dir_ / "log.txt").string();
    for (bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "printer" : "file");
        if (printer) {
            ASSERT_TRUE(PRINTER.open("LPT1"));
            RUNSTATE.PRTON = true;
            RUNSTATE.PORT = "LPT1";
        } else {
            ASSERT_TRUE(OUTPUT_FILE.open(log));
            RUNSTATE.FILEON = true;
            RUNSTATE.OUTFIL = fit(log, 48);
        }
        load(p);
        EXPECT_FALSE(RUNSTATE.FILEON);
        EXPECT_FALSE(RUNSTATE.PRTON);
        EXPECT_FALSE(OUTPUT_FILE.is_open());
        EXPECT_FALSE(PRINTER.is_open());
    }
}

TEST_F(ConfigFile, LoadReconnectsThePrinter)
{
    std::vector<std::string> recs = STARTUP_RECORDS;
    recs[25] = "  T";
    recs[26] = "LPT2";
    const fs::path p = dir_ / "p.cfg";
    write_lines(p, recs);

    RUNSTATE.FILEON = true;
    ASSERT_TRUE(OUTPUT_FILE.open((dir_ / "before.txt").string()));

    load(p);
    EXPECT_TRUE(RUNSTATE.PRTON);
    EXPECT_EQ(RUNSTATE.PORT, "LPT2");
    EXPECT_TRUE(PRINTER.is_open());
    EXPECT_EQ(PRINTER.port(), "LPT2");
    EXPECT_TRUE(fs::exists(dir_ / "dev" / "lp1"));
    EXPECT_FALSE(RUNSTATE.FILEON);
    EXPECT_FALSE(OUTPUT_FILE.is_open());
    EXPECT_TRUE(RUNSTATE.HDRPND);
}

TEST_F(ConfigFile, PrinterThatCannotBeOpenedLeavesNoPrinter)
{
    platform::set_printer_device("LPT2", (dir_ / "no-such-dir" / "lp1").string());
    std::vector<std::string> recs = STARTUP_RECORDS;
    recs[25] = "  T";
    recs[26] = "LPT2";
    recs[27] = "  F";
    const fs::path p = dir_ / "p.cfg";
    write_lines(p, recs);

    const std::string shown = load(p);
    EXPECT_NE(shown.find("Could not open the printer on LPT2"), std::string::npos) << shown;
    EXPECT_FALSE(RUNSTATE.PRTON);
    EXPECT_EQ(RUNSTATE.PORT, "None");
    EXPECT_FALSE(PRINTER.is_open());
    EXPECT_FALSE(RUNSTATE.TITLES);  // the rest of the file is in force
}

TEST_F(ConfigFile, OutputFileThatCannotBeOpenedTurnsFileOutputOff)
{
    std::vector<std::string> recs = STARTUP_RECORDS;
    recs[10] = "     84.0000000000000     ";
    recs[28] = "  T";
    recs.push_back(fit((dir_ / "no-such-dir" / "log.txt").string(), 48));
    const fs::path p = dir_ / "f.cfg";
    write_lines(p, recs);

    const std::string shown = load(p);
    EXPECT_NE(shown.find("Error opening output file defined in configuration file!"), std::string::npos);
    // The menu clears the screen next, so the message waits for Enter.
    EXPECT_NE(shown.find("Press <Enter>"), std::string::npos);
    EXPECT_FALSE(RUNSTATE.FILEON);
    EXPECT_FALSE(OUTPUT_FILE.is_open());
    EXPECT_EQ(RUNSTATE.WP, 84.0);
    EXPECT_EQ(PROPS(RUNSTATE.NROW, COL_P), 84.0);
}

TEST_F(ConfigFile, CarriageReturnLineEndsAreAccepted)
{
    std::vector<std::string> recs = STARTUP_RECORDS;
    recs[10] = "     84.0000000000000     ";
    recs[11] = "   psia ";
    const fs::path p = dir_ / "dos.cfg";
    write_lines(p, recs, "\r\n");
    RUNSTATE.NROW = 3;
    load(p);
    EXPECT_EQ(RUNSTATE.WP, 84.0);
    EXPECT_EQ(UNITLB.PLAB, "   psia ");
    EXPECT_EQ(UNITLB.LUNIT, "(meters)");
    EXPECT_EQ(PROPS(3, COL_P), 84.0);
}

TEST_F(ConfigFile, ShortTextRecordsArePadded)
{
    std::vector<std::string> recs = STARTUP_RECORDS;
    recs[13] = "    F";  // TLAB without its trailing blanks
    recs[14] = "(F)";
    const fs::path p = dir_ / "short.cfg";
    write_lines(p, recs);
    load(p);
    EXPECT_EQ(UNITLB.TLAB, "    F   ");
}

TEST_F(ConfigFile, FileThatCannotBeReadChangesNothing)
{
    struct Case {
        const char* what;
        int record;  // the record replaced by `text`, 1-based; 0 for none
        std::string text;
        std::size_t record_count = 29;  // records kept
    };
    const Case cases[] = {
        {"letters in a number", 3, "     abc                  "},
        {"a number with letters after it", 11, "     101.3x               "},
        {"an empty number record", 5, ""},
        {"a factor of zero", 1, "     0.00000000000000     "},
        {"a zero temperature factor", 9, "     0.00000000000000     "},
        {"a value beyond the doubles", 2, "    0.100000000000000D+999"},
        {"not a number", 10, "     NaN                  "},
        {"a port other than the three", 27, "LPT3"},
        {"a port in lower case", 27, "lpt1"},
        {"a flag that is neither T nor F", 28, "  X"},
        {"an empty flag record", 26, ""},
        {"a control character in a label", 12, "  \x1b[2J  "},
        {"broken UTF-8 in a label", 14, "   \xC3  C"},
        {"a C1 control in a label", 14, "  \xC2\x9B" "2J "},
        {"bytes that are no UTF-8 in a label", 20, "  \xFF\x80\x80 "},
        {"a tab in a unit name", 21, "(kJ/\tkg)"},
        {"a control character in the output file name", 30, "log\x07.txt"},
        // The unit line of the table starts with this label: its first
        // character would be taken as carriage control ("1" clears the screen).
        {"a pressure label without its leading blank", 12, "1kPa    "},
        {"too few records", 0, "", 28},
        {"an empty file", 0, "", 0},
        {"file output on without its name", 29, "  T"},
    };
    // Record 30 is read only with file output on.
    const auto with_file = [](std::vector<std::string>& recs) {
        recs.resize(30);
        recs[28] = "  T";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startup_defaults();
        // Settings that differ from the file's, so a partial load would show.
        UNITCV.TFAC = 1.8, UNITCV.TOFF = 32.0, UNITLB.TLAB = "    F   ";
        RUNSTATE.WP = 90.0;
        RUNSTATE.TITLES = false;
        PROPS(RUNSTATE.NROW, COL_P) = 90.0;

        std::vector<std::string> recs = STARTUP_RECORDS;
        if (c.record == 30)
            with_file(recs);
        if (c.record > 0)
            recs[c.record - 1] = c.text;
        else
            recs.resize(c.record_count);
        const fs::path p = dir_ / "bad.cfg";
        write_lines(p, recs);

        const Snapshot before = Snapshot::take();
        const std::string shown = load(p);
        EXPECT_NE(shown.find("Configuration file not loaded: record"), std::string::npos) << shown;
        EXPECT_NE(shown.find("No setting has been changed."), std::string::npos);
        EXPECT_NE(shown.find("Press <Enter>"), std::string::npos);
        before.expect_unchanged();
    }
}

TEST_F(ConfigFile, MissingFileIsReported)
{
    const Snapshot before = Snapshot::take();
    for (const fs::path& p : {dir_ / "none.cfg", dir_}) {
        const std::string shown = load(p);
        EXPECT_NE(shown.find("Could not find configuration file, please try again!"), std::string::npos)
            << shown;
    }
    before.expect_unchanged();
}

// One check for the keyboard and the loader: each byte sequence, typed as a
// quoted value or found in a label record, is either taken as it stands by
// both or refused by both (the keyboard shows "?" or a blank for it, the
// loader refuses the file).
TEST_F(ConfigFile, KeyboardAndLoaderGiveTheSameVerdict)
{
    const std::string sequences[] = {
        "kPa", "\xC2\xB0" "C", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC2\xA0",
        "\xC2\x9B", "\xC2\x85", "\xFF\x80\x80", "\x80", "\xC3" "A", "\xC0\xAF", "\xE0\x80\xAF",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80", "\x1B[2J", "\x7F", "a\tb",
        std::string("a\0b", 3), "\x07",
    };
    for (const std::string& seq : sequences) {
        SCOPED_TRACE(testing::PrintToString(seq));
        ASSERT_LE(seq.size(), 7u);

        std::istringstream in("'" + seq + "'\n");
        std::ostringstream out;
        platform::Console con(in, out);
        const bool typed_as_is = con.read_text(8) == fit(seq, 8);

        startup_defaults();
        std::vector<std::string> recs = STARTUP_RECORDS;
        recs[13] = " " + seq;  // TLAB
        const fs::path p = dir_ / "label.cfg";
        write_lines(p, recs);
        const Snapshot before = Snapshot::take();
        const std::string shown = load(p);
        const bool loaded = UNITLB.TLAB == fit(" " + seq, 8);
        if (!loaded) {
            EXPECT_NE(shown.find("Configuration file not loaded: record 14 holds control characters or "
                                 "broken UTF-8."),
                      std::string::npos)
                << shown;
            before.expect_unchanged();
        }
        EXPECT_EQ(typed_as_is, loaded);
        EXPECT_EQ(loaded, platform::is_clean_text(seq));
    }
}

}  // namespace
}  // namespace nimbaris
