// Enhancement factor of saturated moist air and the composition it gives:
// the vapour content of air saturated over liquid water or ice at a total
// pressure, by the enhancement-factor equation of Hyland and Wexler (1983b,
// ASHRAE Trans. 89(2A), 520-535; see virial.cpp)
// (real-gas virial terms, condensed-phase compressibility, Henry's law for
// air dissolved in the condensed phase), solved by fixed-point iteration.
//
// Validity: 173.15 K to 473.15 K, up to 5 MPa. The Henry's-law correlation of
// the liquid needs T below about 618 K (its first square root).
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/enhancement_passes.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/polynomial.h"
#include "engine/saturation_pressure.h"

namespace nimbaris::engine {

namespace {

using detail::horner;

// Liquid molar volume: numerator a·T + b over a quintic in T. The constant of
// the quintic is -2403.360201 here; the liquid specific volume of the
// saturated-water properties uses -2403.36021.
constexpr double LIQUID_V_NUM_T = 0.01619785;
constexpr double LIQUID_V_NUM_0 = -3.424442728;
constexpr std::array<double, 6> LIQUID_V_DEN = {
    -2403.360201, -1.40758895, 0.1068287657, -0.0002914492351, 3.73497936e-07, -2.1203787e-10};

// Ice molar volume per WMASS, powers T⁰ ... T² (cm³/g).
constexpr std::array<double, 3> ICE_V = {1.070003, -2.49936e-05, 3.71611e-07};

// Isothermal compressibility of the liquid (times 1e11, 1/Pa), numerator
// powers t⁰ ... t⁵ of the Celsius temperature over 1 + d·t; one form up to
// and including 100 °C, another above.
constexpr std::array<double, 6> KAPPA_LOW = {
    50.88496, 0.6163813, 0.001459187, 2.008438e-05, -5.847727e-08, 4.10411e-10};
constexpr double KAPPA_LOW_DEN = 0.01967348;
constexpr std::array<double, 6> KAPPA_HIGH = {
    50.884917, 0.62590623, 0.0013848668, 2.1603427e-05, -7.2087667e-08, 4.6545054e-10};
constexpr double KAPPA_HIGH_DEN = 0.019859983;

// Henry's law for air dissolved in liquid water: for nitrogen and for oxygen,
// y = log10 of its solubility constant solves the quadratic
// A·y² + (B0 + B1·τ)·y + (C0 + C1·τ + C2·τ²) = 0 in τ = 1000/T, whose root
// is y = (-B + √(B² - 4AC)) / (2A). The coefficients as published; the
// terms of the root in τ are formed from them below.
struct HenryFit {
    double A, B0, B1, C0, C1, C2;
};
constexpr HenryFit NITROGEN{0.1021, 0.03741, 0.019, 1.0, -0.851, 0.1482};
constexpr HenryFit OXYGEN{0.0005943, 0.1076, 0.0512, 1.0, -0.8447, 0.147};

// B² - 4AC in powers τ⁰, τ¹, τ² (for nitrogen -0.4070004919, 0.34897 and
// -0.06016388).
constexpr std::array<double, 3> discriminant(const HenryFit& f)
{
    return {f.B0 * f.B0 - 4.0 * f.A * f.C0, 2.0 * f.B0 * f.B1 - 4.0 * f.A * f.C1,
            f.B1 * f.B1 - 4.0 * f.A * f.C2};
}
constexpr std::array<double, 3> NITROGEN_DISCRIMINANT = discriminant(NITROGEN);
constexpr std::array<double, 3> OXYGEN_DISCRIMINANT = discriminant(OXYGEN);
// 1/(2A): 1/0.2042 and 1/0.0011886.
constexpr double NITROGEN_ROOT_SCALE = 1.0 / (2.0 * NITROGEN.A);
constexpr double OXYGEN_ROOT_SCALE = 1.0 / (2.0 * OXYGEN.A);
// The shares of nitrogen and oxygen in the dissolved air.
constexpr double NITROGEN_SHARE = 0.78;
constexpr double OXYGEN_SHARE = 0.22;

// Henry's-law constant of air in ice, 1/Pa.
constexpr double ICE_HENRY = 2.12862e-10;

constexpr double F_TOLERANCE = detail::ENHANCEMENT_F_TOLERANCE;

constexpr double LN_10 = 2.302585092994045684;

// Safeguard of our own: the equation converges in two to four passes under
// atmospheric conditions and in at most nine anywhere in -100 to 200 °C up to
// 5 MPa. Reaching this many passes means the iteration is not converging;
// ENHANC then warns and keeps the composition of the last pass.
constexpr int ENHANC_PASS_LIMIT = 100;

// ln(1 - z) of the dissolved air's term, given one_less = 1 - z and z =
// kH·x·p (about 2e-5 at atmospheric pressure, up to 1.1e-3 at 5 MPa): by its
// series -z - z²/2 - ... - z⁵/5 where z is at most HENRY_SERIES_Z, whose
// remainder, below z⁶/6, lies under the rounding of ln f; by the log above.
constexpr double HENRY_SERIES_Z = 1e-3;
double henry_log(double one_less, double z)
{
    if (!(std::fabs(z) <= HENRY_SERIES_Z))
        return std::log(one_less);
    return -z * (1.0 + z * (1.0 / 2.0 + z * (1.0 / 3.0 + z * (1.0 / 4.0 + z * (1.0 / 5.0)))));
}

// The enhancement factor e^lnf of a pass, from the last pass's f_old =
// e^(lnf - d) (1 and 0 before the first). After the first pass ln f moves by
// little (about 1e-5, then 1e-8), and the first pass's ln f itself is a few
// thousandths under atmospheric conditions, so f_old·e^d is formed by the
// series of e^d where that costs less than the exp: to d³ where |d| is at
// most FACTOR_SERIES_SHORT, to d⁷ where it is at most FACTOR_SERIES_LONG;
// the remainders, below d⁴/24 and d⁸/40320, lie under the rounding of f.
constexpr double FACTOR_SERIES_SHORT = 1e-4;
constexpr double FACTOR_SERIES_LONG = 0.02;
double next_factor(double f_old, double d, double lnf)
{
    const double ad = std::fabs(d);
    if (ad <= FACTOR_SERIES_SHORT)
        return f_old * (1.0 + d * (1.0 + d * (1.0 / 2.0 + d * (1.0 / 6.0))));
    if (ad <= FACTOR_SERIES_LONG)
        return f_old
               * (1.0
                  + d * (1.0
                         + d * (1.0 / 2.0
                                + d * (1.0 / 6.0
                                       + d * (1.0 / 24.0
                                              + d * (1.0 / 120.0 + d * (1.0 / 720.0 + d * (1.0 / 5040.0))))))));
    return std::exp(lnf);
}

// The polynomial of a pass, ln f = c0 + c1·u + c2·u² + c3·u³ + c4·u⁴ in the
// vapour's mole fraction u (enhanced() below).
struct Quartic {
    double c0, c1, c2, c3, c4;
};

// ln f of a pass at the vapour's mole fraction u: the quartic, and with
// HENRY_IN_QUARTIC false the dissolved air's log ln(h0 + kH·p·u) beside it.
template <bool HENRY_IN_QUARTIC>
[[gnu::always_inline]] inline double pass_ln_factor(const Quartic& c, double henry0, double kHp, double u)
{
    double lnf = c.c0 + u * (c.c1 + u * (c.c2 + u * (c.c3 + u * c.c4)));
    if constexpr (!HENRY_IN_QUARTIC)
        lnf += henry_log(henry0 + kHp * u, kHp * (1.0 - u));
    return lnf;
}

// The passes of the iteration from f = 1, u = s = ps/p, until f moves by no
// more than F_TOLERANCE (converged) or the pass limit is reached; returns the
// last f. With HENRY_IN_QUARTIC the dissolved air's log is in the quartic
// already; else each pass adds ln(h0 + kH·p·u). One loop for each case, so
// that a pass tests nothing but its convergence.
template <bool HENRY_IN_QUARTIC>
double factor_passes(const Quartic& c, double s, double henry0, double kHp, bool& converged)
{
    const auto ln_factor = [&](double u) { return pass_ln_factor<HENRY_IN_QUARTIC>(c, henry0, kHp, u); };
    // The first pass, from f = 1 (ln f = 0) at u = s.
    double lnf_old = ln_factor(s);
    double f_old = 1.0;
    double f = next_factor(1.0, lnf_old, lnf_old);
    converged = false;
    for (int passes = 1;; ++passes) {
        // Written as "not above" so that a NaN ends the loop too.
        if (!(std::fabs(f - f_old) > F_TOLERANCE)) {
            converged = true;
            break;
        }
        if (passes == ENHANC_PASS_LIMIT)
            break;
        f_old = f;
        const double lnf = ln_factor(f * s);
        f = next_factor(f_old, lnf - lnf_old, lnf);
        lnf_old = lnf;
    }
    return f;
}

// The same passes until f moves by no more than `tolerance`, noting in
// `changes` (all but its t and p) how far f moved in the last two passes and
// the f they end on (for the dew point, and to the last bit for the checks).
template <bool HENRY_IN_QUARTIC>
void noted_factor_passes(const Quartic& c, double s, double henry0, double kHp, double tolerance,
                         detail::EnhancementPasses& changes)
{
    const auto ln_factor = [&](double u) { return pass_ln_factor<HENRY_IN_QUARTIC>(c, henry0, kHp, u); };
    double lnf_old = ln_factor(s);
    double f_old = 1.0;
    double f = next_factor(1.0, lnf_old, lnf_old);
    int passes = 1;
    double change = 0.0;
    double change_before = INFINITY;
    for (;; ++passes) {
        change = std::fabs(f - f_old);
        if (!(change > tolerance) || passes == ENHANC_PASS_LIMIT)
            break;
        change_before = change;
        f_old = f;
        const double lnf = ln_factor(f * s);
        f = next_factor(f_old, lnf - lnf_old, lnf);
        lnf_old = lnf;
    }
    changes.passes = passes;
    changes.last_change = change;
    changes.change_before = change_before;
    changes.factor = f;
}

// The enhancement-factor iteration at t over ice or over liquid water (the
// caller's phase), with PHYCON and VIRDAT at t (the caller reaches them):
// detail::enhance, and the body of ENHANC, which takes it in line. With NOTE
// the passes are noted in *changes (its t and p left to the caller); without
// it changes may be null.
template <bool NOTE = false>
[[gnu::always_inline]] inline detail::Enhanced enhanced(double t, double p, double ps, bool ice,
                                                        const PhyCon& constants, const VirDat& virials,
                                                        detail::EnhancementPasses* changes = nullptr,
                                                        double tolerance = F_TOLERANCE)
{
    using detail::Enhanced;
    const double T = t + 273.15;

    const double WMASS = constants.WMASS;
    const double RT = constants.RGAS * T;

    double vc = 0.0;     // cm³/mol, molar volume of the condensed phase
    double kappa = 0.0;  // 1/Pa, its isothermal compressibility
    double kH = 0.0;     // 1/Pa, Henry's-law constant of air in it
    if (ice) {
        vc = horner(ICE_V, T) * WMASS;
        kappa = (8.875 + 0.0165 * T) * 1e-11;
        kH = ICE_HENRY;
    } else {
        vc = 1000.0 * WMASS * (LIQUID_V_NUM_T * T + LIQUID_V_NUM_0)
             / horner(LIQUID_V_DEN, T);
        // The compressibility switches on the Celsius temperature: exactly
        // 100 °C still takes the first form.
        if (t <= 100.0)
            kappa = 1e-11 * horner(KAPPA_LOW, t) / (1.0 + KAPPA_LOW_DEN * t);
        else
            kappa = 1e-11 * horner(KAPPA_HIGH, t) / (1.0 + KAPPA_HIGH_DEN * t);

        // The solubility of nitrogen (a) and oxygen (b) in water: the root
        // of each quadratic (the top of the file), its two terms scaled by
        // 1/(2A) each (oxygen's square root divided by -2A).
        const double tau = 1000.0 / T;
        const auto& dn = NITROGEN_DISCRIMINANT;
        const auto& dox = OXYGEN_DISCRIMINANT;
        const double a = NITROGEN_ROOT_SCALE * (-NITROGEN.B0 - NITROGEN.B1 * tau)
                         + NITROGEN_ROOT_SCALE * std::sqrt(dn[0] + dn[1] * tau + dn[2] * (tau * tau));
        const double b = OXYGEN_ROOT_SCALE * (-OXYGEN.B0 - OXYGEN.B1 * tau)
                         - std::sqrt(dox[0] + dox[1] * tau + dox[2] * (tau * tau)) / (-2.0 * OXYGEN.A);
        // 10^y as e^(y·ln 10): an exp costs less than a pow.
        kH = 1.0 / ((OXYGEN_SHARE * std::exp(b * LN_10) + NITROGEN_SHARE * std::exp(a * LN_10)) * 10000.0
                    * 101325.0);
    }

    const double Baa = virials.BAA;
    const double Bww = virials.BWW;
    const double Baw = virials.BAW;
    const double Caaa = virials.CAA;
    const double Cwww = virials.CWW;
    const double Caaw = virials.CAAW;
    const double Caww = virials.CAWW;

    // ln f = poynting + ln(1 - kH·x·p) + the virial terms of the mixture,
    //   x²·p·(Baa - 2·Baw)/RT - (p - ps - x²·p)·Bww/RT + x³·p²·Caaa/RT²
    //   + 3·x²·(1 - 2x)·p²·Caaw/(2·RT²) - 3·x²·u·p²·Caww/RT²
    //   - ((1 + 2x)·u²·p² - ps²)·Cwww/(2·RT²) - x²·(1 - 3x)·u·p²·Baa·Bww/RT²
    //   - 2·x³·(2 - 3x)·p²·Baa·Baw/RT² + 6·x²·u²·p²·Bww·Baw/RT²
    //   - 3·x⁴·p²·Baa²/(2·RT²) - 2·x²·u·(1 - 3x)·p²·Baw²/RT²
    //   - (ps² - (1 + 3x)·u³·p²)·Bww²/(2·RT²),
    // with x the mole fraction of dry air and u = 1 - x = f·ps/p that of the
    // vapour. Collected once in powers of u, a pass costs a quartic and the
    // step of f. In u rather than x: the vapour's terms carry powers of u, so
    // cold air (x near 1, Bww large) keeps them small instead of cancelling
    // large ones. The condensed-phase (Poynting) term does not depend on u:
    // with dp = p - ps it is (1 + κ·ps)·dp - κ·(p² - ps²)/2 = dp·(1 - κ·dp/2),
    // times vc/RT.
    const double dp = p - ps;
    const double poynting = dp * (1.0 - 0.5 * kappa * dp) * vc / RT;
    const double r1 = p / RT;
    const double r2 = r1 * r1;
    const double q1 = ps / RT;  // r1·ps/p
    // The virial brackets of each power of u, written in D = Baa - 2·Baw + Bww
    // and E = Baa - Baw.
    const double D = Baa - 2.0 * Baw + Bww;
    const double E = Baa - Baw;
    const double EE = E * E;
    double c0 = poynting + q1 * Bww + 0.5 * (q1 * q1) * (Cwww - Bww * Bww) + r1 * (Baa - 2.0 * Baw)
                + r2 * (Baa * (0.5 * Baa - 2.0 * E) + Caaa - 1.5 * Caaw);
    double c1 = -2.0 * r1 * D + r2 * (2.0 * Baa * D + 4.0 * EE - 3.0 * (Caaa - 2.0 * Caaw + Caww));
    double c2 = r1 * D
                + r2 * (-D * (Baa + 6.0 * E) - 2.0 * EE + 3.0 * Caaa - 7.5 * Caaw + 6.0 * Caww - 1.5 * Cwww);
    double c3 = r2 * (2.0 * D * (D + 2.0 * E) - Caaa + 3.0 * Caaw - 3.0 * Caww + Cwww);
    double c4 = -1.5 * r2 * (D * D);

    // Henry's law: 1 - kH·x·p = 1 - kH·p + kH·p·u = h0·(1 + q·u) with
    // h0 = 1 - kH·p and q = kH·p/h0 (kH·p about 2e-5 at atmospheric
    // pressure, up to 1.1e-3 at 5 MPa). Its log is ln h0 plus the series
    // q·u - (q·u)²/2 + (q·u)³/3 - (q·u)⁴/4, whose remainder below (q·u)⁵/5
    // lies under the rounding of ln f where |q| is at most HENRY_SERIES_Z:
    // then the series joins the quartic. Beyond, each pass takes the log.
    const double kHp = kH * p;
    const double henry0 = 1.0 - kHp;
    const double q = kHp / henry0;
    const bool henry_in_quartic = std::fabs(q) <= HENRY_SERIES_Z;
    if (henry_in_quartic) {
        const double q2 = q * q;
        c0 += henry_log(henry0, kHp);
        c1 += q;
        c2 -= 0.5 * q2;
        c3 += q2 * q * (1.0 / 3.0);
        c4 -= 0.25 * (q2 * q2);
    }

    const double s = ps / p;  // u at f = 1
    bool converged = false;
    const Quartic c{c0, c1, c2, c3, c4};
    double f = 0.0;
    if constexpr (NOTE) {
        if (henry_in_quartic)
            noted_factor_passes<true>(c, s, henry0, kHp, tolerance, *changes);
        else
            noted_factor_passes<false>(c, s, henry0, kHp, tolerance, *changes);
        f = changes->factor;
        converged = !(changes->last_change > tolerance);
    } else {
        f = henry_in_quartic ? factor_passes<true>(c, s, henry0, kHp, converged)
                             : factor_passes<false>(c, s, henry0, kHp, converged);
    }
    const double x = (p - f * ps) / p;

    Enhanced e;
    e.xas = x;
    e.xws = 1.0 - x;
    e.ws = (WMASS / constants.AMASS) * f * ps / (p - f * ps);
    e.converged = converged;
    return e;
}

}  // namespace

namespace detail {

Enhanced enhance(double t, double p, double ps, bool ice)
{
    return enhanced(t, p, ps, ice, PHYCON, VIRDAT);
}

}  // namespace detail

namespace detail {

double converged_enhancement_factor(double t, double p, double ps, bool ice)
{
    EnhancementPasses changes;
    enhanced<true>(t, p, ps, ice, PHYCON, VIRDAT, &changes, 0.0);
    return changes.factor;
}

double converged_saturation_ln_f(double t, double p, bool liquid)
{
    double ps = 0.0;
    VIRCOE(t, p, ps);
    if (above_freezing_point(t, p) != liquid) {
        const double T = t + 273.15;
        ps = liquid ? liquid_saturation_pressure(T) : ice_saturation_pressure(T);
    }
    return std::log(converged_enhancement_factor(t, p, ps, !liquid));
}

}  // namespace detail

// Composition of saturated moist air at t and p through the enhancement
// factor f: xws = f·ps/p. Needs VIRCOE(t, p, ps) just before. When ps == p
// (the cap of VIRCOE: t at or above saturation) it returns at once and writes
// no output at all, tcopy included.
//   t      °C     in   temperature
//   tcopy  °C     out  copy of t, written only when the composition is
//   p      Pa     in   total pressure
//   ps     Pa     in   saturation pressure from VIRCOE for the same t and p
//   xas    -      out  mole fraction of dry air in saturated air
//   xws    -      out  mole fraction of water vapour in saturated air
//   ws     kg/kg  out  saturation humidity ratio
// Warns "*** ENHANC FAILED TO CONVERGE. ***" with the last ws when the
// iteration reaches its pass limit or leaves the finite numbers.
void ENHANC(double t, double& tcopy, double p, double ps, double& xas, double& xws, double& ws)
{
    // This thread's records, reached once (kept, engine.h).
    detail::FormulationMemo& memo = kept(detail::FORMULATION_MEMO);
    const PhyCon& constants = kept(PHYCON);
    const VirDat& virials = kept(VIRDAT);
    ++FORMULATION_CALLS.ENHANC;
    if (ps == p)
        return;

    // The same inputs as the call before: the same composition, and the
    // same warning if it came with one (formulation_memo.h).
    const detail::Arguments args{t, p, ps};
    const auto slot = memo.enhanc.slot_of(t);
    if (const detail::EnhancementResult* r = slot.find(args, constants, virials)) {
        ++memo.enhanc_reused;
        tcopy = t;
        xas = r->xas;
        xws = r->xws;
        ws = r->ws;
        if (r->warned)
            warn("ENHANC", "*** ENHANC FAILED TO CONVERGE. ***", ws);
        return;
    }

    tcopy = t;
    const detail::Enhanced e = enhanced(t, p, ps, !above_freezing_point(t, p), constants, virials);
    xas = e.xas;
    xws = e.xws;
    ws = e.ws;

    const bool warned = !e.converged || !std::isfinite(e.ws) || !std::isfinite(e.xas);
    detail::EnhancementResult& r = slot.claim(args, constants, virials);
    r = {e.xas, e.xws, e.ws, warned};
    if (warned)
        warn("ENHANC", "*** ENHANC FAILED TO CONVERGE. ***", ws);
}

namespace detail {

// ENHANC's body, noting the passes of the composition (a second copy, so
// that ENHANC itself carries nothing for them).
NotedEnhancement enhanc_noting_passes(double t, double p, double ps)
{
    detail::FormulationMemo& memo = kept(detail::FORMULATION_MEMO);
    const PhyCon& constants = kept(PHYCON);
    const VirDat& virials = kept(VIRDAT);
    ++FORMULATION_CALLS.ENHANC;
    NotedEnhancement n;
    if (ps == p)
        return n;

    const detail::Arguments args{t, p, ps};
    const auto slot = memo.enhanc.slot_of(t);
    if (const detail::EnhancementResult* r = slot.find(args, constants, virials)) {
        // The passes are not kept with the composition: iterated again, so
        // that what the caller makes of them does not turn on the memo.
        ++memo.enhanc_reused;
        enhanced<true>(t, p, ps, !above_freezing_point(t, p), constants, virials, &n.passes);
        n.passes.t = t;
        n.passes.p = p;
        n.tcopy = t;
        n.xas = r->xas;
        n.xws = r->xws;
        n.ws = r->ws;
        if (r->warned)
            warn("ENHANC", "*** ENHANC FAILED TO CONVERGE. ***", n.ws);
        return n;
    }

    n.tcopy = t;
    const detail::Enhanced e = enhanced<true>(t, p, ps, !above_freezing_point(t, p), constants, virials, &n.passes);
    n.passes.t = t;
    n.passes.p = p;
    n.xas = e.xas;
    n.xws = e.xws;
    n.ws = e.ws;

    const bool warned = !e.converged || !std::isfinite(e.ws) || !std::isfinite(e.xas);
    detail::EnhancementResult& r = slot.claim(args, constants, virials);
    r = {e.xas, e.xws, e.ws, warned};
    if (warned)
        warn("ENHANC", "*** ENHANC FAILED TO CONVERGE. ***", n.ws);
    return n;
}

}  // namespace detail

}  // namespace nimbaris::engine
