// The run state records, one shared copy each, and the start-up step that
// gives them their defaults (the "S.I. #1" units, 101.325 kPa, no device).
#include "program/run_state.h"

#include "engine/engine.h"
#include "platform/fields.h"

namespace nimbaris {

using platform::fit;

// Zero until the start-up step fills them.
UnitCv UNITCV{};
UnitLb UNITLB{};
RunState RUNSTATE{};

platform::FileChannel OUTPUT_FILE;
platform::PrinterChannel PRINTER;

void startup_defaults()
{
    // A run started again in the same process (tests) must not inherit an
    // open device.
    OUTPUT_FILE.close();
    PRINTER.close();

    UNITCV = UnitCv{};
    UNITCV.PFAC = 1.0;
    UNITCV.VFAC = 1.0;
    UNITCV.HFAC = 1.0;
    UNITCV.HOFF = 0.0;
    UNITCV.SFAC = 1.0;
    UNITCV.SOFF = 0.0;
    UNITCV.LFAC = 1.0;
    UNITCV.TFAC = 1.0;
    UNITCV.TOFF = 0.0;
    UNITCV.WFAC = 1.0;

    UNITLB.PLAB = fit("   kPa  ", 8);
    UNITLB.PUNIT = fit("(kPa)", 6);
    UNITLB.TLAB = fit("    C   ", 8);
    UNITLB.TUNIT = fit("(C)", 3);
    UNITLB.VLAB = fit(" m^3/kg ", 8);
    UNITLB.VUNIT = fit("(m^3/kg)", 10);
    UNITLB.WLAB = fit("  kg/kg ", 8);
    UNITLB.WUNIT = fit("(kg/kg)", 9);
    UNITLB.HLAB = fit("  kJ/kg ", 8);
    UNITLB.HUNIT = fit("(kJ/kg)", 9);
    UNITLB.SLAB = fit(" kJ/kg-K", 8);
    UNITLB.SUNIT = fit("(kJ/kg-K)", 11);
    UNITLB.LLAB = fit(" meters ", 8);
    UNITLB.LUNIT = fit("(meters)", 8);

    RUNSTATE = RunState{};
    RUNSTATE.OUTFIL = fit("None", 48);
    RUNSTATE.PORT = fit("None", 4);
    RUNSTATE.NROW = 1;
    RUNSTATE.NCALC = 0;
    RUNSTATE.LASTOK = 0;
    RUNSTATE.PSET = false;
    RUNSTATE.FILEON = false;
    RUNSTATE.HDRPND = false;
    RUNSTATE.PRTON = false;
    RUNSTATE.TITLES = true;
    RUNSTATE.NEWROW = false;
    RUNSTATE.WP = 101.325;
    RUNSTATE.WELEV = 0.0;

    PROPS = PropsTable{};
    PROPS(1, COL_P) = RUNSTATE.WP;
}

}  // namespace nimbaris
