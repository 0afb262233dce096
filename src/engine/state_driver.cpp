// The state driver: the single entry point of the engine for a state
// calculation. It reads the pressure and the two known properties of one row
// of the results table PROPS, calls the option's input-pair routine and writes
// the complete state back into the row. The table holds pressures in kPa, the
// engine works in Pa; the conversion happens here, both ways.
#include <cmath>

#include "engine/engine.h"

namespace nimbaris {

thread_local constinit PropsTable PROPS{};  // one table per thread (see engine.h)

namespace {

// The humidity ratio the single point screen stores for a W entered as 0
// with options 6 and 7; such a row shows a dew point of 0.
constexpr double ZERO_HUMIDITY_STAND_IN = 1.0E-10;

}  // namespace

// Completes one property row of PROPS.
//   ROW     -  in  row of PROPS, 1 to 11; it holds P in kPa and the two inputs
//                  of OPTION in engine units
//   OPTION  -  in  input pair, 1 to 8 (1 TDB,TWB  2 TDB,PHI  3 TDB,ENTH
//                  4 TDB,HMR  5 TDB,VOL  6 HMR,VOL  7 HMR,TWB  8 HMR,ENTH)
// On return every column but P holds the state; column 12 holds 0. P keeps
// exactly the value the caller stored.
//
// Decided here, where the design leaves it open: a ROW outside 1 to 11 or an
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

    const double p = PROPS(ROW, COL_P) * 1000.0;  // kPa to Pa

    // No priming call (TDBHMR at 10 °C, 101325 Pa, W = 0.01, results thrown
    // away) before the real one: every input-pair routine calls VIRCOE for
    // each temperature before anything reads PHYCON or VIRDAT, so the blocks
    // such a call would leave are never read, and it sends no warning. The
    // engine sweep (tests/data/engine_sweep_reference.tsv, recorded with the
    // call) comes out bit for bit the same without it, warnings included; it
    // was half the cost of a state.

    if (OPTION < 1 || OPTION > 8) {
        warn("AIRSTA", "*** AIRSTA: INPUT OPTION OUT OF RANGE. NO STATE CALCULATED. ***", OPTION);
        return;
    }

    // The inputs are read here and come back unchanged from every routine.
    double TDB = PROPS(ROW, COL_TDB);
    double TWB = PROPS(ROW, COL_TWB);
    double TDP = 0.0;
    double PSATWB = 0.0;
    double W = PROPS(ROW, COL_HMR);
    double Psat = 0.0;
    double PHI = PROPS(ROW, COL_PHI);
    double VOL = PROPS(ROW, COL_VOL);
    double ENTH = PROPS(ROW, COL_ENTH);
    double ENTR = 0.0;

    switch (OPTION) {
    case 1:
        TDBTWB(TDB, p, TWB, TDP, PSATWB, Psat, W, PHI, VOL, ENTH, ENTR);
        break;
    case 2:
        TDBPHI(TDB, p, PHI, TWB, TDP, PSATWB, Psat, W, VOL, ENTH, ENTR);
        break;
    case 3:
        TDBENT(TDB, p, ENTH, TWB, TDP, PSATWB, Psat, PHI, W, VOL, ENTR);
        break;
    case 4:
        TDBHMR(TDB, p, W, TWB, TDP, PSATWB, Psat, PHI, VOL, ENTH, ENTR);
        break;
    case 5:
        TDBVOL(TDB, p, VOL, TWB, TDP, PSATWB, Psat, PHI, W, ENTH, ENTR);
        break;
    case 6:
        HMRVOL(W, p, VOL, TDB, TWB, TDP, PSATWB, Psat, PHI, ENTH, ENTR);
        break;
    case 7:
        HMRTWB(W, p, TWB, TDB, TDP, PSATWB, Psat, PHI, VOL, ENTH, ENTR);
        break;
    default:
        HMRENT(W, p, ENTH, TDB, TWB, TDP, PSATWB, Psat, PHI, VOL, ENTR);
        break;
    }

    // Only where the screen stores the stand-in: a humidity ratio of 1.0E-10
    // given with option 4 or computed by another pair is air with a frost
    // point (near -140 °C at 101.325 kPa), not bone-dry air.
    // The relative humidity is that of bone-dry air too: the stand-in over
    // the saturation humidity ratio of cold compressed air (4e-10 kg/kg at
    // -100 °C and 2000 kPa) gave 0.23.
    if ((OPTION == 6 || OPTION == 7) && W == ZERO_HUMIDITY_STAND_IN) {
        TDP = 0.0;
        PHI = 0.0;
    }

    PROPS(ROW, COL_TDB) = TDB;
    PROPS(ROW, COL_TWB) = TWB;
    PROPS(ROW, COL_TDP) = TDP;
    PROPS(ROW, COL_PSATWB) = PSATWB / 1000.0;
    PROPS(ROW, COL_HMR) = W;
    PROPS(ROW, COL_PSAT) = Psat / 1000.0;
    PROPS(ROW, COL_PHI) = PHI;
    PROPS(ROW, COL_VOL) = VOL;
    PROPS(ROW, COL_ENTH) = ENTH;
    PROPS(ROW, COL_ENTR) = ENTR;
    PROPS(ROW, COL_SPARE) = 0.0;

    // Inputs beyond saturation far enough (fog of several percent vapour at
    // -90 °C and 5000 kPa, say) take the virial series past where it holds and
    // can leave a property that is not a number; say so rather than show it.
    for (int column = 1; column <= PROPS_COLUMNS; ++column) {
        if (!std::isfinite(PROPS(ROW, column))) {
            warn("AIRSTA", "*** AIRSTA: NO FINITE STATE FOR THESE INPUTS. ***", column);
            break;
        }
    }
}

}  // namespace nimbaris
