// Table units to display units and back, with the factors of every unit choice.
#include <gtest/gtest.h>

#include "platform/fields.h"
#include "runstate/run_state.h"
#include "screens/unit_conversions.h"
#include "runstate/props.h"

namespace nimbaris {
namespace {

using platform::fixed;

// Checks the conversions between table units and display units by filling a set of factors and
// offsets and comparing the results with known values. The first two tests start from the neutral
// set made here and overwrite only the fields they need; the last one fills a whole set and one
// table row of its own. The tests share no state, so their order does not matter.
UnitCv si1()
{
    // Filled by position, so it depends on the member order of UnitCv: the zeros in places 4, 6
    // and 9 are HOFF, SOFF and TOFF, the ones are factors.
    return UnitCv{1.0, 1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0};
}

TEST(UnitConversions, ShownValuesOfTheUnitChoices)
{
    // The factors and offsets of the units menus' choices.
    struct Case {
        const char* what;
        double (*convert)(double, const UnitCv&);
        double table_value;
        double UnitCv::*factor;
        double factor_value;
        // Null for a quantity with a factor only.
        double UnitCv::*offset;
        double offset_value;
        int width, decimals;
        const char* shown;
    } const cases[] = {
        {"25 C in F", temperature_to_display, 25.0, &UnitCv::TFAC, 1.8, &UnitCv::TOFF, 32.0, 7, 2, "  77.00"},
        {"25 C in K", temperature_to_display, 25.0, &UnitCv::TFAC, 1.0, &UnitCv::TOFF, 273.15, 7, 2, " 298.15"},
        {"25 C in R", temperature_to_display, 25.0, &UnitCv::TFAC, 1.8, &UnitCv::TOFF, 491.67, 7, 2, " 536.67"},
        {"1 atm in inHg", pressure_to_display, 101.325, &UnitCv::PFAC, 0.2952998051, nullptr, 0, 8, 3, "  29.921"},
        {"1 atm in psia", pressure_to_display, 101.325, &UnitCv::PFAC, 0.14503773773, nullptr, 0, 8, 3, "  14.696"},
        {"1 atm in bar", pressure_to_display, 101.325, &UnitCv::PFAC, 0.01, nullptr, 0, 8, 3, "   1.013"},
        {"1 atm in MPa", pressure_to_display, 101.325, &UnitCv::PFAC, 0.001, nullptr, 0, 8, 3, "   0.101"},
        {"1 atm in atm", pressure_to_display, 101.325, &UnitCv::PFAC, 0.009869232667, nullptr, 0, 8, 3, "   1.000"},
        {"0 kJ/kg in B/lbm", enthalpy_to_display, 0.0, &UnitCv::HFAC, 0.429921, &UnitCv::HOFF, 7.6869223, 7, 2, "   7.69"},
        {"0 kJ/kg-K in B/lbm-R", entropy_to_display, 0.0, &UnitCv::SFAC, 0.2388449577, &UnitCv::SOFF, 0.01616605, 7, 4, " 0.0162"},
        {"0.01 kg/kg in grains", humidity_ratio_to_display, 0.01, &UnitCv::WFAC, 7000.0, nullptr, 0, 7, 2, "  70.00"},
        {"0.01 kg/kg in lbm/lbm", humidity_ratio_to_display, 0.01, &UnitCv::WFAC, 1.0, nullptr, 0, 6, 5, ".01000"},
        {"1 m^3/kg in ft^3/lbm", volume_to_display, 1.0, &UnitCv::VFAC, 16.01846337, nullptr, 0, 6, 3, "16.018"},
        {"1000 m in feet", length_to_display, 1000.0, &UnitCv::LFAC, 3.28084, nullptr, 0, 8, 1, "  3280.8"},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so that no factor or offset of the case before leaks into
        // this one.
        UnitCv cv = si1();
        cv.*c.factor = c.factor_value;
        if (c.offset)
            cv.*c.offset = c.offset_value;
        // Compares the text, so rounding and padding count too: 25 * 1.8 + 32 gives "  77.00" in 7
        // places. With 5 decimals in 6 places, 0.01 loses its leading zero and shows as ".01000".
        EXPECT_EQ(fixed(c.convert(c.table_value, cv), c.width, c.decimals), c.shown) << c.what;
    }
}

TEST(UnitConversions, TypedValuesComeBackInTableUnits)
{
    UnitCv ip = si1();
    ip.TFAC = 1.8;
    ip.TOFF = 32.0;
    ip.HFAC = 0.429921;
    ip.HOFF = 7.6869223;
    ip.VFAC = 16.01846337;
    ip.WFAC = 7000.0;
    ip.PFAC = 0.14503773773;
    ip.LFAC = 3.28084;

    EXPECT_DOUBLE_EQ(temperature_from_display(77.0, ip), 25.0);
    EXPECT_DOUBLE_EQ(temperature_from_display(392.0, ip), 200.0);
    // The offset alone stands for zero in the table, so it must be taken off before the factor is
    // undone.
    EXPECT_DOUBLE_EQ(enthalpy_from_display(7.6869223, ip), 0.0);
    EXPECT_DOUBLE_EQ(volume_from_display(16.01846337, ip), 1.0);
    EXPECT_DOUBLE_EQ(humidity_ratio_from_display(70.0, ip), 0.01);
    EXPECT_DOUBLE_EQ(pressure_from_display(101.325 * 0.14503773773, ip), 101.325);
    EXPECT_DOUBLE_EQ(length_from_display(3280.84, ip), 1000.0);

    // The temperature goes through the reciprocal of the factor: for 98.6 F the
    // two forms differ in the last bit, and the stored value is the former.
    const double typed = 98.6;
    // Guards the next check: if both forms gave the same double, that check could not tell them
    // apart.
    ASSERT_NE((typed - 32.0) * (1.0 / 1.8), (typed - 32.0) / 1.8);
    // Exact on purpose, since EXPECT_DOUBLE_EQ allows 4 ULPs and would accept either form.
    EXPECT_EQ(temperature_from_display(typed, ip), (typed - 32.0) * (1.0 / 1.8));
}

TEST(UnitConversions, DisplayRowConvertsEveryShownColumnAndLeavesPhi)
{
    PropsTable t{};
    t(3, COL_P) = 101.325;
    t(3, COL_PSAT) = 2.339;
    t(3, COL_TDB) = 20.0;
    t(3, COL_TWB) = 10.0;
    // Zero here and in the enthalpy and entropy leaves just the offset in the result, which shows
    // that it is added.
    t(3, COL_TDP) = 0.0;
    t(3, COL_HMR) = 0.01;
    t(3, COL_PHI) = 0.5;
    t(3, COL_VOL) = 1.0;
    t(3, COL_ENTH) = 0.0;
    t(3, COL_ENTR) = 0.0;
    // By position again, with a different factor for each quantity, so a column converted with the
    // wrong one fails.
    UnitCv ip{0.14503773773, 16.01846337, 0.429921, 7.6869223, 0.2388449577, 0.01616605, 3.28084, 1.8, 32.0, 7000.0};

    const DisplayRow r = display_row(t, 3, ip);
    EXPECT_DOUBLE_EQ(r.P, 101.325 * 0.14503773773);
    EXPECT_DOUBLE_EQ(r.Psat, 2.339 * 0.14503773773);
    EXPECT_DOUBLE_EQ(r.TDB, 68.0);
    EXPECT_DOUBLE_EQ(r.TWB, 50.0);
    EXPECT_DOUBLE_EQ(r.TDP, 32.0);
    EXPECT_DOUBLE_EQ(r.W, 70.0);
    // Compared exactly, because the relative humidity has no unit and must pass through without
    // arithmetic.
    EXPECT_EQ(r.PHI, 0.5);
    EXPECT_DOUBLE_EQ(r.VOL, 16.01846337);
    EXPECT_DOUBLE_EQ(r.ENTH, 7.6869223);
    EXPECT_DOUBLE_EQ(r.ENTR, 0.01616605);
    // True for a WFAC of 7000, false for the neutral 1.
    EXPECT_TRUE(grains_per_pound(ip));
    EXPECT_FALSE(grains_per_pound(si1()));
}

}  // namespace
}  // namespace nimbaris
