// Dew point of moist air: the temperature at which air of a given humidity
// ratio, at a given total pressure, is saturated in the real-gas sense of the
// engine (saturation humidity ratio from VIRCOE and ENHANC). At and below the
// freezing point the saturation is over ice, so the result is then the frost
// point. The saturation humidity ratio is continuous there (phase_boundary.cpp),
// so every W has one dew point, rising with W.
//
// The vapour mole fraction of saturated air is xws = f·ps/p exactly (f the
// enhancement factor), so the dew point solves ln ps(t) + ln f(t) = ln(xw·p).
// The pure-phase ln ps is a cheap closed form that carries all but a
// ten-thousandth of the temperature dependence; ln f changes by about 1e-5
// per kelvin at atmospheric pressure. So each step inverts the saturation-
// pressure equation exactly (a few Newton steps on the closed form, no
// formulation call, ln T carried from step to step by its series) with ln f
// taken from the points evaluated: constant from
// the first, then the secant through the last two. From an ideal-gas start
// the second evaluation lies within some 1e-5 K of the root and the point the
// secant then gives within far less than the tolerance, which it is returned
// without a third evaluation when the error bound below says so. Near
// atmospheric pressure the start takes ln f from a fit as well, and lands
// within some 1e-7 K of the root: the point inverted from the first
// evaluation's ln f is then returned without a second one when a sure bound
// on what it leaves says so (shortcut_holds). (The method's probes at
// t ± (0.01·t + 1e-05) cost two saturated-air evaluations a step; the result
// moves within the tolerance.)
#include <array>
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/dew_point_fit.h"
#include "engine/enhancement_passes.h"
#include "engine/saturation_pressure.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

using detail::MOLAR_MASS_RATIO;

constexpr int STEP_LIMIT = 20;

// K: the steps of the inversion end after one below these (inverted()).
// Below PLAIN_STOP the step left out would lie under 1.4e-14 K, under the
// last place of T. Below STOP under 1.4e-12 K at the floor: ln xws then moves
// by less than 1.3e-12 (its slope is at most 0.87/K there), which the error
// bound of the iteration's last point leaves room for (it takes only half
// the tolerance). The start needs to lie only well within the millikelvin
// that Buck's fit of the enhancement factor puts it off the dew point: below
// START_STOP the step left out is under 1.4e-6 K.
constexpr double PLAIN_STOP = 1e-6;
// Near atmospheric pressure the start is refined once more with the fitted
// ln f (fitted_ln_f): the steps on Buck's fit need only come within a few
// hundredths of a kelvin of its root then (below FIT_BUCK_STOP the step left
// out is under 1.4e-3 K), and those on the fitted one within some 1e-7 K
// (below FIT_STOP the step left out is under 1.4e-7 K).
constexpr double FIT_BUCK_STOP = 0.5;
constexpr double FIT_STOP = 5e-3;
constexpr double STOP = 1e-5;
constexpr double START_STOP = 0.01;

// Relative tolerance on W. An absolute tolerance (1e-08 kg/kg) is coarser
// than W itself for very dry air: W = 1e-08 at -50 °C stopped 3 K off its
// frost point. Relative to W, the dew point is right to far below a
// millikelvin from the boiling limit down to the coldest frost point.
constexpr double RELATIVE_TOLERANCE = 1e-09;

// Vertex of the cold branch of the fit: below this logarithm of the vapour
// pressure (in inHg, about 0.003 Pa) the parabola turns and rises again.
constexpr double COLD_FIT_VERTEX = -24.873 / (2.0 * 0.8927);

// Clausius-Clapeyron line over ice for those vapour pressures: through the
// ice saturation pressure at -100 °C, with the latent heat of sublimation
// over the gas constant of water vapour. It stays within a kelvin of the
// formulation's own frost point from 0 °C down to -190 °C.
constexpr double ICE_ANCHOR_T = 173.15;    // K
constexpr double ICE_ANCHOR_PS = 0.0014051;  // Pa
constexpr double SUBLIMATION_OVER_R = 6150.0;  // K

// Pa per inch of mercury, and its logarithm.
constexpr double PA_PER_INHG = 3386.389;
constexpr double LN_PA_PER_INHG = 8.127519440914172;

