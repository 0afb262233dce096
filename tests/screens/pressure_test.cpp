// Working pressure and elevation dialogues: limits, messages, unit handling.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/fields.h"
#include "runstate/run_state.h"
#include "screens/pressure.h"

namespace nimbaris {
namespace {

// Runs one dialogue on a scripted keyboard (the answer, then Enter for PAUSE2)
// and returns what it wrote.
template <typename Dialogue>
std::string run(Dialogue dialogue, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    platform::Console con(in, out);
    dialogue(con);
    return out.str();
}

class PressureDialogues : public ::testing::Test {
protected:
    void SetUp() override { startup_defaults(); }

    void use_pressure_unit(double factor, const char* label)
    {
        UNITCV.PFAC = factor;
        UNITLB.PLAB = platform::fit(label, 8);
    }
    void use_length_unit(double factor, const char* label)
    {
        UNITCV.LFAC = factor;
        UNITLB.LLAB = platform::fit(label, 8);
    }
};

constexpr const char* PRESSURE_REFUSED = "Pressure out of range!  Working pressure has not been changed.";
constexpr const char* ELEVATION_REFUSED = "Elevation out of range!  Working pressure has not been changed.";
constexpr const char* READ_ERROR = "Invalid character entry, working pressure has not been changed.\nPlease try again.";

TEST_F(PressureDialogues, PressureLimitsInKpa)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // 0 < p <= 5000 kPa, the upper end allowed.
    const Case cases[] = {
        {"5000", true}, {"0.001", true}, {"101.325", true},
        {"5000.001", false}, {"0", false}, {"-1", false}, {"-0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RUNSTATE.WP = 77.0;
        const std::string shown = run(SETPRESS, std::string(c.typed) + "\n\n");
        EXPECT_NE(shown.find("Enter the working pressure in   kPa  \n\n===> "), std::string::npos) << shown;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(RUNSTATE.WP, std::stod(c.typed));
            EXPECT_NE(shown.find("Current working pressure = " + platform::fixed(std::stod(c.typed), 8, 3) +
                                 "   kPa  "),
                      std::string::npos)
                << shown;
        } else {
            EXPECT_EQ(RUNSTATE.WP, 77.0);
            EXPECT_NE(shown.find(std::string(PRESSURE_REFUSED) + "\nEnter 0.00 < Pressure ≤  5000.00   kPa  "),
                      std::string::npos)
                << shown;
        }
    }
}

TEST_F(PressureDialogues, PressureInMpaIsCheckedInKpaAndShownInMpa)
{
    use_pressure_unit(0.001, "   MPa  ");
    const std::string refused = run(SETPRESS, "5.001\n\n");
    EXPECT_NE(refused.find("Enter 0.00 < Pressure ≤     5.00   MPa  "), std::string::npos) << refused;
    EXPECT_EQ(RUNSTATE.WP, 101.325);

    const std::string accepted = run(SETPRESS, "5\n\n");
    EXPECT_DOUBLE_EQ(RUNSTATE.WP, 5000.0);
    EXPECT_NE(accepted.find("Current working pressure =    5.000   MPa  "), std::string::npos) << accepted;
}

TEST_F(PressureDialogues, ElevationLimitsInMetres)
{
    struct Case {
        const char* typed;
        bool accepted;
        double kpa;  // POFELEV, rough standard-atmosphere values
    };
    const Case cases[] = {
        {"-500", true, 107.0}, {"10000", true, 26.4}, {"1000", true, 89.9},
        {"10000.5", false, 0.0}, {"-500.1", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RUNSTATE.WP = 77.0;
        const std::string shown = run(SETELEV, std::string(c.typed) + "\n\n");
        EXPECT_NE(shown.find("Enter the working elevation in meters \n\n===> "), std::string::npos) << shown;
        EXPECT_EQ(RUNSTATE.WELEV, std::stod(c.typed));
        if (c.accepted) {
            EXPECT_NEAR(RUNSTATE.WP, c.kpa, 0.5);
        } else {
            EXPECT_EQ(RUNSTATE.WP, 77.0);
            EXPECT_NE(shown.find(std::string(ELEVATION_REFUSED) +
                                 "\nEnter  -500. <= Elevation <= 10000. meters "),
                      std::string::npos)
                << shown;
        }
    }
}

TEST_F(PressureDialogues, SeaLevelGivesThePolynomialConstant)
{
    const std::string shown = run(SETELEV, "0\n\n");
    EXPECT_DOUBLE_EQ(RUNSTATE.WP, 101.3252458);
    EXPECT_NE(shown.find("Corresponding working pressure =  101.325   kPa  "), std::string::npos) << shown;
}

TEST_F(PressureDialogues, ElevationInFeetIsComparedInFeet)
{
    use_length_unit(3.28084, " feet   ");
    const std::string refused = run(SETELEV, "32809\n\n");
    EXPECT_NE(refused.find("Enter -1640. <= Elevation <= 32808. feet   "), std::string::npos) << refused;
    EXPECT_EQ(RUNSTATE.WP, 101.325);

    // 3280.84 ft is 1000 m.
    run(SETELEV, "3280.84\n\n");
    EXPECT_NEAR(RUNSTATE.WP, 89.87, 0.05);
    EXPECT_DOUBLE_EQ(RUNSTATE.WELEV, 3280.84);
}

TEST_F(PressureDialogues, LettersGiveTheReadErrorAndAreNotAskedAgain)
{
    for (auto dialogue : {SETPRESS, SETELEV}) {
        RUNSTATE.WP = 77.0;
        // The second line would be taken as a new answer if the question were
        // asked again; here it is only the Enter of the pause.
        const std::string shown = run(dialogue, "abc\n90\n");
        EXPECT_NE(shown.find(READ_ERROR), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Current"), std::string::npos) << shown;
        EXPECT_EQ(RUNSTATE.WP, 77.0);
    }
}

}  // namespace
}  // namespace nimbaris
