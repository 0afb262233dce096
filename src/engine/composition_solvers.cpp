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
// kJ/kg dry air: the smallest enthalpy the relative tolerances of HFN2IT and
// HFUNIT are taken of. A target of exactly 0 (an enthalpy of 0 kJ/kg, or a
// wet bulb near -6 °C at 101325 Pa for HFUNIT) had a tolerance of 0 that no
// point met: the routine ended with its warning after 21 steps.
constexpr double ENTHALPY_SCALE = 1.0;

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

Trial trial_at(double T, double P, double xw)
{
    Trial tr;
    tr.xw = xw;
    tr.xa = 1.0 - xw;
    tr.W = PHYCON.EPSMW * xw / (1.0 - xw);
    tr.point = detail::moist_air_volume_enthalpy(T, P, tr.xa, tr.xw);
    tr.v = tr.point.v;
    tr.h = tr.point.h;
    return tr;
}

// The trial with its entropy; the shared blocks still belong to T.
Trial with_entropy(Trial tr)
{
    tr.s = detail::moist_air_entropy(tr.point);
    return tr;
}

// The probe-Newton iteration the three routines share. `matched(trial)` is the
// property compared with `target` (v, h or h - W·hw); the slope is formed from
// the probes' values of it. On return `result` holds the outputs: those of the
// converged point, or after the step limit those of the last current point
// while xw is the 21st step.
//
// Decided here, where the design leaves it open: an iterate at xw = 0 (probe
// step 0) uses the step ZERO_XW_STEP; a slope of 0 or a correction that is not
// a finite number ends the iteration with the routine's warning at the current
// point (its own xw and outputs).
template <class Matched>
void solve_composition(std::string_view routine, std::string_view warning, double T, double P,
                       double target, double tol, double& xw, Trial& result, Matched matched)
{
    double ps = 0.0;  // not needed: the call sets the shared blocks for T
    VIRCOE(T, P, ps);
    for (int n = 0;;) {
        result = trial_at(T, P, xw);
        const double F = matched(result) - target;
        if (std::fabs(F) < tol) {
            result = with_entropy(result);
            return;
        }

        const double d = detail::probe_step(
            xw, detail::probe_step_at_least(0.001 * xw, SMALLEST_XW_STEP), ZERO_XW_STEP);
        const Trial up = trial_at(T, P, xw + d);
        if (std::fabs(matched(up) - target) < tol) {
            result = with_entropy(up);
            xw = up.xw;
            return;
        }
        const Trial down = trial_at(T, P, xw - d);
        if (std::fabs(matched(down) - target) < tol) {
            result = with_entropy(down);
            xw = down.xw;
            return;
        }

        const double D = (matched(up) - matched(down)) / (2.0 * d);
        const double correction = F / D;
        if (!std::isfinite(correction)) {
            result = with_entropy(result);
            warn(routine, warning, xw);
            return;
        }
        xw = xw - correction;
        if (++n > STEP_LIMIT) {
            result = with_entropy(result);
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
    solve_composition("VFNITR", "*** VFNITR FAILED TO CONVERGE. ***", T, P, V, V * 1e-08, xw, r,
                      [](const Trial& tr) { return tr.v; });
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
    solve_composition("HFN2IT", "*** HFN2IT FAILED TO CONVERGE. ***", T, P, H,
                      std::fmax(std::fabs(H), ENTHALPY_SCALE) * 1e-09, xw, r,
                      [](const Trial& tr) { return tr.h; });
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
    solve_composition("HFUNIT", "*** HFUNIT FAILED TO CONVERGE. ***", T, P, G,
                      std::fmax(std::fabs(G), ENTHALPY_SCALE) * 1e-07, xw, r,
                      [hw](const Trial& tr) { return tr.h - tr.W * hw; });
    xa = r.xa;
    W = r.W;
    H = r.h;
    S = r.s;
    V = r.v;
}

}  // namespace nimbaris::engine
