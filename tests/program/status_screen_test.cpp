// The status screen: settings and validity limits in the current units.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fields.h"
#include "runstate/run_state.h"
#include "program/status_screen.h"
#include "program/screen_capture.h"

using namespace nimbaris;
using nimbaris::platform::ClockReading;
using nimbaris::platform::fit;

namespace {

class StatusScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_defaults();
        saved_ = platform::set_clock_source([] { return ClockReading{9, 5, 12, 21, 92}; });
    }
    void TearDown() override { platform::set_clock_source(std::move(saved_)); }

    // The 23 records of the screen and the two lines of the pause after them.
    std::vector<std::string> shown()
    {
        nimbaris::testing::ScreenCapture screen("\n");
        STATUS(screen.con);
        return screen.lines();
    }

    platform::ClockSource saved_;
};

}  // namespace

TEST_F(StatusScreen, StartupSettings)
{
    const std::string rule = platform::repeat("─", 79);
    const std::vector<std::string> expected = {
        rule,
        "         09:05             NIMBARIS STATUS SCREEN             12/21/92",
        rule,
        "OPTION SETTINGS:",
        "    Working Pressure  =  101.325   kPa  " + std::string(29, ' '),
        "    Output Titles     = Yes",
        "    Output to Printer = No ",
        "    Parallel Port     = None",
        "    Output to File    = No ",
        "    Filespec          = None" + std::string(44, ' '),
        "",
        "UNITS SETTINGS:",
        "    Temperature Currently =     C   ",
        "    Pressure    Currently =    kPa  ",
        "    Volume      Currently =  m^3/kg ",
        "    Enthalpy    Currently =   kJ/kg ",
        "    Entropy     Currently =  kJ/kg-K",
        "    Hum Ratio   Currently =   kg/kg ",
        "    Length      Currently =  meters ",
        "",
        "RANGE OF VALIDITY:",
        "     -100.00 ≤ Temperature ≤  200.00    C   ",
        "        0.00 <   Pressure  ≤ 5000.00   kPa  ",
        "",
        "Press <Enter> to continue . . . ",
    };
    EXPECT_EQ(shown(), expected);
}

TEST_F(StatusScreen, FollowsTheSettings)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::pair<int, std::string>> lines;  // 0-based line, text
    } const cases[] = {
        {"I.P. #1 units (F, inHg)",
         [] {
             UNITCV.TFAC = 1.8; UNITCV.TOFF = 32.0; UNITCV.PFAC = 0.2952998051;
             UNITLB.TLAB = "    F   "; UNITLB.PLAB = "   inHg ";
         },
         {{4, "    Working Pressure  =   29.921   inHg " + std::string(29, ' ')},
          {21, "     -148.00 ≤ Temperature ≤  392.00    F   "},
          {22, "        0.00 <   Pressure  ≤ 1476.50   inHg "}}},
        {"S.I. #2 units (K, MPa)",
         [] {
             UNITCV.TFAC = 1.0; UNITCV.TOFF = 273.15; UNITCV.PFAC = 0.001;
             UNITLB.TLAB = "    K   "; UNITLB.PLAB = "   MPa  ";
         },
         {{4, "    Working Pressure  =    0.101   MPa  " + std::string(29, ' ')},
          {21, "      173.15 ≤ Temperature ≤  473.15    K   "},
          {22, "        0.00 <   Pressure  ≤    5.00   MPa  "}}},
        {"a working pressure of exactly zero",
         [] { RUNSTATE.WP = 0.0; },
         {{4, "    Working Pressure  =    0.000   kPa   (Pressure has not been set!)"}}},
        {"the printer on LPT1, titles off",
         [] {
             RUNSTATE.PRTON = true; RUNSTATE.PORT = "LPT1"; RUNSTATE.TITLES = false;
         },
         {{5, "    Output Titles     = No "},
          {6, "    Output to Printer = Yes"},
          {7, "    Parallel Port     = LPT1"},
          {8, "    Output to File    = No "}}},
        {"an output file",
         [] { RUNSTATE.FILEON = true; RUNSTATE.OUTFIL = fit("results/log.txt", 48); },
         {{8, "    Output to File    = Yes"},
          {9, "    Filespec          = results/log.txt" + std::string(33, ' ')}}},
        {"every other label",
         [] {
             UNITLB.VLAB = "ft^3/lbm"; UNITLB.HLAB = "  B/lbm "; UNITLB.SLAB = " B/lbm-R";
             UNITLB.WLAB = " grn/lbm"; UNITLB.LLAB = " yards  ";
         },
         {{14, "    Volume      Currently = ft^3/lbm"},
          {15, "    Enthalpy    Currently =   B/lbm "},
          {16, "    Entropy     Currently =  B/lbm-R"},
          {17, "    Hum Ratio   Currently =  grn/lbm"},
          {18, "    Length      Currently =  yards  "}}},
    };
    for (const Case& c : cases) {
        startup_defaults();
        c.set();
        const std::vector<std::string> lines = shown();
        ASSERT_EQ(lines.size(), 25u) << c.what;
        for (const auto& [index, text] : c.lines)
            EXPECT_EQ(lines[index], text) << c.what << ", line " << index + 1;
    }
}

TEST_F(StatusScreen, TimeAndDateHaveTwoDigitsEach)
{
    struct Case {
        ClockReading now;
        const char* line;
    } const cases[] = {
        {{0, 0, 1, 1, 0}, "         00:00             NIMBARIS STATUS SCREEN             01/01/00"},
        {{23, 59, 2, 9, 5}, "         23:59             NIMBARIS STATUS SCREEN             02/09/05"},
    };
    for (const Case& c : cases) {
        platform::set_clock_source([&] { return c.now; });
        EXPECT_EQ(shown()[1], c.line);
    }
}
