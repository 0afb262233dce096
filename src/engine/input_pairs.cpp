// The eight input-pair routines: from two known properties and the pressure,
// the complete state of moist air (dry bulb, wet bulb, dew point, the two
// saturation pressures, humidity ratio, relative humidity, volume, enthalpy,
// entropy). They combine the formulations with the solvers; every one runs
// the dew-point solver, and where the wet bulb is not given, the wet-bulb
// solver. Relative humidity is always PHI = xw / xws with xws at TDB and P.
//
// Ordering: VIRCOE(t) sets the shared blocks that ENHANC and MSTAIR read at t,
// and every solver leaves them at whatever it evaluated last; a routine that
// calls ENHANC or MSTAIR after a solver calls VIRCOE for its own temperature
// first (TDB2IT is the exception: it always ends on the temperature it returns).
//
// Hot air. A dry bulb at or above the saturation temperature of P (150 °C at
// 101.325 kPa, say) is a real state: the saturation pressure is capped at P,
// ENHANC gives no composition, and the air's composition follows from its
// humidity ratio, xw = W / (EPSMW + W). Saturated air there is taken as pure
// vapour at P, xws = 1 (solver_support.h), so PHI = xw: the vapour's share of
// the pressure, the capped saturation pressure being P. (The single point
// screen shows PHI as 0 whenever Psat was capped.) Where a routine's first
// guess is the saturated composition, hot air gets the guesses noted below.
//
// A given wet bulb at or above the saturation temperature (options 1 and 7)
// has no state at all: no air of finite humidity ratio has such a wet bulb.
// The routine reports it through the warning sink and fills its outputs with
// the defined stand-in noted at the routine.
#include <cmath>

#include "engine/engine.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

// First guess of the vapour mole fraction for options 3 and 5 when the dry
// bulb is hot, where the saturated composition (xws = 1) would put W at
// infinity. Volume and enthalpy grow with 1 / (1 - xw), a convex function of
// xw, so a Newton start above the root descends to it without overshoot: 0.9
// covers every humidity ratio up to EPSMW·9, about 5.6 kg/kg.
constexpr double HOT_FIRST_GUESS_XW = 0.9;

// °C: the highest ideal-gas provisional dry bulb HMRENT starts from, 50 K
// above the warmest dry bulb the program accepts (an enthalpy beyond that is
// refused after the calculation).
constexpr double PROVISIONAL_TDB_HIGH = 250.0;

constexpr const char* WET_BULB_TOO_HOT = "*** WET BULB IS AT OR ABOVE THE SATURATION TEMPERATURE. ***";

// Liquid water above 0 °C, ice at 0 °C and below (the callers' phase rule).
struct CondensedPhase {
    double ps = 0.0;  // Pa, saturation pressure of the pure phase, not capped
    double hc = 0.0;  // kJ/kg, enthalpy of the liquid or ice
};

CondensedPhase condensed_phase(double t)
{
    CondensedPhase c;
    double vc = 0.0, vg = 0.0, hg = 0.0, sc = 0.0, sg = 0.0;
    NBSWAT(t, c.ps, vc, vg, c.hc, hg, sc, sg, t > 0.0 ? 2 : 1);
    return c;
}

// MSTAIR outputs of the moist mixture only.
struct Mixture {
    double v = 0.0;
    double h = 0.0;
    double s = 0.0;
};

Mixture mixture(double t, double P, double xa, double xw)
{
    Mixture m;
    double va = 0.0, vas = 0.0, ha = 0.0, has = 0.0, sa = 0.0, sas = 0.0;
    MSTAIR(t, P, xa, xw, va, vas, m.v, ha, has, m.h, sa, sas, m.s);
    return m;
}

}  // namespace

