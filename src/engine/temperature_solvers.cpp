// Dry-bulb temperature of moist air of known humidity ratio and pressure from
// its enthalpy (TDBITR) or its specific volume (TDB2IT). Each trial dry bulb
// gets the real-gas state (VIRCOE, the composition from W, MSTAIR) and is
// corrected by a Newton step; TDB2IT adds an ideal-gas estimate, a guard
// against wild steps and a bisection stage.
//
// The slope of a step (detail::NewtonSlope) is the secant once the steps
// converge, else the ideal-gas slope (the heat capacity 1.006 + 1.86·W for
// the enthalpy, v/T for the volume), else the probes T ± 0.001·T, two more
// state evaluations, as the method has it for every step. The ideal-gas slope
// serves only where the point is near the ideal gas and the target is not fog
// (solver_support.h).
//
// The state of air of known W is defined at every temperature: above the
// saturation temperature of P (hot air), where ENHANC gives no composition,
// the composition comes from W alone (see solver_support.h). So iterates that
// cross that temperature need no special treatment here.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_parts.h"
#include "engine/moist_air_terms.h"
#include "engine/polynomial.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

constexpr int NEWTON_LIMIT = 20;
constexpr int TOTAL_LIMIT = 50;  // TDB2IT, Newton and bisection together
// Probe step used where 0.001·T is 0 (T exactly 0 °C after a step): the step
// the routines take at 1 °C.
constexpr double ZERO_T_STEP = 0.001;
// K: the smallest probe step, that of 0.001·T at 0.1 °C.
constexpr double SMALLEST_T_STEP = 1e-04;
// kJ/kg dry air: the smallest enthalpy the relative tolerance of TDBITR is
// taken of (about the enthalpy of dry air over one kelvin).
constexpr double ENTHALPY_SCALE = 1.0;
// kJ/(kg dry air·K): heat capacities of dry air and of water vapour as ideal
// gases, the slope of h = 1.006·t + W·(2501 + 1.86·t).
constexpr double IDEAL_CP_AIR = 1.006;
constexpr double IDEAL_CP_VAPOUR = 1.86;
// K: the farthest the virial start of TDB2IT may lie from the ideal
// gas's; beyond it (dense air, where the virial series is far from its first
// term) the ideal gas's is kept.
constexpr double VIRIAL_START_LIMIT = 5.0;

// The mixture's second and third virial coefficients at T (K) for the mole
// fractions xa and xw, with their temperature slopes: the listed slopes for
// the air terms, the exact ones of B'ww and C'ww for the water terms.
struct MixtureVirials {
    double B, C;    // cm³/mol, cm⁶/mol²
    double dB, dC;  // per K
    double dBp;     // 1/(Pa·K), the slope of B'ww
};

[[gnu::always_inline]] inline MixtureVirials mixture_virials(double T, double xa, double xw)
{
    using namespace detail::moist_air;
    const double u = 1.0 / T;
    double e1734 = 0.0, e3645 = 0.0;
    const VirDat b = detail::virial_coefficients(T, e1734, e3645);
    const double aa = xa * xa, aw = 2.0 * xa * xw, ww = xw * xw;
    const double aaa = aa * xa, aaw = 3.0 * aa * xw, aww = 3.0 * xa * ww, www = ww * xw;
    // The slopes of B'ww and C'ww, and through them of Bww and Cww.
    const double R = detail::GAS_CONSTANT;
    const double dBp = DBPWW * e1734 * u * u;
    const double dCp = DCPWW * e3645 * u * u;
    const double dBww = (b.BWWP + T * dBp) * R;
    const double dCww = (2.0 * b.BWWP * dBp + dCp) * (R * T) * (R * T)
                        + 2.0 * (b.BWWP * b.BWWP + b.CWWP) * (R * R) * T;
    MixtureVirials m;
    m.B = aa * b.BAA + aw * b.BAW + ww * b.BWW;
    m.C = aaa * b.CAA + aaw * b.CAAW + aww * b.CAWW + www * b.CWW;
    m.dB = aa * detail::horner(DBAA_COEF, u) + aw * detail::horner(DBAW_COEF, u) + ww * dBww;
    m.dC = aaa * detail::horner(DCAA_COEF, u) + aaw * detail::horner(DCAAW_COEF, u)
           + aww * b.CAWW * detail::horner(DCAWW_FACTOR, u) + www * dCww;
    m.dBp = dBp;
    return m;
}

