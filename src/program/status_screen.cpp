// The status screen: working pressure, output options, display units and the
// range of dry bulb and pressure the input screens accept, in current units.
#include "program/status_screen.h"

#include <cstdio>
#include <string>

#include "core/limits.h"
#include "platform/clock.h"
#include "platform/fields.h"
#include "runstate/run_state.h"

namespace nimbaris {

namespace {

using platform::fit;
using platform::fixed;

std::string yes_no(bool flag) { return flag ? "Yes" : "No "; }

std::string two_digits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return fit(buf, 2);
}

}  // namespace

void STATUS(platform::Console& con)
{
    platform::CLS(con);

    const platform::ClockReading now = platform::read_clock();
    const std::string time = two_digits(now.hour) + ":" + two_digits(now.minute);
    const std::string date =
        two_digits(now.month) + "/" + two_digits(now.day) + "/" + two_digits(now.year);

    // Only a loaded configuration can leave the pressure at exactly zero.
    const std::string note =
        RUNSTATE.WP == 0.0 ? "(Pressure has not been set!)" : std::string(28, ' ');

    // The limits the input screens enforce, in table units: dry bulb -100 to
    // 200 °C, pressure above 0 and up to 5000 kPa.
    const double tlow = limits::TDB_MIN * UNITCV.TFAC + UNITCV.TOFF;
    const double thigh = limits::TDB_MAX * UNITCV.TFAC + UNITCV.TOFF;
    const double plow = 0.0 * UNITCV.PFAC;
    const double phigh = limits::P_MAX_KPA * UNITCV.PFAC;

    const std::string rule = " " + platform::repeat("─", 79);
    con.records({
        rule,
        std::string(10, ' ') + time + std::string(13, ' ') + "NIMBARIS STATUS SCREEN" +
            std::string(13, ' ') + date,
        rule,
        " OPTION SETTINGS:",
        "     Working Pressure  = " + fixed(RUNSTATE.WP * UNITCV.PFAC, 8, 3) + fit(UNITLB.PLAB, 8) +
            " " + note,
        "     Output Titles     = " + yes_no(RUNSTATE.TITLES),
        "     Output to Printer = " + yes_no(RUNSTATE.PRTON),
        "     Parallel Port     = " + fit(RUNSTATE.PORT, 4),
        "     Output to File    = " + yes_no(RUNSTATE.FILEON),
        "     Filespec          = " + fit(RUNSTATE.OUTFIL, 48),
        "",
        " UNITS SETTINGS:",
        "     Temperature Currently = " + fit(UNITLB.TLAB, 8),
        "     Pressure    Currently = " + fit(UNITLB.PLAB, 8),
        "     Volume      Currently = " + fit(UNITLB.VLAB, 8),
        "     Enthalpy    Currently = " + fit(UNITLB.HLAB, 8),
        "     Entropy     Currently = " + fit(UNITLB.SLAB, 8),
        "     Hum Ratio   Currently = " + fit(UNITLB.WLAB, 8),
        "     Length      Currently = " + fit(UNITLB.LLAB, 8),
        "",
        " RANGE OF VALIDITY:",
        "      " + fixed(tlow, 7, 2) + " ≤ Temperature ≤ " + fixed(thigh, 7, 2) + fit(UNITLB.TLAB, 8),
        "      " + fixed(plow, 7, 2) + " <   Pressure  ≤ " + fixed(phigh, 7, 2) + fit(UNITLB.PLAB, 8),
    });

    platform::PAUSE2(con);
}

}  // namespace nimbaris
