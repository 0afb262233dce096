// Composition of moist air at a known dry bulb and pressure from one more
// property: the specific volume (VFNITR), the enthalpy (HFN2IT) or the
// wet-bulb balance enthalpy h - W·hw (HFUNIT). The unknown is the vapour mole
// fraction xw; each trial gives xa = 1 - xw, W = EPSMW·xw / (1 - xw) and,
// through MSTAIR at the fixed temperature, v, h and s. A probe-Newton step in
// xw corrects it. The temperature is fixed, so one VIRCOE call serves every
// trial and ENHANC is not needed.
#include <cmath>
#include <string_view>

#include "engine/engine.h"
#include "engine/formulation_parts.h"
#include "engine/moist_air_terms.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

constexpr int STEP_LIMIT = 20;
// Probe step where 0.001·xw is 0 (an iterate at xw = 0 exactly): the step the
// routines take at xw = 0.001.
constexpr double ZERO_XW_STEP = 1e-06;
// The smallest probe step in xw: below it (xw below 1e-09, air all but dry)
// the probes' v and h differ by little more than their rounding.
constexpr double SMALLEST_XW_STEP = 1e-12;
// The highest first guess of xw the iteration starts from unless its root
// lies above it (W = 5.6 kg/kg). Within a few kelvins of the boiling point of
// P the saturated composition the callers start from has xw near 1: W there
// is hundreds of kg/kg, where the virial series has no gas volume, and the
// upper probe 1.001·xw leaves no dry air at all, so the iteration never
// found its way back (99.96 °C at 101.325 kPa was refused for every W by its
// volume, 60.05 °C at 20 kPa gave 0.0069 kg/kg for 0.9 by its enthalpy).
// Each matched property rises with xw, growing with 1 / (1 - xw), a convex
// function: from a start above the root a Newton step descends to it without
// overshoot. So the start is this value where the property there lies at or
// above the target, else (the root above it) the caller's guess.
constexpr double HIGHEST_FIRST_XW = 0.9;
// The share of xw (and so of W) to which the iteration resolves it.
constexpr double XW_RESOLUTION = 1e-9;
// Relative to the size of the property: the rounding its evaluation leaves
// (a few dozen units in the last place of a double).
constexpr double ROUNDING = 1e-14;
// kJ/kg dry air: the smallest size the rounding of HFN2IT's and HFUNIT's
// properties is taken of. The enthalpy is formed from molar terms of a few
// hundred kJ/kg (the reference enthalpies of dry air and vapour, 7914 and
// 35994 J/mol), so near 0 kJ/kg its rounding is theirs, not a share of h:
// on a share of h alone trace humidity near 0 °C (G within 1 kJ/kg of 0)
// asked for more than the rounding allows and HFUNIT ended with its warning.
constexpr double ENTHALPY_SCALE = 1000.0;
// The last step of a converging iteration, on the secant in W, may end it
// without another MSTAIR evaluation: a step of at most FINAL_STEP of W, on a
// secant over at most FINAL_SPAN of W, from air near the ideal gas (see
// near_ideal). The point it reaches has the W the step gives, as ever; its
// v, h and molar volume are interpolated (linearly in W) from the secant's
// two evaluated points, and only its entropy is evaluated. Linear
// interpolation leaves at most ½·|f''|·|W - W1|·|W - W2| on a property f
// (W1, W2 the two points): with |W - W1| below 1.01·FINAL_SPAN·W and
// |W - W2| below FINAL_STEP·W, at most 5e-9·|f''|·W², below 1e-9 of f's
// change over W, |f'|·W, wherever f bends by less than 0.2 of its slope over
// W (|f''|·W < 0.2·|f'|). v, h and h - W·hw are straight lines in W but for
// the mixture's virial terms, which near the ideal gas bend them by some
// 1e-3 of the slope: the point lies within the iteration's own resolution
// (XW_RESOLUTION) of MSTAIR's at its W. Measured over every state of the
// tests that takes this step (-100 to 200 °C, up to 5 MPa), the two differ
// by at most 3.5e-12 of v, 2.2e-11 of h and 1.9e-11 of s, and the
// interpolated h by at most 0.03 of the iteration's tolerance on it. (Dense
// or vapour-laden air, whose volume departs from the ideal gas's by far
// more, bends them enough to leave 1e-6 of v.) The volume iteration (VFNITR)
// mostly converges at its second point and does not use it.
constexpr double FINAL_STEP = 1e-6;
constexpr double FINAL_SPAN = 1e-2;
// The highest xw at which a step may take the ideal gases' slope in W: near
// the boiling point (xw towards 1) the real gas departs from the ideal one
// far more, and the probes serve as before.
constexpr double IDEAL_STEP_XW = 0.5;

