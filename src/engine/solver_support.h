// Pieces shared by the state solvers and the input-pair routines (internal to
// the engine): saturated air at a temperature with the hot-air rule, the real
// state of air of known humidity ratio at a trial dry bulb, a record of where
// the saturation temperature of the working pressure lies, and the guard on a
// probe step that cannot separate the probes.
//
// The saturation (boiling) temperature of the total pressure P bounds the
// saturated-air formulation: at or above it VIRCOE caps the saturation
// pressure at P and ENHANC returns without writing a composition. Hot air (a
// dry bulb above it, as in a dryer) is still a real state; its composition
// follows from the humidity ratio alone, xw = W / (EPSMW + W).
#pragma once

#include <cmath>
#include <limits>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_parts.h"
#include "engine/saturation_pressure.h"

namespace nimbaris::engine::detail {

// The phase rule of the condensed water at t (°C) and total pressure P (Pa):
// liquid water above the freezing point, ice at and below it.
inline bool liquid_phase(double t, double P) { return above_freezing_point(t, P); }

// Whether freezing_point(p) is at hand without solving for it (the last
// pressure asked for on this thread, or pure water).
bool freezing_point_at_hand(double p);
// °C: an estimate of freezing_point(p) that does not solve for it: within
// 4e-6 K of it from 1.5 kPa up (below, the freezing point itself).
double freezing_point_estimate(double p);

// WETTP for air whose dry bulb TDB is its own, not a provisional one: the
// side of the freezing point is then sure without forming it for air whose
// dry bulb and dew point both lie below the band that holds it (wet_bulb.cpp).
// Arguments and results as WETTP's.
void wet_bulb_at_dry_bulb(double TDB, double TDP, double H, double W, double P, double& TWB, double& PSATWB);

// DEWPTT for air whose dew point the caller may know already (the dew point
// it formed W from, say): guess is tried first, one saturated-air evaluation
// (none where the caller's saturated air at it is still in the formulation
// memo), and returned when its saturation humidity ratio meets DEWPTT's own
// test; otherwise, and for a guess that is NaN or 0, DEWPTT solves as ever.
void dew_point_near(double P, double W, double guess, double& TDP);

// TDBHMR with the dew point the caller formed W from, or NaN (or 0) for none:
// the dew point is then taken as that where it meets DEWPTT's test
// (dew_point_near). Arguments otherwise as TDBHMR's.
void dry_bulb_and_humidity_ratio(double TDB, double P, double W, double known_dew_point, double& TWB,
                                 double& TDP, double& PSATWB, double& Psat, double& PHI, double& VOL,
                                 double& ENTH, double& ENTR);

// Saturated moist air at one temperature and pressure.
struct Saturation {
    double ps = 0.0;   // Pa, saturation pressure at t, capped at P (VIRCOE)
    double xas = 0.0;  // dry-air mole fraction of saturated air
    double xws = 0.0;  // vapour mole fraction of saturated air
    double Ws = 0.0;   // kg/kg, saturation humidity ratio
    bool hot = false;  // t at or above the saturation temperature of P
};

// VIRCOE then ENHANC at t: leaves PHYCON and VIRDAT set for t.
//   t  °C  in  temperature
//   P  Pa  in  total pressure
// At or above the saturation temperature ENHANC writes nothing; air there can
// hold any amount of vapour, so the saturated air is taken as pure vapour at P:
// xws = 1, xas = 0 and Ws unbounded (+infinity). Callers branch on `hot`
// wherever Ws or the saturated composition enters a formula.
inline Saturation saturation_at(double t, double P)
{
    Saturation sat;
    VIRCOE(t, P, sat.ps);
    if (sat.ps == P) {
        sat.hot = true;
        sat.xas = 0.0;
        sat.xws = 1.0;
        sat.Ws = std::numeric_limits<double>::infinity();
        return sat;
    }
    double tcopy = 0.0;
    ENHANC(t, tcopy, P, sat.ps, sat.xas, sat.xws, sat.Ws);
    return sat;
}

// Composition of air of humidity ratio W at t, from the saturated state there.
struct Composition {
    double xa = 1.0;  // dry-air mole fraction
    double xw = 0.0;  // vapour mole fraction
};

// Below saturation: mu = W / Ws, xw = mu·xws / (1 - (1 - mu)·xws). That is
// algebraically W / (EPSMW + W); the mu form is kept for its rounding. Hot air
// uses W / (EPSMW + W) directly, which joins the mu form continuously.
//   dry_air_from_w  true: xa = EPSMW·xw / W (the dry-bulb iterations),
//                   false: xa = 1 - xw (TDBHMR).
// W = 0 with dry_air_from_w would give xa = 0/0; dry air is xa = 1 - xw = 1
// (the two forms agree for every W above 0), so W = 0 uses that.
inline Composition composition_of(double W, const Saturation& sat, bool dry_air_from_w)
{
    Composition c;
    if (sat.hot) {
        c.xw = W / (PHYCON.EPSMW + W);
        c.xa = 1.0 - c.xw;
        return c;
    }
    const double mu = W / sat.Ws;
    c.xw = mu * sat.xws / (1.0 - (1.0 - mu) * sat.xws);
    c.xa = (dry_air_from_w && W != 0.0) ? PHYCON.EPSMW * c.xw / W : 1.0 - c.xw;
    return c;
}

// Real-gas state of air of humidity ratio W at a trial dry bulb t (°C): the state
// evaluation of the dry-bulb iterations (VIRCOE, composition, MSTAIR).
// The iterations compare only v or h; the entropy, five logarithms of MSTAIR,
// is formed only for the point they return (entropy_of), not at every trial.
// The composition of air of known W is xw = W / (EPSMW + W) at every
// temperature, so a trial needs no saturated air (ENHANC): the mu form of
// composition_of is that to the last bits, and the relative humidity, which
// does need the saturated air, is formed once at the dry bulb returned.
struct AirState {
    double ps = 0.0;  // Pa, saturation pressure at T, capped at P
    double xw = 0.0;  // vapour mole fraction
    double v = 0.0;   // m³/kg dry air
    double h = 0.0;   // kJ/kg dry air
    MoistAirPoint point{};  // what the entropy needs, with the blocks at T
    VirDat virdat{};
};

// Relative departure of the volume from the ideal gas's below which a state
// counts as near the ideal gas.
constexpr double NEAR_IDEAL = 0.01;

inline AirState air_state(double t, double P, double W)
{
    AirState st;
    VIRCOE(t, P, st.ps);
    const bool hot = st.ps == P;
    // W = 0 would make xa = EPSMW·xw / W a 0/0: dry air, xa = 1 - xw = 1.
    Composition c;
    c.xw = W / (PHYCON.EPSMW + W);
    c.xa = (hot || W == 0.0) ? 1.0 - c.xw : PHYCON.EPSMW * c.xw / W;
    st.xw = c.xw;
    st.point = moist_air_volume_enthalpy(t, P, c.xa, c.xw);
    st.v = st.point.v;
    st.h = st.point.h;
    st.virdat = VIRDAT;
    return st;
}

// Whether the dry-bulb iterations may step on an ideal-gas slope at st, the
// state of air of humidity ratio W at P: air below saturation (judged on the
// pure phase's saturation pressure, without the enhancement factor) whose
// volume lies within NEAR_IDEAL of the ideal gas's. Fog (more vapour than
// saturated air holds at T, all of it taken as vapour) and dense air (at 5 MPa
// and -100 °C the volume is 20 % below the ideal gas's) depart from the ideal
// gas in slope too, and a step on it can land far off, even where MSTAIR finds
// no gas volume at all. Asked only where a step is taken.
inline bool near_ideal(const AirState& st, double P, double W)
{
    // v of ideal gases per kg of dry air: (R/Ma)·T·(1 + W/EPSMW)/P; below
    // the saturation temperature st.ps is the pure phase's own.
    const double v_ideal = DRY_AIR_GAS_CONSTANT * (st.point.t + 273.15) * (1.0 + W / MOLAR_MASS_RATIO) / P;
    const bool hot = st.ps == P;
    return (hot || W <= MOLAR_MASS_RATIO * st.ps / (P - st.ps)) && st.point.xa >= 1e-07
           && std::fabs(st.v / v_ideal - 1.0) < NEAR_IDEAL;
}

// Whether air of humidity ratio W at t would hold more vapour than saturated
// air there, judged on ideal gases (the pure phase's saturation pressure, no
// enhancement factor): the dry-bulb iterations ask it of their target, and
// for fog they take no step on an ideal-gas slope. In fog the real gas departs
// from the ideal one far more than below saturation, up to states where
// MSTAIR finds no gas volume at all, and a step on an ideal-gas slope can
// land there. A t that is not a finite number above absolute zero counts as
// fog (no shortcut); one at or above the boiling temperature of P does not.
inline bool ideal_gas_fog(double t, double P, double W)
{
    const double T = t + 273.15;
    if (!std::isfinite(T) || !(T > 0.0))
        return true;
    const double ps = liquid_phase(t, P) ? liquid_saturation_pressure(T) : ice_saturation_pressure(T);
    if (!(ps < P))
        return false;
    return W > MOLAR_MASS_RATIO * ps / (P - ps);
}

// The entropy MSTAIR gives for st (kJ/(kg dry air·K)), the state evaluated
// last: the blocks belong to it already.
inline double entropy_of_last(const AirState& st) { return moist_air_entropy(st.point); }

// The entropy MSTAIR gives for st (kJ/(kg dry air·K)). The blocks are set
// for st's temperature while it is formed and put back afterwards, so the
// routine still leaves them at the last temperature it evaluated.
inline double entropy_of(const AirState& st)
{
    const VirDat last = VIRDAT;
    VIRDAT = st.virdat;
    const double s = moist_air_entropy(st.point);
    VIRDAT = last;
    return s;
}

// Remembers, for one pressure, the warmest temperature known to lie below the
// saturation temperature and the coldest known to lie at or above it, so that
// a solver asks TCHECK (one VIRCOE) only about temperatures in between.
class SaturationLimit {
public:
    explicit SaturationLimit(double P) : P_(P) {}