// Ideal-gas dew point in °C: a fit of the saturation temperature in °F to the
// logarithm of the vapour partial pressure in inches of mercury. The molar
// mass ratio of the partial pressure is the fit's own, 0.62198, not the
// engine's MOLAR_MASS_RATIO. The fit is a
// parabola in alpha, so for vapour pressures below about 0.003 Pa it turns and
// climbs again (W = 1e-10 at 101325 Pa gave about 86 °C, W below 5.5e-11
// more than 100 °C); there the estimate comes from the line over ice instead.
// alpha is ln(pw / 1 inHg) when the caller has it, else NaN.
double ideal_gas_dew_point(double P, double W, double alpha)
{
    const double pw = P * W / (0.62198 + W);  // Pa
    if (std::isnan(alpha))
        alpha = std::log(pw * (1.0 / PA_PER_INHG));
    if (alpha < COLD_FIT_VERTEX) {
        const double T = 1.0 / (1.0 / ICE_ANCHOR_T - std::log(pw / ICE_ANCHOR_PS) / SUBLIMATION_OVER_R);
        return T - 273.15;
    }
    double t = 79.047 + 30.579 * alpha + 1.8893 * (alpha * alpha);  // °F
    if (t < 32.0)
        t = 71.98 + 24.873 * alpha + 0.8927 * (alpha * alpha);
    return (t + 459.67) * (5.0 / 9.0) - 273.15;
}

// Saturation humidity ratio at t, or "undefined" at and above the saturation
// temperature of P (ENHANC writes nothing there) or where the formulations
// give no finite number.
struct SaturatedW {
    double Ws = 0.0;
    double xws = 0.0;  // vapour mole fraction of the saturated air
    bool defined = false;
};

SaturatedW saturated_w(double t, double P)
{
    const detail::Saturation sat = detail::saturation_at(t, P);
    if (sat.hot || !std::isfinite(sat.Ws))
        return {};
    // From Ws rather than ENHANC's 1 - xas, which has no digits left for
    // the vapour of very dry air.
    return {sat.Ws, sat.Ws / (MOLAR_MASS_RATIO + sat.Ws), true};
}

// saturated_w, the same values, noting the passes of ENHANC's iteration.
SaturatedW saturated_w_noting(double t, double P, detail::EnhancementPasses& passes)
{
    double ps = 0.0;
    VIRCOE(t, P, ps);
    if (ps == P)
        return {};
    const detail::NotedEnhancement e = detail::enhanc_noting_passes(t, P, ps);
    passes = e.passes;
    if (!std::isfinite(e.ws))
        return {};
    return {e.ws, e.ws / (MOLAR_MASS_RATIO + e.ws), true};
}

// ln ps of the pure condensed phase and its slope d(ln ps)/dT at one point,
// with the point's T and ln T.
struct LnPs {
    double value;
    double slope;  // 1/K
};

struct PhasePoint {
    double t;    // °C
    double T;    // K, t + 273.15
    double lnT;  // ln T
    LnPs l;
};

LnPs ln_ps_of(double T, double lnT, bool liquid)
{
    return liquid ? LnPs{detail::liquid_ln_ps(T, lnT), detail::liquid_ln_ps_slope(T)}
                  : LnPs{detail::ice_ln_ps(T, lnT), detail::ice_ln_ps_slope(T)};
}

PhasePoint phase_point(double t, bool liquid)
{
    const double T = t + 273.15;
    const double lnT = std::log(T);
    return {t, T, lnT, ln_ps_of(T, lnT, liquid)};
}

// Below this relative change of T, ln T moves by the series of ln(1 + x) to
// x⁴, whose remainder (below x⁵/5, 2e-16) lies under the rounding of ln T
// (at least 4.4 at the dew-point floor): the Newton steps of the inversion
// take no logarithm once they are within a few tenths of a kelvin.
constexpr double LN_T_SERIES_LIMIT = 1e-3;

// The point at t from the point p of the same phase: ln T by the series from
// p's where t lies close to it and `series` allows, else by the logarithm.
PhasePoint moved(const PhasePoint& p, double t, bool liquid, bool series)
{
    const double T = t + 273.15;
    const double x = (T - p.T) / p.T;
    const double lnT = series && std::fabs(x) <= LN_T_SERIES_LIMIT
                           ? p.lnT + x * (1.0 - x * (1.0 / 2.0 - x * (1.0 / 3.0 - x * (1.0 / 4.0))))
                           : std::log(T);
    return {t, T, lnT, ln_ps_of(T, lnT, liquid)};
}