using detail::DRY_AIR_GAS_CONSTANT;
using detail::MOLAR_MASS_RATIO;
using detail::moist_air::MoistAirAtTemperature;

// One trial composition and the moist-air properties MSTAIR gives for it.
// The iteration compares only v or h; the entropy (five logarithms) is formed
// for the point it returns, by `with_entropy`, not at every trial.
struct Trial {
    double xw = 0.0;
    double xa = 1.0;
    double W = 0.0;  // kg/kg
    double v = 0.0;  // m³/kg dry air
    double h = 0.0;  // kJ/kg dry air
    double s = 0.0;  // kJ/(kg dry air·K), once formed
    detail::MoistAirPoint point{};
};

Trial trial_at(MoistAirAtTemperature& air, double xw)
{
    Trial tr;
    tr.xw = xw;
    tr.xa = 1.0 - xw;
    tr.W = PHYCON.EPSMW * xw / (1.0 - xw);
    tr.point = air.volume_enthalpy(tr.xa, tr.xw);
    tr.v = tr.point.v;
    tr.h = tr.point.h;
    return tr;
}

// The trial with its entropy; the shared blocks still belong to T.
Trial with_entropy(MoistAirAtTemperature& air, Trial tr)
{
    tr.s = air.entropy(tr.point);
    return tr;
}

// The slopes in W of the matched properties for ideal gases, at the trial's
// dry bulb T (°C): v = Ra·T·(1 + W/EPSMW)/P rises by Ra·T/(EPSMW·P), h =
// 1.006·t + W·(2501 + 1.86·t) by the vapour's enthalpy, h - W·hw by that less
// hw. Each property is nearly linear in W (the real gas departs from it by
// the mixture's virial terms, a few parts in 10^5 of the slope over the whole
// range of W at atmospheric pressure), so a step in W on such a slope lands
// within its own error (a few parts in 10^3) of the root, where the secant
// takes over.
double ideal_volume_w_slope(double T, double P)
{
    return DRY_AIR_GAS_CONSTANT * (T + 273.15) / (MOLAR_MASS_RATIO * P);
}
double ideal_enthalpy_w_slope(double T) { return 2501.0 + 1.86 * T; }

// Whether the trial's volume lies within NEAR_IDEAL of the ideal gases' (as
// in the dry-bulb iterations): air, not the dense or vapour-laden states
// where the virial series bends v and h far more (or finds no gas volume).
bool near_ideal(const Trial& tr, double T, double P)
{
    const double v_ideal = DRY_AIR_GAS_CONSTANT * (T + 273.15) * (1.0 + tr.W / MOLAR_MASS_RATIO) / P;
    return std::fabs(tr.v / v_ideal - 1.0) < detail::NEAR_IDEAL;
}

// The sizes of dv/dxw and dh/dxw (also of d(h - W·hw)/dxw, hw being at most
// a sixth of the latent heat) of ideal gases: v grows with 1 / (1 - xw), h
// with W = EPSMW·xw / (1 - xw) by about the latent heat.
constexpr double LATENT_HEAT = 2500.0;  // kJ/kg
double volume_slope(const Trial& tr) { return tr.v / (1.0 - tr.xw); }
double enthalpy_slope(const Trial& tr)
{
    return LATENT_HEAT * PHYCON.EPSMW / ((1.0 - tr.xw) * (1.0 - tr.xw));
}