// Option 1: dry bulb and wet bulb. The composition comes from the wet-bulb
// balance (HFUNIT).
//   TDB     °C                 in   dry bulb
//   P       Pa                 in   total pressure
//   TWB     °C                 in   wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water (TWB > 0 °C) or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   W       kg/kg              out  humidity ratio
//   PHI     -                  out  relative humidity
//   VOL     m³/kg dry air      out  specific volume
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
// Hot dry bulb: the first guess is xws* at the wet bulb (the air holds less
// vapour than saturated air at its wet bulb). A wet bulb at or above the
// saturation temperature: warning, and the state of dry air at TDB (W = 0).
void TDBTWB(double TDB, double P, double TWB, double& TDP, double& PSATWB, double& Psat,
            double& W, double& PHI, double& VOL, double& ENTH, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;

    const detail::Saturation at_twb = detail::saturation_at(TWB, P);
    if (at_twb.hot) {
        warn("TDBTWB", WET_BULB_TOO_HOT, TWB);
        PSATWB = condensed_phase(TWB).ps;
        VIRCOE(TDB, P, Psat);
        const Mixture dry = mixture(TDB, P, 1.0, 0.0);
        W = 0.0;
        TDP = 0.0;
        PHI = 0.0;
        VOL = dry.v;
        ENTH = dry.h;
        ENTR = dry.s;
        return;
    }
    // The blocks still belong to TWB here.
    const double hs_star = mixture(TWB, P, at_twb.xas, at_twb.xws).h;
    // The pure phase's saturation pressure replaces the capped one.
    const CondensedPhase water = condensed_phase(TWB);
    PSATWB = water.ps;

    const double G = hs_star - at_twb.Ws * water.hc;
    double xw = at_tdb.hot ? at_twb.xws : (at_twb.xws + at_tdb.xws) * 0.5;
    double xa = 0.0;
    HFUNIT(TDB, P, G, water.hc, xa, xw, W, ENTH, ENTR, VOL);
    DEWPTT(P, W, TDP);
    PHI = xw / at_tdb.xws;
}

// Option 2: dry bulb and relative humidity. No iteration for the composition.
//   TDB     °C                 in   dry bulb
//   P       Pa                 in   total pressure
//   PHI     -                  in   relative humidity
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   W       kg/kg              out  humidity ratio (1.0 when xa is exactly 0)
//   VOL     m³/kg dry air      out  specific volume
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
// The screen refuses a hot dry bulb for this option; the engine takes xws = 1
// there, so xw = PHI.
void TDBPHI(double TDB, double P, double PHI, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& W, double& VOL, double& ENTH, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    const double xw = PHI * at_tdb.xws;
    const double xa = 1.0 - xw;
    W = PHYCON.EPSMW * xw / xa;
    if (xa == 0.0)
        W = 1.0;
    const Mixture m = mixture(TDB, P, xa, xw);  // blocks still at TDB
    VOL = m.v;
    ENTH = m.h;
    ENTR = m.s;
    DEWPTT(P, W, TDP);
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
}

// Option 3: dry bulb and enthalpy. The composition comes from HFN2IT, started
// at the saturated composition (so a saturated enthalpy converges at once).
//   TDB     °C                 in   dry bulb
//   P       Pa                 in   total pressure
//   ENTH    kJ/kg dry air      in   enthalpy
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   W       kg/kg              out  humidity ratio
//   VOL     m³/kg dry air      out  specific volume
//   ENTR    kJ/(kg dry air·K)  out  entropy
// Hot dry bulb: first guess HOT_FIRST_GUESS_XW.
void TDBENT(double TDB, double P, double ENTH, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& W, double& VOL, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    double xw = at_tdb.hot ? HOT_FIRST_GUESS_XW : at_tdb.xws;
    double xa = 0.0;
    HFN2IT(TDB, P, ENTH, xa, xw, W, VOL, ENTR);
    DEWPTT(P, W, TDP);
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = xw / at_tdb.xws;
}

// Option 4: dry bulb and humidity ratio. No iteration for the composition.
//   TDB     °C                 in   dry bulb
//   P       Pa                 in   total pressure
//   W       kg/kg              in   humidity ratio
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   VOL     m³/kg dry air      out  specific volume
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
// Hot dry bulb: xw = W / (EPSMW + W).
void TDBHMR(double TDB, double P, double W, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& VOL, double& ENTH, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    DEWPTT(P, W, TDP);
    const detail::Composition c = detail::composition_of(W, at_tdb, /*dry_air_from_w=*/false);
    // DEWPTT moved the blocks; the same Psat comes back.
    VIRCOE(TDB, P, Psat);
    const Mixture m = mixture(TDB, P, c.xa, c.xw);
    VOL = m.v;
    ENTH = m.h;
    ENTR = m.s;
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = c.xw / at_tdb.xws;
}

// Option 5: dry bulb and volume. The composition comes from VFNITR, started
// at the saturated composition.
//   TDB     °C                 in   dry bulb
//   P       Pa                 in   total pressure
//   VOL     m³/kg dry air      in   specific volume
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   W       kg/kg              out  humidity ratio
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
// Hot dry bulb: first guess HOT_FIRST_GUESS_XW.
void TDBVOL(double TDB, double P, double VOL, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& W, double& ENTH, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    double xw = at_tdb.hot ? HOT_FIRST_GUESS_XW : at_tdb.xws;
    double xa = 0.0;
    VFNITR(TDB, P, VOL, xa, xw, W, ENTH, ENTR);
    DEWPTT(P, W, TDP);
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = xw / at_tdb.xws;
}