    void record(double t, bool at_or_above)
    {
        if (at_or_above) {
            if (t < lowest_at_or_above_)
                lowest_at_or_above_ = t;
        } else if (t > highest_below_) {
            highest_below_ = t;
        }
    }

    // True when t lies below the saturation temperature of P. A temperature
    // that is not a finite number, or at or below absolute zero (where the
    // saturation-pressure equations give no monotonic answer), counts as not
    // below: no state exists there.
    bool below(double t)
    {
        if (!std::isfinite(t) || t <= -273.15)
            return false;
        if (t <= highest_below_)
            return true;
        if (t >= lowest_at_or_above_)
            return false;
        bool at_or_above = false;
        TCHECK(t, P_, at_or_above);
        record(t, at_or_above);
        return !at_or_above;
    }

private:
    double P_;
    double highest_below_ = -std::numeric_limits<double>::infinity();
    double lowest_at_or_above_ = std::numeric_limits<double>::infinity();
};

// Where the slope of a Newton step comes from, in the wet-bulb and dry-bulb
// solvers: the secant through this point and the one before, once the steps
// converge (the residual has shrunk tenfold since the point before), else the
// ideal-gas slope the solver offers, unless that served the step before and
// the step did not converge; else NaN, and the solver takes its probes (two
// more evaluations). The first two cost no evaluation; the result moves only
// within the solver's tolerance.
class NewtonSlope {
public:
    //   t         the current point
    //   F         its residual, increasing with t
    //   allowed   whether the ideal-gas slope may serve here
    //   ideal     that slope (used only when a positive finite number)
    double next(double t, double F, bool allowed, double ideal)
    {
        const bool converging = std::isfinite(previous_t_) && previous_t_ != t
                                && std::fabs(F) < 0.1 * std::fabs(previous_F_);
        const double secant = converging ? (F - previous_F_) / (t - previous_t_) : NAN;
        previous_t_ = t;
        previous_F_ = F;
        secant_ = secant > 0.0 && std::isfinite(secant);
        if (secant_) {
            ideal_step_ = false;
            return secant;
        }
        ideal_step_ = allowed && !ideal_step_;
        return ideal_step_ && ideal > 0.0 && std::isfinite(ideal) ? ideal : NAN;
    }