// The probe-Newton iteration the three routines share. `matched(trial)` is the
// property compared with `target` (v, h or h - W·hw), of the size `scale`;
// `slope_size(trial)` the size of its slope dF/dxw there, as the ideal gas
// has it (only its order of magnitude matters).
// On return `result` holds the outputs: those of the converged point (with
// FINAL_BY_INTERPOLATION possibly the final step's, see FINAL_STEP), or
// after the step limit those of the last current point while xw is the 21st
// step.
//
// The iteration resolves the humidity ratio relative to itself: it stops at
// a point whose residual F asks for a Newton step of at most XW_RESOLUTION of
// xw, or lies within the property's own rounding (ROUNDING of scale), below
// which no step is better than another. So its tolerance on F is
// XW_RESOLUTION·xw·|dF/dxw| + ROUNDING·scale, the slope that of the ideal
// gas, known at the first point already (a target at the saturated state the
// callers start from still converges there, with no probe). (A tolerance of a fixed share
// of the target, 1e-8 of V, 1e-9 of H or 1e-7 of G, left W to about 1e-8 and
// 1e-11 kg/kg absolute: air of W 1e-12 came out with 7e-9 or 0.) The slope
// of a step is that of the probes xw ± 0.001·xw, or once the steps converge
// (the residual shrunk tenfold since the point before) the secant through
// the point before, which costs no evaluation; before that, where the caller
// gives the ideal gases' slope in W (`w_slope`, NaN for none) and xw is at
// most IDEAL_STEP_XW, a step in W on it, which costs none either (not twice
// running: a step on it that did not converge is followed by the probes).
// With FINAL_BY_INTERPOLATION a last secant step of at most FINAL_STEP of W
// ends it without another evaluation, from the two points of the secant.
//
// Decided here, where the method leaves it open: an iterate at xw = 0 (probe
// step 0) uses the step ZERO_XW_STEP; a slope of 0 or a correction that is not
// a finite number ends the iteration with the routine's warning at the current
// point (its own xw and outputs).
template <bool FINAL_BY_INTERPOLATION, class Matched>
void solve_composition(std::string_view routine, std::string_view warning, double T, double P,
                       double target, double scale, double& xw, Trial& result, Matched matched,
                       double (*slope_size)(const Trial&), double w_slope)
{
    double ps = 0.0;  // not needed: the call sets the shared blocks for T
    VIRCOE(T, P, ps);
    // Every trial is at T: MSTAIR's terms of T and P are found once.
    MoistAirAtTemperature air(T, P);
    if (xw > HIGHEST_FIRST_XW && matched(trial_at(air, HIGHEST_FIRST_XW)) >= target)
        xw = HIGHEST_FIRST_XW;
    const double rounding = ROUNDING * scale;
    double previous_xw = NAN, previous_W = NAN, previous_F = NAN;
    // The point before's v, h and molar volume, for the final step.
    double previous_v = NAN, previous_h = NAN, previous_vm = NAN;
    bool ideal_step = false;  // the step before was taken on w_slope
    for (int n = 0;;) {
        result = trial_at(air, xw);
        const double F = matched(result) - target;
        if (std::fabs(F) <= XW_RESOLUTION * std::fabs(xw) * slope_size(result) + rounding) {
            result = with_entropy(air, result);
            return;
        }

        // The step: in W on the ideal gases' slope, or once converging on
        // the secant in W, in which the property is nearly linear (in xw it
        // curves with W = EPSMW·xw / (1 - xw)); else in xw on the secant
        // or the probes.
        double D = NAN;
        double next = NAN;  // xw after a step in W
        const bool converging =
            std::isfinite(previous_F) && previous_xw != xw && std::fabs(F) < 0.1 * std::fabs(previous_F);
        const bool in_w = std::isfinite(w_slope) && w_slope > 0.0 && std::fabs(xw) <= IDEAL_STEP_XW;
        double W_next = NAN;
        const bool on_w_slope = in_w && !converging && !ideal_step;
        const bool secant_in_w = !on_w_slope && in_w && converging && previous_W != result.W;
        if (on_w_slope)
            W_next = result.W - F / w_slope;
        else if (secant_in_w)
            W_next = result.W - F * (result.W - previous_W) / (F - previous_F);
        next = W_next / (PHYCON.EPSMW + W_next);
        const bool step_in_w = std::isfinite(next) && std::fabs(next) <= IDEAL_STEP_XW;
        // The final step, from the two points of the secant (FINAL_STEP).
        if (FINAL_BY_INTERPOLATION && secant_in_w && step_in_w
            && std::fabs(W_next - result.W) <= FINAL_STEP * std::fabs(result.W)
            && std::fabs(result.W - previous_W) <= FINAL_SPAN * std::fabs(result.W) && near_ideal(result, T, P)) {
            Trial last;
            last.xw = next;
            last.xa = 1.0 - next;
            last.W = PHYCON.EPSMW * next / (1.0 - next);
            const double u = (last.W - result.W) / (result.W - previous_W);
            last.v = result.v + u * (result.v - previous_v);
            last.h = result.h + u * (result.h - previous_h);
            last.point = result.point;
            last.point.xa = last.xa;
            last.point.xw = last.xw;
            last.point.vm = result.point.vm + u * (result.point.vm - previous_vm);
            last.point.v = last.v;
            last.point.h = last.h;
            const double F_last = matched(last) - target;
            if (std::fabs(F_last) <= XW_RESOLUTION * std::fabs(last.xw) * slope_size(last) + rounding) {
                xw = last.xw;
                result = with_entropy(air, last);
                return;
            }
        }
        ideal_step = on_w_slope && step_in_w;
        if (step_in_w) {
        } else if (converging) {
            D = (F - previous_F) / (xw - previous_xw);
        } else {
            const double d = detail::probe_step(
                xw, detail::probe_step_at_least(0.001 * xw, SMALLEST_XW_STEP), ZERO_XW_STEP);
            D = (matched(trial_at(air, xw + d)) - matched(trial_at(air, xw - d))) / (2.0 * d);
        }
        previous_xw = xw;
        previous_W = result.W;
        previous_F = F;
        previous_v = result.v;
        previous_h = result.h;
        previous_vm = result.point.vm;

        const double correction = step_in_w ? 0.0 : F / D;
        if (!std::isfinite(correction)) {
            result = with_entropy(air, result);
            warn(routine, warning, xw);
            return;
        }
        xw = step_in_w ? next : xw - correction;
        if (++n > STEP_LIMIT) {
            result = with_entropy(air, result);
            warn(routine, warning, xw);
            return;
        }
    }
}

}  // namespace

