// The run state records, one shared copy each, and the start-up step that
// gives them their defaults (the "S.I. #1" units, 101.325 kPa, no device).
#include "runstate/run_state.h"

#include "runstate/props.h"
#include "platform/fields.h"
#include "core/unit_choices.h"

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

    // The units of the S.I. #1 preset.
    UNITCV = UnitCv{};
    UNITLB = UnitLb{};
    set_unit_preset(UNITCV, UNITLB, 1);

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