// Option 6: humidity ratio and volume. The dry bulb comes from TDB2IT.
//   W       kg/kg              in   humidity ratio
//   P       Pa                 in   total pressure
//   VOL     m³/kg dry air      in   specific volume
//   TDB     °C                 out  dry bulb
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
void HMRVOL(double W, double P, double VOL, double& TDB, double& TWB, double& TDP,
            double& PSATWB, double& Psat, double& PHI, double& ENTH, double& ENTR)
{
    DEWPTT(P, W, TDP);
    double xw = 0.0;
    TDB2IT(P, W, VOL, TDB, Psat, ENTR, ENTH, xw);
    // TDB2IT ended on TDB, so the blocks belong to it: ENHANC needs no VIRCOE.
    double xws = 1.0;  // hot air: capped Psat, no composition from ENHANC
    if (Psat != P) {
        double tcopy = 0.0, xas = 0.0, Ws = 0.0;
        ENHANC(TDB, tcopy, P, Psat, xas, xws, Ws);
    }
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = xw / xws;
}

// Option 7: humidity ratio and wet bulb. The enthalpy follows from the
// wet-bulb balance; the dry bulb from TDBITR, started at the wet bulb.
//   W       kg/kg              in   humidity ratio
//   P       Pa                 in   total pressure
//   TWB     °C                 in   wet bulb
//   TDB     °C                 out  dry bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   VOL     m³/kg dry air      out  specific volume
//   ENTH    kJ/kg dry air      out  enthalpy
//   ENTR    kJ/(kg dry air·K)  out  entropy
// A wet bulb of 0 °C makes TDBITR start from 0.0001 °C. A wet bulb at or above
// the saturation temperature: warning, and the air of humidity ratio W with
// its dry bulb at TWB (hot air there).
void HMRTWB(double W, double P, double TWB, double& TDB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& VOL, double& ENTH, double& ENTR)
{
    DEWPTT(P, W, TDP);
    bool too_hot = false;
    TCHECK(TWB, P, too_hot);
    if (too_hot) {
        warn("HMRTWB", WET_BULB_TOO_HOT, TWB);
        PSATWB = condensed_phase(TWB).ps;
        TDB = TWB;
        const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
        Psat = at_tdb.ps;
        const detail::Composition c = detail::composition_of(W, at_tdb, false);
        const Mixture m = mixture(TDB, P, c.xa, c.xw);
        VOL = m.v;
        ENTH = m.h;
        ENTR = m.s;
        PHI = c.xw / at_tdb.xws;
        return;
    }
    HWHSWS(TWB, W, P, ENTH, PSATWB);
    TDB = TWB;
    double xw = 0.0;
    TDBITR(P, W, ENTH, TDB, Psat, ENTR, VOL, xw);
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    PHI = xw / at_tdb.xws;
}

// Option 8: humidity ratio and enthalpy. The wet bulb depends only on ENTH,
// W and P; the dry bulb comes from TDBITR.
//   W       kg/kg              in   humidity ratio (0 reaches TDBITR as dry air)
//   P       Pa                 in   total pressure
//   ENTH    kJ/kg dry air      in   enthalpy
//   TDB     °C                 out  dry bulb
//   TWB     °C                 out  wet bulb
//   TDP     °C                 out  dew point
//   PSATWB  Pa                 out  saturation pressure of water or ice at TWB
//   Psat    Pa                 out  saturation pressure at TDB, capped at P
//   PHI     -                  out  relative humidity
//   VOL     m³/kg dry air      out  specific volume
//   ENTR    kJ/(kg dry air·K)  out  entropy
void HMRENT(double W, double P, double ENTH, double& TDB, double& TWB, double& TDP,
            double& PSATWB, double& Psat, double& PHI, double& VOL, double& ENTR)
{
    DEWPTT(P, W, TDP);
    // Provisional dry bulb: only WETTP's first guess and saturation check see
    // it, and the start of TDBITR. The method's start, TDP + 30, lies tens of
    // kelvins off and costs TDBITR two or three more steps and WETTP a poorer
    // first guess; the ideal-gas dry bulb of the enthalpy, h = 1.006·t +
    // W·(2501 + 1.86·t), lies within a kelvin or so of the real one for air
    // below saturation. Where it lies at or below the dew point (fog), the
    // real gas departs from the ideal one too far for that (up to the point
    // where MSTAIR finds no gas volume at all), and TDP + 30 it stays.
    TDB = (ENTH - 2501.0 * W) / (1.006 + 1.86 * W);
    if (!(TDB > TDP && TDB <= PROVISIONAL_TDB_HIGH))
        TDB = TDP + 30.0;
    WETTP(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    double xw = 0.0;
    TDBITR(P, W, ENTH, TDB, Psat, ENTR, VOL, xw);
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    PHI = xw / at_tdb.xws;
}

}  // namespace nimbaris::engine
