// The state driver: the single entry point of the engine for a state
// calculation. From the pressure and the two known properties of an input
// pair it calls the pair's routine and gives the complete property set.
#include <cmath>

#include "engine/engine.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

// The humidity ratio the single point screen stores for a W entered as 0
// with options 6 and 7; such a row shows a dew point of 0.
constexpr double ZERO_HUMIDITY_STAND_IN = 1.0E-10;

}  // namespace

// The state of one input pair in engine units: what AIRSTA writes into a row,
// with the pressures in Pa.
//   OPTION  -  in      input pair, 1 to 8 (1 TDB,TWB  2 TDB,PHI  3 TDB,ENTH
//                      4 TDB,HMR  5 TDB,VOL  6 HMR,VOL  7 HMR,TWB  8 HMR,ENTH)
//   S       -  in/out  holds P (Pa) and the two inputs of OPTION, and TDP 0
//                      or (OPTION 4) the dew point W was formed from; on
//                      return every other field holds the state
// Returns false, with S untouched, for an OPTION outside 1 to 8 (reported
// through the warning sink, the value being the number refused).
bool solve_state(int OPTION, PropertySet& S)
{
    const double p = S.P;

    // No priming call (TDBHMR at 10 °C, 101325 Pa, W = 0.01, results thrown
    // away) before the real one: every input-pair routine calls VIRCOE for
    // each temperature before anything reads PHYCON or VIRDAT, so the blocks
    // such a call would leave are never read, and it sends no warning. The
    // engine sweep (tests/data/engine_sweep_reference.tsv, recorded with the
    // call) comes out bit for bit the same without it, warnings included; it
    // was half the cost of a state.

    if (OPTION < 1 || OPTION > 8) {
        warn("AIRSTA", "*** AIRSTA: INPUT OPTION OUT OF RANGE. NO STATE CALCULATED. ***", OPTION);
        return false;
    }

    // The inputs are read here and come back unchanged from every routine.
    double TDB = S.TDB;
    double TWB = S.TWB;
    double TDP = 0.0;
    double PSATWB = 0.0;
    double W = S.HMR;
    double Psat = 0.0;
    double PHI = S.PHI;
    double VOL = S.VOL;
    double ENTH = S.ENTH;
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
        // A dew point the caller formed W from (the dry bulb with dew point
        // pair) comes in S.TDP, 0 otherwise: tried first by the dew-point
        // solver, which then takes it as it is where it meets its test.
        detail::dry_bulb_and_humidity_ratio(TDB, p, W, S.TDP, TWB, TDP, PSATWB, Psat, PHI, VOL, ENTH, ENTR);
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

    S.TDB = TDB;
    S.TWB = TWB;
    S.TDP = TDP;
    S.PSATWB = PSATWB;
    S.HMR = W;
    S.Psat = Psat;
    S.PHI = PHI;
    S.VOL = VOL;
    S.ENTH = ENTH;
    S.ENTR = ENTR;

    // Inputs beyond saturation far enough (fog of several percent vapour at
    // -90 °C and 5000 kPa, say) take the virial series past where it holds and
    // can leave a property that is not a number; say so rather than show it.
    // The value is the first such column of the property row.
    const double row[] = {S.TDB, S.TWB, S.TDP, S.P, S.PSATWB, S.HMR, S.Psat, S.PHI, S.VOL, S.ENTH, S.ENTR};
    for (int column = 1; column <= 11; ++column) {
        if (!std::isfinite(row[column - 1])) {
            warn("AIRSTA", "*** AIRSTA: NO FINITE STATE FOR THESE INPUTS. ***", column);
            break;
        }
    }
    return true;
}

}  // namespace nimbaris::engine
