// The results table and its state driver: a row's pressure (kPa) and inputs
// go to the engine in its units (Pa), and the state comes back into the row.
#include "runstate/props.h"

#include "engine/engine.h"

namespace nimbaris {

thread_local constinit PropsTable PROPS{};

using engine::PropertySet;
using engine::solve_state;
using engine::warn;

// Completes one property row of PROPS.
//   ROW     -  in  row of PROPS, 1 to 11; it holds P in kPa and the two inputs
//                  of OPTION in engine units
//   OPTION  -  in  input pair, 1 to 8 (as solve_state)
// On return every column but P holds the state; column 12 holds 0. P keeps
// exactly the value the caller stored.
//
// Decided here, where the method leaves it open: a ROW outside 1 to 11 or an
// OPTION outside 1 to 8 is reported through the warning sink (the value is
// the number refused) and nothing is written: the row keeps what it held. A
// row that comes back with a value that is not a finite number is reported
// too (the value is the first such column).
void AIRSTA(int ROW, int OPTION)
{
    if (ROW < 1 || ROW > PROPS_ROWS) {
        warn("AIRSTA", "*** AIRSTA: ROW OUT OF RANGE. NO STATE CALCULATED. ***", ROW);
        return;
    }

    PropertySet S{};
    S.P = PROPS(ROW, COL_P) * 1000.0;  // kPa to Pa
    S.TDB = PROPS(ROW, COL_TDB);
    S.TWB = PROPS(ROW, COL_TWB);
    S.HMR = PROPS(ROW, COL_HMR);
    S.PHI = PROPS(ROW, COL_PHI);
    S.VOL = PROPS(ROW, COL_VOL);
    S.ENTH = PROPS(ROW, COL_ENTH);
    if (!solve_state(OPTION, S))
        return;

    PROPS(ROW, COL_TDB) = S.TDB;
    PROPS(ROW, COL_TWB) = S.TWB;
    PROPS(ROW, COL_TDP) = S.TDP;
    PROPS(ROW, COL_PSATWB) = S.PSATWB / 1000.0;
    PROPS(ROW, COL_HMR) = S.HMR;
    PROPS(ROW, COL_PSAT) = S.Psat / 1000.0;
    PROPS(ROW, COL_PHI) = S.PHI;
    PROPS(ROW, COL_VOL) = S.VOL;
    PROPS(ROW, COL_ENTH) = S.ENTH;
    PROPS(ROW, COL_ENTR) = S.ENTR;
    PROPS(ROW, COL_SPARE) = 0.0;
}

void store_state(PropsTable& props, int row, const State& s)
{
    const PropertyRow r = property_row(s, props(row, COL_P));
    for (int col = 1; col <= PROPS_COLUMNS; ++col)
        props(row, col) = r[col - 1];
}

}  // namespace nimbaris
