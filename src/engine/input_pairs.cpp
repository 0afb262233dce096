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

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/fog.h"
#include "engine/formulation_parts.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

// First guess of the vapour mole fraction for options 3 and 5 when the dry
// bulb is hot, where the saturated composition (xws = 1) would put W at
// infinity. Volume and enthalpy grow with 1 / (1 - xw), a convex function of
// xw, so a Newton start above the root descends to it without overshoot: 0.9
// covers every humidity ratio up to EPSMW·9, about 5.6 kg/kg.
constexpr double HOT_FIRST_GUESS_XW = 0.9;

// °C: the highest ideal-gas provisional dry bulb HMRENT and HMRTWB start from, 50 K
// above the warmest dry bulb the program accepts (an enthalpy beyond that is
// refused after the calculation).
constexpr double PROVISIONAL_TDB_HIGH = 250.0;

constexpr const char* WET_BULB_TOO_HOT = "*** WET BULB IS AT OR ABOVE THE SATURATION TEMPERATURE. ***";

// Liquid water above the freezing point, ice at and below it.
struct CondensedPhase {
    double ps = 0.0;  // Pa, saturation pressure of the pure phase, not capped
    double hc = 0.0;  // kJ/kg, enthalpy of the liquid or ice
};

CondensedPhase condensed_phase(double t, double P)
{
    CondensedPhase c;
    detail::condensed_phase(t, detail::liquid_phase(t, P) ? 2 : 1, c.ps, c.hc);
    return c;
}

// The vapour mole fraction of air at dry bulb t (°C) whose wet bulb is tstar,
// from the balance of ideal gases about the real saturated air at tstar
// (saturation humidity ratio ws_star, water or ice of enthalpy hw there):
// 1.006·(t - t*) + W·(2501 + 1.86·t) - ws*·(2501 + 1.86·t*) = (W - ws*)·hw,
// solved for W. The real balance differs by the dry air's heat capacity and
// the virial terms, some parts in 10^4 of W at atmospheric pressure: the
// first step of HFUNIT, on the same ideal-gas slope, lands within a few
// parts in 10^7 of the root. Air that balances below W = 0 (a wet bulb far
// below the dry bulb of cold air) starts at dry air.
double ideal_gas_wet_bulb_xw(double t, double tstar, double ws_star, double hw)
{
    const double W = (ws_star * (2501.0 + 1.86 * tstar - hw) - 1.006 * (t - tstar)) / (2501.0 + 1.86 * t - hw);
    if (!(W > 0.0))
        return 0.0;
    return W / (detail::MOLAR_MASS_RATIO + W);
}