// Composition from the specific volume at a known dry bulb.
//   T   °C                 in      dry bulb
//   P   Pa                 in      total pressure
//   V   m³/kg dry air      in      target specific volume
//   xa  -                  out     dry-air mole fraction
//   xw  -                  in/out  vapour mole fraction: first guess, result
//   W   kg/kg              out     humidity ratio
//   H   kJ/kg dry air      out     enthalpy
//   S   kJ/(kg dry air·K)  out     entropy
// Leaves PHYCON and VIRDAT set for T.
void VFNITR(double T, double P, double V, double& xa, double& xw, double& W, double& H,
            double& S)
{
    Trial r;
    solve_composition<false>("VFNITR", "*** VFNITR FAILED TO CONVERGE. ***", T, P, V, V, xw, r,
                             [](const Trial& tr) { return tr.v; }, volume_slope, ideal_volume_w_slope(T, P));
    xa = r.xa;
    W = r.W;
    H = r.h;
    S = r.s;
}

// Composition from the enthalpy at a known dry bulb.
//   T   °C                 in      dry bulb
//   P   Pa                 in      total pressure
//   H   kJ/kg dry air      in      target enthalpy
//   xa  -                  out     dry-air mole fraction
//   xw  -                  in/out  vapour mole fraction: first guess, result
//   W   kg/kg              out     humidity ratio
//   V   m³/kg dry air      out     specific volume
//   S   kJ/(kg dry air·K)  out     entropy
// Leaves PHYCON and VIRDAT set for T.
void HFN2IT(double T, double P, double H, double& xa, double& xw, double& W, double& V,
            double& S)
{
    Trial r;
    solve_composition<true>("HFN2IT", "*** HFN2IT FAILED TO CONVERGE. ***", T, P, H,
                            std::fmax(std::fabs(H), ENTHALPY_SCALE), xw, r,
                            [](const Trial& tr) { return tr.h; }, enthalpy_slope, ideal_enthalpy_w_slope(T));
    xa = r.xa;
    W = r.W;
    V = r.v;
    S = r.s;
}

// Composition from the wet-bulb balance at a known dry bulb: matches h - W·hw
// to G = hs* - Ws*·hw, closing h + (Ws* - W)·hw = hs*.
//   T   °C                 in      dry bulb
//   P   Pa                 in      total pressure
//   G   kJ/kg dry air      in      target balance enthalpy
//   hw  kJ/kg              in      enthalpy of liquid water or ice at the wet bulb
//   xa  -                  out     dry-air mole fraction
//   xw  -                  in/out  vapour mole fraction: first guess, result
//   W   kg/kg              out     humidity ratio
//   H   kJ/kg dry air      out     enthalpy
//   S   kJ/(kg dry air·K)  out     entropy
//   V   m³/kg dry air      out     specific volume
// Leaves PHYCON and VIRDAT set for T. G is negative for wet bulbs below about
// -6 °C at 101325 Pa; the tolerance uses its magnitude.
void HFUNIT(double T, double P, double G, double hw, double& xa, double& xw, double& W,
            double& H, double& S, double& V)
{
    Trial r;
    solve_composition<true>("HFUNIT", "*** HFUNIT FAILED TO CONVERGE. ***", T, P, G,
                            std::fmax(std::fabs(G), ENTHALPY_SCALE), xw, r,
                            [hw](const Trial& tr) { return tr.h - tr.W * hw; }, enthalpy_slope,
                            ideal_enthalpy_w_slope(T) - hw);
    xa = r.xa;
    W = r.W;
    H = r.h;
    S = r.s;
    V = r.v;
}

}  // namespace nimbaris::engine