// ln f taken as g + g_slope·(t - t_at): the enhancement factor's logarithm
// from the points evaluated.
struct LnEnhancement {
    double g = 0.0;
    double g_slope = 0.0;  // 1/K
    double t_at = 0.0;     // °C
};

// The enhancement factor f of saturated air at total pressure P (Pa) by the
// linear fits of Buck (1981, "New equations for computing vapor pressure and
// enhancement factor", J. Appl. Meteorol. 20, 1527-1532: f = 1.0007 +
// 3.46e-6·P over water, 1.0003 + 4.18e-6·P over ice, P in hPa), for the
// start only.
double buck_f(double P, bool liquid)
{
    const double hPa = 0.01 * P;
    return liquid ? 1.0007 + 3.46e-6 * hPa : 1.0003 + 4.18e-6 * hPa;
}

// The fitted ln f of the start (dew_point_fit.h tells the fit, its range
// and how close it lies): the coefficients of A, B, C and D, each from τ⁰ up.
constexpr std::array<double, 25> START_LN_F_WATER = {
    -2.89179210417e-06, -2.29139645314e-05, -6.80298990244e-05, -0.0001860190633,
    -0.000103185262664, -0.000456812594116, 9.57531923353e-05, -0.000238500467059,
    0.000473943053081, 0.00137416803967, 0.00160379763451, 0.000939945380563,
    0.000170492078274, 2.40416765747e-05, -4.75176036369e-05, 6.6925444163e-06,
    0.00345655812101, -0.00174304862726, 0.000667132314477, -0.000155743564337,
    7.97852934617e-06, 9.17060581517e-06, 1.50528110597e-06, -1.2707687956e-06,
    -3.43368041207e-07};
constexpr std::array<double, 25> START_LN_F_ICE = {
    -3.11620746286e-06, -2.69590185968e-05, -0.000106192435001, -0.00024940031468,
    -0.000367534568888, -0.000323843822878, -0.000152138693844, -2.89203676142e-05,
    0.000474223634818, 0.00165122652757, 0.00250143362072, 0.00213079406751,
    0.00109723797965, 0.000316766980017, 1.55293623913e-05, -1.5162849893e-05,
    0.0035286758952, -0.00178038229433, 0.000702845346531, -0.000232959301952,
    2.89038957363e-05, -5.88375885202e-05, 1.82202569517e-06, -7.86017163193e-07,
    5.99216047885e-06};

}  // namespace

namespace detail::dew_fit {

bool in_fitted_range(double t, double P, bool liquid)
{
    return P >= FIT_P_LOW && P <= FIT_P_HIGH && (liquid ? t <= FIT_WATER_HIGH : t >= FIT_ICE_LOW);
}

FittedLnF fitted_ln_f(double t, double P, bool liquid)
{
    const auto& c = liquid ? START_LN_F_WATER : START_LN_F_ICE;
    const double tau = t * (1.0 / 60.0);
    const double p = P * (1.0 / 101325.0);
    // A polynomial in τ from c[first] up (Horner), and its derivative.
    const auto poly = [&](int first, int degree, double& d) {
        double v = c[first + degree];
        d = 0.0;
        for (int k = first + degree - 1; k >= first; --k) {
            d = d * tau + v;
            v = v * tau + c[k];
        }
        return v;
    };
    double da = 0.0, db = 0.0, dc = 0.0, dd = 0.0;
    const double a = poly(0, 7, da), b = poly(8, 7, db), cc = poly(16, 5, dc), d = poly(22, 2, dd);
    const double g = a / p + b + p * (cc + p * d);
    const double slope = da / p + db + p * (dc + p * dd);
    return {g, slope * (1.0 / 60.0)};
}

}  // namespace detail::dew_fit