// The dry bulb (°C) of air of humidity ratio W at P whose specific volume is
// V: one Newton step from the ideal-gas dry bulb Tig (°C) on the virial
// equation of the mixture, P·V_m = R·T·(1 + B_mix/V_m + C_mix/V_m²), with
// B_mix = xa²·Baa + 2·xa·xw·Baw + xw²·Bww, C_mix likewise, both formed at Tig
// with their listed temperature slopes (moist_air_terms.h), at the molar
// volume V_m the target gives. At atmospheric pressure the real gas's volume
// lies some 5e-4 below the ideal gas's, so Tig is 0.15 K off; the step leaves
// only the curvature of the coefficients over those 0.15 K and the listed
// slopes' last digits, some 1e-9 of T, so that the first state evaluated
// meets the tolerance (5e-7 of v). (A start on the second virial coefficient
// alone, formed at Tig, was some 1e-6 of v off: a second evaluation nearly
// every time.) NaN when it is no finite number.
double virial_dry_bulb(double P, double W, double V, double Tig)
{
    const double T = Tig + 273.15;
    const double xw = W / (detail::MOLAR_MASS_RATIO + W);
    const double xa = 1.0 - xw;
    const MixtureVirials m = mixture_virials(T, xa, xw);
    const double R = detail::GAS_CONSTANT;
    const double B = m.B, C = m.C, dB = m.dB, dC = m.dC;
    // A kg of dry air comes with 1000/(xa·Ma) mol of the mixture (Ma in
    // g/mol), so V m³/kg is V·xa·Ma·1000 cm³/mol.
    const double Vm = V * xa * detail::AIR_MOLAR_MASS * 1000.0;
    const double Z = 1.0 + (B + C / Vm) / Vm;
    const double dZ = (dB + dC / Vm) / Vm;  // per K
    const double f = R * T * Z - P * Vm;
    const double slope = R * (Z + T * dZ);
    return T - f / slope - 273.15;
}

// c[1] + 2·c[2]·x + 3·c[3]·x² + ...: the coefficients of the derivative of
// the power series c[0] + c[1]·x + c[2]·x² + ...
template <std::size_t N>
constexpr std::array<double, N - 1> derivative_of(const std::array<double, N>& c)
{
    std::array<double, N - 1> d{};
    for (std::size_t i = 1; i < N; ++i)
        d[i - 1] = static_cast<double>(i) * c[i];
    return d;
}
constexpr auto HA0_SLOPE = derivative_of(detail::moist_air::HA0);
constexpr auto HW0_SLOPE = derivative_of(detail::moist_air::HW0);
// The listed temperature derivatives are series in u = 1/T; d/dT of
// c[0] + c[1]·u + c[2]·u² + ... is -u²·(c[1] + 2·c[2]·u + ...).
constexpr auto DBAA_SLOPE = derivative_of(detail::moist_air::DBAA_COEF);
constexpr auto DBAW_SLOPE = derivative_of(detail::moist_air::DBAW_COEF);
// K: the farthest the virial start of TDBITR may lie from the start it is
// given; beyond it the given start is kept.
constexpr double ENTHALPY_START_LIMIT = 2.0;

