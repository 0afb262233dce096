// The run state: everything the program remembers from one screen to the next
// apart from the results table. One shared copy of each record; the start-up
// step fills them with their defaults.
#pragma once

#include <string>

#include "core/display_units.h"
#include "platform/channels.h"

namespace nimbaris {

struct RunState {
    std::string OUTFIL;  // 48, output file spec as typed
    std::string PORT;    // 4, "None", "LPT1" or "LPT2"
    int NROW;            // working row of PROPS, 1 to 11
    int NCALC;           // calculations since the workspace was last cleared
    int LASTOK;          // 1 after a completed calculation, 0 after an abandoned one
    bool PSET;           // working row's pressure set explicitly since the last calculation
    bool FILEON;         // an output file is open
    bool HDRPND;         // titles still owed to the output file or printer
    bool PRTON;          // a printer port is open
    bool TITLES;         // titles are written to the output device
    bool NEWROW;         // a completed row is not yet copied to the output device
    double WP;           // working pressure, kPa
    double WELEV;        // last elevation typed, display length units
};

extern UnitCv UNITCV;
extern UnitLb UNITLB;
extern RunState RUNSTATE;

// The output file and printer channels.
extern platform::FileChannel OUTPUT_FILE;
extern platform::PrinterChannel PRINTER;

// Start-up: fills UNITCV, UNITLB and RUNSTATE with their defaults, empties the
// results table, closes any open channel and puts the working pressure into
// row 1 of the results table.
void startup_defaults();

}  // namespace nimbaris