namespace {

using namespace detail::dew_fit;

// The inversion's stop (STOP) leaves under 1.3e-12 in ln xws; ln ps of the
// closed form and of the saturation pressure, and ln xws from ENHANC's
// composition, each round within some 1e-15: what the shortcut's bound adds
// for them.
constexpr double STOP_AND_ROUNDING = 2e-12;

// Whether the point `next` inverted from the evaluation at t (with ln f its
// own plus s·(next - t)) may be returned unevaluated (dew_point_fit.h tells
// the bound). `passes` are the passes of that evaluation's ENHANC, xws its
// vapour mole fraction.
bool shortcut_holds(double t, double next, double P, bool liquid, const detail::EnhancementPasses& passes,
                    double xws, double s)
{
    const double step = std::fabs(next - t);
    if (!(step <= SHORTCUT_STEP) || passes.t != t || passes.p != P || passes.passes < 2
        || !in_fitted_range(t, P, liquid) || !in_fitted_range(next, P, liquid))
        return false;
    if (!(passes.last_change < detail::ENHANCEMENT_F_TOLERANCE * (1.0 - PASS_MARGIN))
        || !(passes.change_before > detail::ENHANCEMENT_F_TOLERANCE * (1.0 + PASS_MARGIN)))
        return false;
    const double bound = (S_MAX + std::fabs(s) + STOP_NOISE_SLOPE) * step + STOP_AND_ROUNDING;
    return bound < 0.5 * RELATIVE_TOLERANCE * (1.0 - xws);
}

// The t (°C) at which ln ps(t) + ln f(t) = target over one phase, by Newton
// steps on the closed form from the point `from` of that phase; NaN when they
// leave the finite numbers. The sum rises with t by the slope of ln ps
// (positive at every temperature of the formulation, extrapolations
// included), which ln f barely changes. `series` as for moved(); `last` is
// the point of the last step, from which the result's ln T follows by the
// series when the result is evaluated. The steps end after one below `stop`
// (K): half the closed form's curvature over its slope is under 1.15/T over
// either phase from the floor to 200 °C, so the step left out would move the
// result by less than 1.15·stop²/T.
double inverted(double target, const PhasePoint& from, bool liquid, const LnEnhancement& f, bool series,
                PhasePoint& last, double stop)
{
    constexpr int STEPS = 8;
    PhasePoint& at = last;
    at = from;
    for (int k = 0; k < STEPS; ++k) {
        const double t = at.t;
        const double slope = at.l.slope + f.g_slope;
        const double step = (at.l.value + f.g + f.g_slope * (t - f.t_at) - target) / slope;
        const double next = t - step;
        if (!std::isfinite(next))
            return NAN;
        if (std::fabs(step) < stop || k + 1 == STEPS)
            return next;
        at = moved(at, next, liquid, series);
    }
    return at.t;
}

}  // namespace

// Dew-point (frost-point) temperature of moist air.
//   P    Pa     in   total pressure
//   W    kg/kg  in   humidity ratio
//   TDP  °C     out  dew point (frost point below 0.01 °C)
// Leaves PHYCON and VIRDAT at the last temperature evaluated.
//
// The root is kept in a bracket: the warmest point known to be too cold
// (Ws below W) and the coldest known to be too warm (Ws above W, or at or
// above the saturation temperature of P, where there is no saturation
// humidity ratio: every finite W has its dew point below it). A Newton step
// that leaves the bracket is replaced by its midpoint, and the replacement
// counts as a step. The bracket starts as DEW_POINT_FLOOR and the saturation
// temperature. This replaces two early returns of the method: at 100 °C and
// above (which returned the estimate unsolved, saturated air at 200 °C and
// 2000 kPa showing a dew point of 170 °C) and below -200 °C.
//
// Frost points below -100 °C, the ice equation's range, are extrapolated with
// the same equations down to DEW_POINT_FLOOR; W below the saturation humidity
// ratio there has no dew point in the formulation: the routine warns
// DEW_POINT_OUT_OF_RANGE and returns the floor.
//
// Decided here, where the method leaves it open: ln f is taken as constant
// after a point without saturated air or across the freezing point (whose
// two phases have their own ln ps), and where the inversion leaves the finite
// numbers the step is a Newton step on ln xws with the slope of ln ps.
void DEWPTT(double P, double W, double& TDP)
{
    detail::dew_point_near(P, W, NAN, TDP);
}