    // Whether the last slope given was the secant, and the point before the
    // current one that it ran through.
    bool secant() const { return secant_; }

private:
    double previous_t_ = NAN;  // the current point of the step before, and its residual
    double previous_F_ = NAN;
    bool ideal_step_ = false;  // the step before took (or was offered) the ideal-gas slope
    bool secant_ = false;      // the last slope given was the secant
};

// The probe step a solver uses at x. The routines' steps are proportional to
// x (plus a small offset for WETTP), so at one point each they are
// exactly 0, and near it so small that x + d rounds back to x: the probes then
// coincide with the current point and the central slope is 0/0. There the
// solver uses its `fallback` step instead; everywhere else its own step.
inline double probe_step(double x, double d, double fallback)
{
    return (x + d == x || x - d == x) ? fallback : d;
}

// The same for a step with no offset (0.001·x): near x = 0 it is not 0 but
// so small that the probes' values differ by little more than their rounding,
// and the slope is noise (a dry-bulb iterate at 4e-12 °C, left by a first
// guess of TDP + 30 for saturated air at -30 °C, never converged). Such a
// step is widened to `smallest`.
inline double probe_step_at_least(double d, double smallest)
{
    if (std::fabs(d) >= smallest)
        return d;
    return d < 0.0 ? -smallest : smallest;
}

}  // namespace nimbaris::engine::detail
