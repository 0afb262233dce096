// The saturation-enthalpies tool: both modes, the range messages, the box.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "core/saturation_enthalpies.h"
#include "platform/console.h"
#include "platform/fields.h"
#include "runstate/run_state.h"
#include "screens/saturation_enthalpy.h"

namespace nimbaris {
namespace {

// Drives SATENTH with typed input and judges it by the text it leaves on the screen. run_tool
// feeds the answers and returns the whole transcript; read_box turns the results box in it into a
// Box, whose shown stays false when no complete box is found. Units come from the globals UNITCV
// and UNITLB, so a test sets them before run_tool and leaves them alone until read_box has
// compared the labels. The last test calls the core fits directly, without the screen.
struct Box {
    bool shown = false;
    double tsat = 0, psat = 0, hvap = 0, latent = 0, hliq = 0;
};

// The input holds one line per answer: the mode, the value, then an empty line for the pause that
// follows a box or an error message.
std::string run_tool(const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    platform::Console con(in, out);
    SATENTH(con);
    return out.str();
}

// The five numbers of the results box, read back from the screen.
Box read_box(const std::string& screen)
{
    Box b;
    std::smatch m;
    // Odd groups capture the numbers and even ones their unit labels. The horizontal bar takes
    // several bytes in UTF-8, so it sits in a group; a bare {30} would repeat its last byte only.
    const std::regex box(
        "┌(?:─){30}┐\n│Saturation enthalpies of Water│\n├(?:─){30}┤\n"
        "│  Tsat =  (.{8})(.{8})    │\n│  Psat = (.{9})(.{8})    │\n├(?:─){30}┤\n"
        "│  hvap = (.{8})(.{8})     │\n│  hvap-hliq = (.{8})(.{8})│\n│  hliq = (.{8})(.{8})     │\n"
        "└(?:─){30}┘");
    // A missing box is not a failure here: the refusal tests rely on shown being false.
    if (!std::regex_search(screen, m, box))
        return b;
    b.shown = true;
    b.tsat = std::stod(m[1]);
    b.psat = std::stod(m[3]);
    b.hvap = std::stod(m[5]);
    b.latent = std::stod(m[7]);
    b.hliq = std::stod(m[9]);
    EXPECT_EQ(m[2].str(), UNITLB.TLAB);
    EXPECT_EQ(m[4].str(), UNITLB.PLAB);
    EXPECT_EQ(m[6].str(), UNITLB.HLAB);
    return b;
}

class SaturationTool : public ::testing::Test {
protected:
    // Tests below overwrite the global units, so each one has to start from the defaults again.
    void SetUp() override { startup_defaults(); }
};

// Rough values of the tool at the default S.I. units (three significant figures).
TEST_F(SaturationTool, TemperatureMode)
{
    struct Case {
        const char* typed;
        double psat, hvap, latent, hliq;  // 0 where not checked
    };
    const Case cases[] = {
        {"20", 2.34, 2540, 2450, 83.2},
        {"100", 101, 2680, 2260, 419},
        {"0.01", 0.612, 0, 0, 5.41},  // the liquid fit is not zero at the triple point
        {"373.99", 22064, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string screen = run_tool(std::string("T\n") + c.typed + "\n\n");
        EXPECT_NE(screen.find("Input:  Tsat (T) or Psat (P)?\n\n===> "), std::string::npos);
        EXPECT_NE(screen.find("Enter the water saturation temperature in (C)\n\n===> "), std::string::npos);
        const Box b = read_box(screen);
        ASSERT_TRUE(b.shown) << screen;
        EXPECT_DOUBLE_EQ(b.tsat, std::stod(c.typed));
        // Allows 0.5 % of the expected value, the coarseness of three significant figures: 2540
        // passes within 12.7. An expected 0 skips the check.
        const auto near3 = [](double got, double want) {
            if (want != 0) {
                EXPECT_NEAR(got, want, std::fabs(want) * 5e-3) << want;
            }
        };
        near3(b.psat, c.psat);
        near3(b.hvap, c.hvap);
        near3(b.latent, c.latent);
        near3(b.hliq, c.hliq);
        // The three enthalpies are rounded separately for the screen, so the shown difference may
        // be off by one step of 0.001.
        EXPECT_NEAR(b.latent, b.hvap - b.hliq, 0.0011);
    }
    // At the top of the range the root's argument in PV is zero.
    EXPECT_NE(run_tool("t\n373.99\n\n").find("Psat = 22064.000"), std::string::npos);
}

TEST_F(SaturationTool, PressureModeFindsTheTemperature)
{
    struct Case {
        const char* typed;
        double tsat;
    };
    // 4.7579 and 22064 kPa are the two ends of the accepted range, so both limits are inclusive.
    const Case cases[] = {{"101.325", 100.0}, {"4.7579", 32.0}, {"22064", 374.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string screen = run_tool(std::string("p\n") + c.typed + "\n\n");
        EXPECT_NE(screen.find("Enter the water saturation pressure in (kPa) \n\n===> "), std::string::npos);
        const Box b = read_box(screen);
        ASSERT_TRUE(b.shown) << screen;
        EXPECT_NEAR(b.tsat, c.tsat, 0.5);
        // Half a step of the third decimal shown: 4.7579 may appear as 4.758.
        EXPECT_NEAR(b.psat, std::stod(c.typed), 0.0005);
    }
}

TEST_F(SaturationTool, TheTwoModesInvertEachOther)
{
    // Starts at 32.5 because the pressure mode begins at 4.7579 kPa, about 32 °C, while the
    // temperature mode goes down to 0.01.
    for (double t : {32.5, 60.0, 150.0, 300.0, 370.0}) {
        const double ps = core::saturation_enthalpies_at_temperature(t).ps;
        std::ostringstream typed;
        // With 17 digits the typed text reads back as the same double; the stream's default of 6
        // would round the pressure.
        typed.precision(17);
        typed << "P\n" << ps << "\n\n";
        const Box b = read_box(run_tool(typed.str()));
        ASSERT_TRUE(b.shown);
        EXPECT_NEAR(b.tsat, t, 0.0005) << ps;
    }
}

TEST_F(SaturationTool, ShowsDisplayUnitsWithoutTheEnthalpyOffset)
{
    // Fahrenheit, psia and B/lbm: the enthalpies are scaled but not shifted.
    UNITCV.TFAC = 1.8, UNITCV.TOFF = 32.0, UNITLB.TLAB = "    F   ", UNITLB.TUNIT = "(F)";
    UNITCV.PFAC = 0.14503773773, UNITLB.PLAB = "   psia ", UNITLB.PUNIT = "(psia)";
    UNITCV.HFAC = 0.429921, UNITCV.HOFF = 7.6869223, UNITLB.HLAB = "  B/lbm ";
    const Box b = read_box(run_tool("T\n212\n\n"));
    ASSERT_TRUE(b.shown);
    EXPECT_NEAR(b.psat, 14.7, 0.05);
    // 419 * 0.429921 is about 180.1; adding HOFF would give about 187.8, far outside the
    // tolerance.
    EXPECT_NEAR(b.hliq, 419.0 * 0.429921, 0.5);
    // The tool has its own pressure and must leave the working pressure as it was.
    EXPECT_EQ(RUNSTATE.WP, 101.325);
}

TEST_F(SaturationTool, RangeMessagesInDisplayUnits)
{
    struct Case {
        const char* input;
        const char* message;
    };
    const Case si[] = {
        {"T\n0\n\n", "Saturation temperature out of range!\nEnter    0.01 <= Tsat <=  373.99    C   "},
        {"T\n374\n\n", "Saturation temperature out of range!\nEnter    0.01 <= Tsat <=  373.99    C   "},
        {"P\n4.7\n\n", "Saturation pressure out of range!\nEnter  4.75790 <= Psat <= 22064.000   kPa  "},
        {"P\n22065\n\n", "Saturation pressure out of range!\nEnter  4.75790 <= Psat <= 22064.000   kPa  "},
    };
    for (const Case& c : si) {
        SCOPED_TRACE(c.input);
        const std::string screen = run_tool(c.input);
        EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
        EXPECT_FALSE(read_box(screen).shown);
    }

    // The limits are converted along with the entry: 0.01 * 1.8 + 32 = 32.018 shows as 32.02, and
    // 4.7579 kPa * 0.001 as 0.00476.
    UNITCV.TFAC = 1.8, UNITCV.TOFF = 32.0, UNITLB.TLAB = "    F   ";
    UNITCV.PFAC = 0.001, UNITLB.PLAB = "   MPa  ";
    EXPECT_NE(run_tool("T\n31\n\n").find("Enter   32.02 <= Tsat <=  705.18    F   "), std::string::npos);
    EXPECT_NE(run_tool("P\n30\n\n").find("Enter  0.00476 <= Psat <=    22.064   MPa  "), std::string::npos);
}

TEST_F(SaturationTool, OtherAnswersAndUnreadableNumbersReturnQuietly)
{
    // Any answer but T or P: back to the menu, nothing asked, no pause.
    const std::string other = run_tool("x\n");
    // The value prompts and the pause contain the word "Enter", the opening question does not.
    EXPECT_EQ(other.find("Enter"), std::string::npos);
    EXPECT_EQ(other.find("Press <Enter>"), std::string::npos);

    // "1..2" starts like a number, so it checks that the entry is judged as a whole and not by its
    // readable beginning.
    for (const char* input : {"T\nabc\n\n", "P\n1..2\n\n"}) {
        const std::string screen = run_tool(input);
        EXPECT_NE(screen.find("Invalid numerical entry...please try again."), std::string::npos) << screen;
        EXPECT_NE(screen.find("Press <Enter>"), std::string::npos);
        EXPECT_FALSE(read_box(screen).shown);
    }
}

TEST(SaturationFits, SinglePrecisionConstantsAreWidened)
{
    // At t = 0 only the constant terms remain: the nearest floats to 5.38477
    // and 2494.05, not the decimals themselves.
    const core::SaturationEnthalpies water = core::saturation_enthalpies_at_temperature(0.0);
    // Compared exactly, since the widened float differs from 5.38477 by only about 8e-8, which a
    // tolerance could hide.
    EXPECT_EQ(water.hliq, 5.3847699165344238);
    EXPECT_EQ(water.hvap, 2494.050048828125);
}

}  // namespace
}  // namespace nimbaris