namespace detail {

void dew_point_near(double P, double W, double guess, double& TDP)
{
    if (W <= 0.0) {
        TDP = 0.0;
        return;
    }
    const double tol = W * RELATIVE_TOLERANCE;
    // The guess meets the test every point of the iteration below must meet.
    if (std::isfinite(guess) && guess != 0.0 && guess > DEW_POINT_FLOOR) {
        const SaturatedW at_guess = saturated_w(guess, P);
        if (at_guess.defined && std::fabs(at_guess.Ws - W) < tol) {
            TDP = guess;
            return;
        }
    }
    // The steps are taken on the logarithm of the vapour mole fraction while
    // the test stays on W. Ws = EPSMW·xws / (1 - xws) has a pole at the
    // saturation temperature, so near it the slope of Ws says nothing and the
    // steps crawl (W above about 10 kg/kg ran out of steps); xws reaches 1
    // there smoothly, and its logarithm follows ln ps from the coldest frost
    // point to the boiling limit.
    const double xw = W / (MOLAR_MASS_RATIO + W);
    const double target = std::log(xw * P);
    // Air of more than a kilogram of vapour per kilogram of dry air has its
    // dew point within a hair of the saturation temperature, W above some
    // 1e7 kg/kg within the last bits of it, where the saturation humidity
    // ratio has its pole: there whether the iteration ends on its test, on
    // the secant's bound or at its step limit turns on the last bits of
    // every step. So there the steps take the plain logarithms, one for each
    // term, and the series that spares most of them elsewhere is not used.
    const bool plain = !(W <= 1.0);

    // The ideal-gas estimate, then the saturation temperature of the
    // vapour's partial pressure over the pure phase, enhanced by Buck's
    // linear fit of f in the pressure: within a few millikelvin of the dew
    // point at atmospheric pressure; near it, then, by the fitted ln f:
    // within some 1e-7 K.
    // The fit's alpha from the target: pw/(xw·P) = (EPSMW + W)/(0.62198 + W)
    // = 1 + x with |x| below 6e-5, whose logarithm x - x²/2 leaves out less
    // than 1e-13.
    const double x_fit = (MOLAR_MASS_RATIO - 0.62198) / (0.62198 + W);
    const double estimate = ideal_gas_dew_point(
        P, W, plain ? NAN : target + x_fit * (1.0 - 0.5 * x_fit) - LN_PA_PER_INHG);
    const bool liquid_estimate = detail::liquid_phase(estimate, P);
    const PhasePoint start = phase_point(estimate, liquid_estimate);
    PhasePoint last = start;  // the last step's point of the last inversion
    const double f_buck = buck_f(P, liquid_estimate);
    // ln f of the fit by its series in f - 1 (at most 0.004 at atmospheric
    // pressure) up to 1 %: the part left out, below (f - 1)⁴/4, lies far
    // under the fit's own departure from the formulation (some 1e-4).
    const double y_buck = f_buck - 1.0;
    const double ln_buck =
        y_buck <= 0.01 ? y_buck * (1.0 - y_buck * (0.5 - y_buck * (1.0 / 3.0))) : std::log(f_buck);
    const bool near_fit = !plain && in_fitted_range(estimate, P, liquid_estimate);
    double pure = plain ? inverted(target, start, liquid_estimate, {std::log(f_buck)}, false, last, PLAIN_STOP)
                        : inverted(target - ln_buck, start, liquid_estimate, {}, true, last,
                                   near_fit ? FIT_BUCK_STOP : START_STOP);
    // Near atmospheric pressure, from there, the fitted ln f as its tangent
    // at that point: a few hundredths of a kelvin off, the curvature of ln f
    // (under 6e-6/K² over the fitted range) leaves under 1e-8 of it. Its
    // slope is kept for the first evaluation's inversion.
    const bool fitted = near_fit && std::isfinite(pure) && detail::liquid_phase(pure, P) == liquid_estimate
                        && in_fitted_range(pure, P, liquid_estimate);
    double fitted_slope = 0.0;
    if (fitted) {
        const PhasePoint from = moved(last, pure, liquid_estimate, true);
        const FittedLnF f = fitted_ln_f(pure, P, liquid_estimate);
        fitted_slope = f.slope;
        pure = inverted(target, from, liquid_estimate, {f.g, f.slope, from.t}, true, last, FIT_STOP);
    }
    double inverted_to = pure;
    double cold = DEW_POINT_FLOOR;  // too cold, once checked
    bool floor_checked = false;
    double warm = INFINITY;         // too warm (or no saturated air)
    TDP = std::isfinite(pure) ? pure : estimate;

    const auto note = [&](double t, const SaturatedW& s) {
        // (As fmin and fmax, which keep the bound when t is not a number.)
        if (!s.defined || s.Ws > W) {
            if (t < warm)
                warm = t;
        } else if (s.Ws < W) {
            if (t > cold)
                cold = t;
        }
    };
    // Replaces a point outside the bracket by its midpoint; false when W lies
    // below the saturation humidity ratio of the floor.
    const auto inside = [&](double t) -> bool {
        if (std::isfinite(t) && t > cold && t < warm)
            return TDP = t, true;
        if (!floor_checked && !(t > cold)) {
            floor_checked = true;
            const SaturatedW at_floor = saturated_w(DEW_POINT_FLOOR, P);
            if (at_floor.defined && at_floor.Ws > W)
                return false;
        }
        TDP = std::isfinite(warm) ? 0.5 * (cold + warm) : 0.5 * (cold + TDP);
        if (!std::isfinite(TDP))
            TDP = cold;
        return true;
    };

    if (!inside(TDP)) {
        TDP = DEW_POINT_FLOOR;
        warn("DEWPTT", DEW_POINT_OUT_OF_RANGE, TDP);
        return;
    }
    // The last point evaluated with saturated air: its ln f and its phase.
    bool have_previous = false;
    double t_previous = NAN;
    double g_previous = NAN;
    bool liquid_previous = false;
    // The first evaluation, at the fitted start: its ENHANC's passes.
    bool first_fitted = fitted;
    detail::EnhancementPasses passes;
    for (int n = 0;;) {
        const SaturatedW here = first_fitted ? saturated_w_noting(TDP, P, passes) : saturated_w(TDP, P);
        note(TDP, here);
        if (!here.defined) {
            first_fitted = false;
            if (++n > STEP_LIMIT) {
                warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. ***", TDP);
                return;
            }
            have_previous = false;
            inside(0.5 * (TDP + cold));
            continue;
        }

        // The fitted start is not returned even where it meets the test: it
        // lies up to some 1e-7 K off the root, the tolerance's width, and
        // the point inverted from it (returned by the shortcut below, or
        // else evaluated) far closer.
        if (!first_fitted && std::fabs(here.Ws - W) < tol)
            return;

        // ln f here, from xws = f·ps/p with the phase ENHANC took.
        const bool liquid = detail::liquid_phase(TDP, P);
        // ln T from the last step of the inversion that gave TDP.
        const PhasePoint at =
            !plain && TDP == inverted_to ? moved(last, TDP, liquid, true) : phase_point(TDP, liquid);
        const LnPs& l = at.l;
        LnEnhancement f{plain ? std::log(here.xws) - l.value + std::log(P) : std::log(here.xws * P) - l.value,
                        0.0, TDP};
        const bool secant = have_previous && liquid_previous == liquid && t_previous != TDP;
        if (first_fitted)
            f.g_slope = fitted_slope;
        if (secant) {
            const double s = (f.g - g_previous) / (TDP - t_previous);
            if (std::isfinite(s))
                f.g_slope = s;
        }
        have_previous = true;
        t_previous = TDP;
        g_previous = f.g;
        liquid_previous = liquid;

        double next = inverted(target, at, liquid, f, !plain, last, plain ? PLAIN_STOP : STOP);
        inverted_to = next;
        if (!std::isfinite(next)) {
            // The Newton step on ln xws with the slope of ln ps.
            const double F = std::log(here.xws / xw);
            next = l.slope != 0.0 ? TDP - F / l.slope : NAN;
        }
        if (++n > STEP_LIMIT) {
            // The 21st step is applied and returned unchecked.
            if (std::isfinite(next))
                TDP = next;
            warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. ***", TDP);
            return;
        }
        // The point inverted from the fitted start's evaluation, where the
        // bound of shortcut_holds says evaluating it would only confirm it.
        if (first_fitted && std::isfinite(next) && next > cold && next < warm
            && detail::liquid_phase(next, P) == liquid
            && shortcut_holds(TDP, next, P, liquid, passes, here.xws, fitted_slope)) {
            TDP = next;
            return;
        }
        first_fitted = false;
        // The secant's point is off the root by what the secant misses of
        // ln f there, second order in the steps; the first-order change of ln
        // f over the last step bounds it. When that bound lies below half the
        // tolerance (on ln xws: ln Ws moves by d ln xws / (1 - xws)), the
        // point is returned as it is: evaluating it would only confirm it.
        if (secant && std::isfinite(next) && next > cold && next < warm
            && detail::liquid_phase(next, P) == liquid
            && std::fabs(f.g_slope * (next - TDP)) < 0.5 * RELATIVE_TOLERANCE * (1.0 - here.xws)) {
            TDP = next;
            return;
        }
        if (!inside(next)) {
            TDP = DEW_POINT_FLOOR;
            warn("DEWPTT", DEW_POINT_OUT_OF_RANGE, TDP);
            return;
        }
    }
}

}  // namespace detail

}  // namespace nimbaris::engine