// The dry bulb (°C) of air of humidity ratio W at P whose enthalpy is H, from
// a start t0 (°C) within a kelvin or so of it: the root of MSTAIR's enthalpy
// with the ideal-gas molar enthalpies Ha0(T), Hw0(T) as they are (powers of
// T) and the virial term Rm·T·(a1/vm + a2/vm²), a1 = Bm - T·dBm,
// a2 = Cm - T·dCm/2, formed at t0 and carried to T on its slope,
// -Rm·T²·d²Bm/dT²/vm (the volume taken to vary as T there, the third
// coefficient's share left out: each some 1e-3 of the slope, itself some
// 2e-3 of the heat capacity at atmospheric pressure). Two Newton steps on
// the ideal-gas part, which curves but little, leave the root to some 1e-6
// K, so that the first state evaluated meets TDBITR's tolerance (5e-7 of H).
// (From the ideal-gas dry bulb of h = 1.006·t + W·(2501 + 1.86·t), some 0.01
// K off, the first evaluation seldom did.) NaN when it is no finite number
// or the air holds no dry air to speak of (xa below TRACE, molar values).
double virial_enthalpy_dry_bulb(double P, double W, double H, double t0)
{
    using namespace detail::moist_air;
    const double T0 = t0 + 273.15;
    const double u = 1.0 / T0;
    const double xw = W / (detail::MOLAR_MASS_RATIO + W);
    const double xa = 1.0 - xw;
    if (!(xa >= TRACE))
        return NAN;
    const MixtureVirials m = mixture_virials(T0, xa, xw);
    const double R = detail::GAS_CONSTANT;
    const double B = m.B, C = m.C, dB = m.dB, dC = m.dC;
    const double aa = xa * xa, aw = 2.0 * xa * xw, ww = xw * xw;
    const double dBp = m.dBp;
    double vm = 0.0;
    molar_volume(R * T0 / P, B, C, vm);
    const double Hv = RM * T0 * ((B - T0 * dB) / vm + (C - T0 * dC / 2.0) / (vm * vm));
    // d²Bm/dT²: of dB'ww = DBPWW·exp(EBWW/T)/T², -dB'ww·(2 + EBWW/T)/T.
    const double d2Bww = R * (2.0 * dBp - dBp * (2.0 + EBWW * u));
    const double d2B = -u * u * (aa * detail::horner(DBAA_SLOPE, u) + aw * detail::horner(DBAW_SLOPE, u))
                       + ww * d2Bww;
    const double dHv = -RM * T0 * T0 * d2B / vm;
    const double target = H * detail::AIR_MOLAR_MASS * xa;  // J/mol of the mixture
    double T = T0;
    for (int step = 0; step < 2; ++step) {
        const double Hm = xa * (detail::power_series(HA0, T) - HA_REF) + xw * (detail::power_series(HW0, T) + HW_REF)
                          + Hv + dHv * (T - T0);
        const double dHm = xa * detail::power_series(HA0_SLOPE, T) + xw * detail::power_series(HW0_SLOPE, T) + dHv;
        T -= (Hm - target) / dHm;
    }
    return T - 273.15;
}

}  // namespace

