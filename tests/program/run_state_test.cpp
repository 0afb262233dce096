// The start-up values of the run state and the results table.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runstate/run_state.h"
#include "runstate/props.h"

using namespace nimbaris;

TEST(StartupDefaults, UnitsAreTheFirstSiSetAtTheirFieldWidths)
{
    UNITLB = UnitLb{};
    startup_defaults();

    struct Text {
        const std::string& field;
        const char* text;  // as stored: padded to the field's width
    } const texts[] = {
        {UNITLB.PLAB, "   kPa  "},    {UNITLB.PUNIT, "(kPa) "},
        {UNITLB.TLAB, "    C   "},    {UNITLB.TUNIT, "(C)"},
        {UNITLB.VLAB, " m^3/kg "},    {UNITLB.VUNIT, "(m^3/kg)  "},
        {UNITLB.WLAB, "  kg/kg "},    {UNITLB.WUNIT, "(kg/kg)  "},
        {UNITLB.HLAB, "  kJ/kg "},    {UNITLB.HUNIT, "(kJ/kg)  "},
        {UNITLB.SLAB, " kJ/kg-K"},    {UNITLB.SUNIT, "(kJ/kg-K)  "},
        {UNITLB.LLAB, " meters "},    {UNITLB.LUNIT, "(meters)"},
        {RUNSTATE.PORT, "None"},
        {RUNSTATE.OUTFIL, "None                                            "},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.field, t.text);

    const double factors[] = {UNITCV.PFAC, UNITCV.VFAC, UNITCV.HFAC, UNITCV.SFAC,
                              UNITCV.LFAC, UNITCV.TFAC, UNITCV.WFAC};
    for (double f : factors)
        EXPECT_EQ(f, 1.0);
    EXPECT_EQ(UNITCV.HOFF, 0.0);
    EXPECT_EQ(UNITCV.SOFF, 0.0);
    EXPECT_EQ(UNITCV.TOFF, 0.0);
}

TEST(StartupDefaults, ResetsEverythingARunMayHaveChanged)
{
    startup_defaults();
    RUNSTATE.NROW = 7;
    RUNSTATE.NCALC = 12;
    RUNSTATE.LASTOK = 1;
    RUNSTATE.PSET = RUNSTATE.FILEON = RUNSTATE.HDRPND = RUNSTATE.PRTON = RUNSTATE.NEWROW = true;
    RUNSTATE.TITLES = false;
    RUNSTATE.WP = 80.0;
    RUNSTATE.WELEV = 1500.0;
    UNITCV.TFAC = 1.8;
    UNITCV.TOFF = 32.0;
    PROPS(3, COL_TDB) = 25.0;
    PROPS(11, COL_SPARE) = 1.0;

    startup_defaults();

    EXPECT_EQ(RUNSTATE.NROW, 1);
    EXPECT_EQ(RUNSTATE.NCALC, 0);
    EXPECT_EQ(RUNSTATE.LASTOK, 0);
    EXPECT_FALSE(RUNSTATE.PSET || RUNSTATE.FILEON || RUNSTATE.HDRPND || RUNSTATE.PRTON ||
                 RUNSTATE.NEWROW);
    EXPECT_TRUE(RUNSTATE.TITLES);
    EXPECT_EQ(RUNSTATE.WP, 101.325);
    EXPECT_EQ(RUNSTATE.WELEV, 0.0);
    EXPECT_EQ(UNITCV.TFAC, 1.0);
    EXPECT_EQ(UNITCV.TOFF, 0.0);

    // The working pressure is the pressure of row 1; every other cell is zero.
    for (int row = 1; row <= PROPS_ROWS; ++row)
        for (int col = 1; col <= PROPS_COLUMNS; ++col)
            EXPECT_EQ(PROPS(row, col), row == 1 && col == COL_P ? 101.325 : 0.0)
                << "row " << row << " column " << col;
}