// First guess of the vapour mole fraction for options 3 and 5 from the
// saturated air at the dry bulb, which their check for fog has formed: a step
// in W from its humidity ratio ws by the excess of the target over its
// property (excess, negative below saturation) on the ideal gases' slope of
// that property in W (kJ/kg or m³/kg per kg/kg). The property is nearly
// linear in W, so the guess lies within the slope's error (a few parts in
// 10^3) of the root, where the iteration's first trial would have been the
// saturated composition itself, a trial whose value is already known. A guess
// that is no finite humidity ratio of 0 or more keeps `otherwise`.
double first_guess_from_saturated_air(double ws, double excess, double w_slope, double otherwise)
{
    const double W = ws + excess / w_slope;
    if (!(W >= 0.0) || !std::isfinite(W))
        return otherwise;
    return W / (detail::MOLAR_MASS_RATIO + W);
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

// Relative margin on a volume or enthalpy within which air of a known
// humidity ratio counts as saturated at its dew point (options 6 and 8):
// twice the dry-bulb iterations' tolerance, so that saturated air comes back
// saturated, not as fog a tolerance beyond it.
constexpr double SATURATED_MARGIN = 1e-6;

// The outputs every input pair writes, for air of total water W at TDB in
// equilibrium (fog or not): the wet bulb and the dew point of fog are its dry
// bulb; of saturated air (not fog) too.
struct Outputs {
    double TWB, TDP, PSATWB, Psat, PHI, VOL, ENTH, ENTR;
};

Outputs saturated_or_fog(double TDB, double P, double W, double liquid_share = NAN)
{
    const detail::EquilibriumAir e = std::isnan(liquid_share)
                                         ? detail::equilibrium_at(TDB, P, W)
                                         : detail::equilibrium_at(TDB, P, W, liquid_share);
    return {TDB, TDB, detail::condensate_at(TDB, P).ps, e.ps, e.xw / e.xws, e.v, e.h, e.s};
}

// Options 6 and 8: air of humidity ratio W, dew point TDP, whose volume (or
// enthalpy) is target. At or within SATURATED_MARGIN of that of saturated air
// at TDP it is that saturated air (the dry-bulb iterations would leave it a
// tolerance to either side, fog by up to 2e-5 in PHI); below it, fog of total
// water W, whose dry bulb lies below TDP. Then TDB and the outputs are
// written and the result is true; above it (air short of saturation) false.
//
// Air far short of saturation is told without an evaluation from the ideal-gas
// dry bulb of the target: that of fog, taking its condensed water as vapour,
// lies below the real dry bulb (the enthalpy and volume of vapour exceed those
// of the water), which lies below TDP; the real gas departs from the ideal
// one by less than 2 K in T (enthalpy) up to 200 °C, and by less than the
// compressibility's excess over 1 (volume). That excess is the virial terms'
// B·P/RT + C·(P/RT)², below 0.02 at 5000 kPa and 200 °C (dry air; vapour
// only lowers it) and falling with the pressure: 0.03 times the pressure
// over 5000 kPa bounds it (0.0006 at 101.325 kPa), so that at atmospheric
// pressure only air within a kelvin or so of its dew point is evaluated.
bool saturated_or_fog_by_w(double W, double P, double TDP, double target, bool volume, double& TDB,
                           Outputs& o)
{
    if (volume) {
        const double T_ideal = target * P / (detail::DRY_AIR_GAS_CONSTANT * (1.0 + W / detail::MOLAR_MASS_RATIO));  // K
        const double largest_z = 1.0 + 0.03 * P / 5.0e6;
        if (T_ideal > largest_z * (TDP + 273.15) + 0.01)
            return false;
    } else if ((target - 2501.0 * W) / (1.006 + 1.86 * W) > TDP + 2.0) {
        return false;
    }
    // Saturated air or fog colder than the coldest fog dry bulb is outside
    // the program's range (and dense compressed air there can leave the
    // volume iteration without a root): such air is left to the dry-bulb
    // iterations, as air short of saturation.
    if (!(W > 0.0) || !(TDP > detail::FOG_COLDEST))
        return false;
    const detail::EquilibriumAir sat = detail::equilibrium_at(TDP, P, W);
    if (sat.hot || sat.fog || !std::isfinite(sat.Ws))
        return false;
    const double value = volume ? sat.v : sat.h;
    const double margin = SATURATED_MARGIN * (volume ? target : std::fmax(std::fabs(target), 1.0));
    if (!(target <= value + margin))
        return false;
    if (target >= value - margin) {
        TDB = TDP;
        o = {TDP, TDP, detail::condensate_at(TDP, P).ps, sat.ps, sat.xw / sat.xws, sat.v, sat.h, sat.s};
        return true;
    }
    const detail::FogDryBulb fog = detail::fog_dry_bulb(P, W, target, volume, TDP);
    TDB = fog.t;
    o = saturated_or_fog(TDB, P, W, fog.liquid_share);
    return true;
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
        PSATWB = condensed_phase(TWB, P).ps;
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
    // G = hs* - Ws*·hw is the wet-bulb balance of dry air (w = 0) at TWB,
    // HWHSWS's hs - (ws - 0)·hc bit for bit, formed here from the saturated
    // air just found: HWHSWS would take VIRCOE and ENHANC at TWB again (from
    // the memo) and form hc once more for this routine. Of NBSWAT only the
    // water's enthalpy and the pure phase's saturation pressure, which
    // replaces the capped one (the same values, without the entropies and the
    // vapour's properties); of MSTAIR only the saturated air's enthalpy.
    // The blocks are left at TWB, as HWHSWS leaves them.
    const CondensedPhase water = condensed_phase(TWB, P);
    PSATWB = water.ps;
    const double hs_star = detail::moist_air_enthalpy(TWB, P, at_twb.xas, at_twb.xws);
    const double G = hs_star - at_twb.Ws * water.hc;

    double xw = at_tdb.hot ? at_twb.xws : ideal_gas_wet_bulb_xw(TDB, TWB, at_twb.Ws, water.hc);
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
    detail::wet_bulb_at_dry_bulb(TDB, TDP, ENTH, W, P, TWB, PSATWB);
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
    if (!at_tdb.hot) {
        // Beyond the enthalpy of saturated air: liquid fog, the excess water
        // condensed at the dry bulb (ice fog has less enthalpy than saturated
        // air, so an enthalpy there is taken as unsaturated air; the value
        // API refuses one above saturation below the freezing point).
        const detail::SaturatedAir sat = detail::saturated_air(TDB, P);
        xw = first_guess_from_saturated_air(sat.sat.Ws, ENTH - sat.h, 2501.0 + 1.86 * TDB, xw);
        if (ENTH > sat.h + SATURATED_MARGIN * std::fmax(std::fabs(ENTH), 1.0)) {
            const detail::Condensate c = detail::condensate_at(TDB, P);
            if (c.h > 0.0) {
                W = sat.sat.Ws + (ENTH - sat.h) / c.h;
                const Outputs o = saturated_or_fog(TDB, P, W);
                TWB = o.TWB, TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
                VOL = o.VOL, ENTR = o.ENTR;
                return;
            }
        }
    }
    double xa = 0.0;
    HFN2IT(TDB, P, ENTH, xa, xw, W, VOL, ENTR);
    DEWPTT(P, W, TDP);
    detail::wet_bulb_at_dry_bulb(TDB, TDP, ENTH, W, P, TWB, PSATWB);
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
    detail::dry_bulb_and_humidity_ratio(TDB, P, W, NAN, TWB, TDP, PSATWB, Psat, PHI, VOL, ENTH, ENTR);
}

namespace detail {

void dry_bulb_and_humidity_ratio(double TDB, double P, double W, double known_dew_point, double& TWB,
                                 double& TDP, double& PSATWB, double& Psat, double& PHI, double& VOL,
                                 double& ENTH, double& ENTR)
{
    const detail::Saturation at_tdb = detail::saturation_at(TDB, P);
    Psat = at_tdb.ps;
    if (detail::is_fog(W, at_tdb)) {
        const Outputs o = saturated_or_fog(TDB, P, W);
        TWB = o.TWB, TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
        VOL = o.VOL, ENTH = o.ENTH, ENTR = o.ENTR;
        return;
    }
    detail::dew_point_near(P, W, known_dew_point, TDP);
    const detail::Composition c = detail::composition_of(W, at_tdb, /*dry_air_from_w=*/false);
    // DEWPTT moved the blocks; the same Psat comes back.
    VIRCOE(TDB, P, Psat);
    const Mixture m = mixture(TDB, P, c.xa, c.xw);
    VOL = m.v;
    ENTH = m.h;
    ENTR = m.s;
    detail::wet_bulb_at_dry_bulb(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = c.xw / at_tdb.xws;
}

}  // namespace detail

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
    if (!at_tdb.hot) {
        // Beyond the volume of saturated air: fog, the excess water condensed
        // at the dry bulb (liquid or ice: either adds its own volume).
        const detail::SaturatedAir sat = detail::saturated_air(TDB, P);
        xw = first_guess_from_saturated_air(
            sat.sat.Ws, VOL - sat.v,
            detail::DRY_AIR_GAS_CONSTANT * (TDB + 273.15) / (detail::MOLAR_MASS_RATIO * P), xw);
        if (VOL > sat.v * (1.0 + SATURATED_MARGIN)) {
            const detail::Condensate c = detail::condensate_at(TDB, P);
            W = sat.sat.Ws + (VOL - sat.v) / c.v;
            const Outputs o = saturated_or_fog(TDB, P, W);
            TWB = o.TWB, TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
            ENTH = o.ENTH, ENTR = o.ENTR;
            return;
        }
    }
    double xa = 0.0;
    VFNITR(TDB, P, VOL, xa, xw, W, ENTH, ENTR);
    DEWPTT(P, W, TDP);
    detail::wet_bulb_at_dry_bulb(TDB, TDP, ENTH, W, P, TWB, PSATWB);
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
    if (Outputs o{}; saturated_or_fog_by_w(W, P, TDP, VOL, /*volume=*/true, TDB, o)) {
        TWB = o.TWB, TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
        ENTH = o.ENTH, ENTR = o.ENTR;
        return;
    }
    double xw = 0.0;
    TDB2IT(P, W, VOL, TDB, Psat, ENTR, ENTH, xw);
    // TDB2IT ended on TDB, so the blocks belong to it: ENHANC needs no VIRCOE.
    double xws = 1.0;  // hot air: capped Psat, no composition from ENHANC
    if (Psat != P) {
        double tcopy = 0.0, xas = 0.0, Ws = 0.0;
        ENHANC(TDB, tcopy, P, Psat, xas, xws, Ws);
    }
    detail::wet_bulb_at_dry_bulb(TDB, TDP, ENTH, W, P, TWB, PSATWB);
    PHI = xw / xws;
}

// Option 7: humidity ratio and wet bulb. The enthalpy follows from the
// wet-bulb balance; the dry bulb from TDBITR, started at the ideal-gas dry
// bulb of that enthalpy (or at the wet bulb, where that lies below it).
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
// A start of exactly 0 °C (a wet bulb of 0 °C that is the start) makes TDBITR
// start from 0.0001 °C. A wet bulb at or above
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
        PSATWB = condensed_phase(TWB, P).ps;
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
    // Air holding more water than saturated air at its wet bulb is fog at a
    // dry bulb equal to the wet bulb.
    if (detail::is_fog(W, detail::saturation_at(TWB, P))) {
        TDB = TWB;
        const Outputs o = saturated_or_fog(TDB, P, W);
        TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
        VOL = o.VOL, ENTH = o.ENTH, ENTR = o.ENTR;
        return;
    }
    HWHSWS(TWB, W, P, ENTH, PSATWB);
    // The method starts TDBITR at the wet bulb, kelvins below the dry bulb:
    // three evaluations where the ideal-gas dry bulb of the enthalpy (as in
    // option 8), within some 0.1 K of the real one, mostly needs two. The
    // dry bulb of air below saturation lies above its wet bulb; where the
    // ideal gas's does not, the wet bulb it stays.
    TDB = (ENTH - 2501.0 * W) / (1.006 + 1.86 * W);
    if (!(TDB > TWB && TDB <= PROVISIONAL_TDB_HIGH))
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
    if (Outputs o{}; saturated_or_fog_by_w(W, P, TDP, ENTH, /*volume=*/false, TDB, o)) {
        TWB = o.TWB, TDP = o.TDP, PSATWB = o.PSATWB, Psat = o.Psat, PHI = o.PHI;
        VOL = o.VOL, ENTR = o.ENTR;
        return;
    }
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