// Dry bulb from the enthalpy.
//   P   Pa                 in      total pressure
//   W   kg/kg              in      humidity ratio
//   H   kJ/kg dry air      in      target enthalpy
//   T   °C                 in/out  first guess on entry, dry bulb on return
//   ps  Pa                 out     saturation pressure at T, capped at P
//   S   kJ/(kg dry air·K)  out     entropy
//   V   m³/kg dry air      out     specific volume
//   xw  -                  out     vapour mole fraction
// Leaves PHYCON and VIRDAT at the last temperature evaluated.
//
// Decided here, where the method leaves it open:
// - W = 0 (humidity ratio and enthalpy with W entered as 0) would make
//   xa = EPSMW·xw / W a 0/0; it is dry air, xa = 1.
// - A probe step of exactly 0 (T exactly 0 after a step) is replaced by 0.001 K,
//   one below 1e-04 K (T within 0.1 K of 0 °C) by 1e-04 K.
// - A slope of 0, or a correction that is not a finite number, gives no step:
//   the routine stops with its warning, returning the current point.
// The tolerance is relative to the target, but never below that of a target
// of 1 kJ/kg: a target of exactly 0 (or one so close to it that the tolerance
// lies below the rounding of h) had a tolerance no point met, and the routine
// ended with its warning after 21 steps.
void TDBITR(double P, double W, double H, double& T, double& ps, double& S, double& V,
            double& xw)
{
    const double tol = std::fmax(std::fabs(H), ENTHALPY_SCALE) * 5e-07;
    // The start given, moved by the virial terms where that lies near it but
    // farther than the tolerance reaches (on the ideal-gas heat capacity): a
    // start that is the root already (saturated air at its wet bulb) stays.
    if (const double t_virial = virial_enthalpy_dry_bulb(P, W, H, T);
        std::fabs(t_virial - T) < ENTHALPY_START_LIMIT
        && std::fabs(t_virial - T) * (IDEAL_CP_AIR + IDEAL_CP_VAPOUR * W) >= tol)
        T = t_virial;
    if (T == 0.0)
        T = 0.0001;
    // Fog keeps the probes (solver_support.h): judged at the ideal-gas dry
    // bulb, once a step asks.
    std::optional<bool> fog;
    const auto target_is_fog = [&] {
        if (!fog)
            fog = detail::ideal_gas_fog((H - 2501.0 * W) / (IDEAL_CP_AIR + IDEAL_CP_VAPOUR * W), P, W);
        return *fog;
    };

    detail::NewtonSlope slope;
    for (int n = 0;;) {
        const detail::AirState here = detail::air_state(T, P, W);
        ps = here.ps;
        V = here.v;
        xw = here.xw;
        const double F = here.h - H;
        if (std::fabs(F) < tol) {
            S = detail::entropy_of_last(here);
            return;
        }

        // The slope: the secant, the ideal-gas heat capacity or the probes
        // (the top of the file).
        double D = slope.next(T, F, !target_is_fog() && detail::near_ideal(here, P, W),
                              IDEAL_CP_AIR + IDEAL_CP_VAPOUR * W);
        if (std::isnan(D)) {
            // Negative below 0 °C: the probes swap sides, the slope is the same.
            const double d = detail::probe_step(
                T, detail::probe_step_at_least(0.001 * T, SMALLEST_T_STEP), ZERO_T_STEP);
            const double t_up = T + d;
            const double t_down = T - d;

            const detail::AirState up = detail::air_state(t_up, P, W);
            if (std::fabs(up.h - H) < tol) {
                T = t_up;
                ps = up.ps;
                S = detail::entropy_of_last(up);
                V = up.v;
                xw = up.xw;
                return;
            }
            const detail::AirState down = detail::air_state(t_down, P, W);
            if (std::fabs(down.h - H) < tol) {
                T = t_down;
                ps = down.ps;
                S = detail::entropy_of_last(down);
                V = down.v;
                xw = down.xw;
                return;
            }
            D = (up.h - down.h) / (2.0 * d);
        }

        const double correction = F / D;
        if (!std::isfinite(correction)) {
            S = detail::entropy_of(here);
            warn("TDBITR", "*** TDBITR FAILED TO CONVERGE. ***", T);
            return;
        }
        T = T - correction;
        if (++n > NEWTON_LIMIT) {
            // T is the 21st step; ps, S, V and xw belong to the point before it.
            S = detail::entropy_of(here);
            warn("TDBITR", "*** TDBITR FAILED TO CONVERGE. ***", T);
            return;
        }
    }
}

// Dry bulb from the specific volume.
//   P   Pa                 in   total pressure
//   W   kg/kg              in   humidity ratio
//   V   m³/kg dry air      in   target specific volume
//   T   °C                 out  dry bulb (its value on entry is not used)
//   ps  Pa                 out  saturation pressure at T, capped at P
//   S   kJ/(kg dry air·K)  out  entropy
//   H   kJ/kg dry air      out  enthalpy
//   xw  -                  out  vapour mole fraction
// Every return path evaluates the returned T last, so PHYCON and VIRDAT belong
// to it on return (HMRVOL relies on that).
//
// Decided here, where the method leaves it open:
// - W = 0 is dry air, xa = 1 (as in TDBITR).
// - A probe step of exactly 0 (T exactly 0 after a step) is replaced by 0.001 K.
// - A Newton correction that is not a number (a 0/0 slope) ends the Newton
//   stage silently, as its step limit does: the bisection stage follows. An
//   infinite correction is simply "too large", as written.
void TDB2IT(double P, double W, double V, double& T, double& ps, double& S, double& H,
            double& xw)
{
    // Ideal-gas estimate in I-P units: T = p·v / (R·(1 + 1.6078·W)) in °R
    // (16.018463 ft³/lb per m³/kg, 47.880258 Pa per lbf/ft²).
    const double Tr = (V * 16.018463) * (P * (1.0 / 47.880258)) / (53.352 * (1.0 + 1.6078 * W));
    const double Tig = Tr * (5.0 / 9.0) - 273.15;

    // The entropy only of the point returned: every return below stores that
    // point last, and `done` forms its entropy.
    detail::AirState stored;
    const auto store = [&](double t, const detail::AirState& st) {
        T = t;
        ps = st.ps;
        H = st.h;
        xw = st.xw;
        stored = st;
    };
    const auto done = [&] { S = detail::entropy_of_last(stored); };
    const auto evaluate = [&](double t) {
        const detail::AirState st = detail::air_state(t, P, W);
        store(t, st);
        return st.v - V;
    };
    const auto ideal_gas_fallback = [&](const char* message) {
        evaluate(Tig);
        done();
        warn("TDB2IT", message, T);
    };

    const double tol = V * 5e-07;
    int n = 0;
    // Fog keeps the probes (solver_support.h): judged at the ideal-gas dry
    // bulb, once a step asks.
    std::optional<bool> fog;
    const auto target_is_fog = [&] {
        if (!fog)
            fog = detail::ideal_gas_fog(Tig, P, W);
        return *fog;
    };

    // Newton stage from the ideal-gas temperature, moved by the mixture's
    // virial coefficients where that lies near it. (A fixed start at 30 °C
    // was more than 100 K from hot or cold air: the first correction then
    // triggered the ideal-gas fallback, 7.8 K off at 200 °C and 5000 kPa.)
    double t = Tig;
    if (const double t_virial = virial_dry_bulb(P, W, V, Tig);
        std::fabs(t_virial - Tig) < VIRIAL_START_LIMIT)
        t = t_virial;
    detail::NewtonSlope slope;
    for (;;) {
        const double F = evaluate(t);
        if (std::fabs(F) < tol)
            return done();

        // The slope: the secant, v/T of the ideal gas or the probes (the top
        // of the file).
        double D = slope.next(t, F, !target_is_fog() && detail::near_ideal(stored, P, W),
                              (F + V) / (t + 273.15));
        if (std::isnan(D)) {
            const double d = detail::probe_step(
                t, detail::probe_step_at_least(0.001 * t, SMALLEST_T_STEP), ZERO_T_STEP);
            const double t_up = t + d;
            const double t_down = t - d;
            const detail::AirState up = detail::air_state(t_up, P, W);
            if (std::fabs(up.v - V) < tol) {
                store(t_up, up);
                return done();
            }
            const detail::AirState down = detail::air_state(t_down, P, W);
            if (std::fabs(down.v - V) < tol) {
                store(t_down, down);
                return done();
            }
            D = (up.v - down.v) / (2.0 * d);
        }

        const double correction = F / D;
        if (std::isnan(correction))
            break;
        t = t - correction;
        if (++n > NEWTON_LIMIT)
            break;  // on to the bisection, without a warning
        if (std::fabs(correction) > 100.0) {
            ideal_gas_fallback(
                "*** DELTA T IN TDB2IT IS TOO LARGE. IDEAL GAS RELATION IS USED. ***");
            return;
        }
    }

    // Bisection stage around the ideal-gas temperature; the counter goes on
    // from the Newton stage (21), so at most 30 midpoints, the first being Tig.
    // It assumes the volume rises with T and does not check the bracket.
    double t_high = Tig + 10.0;
    double t_low = Tig - 10.0;
    for (;;) {
        const double F = evaluate((t_high + t_low) * 0.5);
        if (std::fabs(F) < tol)
            return done();
        if (F < 0.0)
            t_low = T;
        else
            t_high = T;
        if (++n > TOTAL_LIMIT) {
            // The message ends with a blank.
            ideal_gas_fallback("*** TDB2IT FAILED TO CONVERGE. IDEAL GAS RELATION IS USED. *** ");
            return;
        }
    }
}

}  // namespace nimbaris::engine
