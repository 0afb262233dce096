// Thermodynamic wet-bulb temperature of moist air of known enthalpy, humidity
// ratio and pressure: the t* at which the adiabatic-saturation balance of
// HWHSWS, hs(t*) - (ws(t*) - W)·hc(t*), equals the enthalpy of the air. Found
// by a Newton iteration on t* from a first guess refined on the ideal-gas
// balance; a step takes the slope of the ideal-gas balance, or, once the steps
// converge, the secant through the last two points, and the method's probes
// only where neither serves. Near atmospheric pressure the ideal-gas balance
// carries a departure fitted to the real one, whose slope is close enough to
// the real slope that one step from the first evaluated point, with a bound
// on what it leaves, mostly ends the iteration without a second evaluation.
// The balance exists only below the saturation temperature of the pressure,
// where there is saturated air to balance against; every wet bulb of finite
// W lies there.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/saturation_pressure.h"
#include "engine/solver_support.h"

namespace nimbaris::engine {

namespace {

constexpr int STEP_LIMIT = 20;
constexpr double HOT_ANCHOR = -100.0;  // °C, see WETTP
// kg/kg: above this the Newton residual is scaled, see WETTP.
constexpr double STEAM_W = 1.0;

// Saturation pressure of the pure condensed phase at t (liquid above the
// freezing point, ice otherwise), for a point that HWHSWS could not evaluate.
double pure_saturation_pressure(double t, double P)
{
    double ps = 0.0, hc = 0.0;
    detail::condensed_phase(t, detail::liquid_phase(t, P) ? 2 : 1, ps, hc);
    return ps;
}

// One trial wet bulb: the balance enthalpy and the saturation pressure there,
// or "undefined" at or above the saturation temperature (not evaluated) or
// where the formulations give no finite number.
struct Balance {
    double h = 0.0;
    double ps = 0.0;
    bool defined = false;
    double scale = 1.0;  // of the Newton residual, see WETTP
    bool warned = false;  // a formulation warned while it was formed
};

Balance balance_at(double t, double W, double P, detail::SaturationLimit& limit)
{
    Balance b;
    if (!limit.below(t))
        return b;
    const long warnings_before = detail::WARNINGS_SENT;
    HWHSWS(t, W, P, b.h, b.ps);
    b.defined = std::isfinite(b.h) && std::isfinite(b.ps);
    if (b.defined && W > STEAM_W) {
        const detail::Saturation sat = detail::saturation_at(t, P);
        b.scale = sat.hot ? 0.0 : 1.0 / (1.0 + sat.Ws);
    }
    b.warned = detail::WARNINGS_SENT != warnings_before;
    return b;
}

// The balance at t for ideal-gas air and vapour, and its slope, from the
// saturation pressure ps of the pure phase there, enhanced by Buck's linear
// fit of the enhancement factor f in the pressure (1981, J. Appl. Meteorol.
// 20, 1527-1532: f = 1.0007 + 3.46e-6·P over water, 1.0003 + 4.18e-6·P over
// ice, P in hPa; as in dew_point.cpp): ws = EPSMW·f·ps / (P - f·ps),
// hs = 1.006·t + ws·(2501 + 1.86·t), hc = 4.186·t (water) or -333.4 + 2.1·t
// (ice), h = hs - (ws - W)·hc. The real balance differs by the change of f
// with t and the virial terms, a few per cent at most below the saturation
// temperature, so a Newton step on its slope gains two decimals at the cost
// of no evaluation.
struct IdealGasBalance {
    double h;      // kJ/kg dry air
    double slope;  // kJ/(kg dry air·K)
    double ws;      // kg/kg, the saturation humidity ratio with Buck's f
    double dws;     // kg/(kg·K), its slope
    double dln_ps;  // 1/K, the slope of ln ps
};

//   water  the phase of the water at t: liquid (true) or ice
IdealGasBalance ideal_gas_balance(double t, double W, double P, double ps, bool water)
{
    constexpr double EPSMW = detail::MOLAR_MASS_RATIO;
    const double T = t + 273.15;
    const double dln_ps = water ? detail::liquid_ln_ps_slope(T) : detail::ice_ln_ps_slope(T);
    const double hPa = 0.01 * P;
    const double fps = (water ? 1.0007 + 3.46e-6 * hPa : 1.0003 + 4.18e-6 * hPa) * ps;
    const double ws = EPSMW * fps / (P - fps);
    const double dws = ws * P / (P - fps) * dln_ps;
    const double hc = water ? 4.186 * t : -333.4 + 2.1 * t;
    const double dhc = water ? 4.186 : 2.1;
    return {1.006 * t + ws * (2501.0 + 1.86 * t) - (ws - W) * hc,
            1.006 + 1.86 * ws + (2501.0 + 1.86 * t - hc) * dws - (ws - W) * dhc, ws, dws, dln_ps};
}

// The curvature of the ideal-gas balance b at t (kJ/(kg dry air·K²)): the
// slope of its slope, with the change of d(ln ps)/dT taken as -2/T times
// itself (Clausius-Clapeyron with a constant latent heat). Within 2 per cent
// of the real balance's curvature over the fitted range below.
double ideal_gas_curvature(const IdealGasBalance& b, double t, bool water)
{
    constexpr double EPSMW = detail::MOLAR_MASS_RATIO;
    const double T = t + 273.15;
    const double s = b.dln_ps;
    const double g = 1.0 + b.ws / EPSMW;  // P / (P - f·ps)
    const double d2ws = b.dws * s * (2.0 * g - 1.0) + b.ws * g * (-2.0 * s / T);
    const double hc = water ? 4.186 * t : -333.4 + 2.1 * t;
    const double dhc = water ? 4.186 : 2.1;
    return b.dws * (3.72 - 2.0 * dhc) + (2501.0 + 1.86 * t - hc) * d2ws;
}

// Near atmospheric pressure the real balance is the ideal-gas one plus a
// smooth departure (the virial terms, the change of f with t and the
// pressure, the real enthalpies of air, vapour, water and ice), fitted here
// by least squares to HWHSWS over 60 to 130 kPa and W from 0 to saturation,
// once over liquid water from 0.1 to 60 °C and once over ice from -40 to
// 0 °C (below the freezing point of every pressure of the range). The fit
// lies within 4.4e-4 kJ/kg of the real balance (1e-4 over ice), and its
// slope within 2.5e-5 of the real one's (1.6e-5 over ice; relative, largest
// at 0.1 °C and 60 kPa, on grids of 0.02 K near the ends of the ranges and
// 500 Pa), where the ideal-gas slope alone misses by up to 1.4e-3. The
// departure is linear in W (the water's share of the balance is W·hc), and
// written in the terms
//   u = 1, t, t², t³, ws, ws·t, ws·t², ws·x, ws·x·t, ws²   (x = ps/P)
// each once alone and once times r = P/101325 - 1, then W·t, W·t², W·t³,
// with ws and ps those of the ideal-gas balance.
constexpr double NEAR_P_LOW = 60000.0;      // Pa
constexpr double NEAR_P_HIGH = 130000.0;    // Pa
constexpr double NEAR_WATER_LOW = 0.1;      // °C
constexpr double NEAR_WATER_HIGH = 60.0;    // °C
constexpr double NEAR_ICE_LOW = -40.0;      // °C
constexpr double NEAR_ICE_HIGH = 0.0;       // °C
constexpr double NEAR_SLOPE_ERROR = 3e-5;   // relative, bounds the fitted slopes' error
constexpr std::array<double, 23> NEAR_WATER = {
    0.0316051061,    -0.280729048,    0.00166163433,  0.0021418434,    5.12032778e-05,
    -1.02187942e-05, 7.12576096e-07,  5.6082409e-08,  -10.1157647,     -9.41926254,
    0.0707800634,    0.0511333957,    0.00132841581,  -0.000224219871, 5.99179395,
    6.03809909,      -0.0110072086,   -0.0104574738,  -15.541542,      -12.8393394,
    0.0190250739,    -0.000647021567, 5.56101934e-06};
constexpr std::array<double, 23> NEAR_ICE = {
    -0.0403140578,   -0.280588933,   -0.00213846098, 0.00212024228,  -2.69279556e-05,
    -8.38830598e-06, -8.57997847e-08, 5.22555719e-08, 5.0046204,      7.57692822,
    -0.544890246,    -0.437122001,   0.00173652708,  0.00688307288,  -4074.98052,
    -4119.56415,     -19.5522323,    -18.7222664,    7274.29697,     7396.26633,
    0.0168271548,    0.00456819281,  1.67666431e-05};

// Whether the trial wet bulb t of water of the phase given (liquid: true),
// with W at most ws there and P, lies where the fitted departure holds.
bool near_atmospheric(double t, bool water, double W, double P, double ws)
{
    const bool in_range = water ? t >= NEAR_WATER_LOW && t <= NEAR_WATER_HIGH
                                : t >= NEAR_ICE_LOW && t <= NEAR_ICE_HIGH;
    return in_range && P >= NEAR_P_LOW && P <= NEAR_P_HIGH && W >= 0.0 && W <= ws;
}

// The ideal-gas balance b at t, with the fitted departure added to its
// value and slope (ps, of the phase given, as for ideal_gas_balance).
IdealGasBalance near_atmospheric_balance(const IdealGasBalance& b, double t, double W, double P, double ps,
                                         bool water)
{
    const double x = ps / P;
    const double dx = x * b.dln_ps;
    const double r = P / 101325.0 - 1.0;
    const double ws = b.ws, dws = b.dws;
    const auto& c = water ? NEAR_WATER : NEAR_ICE;
    double k[10];
    for (int i = 0; i < 10; ++i)
        k[i] = c[2 * i] + c[2 * i + 1] * r;
    // The terms of u grouped by powers of t, and their slopes.
    const double in_t = k[0] + t * (k[1] + t * (k[2] + t * k[3]));
    const double d_in_t = k[1] + t * (2.0 * k[2] + 3.0 * t * k[3]);
    const double of_ws = k[4] + t * (k[5] + t * k[6]);
    const double d_of_ws = k[5] + 2.0 * t * k[6];
    const double of_wsx = k[7] + t * k[8];
    const double wsx = ws * x;
    const double d_wsx = dws * x + ws * dx;
    const double of_W = c[20] + t * (c[21] + t * c[22]);
    const double d_of_W = c[20] + t * (2.0 * c[21] + 3.0 * t * c[22]);
    const double h = in_t + ws * of_ws + wsx * of_wsx + k[9] * ws * ws + W * t * of_W;
    const double slope = d_in_t + dws * of_ws + ws * d_of_ws + d_wsx * of_wsx + wsx * k[8]
                         + 2.0 * k[9] * ws * dws + W * d_of_W;
    return {b.h + h, b.slope + slope, b.ws, b.dws, b.dln_ps};
}

// The first guess refined on the ideal-gas balance (with the saturation
// pressure of the pure phase): a few Newton steps that cost no formulation
// call and bring the guess to within a few millikelvin of the real wet bulb,
// where (TDB + TDP)/2 lies kelvins off. The steps converge quadratically: a
// step that moved the guess by less than SETTLED leaves it off the ideal
// balance's root by about (curvature/(2·slope))·step², some 3e-4 K (that
// ratio is about 0.03/K in ordinary air and grows only towards the boiling
// point), well inside the millikelvins by which that root misses the real
// one. The next step, and its saturation pressure, is then left out; the
// iteration's first Newton step takes up the rest. The balance is closed on
// the ideal gas's own enthalpy H_ideal of the air at TDB, which carries the
// real gas's departure from it at TDB over to the ideal balance; where the
// fitted near-atmospheric balance holds, that balance is closed on the real
// H itself, and a guess that reaches it on an ideal-gas step takes one step
// on it before it counts as settled. The wet bulb of air below
// saturation lies between its dew point and its dry bulb (of fog, between the
// two the other way round), and the refined guess is kept there; any trouble
// (a pressure at or above P, a number that is not finite) keeps the guess as
// it was.
//   H_ideal  the ideal gas's own enthalpy of the air at TDB
//   H        the air's real enthalpy, which the fitted near-atmospheric
//            balance closes on where it holds
double ideal_gas_wet_bulb(double guess, double TDB, double TDP, double H_ideal, double H, double W, double P)
{
    constexpr int STEPS = 3;
    constexpr double SETTLED = 0.1;  // K
    const double low = std::fmin(TDB, TDP);
    const double high = std::fmax(TDB, TDP);
    double t = guess;
    // Air below saturation starts from one Newton step taken at its dew
    // point, where the ideal-gas balance needs no saturation pressure: there
    // ws is W, the water's share vanishes, and the slope of ws is W·(1 +
    // W/EPSMW)·d(ln ps)/dT. The balance is convex, so the step lands past
    // the root; where that is below the mean of TDB and TDP, it is the
    // closer start. Very dry air, whose slope at the dew point is nearly
    // that of dry air alone, lands far past the root, and the mean stays; so
    // it does for a dew point inside the freezing band, whose phase the band
    // does not settle.
    if (TDP < TDB && (TDP > detail::FREEZING_BAND_HIGH || !(TDP > detail::FREEZING_BAND_LOW))) {
        constexpr double EPSMW = detail::MOLAR_MASS_RATIO;
        const bool water = TDP > detail::FREEZING_BAND_HIGH;
        const double T = TDP + 273.15;
        const double s = water ? detail::liquid_ln_ps_slope(T) : detail::ice_ln_ps_slope(T);
        const double dws = W * (1.0 + W / EPSMW) * s;
        const double hc = water ? 4.186 * TDP : -333.4 + 2.1 * TDP;
        const double h = 1.006 * TDP + W * (2501.0 + 1.86 * TDP);
        const double S = 1.006 + 1.86 * W + (2501.0 + 1.86 * TDP - hc) * dws;
        const double next = TDP + (H_ideal - h) / S;
        if (next > low && next < t)
            t = next;
    }
    for (int k = 0; k < STEPS; ++k) {
        const double T = t + 273.15;
        // The phase by the freezing point where it is at hand, else by its
        // first estimate (within 4e-6 K of it from 1.5 kPa up): the guess
        // need not solve for it at every new pressure.
        const bool water = t > detail::FREEZING_BAND_HIGH
                           || (t > detail::FREEZING_BAND_LOW
                               && t > (detail::freezing_point_at_hand(P) ? freezing_point(P)
                                                                         : detail::freezing_point_estimate(P)));
        const double ps =
            water ? detail::liquid_saturation_pressure(T) : detail::ice_saturation_pressure(T);
        if (!(ps < P))
            return guess;
        IdealGasBalance b = ideal_gas_balance(t, W, P, ps, water);
        const bool near = near_atmospheric(t, water, W, P, b.ws);
        if (near)
            b = near_atmospheric_balance(b, t, W, P, ps, water);
        const double next = t - (b.h - (near ? H : H_ideal)) / b.slope;
        if (!std::isfinite(next))
            return guess;
        const double before = t;
        t = std::clamp(next, low, high);
        // A guess that reached the fitted balance's range on an ideal-gas
        // step takes one step more on the fitted one: its root, not the
        // ideal balance's, is what the iteration's single Newton step needs.
        if (std::fabs(t - before) < SETTLED && (near || !near_atmospheric(t, water, W, P, b.ws)))
            break;
    }
    return t;
}

}  // namespace

// Thermodynamic wet-bulb temperature.
//   TDB     °C             in   dry bulb (first guess and its saturation check only)
//   TDP     °C             in   dew point (first guess only)
//   H       kJ/kg dry air  in   enthalpy of the air
//   W       kg/kg          in   humidity ratio
//   P       Pa             in   total pressure
//   TWB     °C             out  wet bulb
//   PSATWB  Pa             out  saturation pressure of liquid water (TWB above
//                               the freezing point) or ice (otherwise) at TWB, always the TWB returned
// Leaves PHYCON and VIRDAT at the last temperature evaluated.
//
// One wet bulb per state near the freezing point tf (phase_boundary.cpp).
// The balance takes the water as liquid above tf and as ice at tf and below,
// so it jumps at tf by (Ws - W)·(latent heat of fusion): down by up to 10
// kJ/kg at low pressure for air drier than saturated air at tf. Enthalpies
// within that jump have two roots, a liquid one just above tf and an ice one
// just below (80 °C, W 0.01 at 10 kPa: +0.63 °C and -0.42 °C): a wick of
// supercooled water and a frozen one. No choice between them makes the wet
// bulb continuous in W at a fixed dry bulb (the roots overlap, they do not
// leave a gap); the one made here keeps it single-valued and rising with W:
// - The liquid root whenever there is one: H at least the liquid balance at
//   tf (approached from above), less the tolerance. A wetted wick stays liquid unless it has to
//   cool below the freezing point to balance.
// - Otherwise the ice root, when H is at most the ice balance at tf.
// - Otherwise (air wetter than saturated air at tf, with H between the two
//   balances) neither balance closes; the wick sits at tf with ice and water
//   together, and TWB = tf (PSATWB over ice).
// An ice wet bulb whose air has a liquid root too is not the wet bulb of any
// air by this rule: the value API refuses it as an input.
// The iteration is kept on the side of tf the rule chooses: a step that
// leaves it, or that leaves the bracket formed by the points already found
// too warm and too cold, is replaced by the midpoint between the current
// point and the bound it crossed, and counts as a step.
//
// Decided here, where the method leaves it open:
// - Trial points at or above the saturation temperature of P are never handed
//   to HWHSWS. Each trial point is checked against the saturation temperature
//   (TCHECK, only for points warmer than any already known to lie below it).
//   Such a point is too warm; it is replaced by the midpoint between it and
//   the last point that was defined, and the replacement counts as a step.
//   Before any point is evaluated that anchor is TDB when TDB lies below the
//   saturation temperature; for hot air it is TDP if TDP lies below it, else
//   -100 °C, the coldest dry bulb the program accepts.
// - A probe at or above the saturation temperature is left out: the slope is
//   then taken one-sided, between the current point and the other probe.
// - A probe step of exactly 0 (guess at -0.01 °C), or one too small to move
//   the probes off the guess, is replaced by 1e-05 K.
// - A slope of 0 (or one that is not a finite number) gives no correction; the
//   routine then stops with its warning at the last point evaluated.
// - If the step limit is reached before any point could be evaluated, TWB is
//   the last trial point and PSATWB the pure-phase saturation pressure there.
//
// The side of tf, without forming tf where it is sure (tf is a root-finding of
// its own at every new pressure, two saturated-air evaluations of
// each phase, and the balance at its ends two more):
// - Air whose dew point lies above the band FREEZING_BAND_LOW to _HIGH that
//   holds tf at every working pressure has its wet bulb on the liquid side.
// - So has air whose balance at a first guess above the band, or (at a new
//   pressure) at the band's upper edge, lies at or below H: the liquid
//   balance rises with t*, so H is above its value at tf.
// - Air whose dry bulb and dew point both lie at or below the band has its
//   wet bulb on the ice side: the wet bulb lies between the two, and no
//   liquid root exists above the dry bulb (there the liquid balance exceeds
//   the air's enthalpy by (Ws - W) times the vapour's enthalpy over the
//   water's). That needs the real dry bulb: WETTP is also handed a
//   provisional one (option 8), so only wet_bulb_at_dry_bulb asks it.
namespace {

void wet_bulb(double TDB, double TDP, double H, double W, double P, bool dry_bulb_known, double& TWB,
              double& PSATWB);

}  // namespace

void WETTP(double TDB, double TDP, double H, double W, double P, double& TWB, double& PSATWB)
{
    wet_bulb(TDB, TDP, H, W, P, /*dry_bulb_known=*/false, TWB, PSATWB);
}

namespace detail {

void wet_bulb_at_dry_bulb(double TDB, double TDP, double H, double W, double P, double& TWB, double& PSATWB)
{
    wet_bulb(TDB, TDP, H, W, P, /*dry_bulb_known=*/true, TWB, PSATWB);
}

}  // namespace detail

namespace {

void wet_bulb(double TDB, double TDP, double H, double W, double P, bool dry_bulb_known, double& TWB,
              double& PSATWB)
{
    // The comparisons use the signed H: every negative enthalpy gets 1e-08.
    double tol = std::fabs(H) * 1e-07;
    if (H < 5.0)
        tol = std::fabs(H) * 1e-05;
    if (H < 1e-06)
        tol = 1e-08;

    double t = (TDB + TDP) * 0.5;
    bool hot = false;
    TCHECK(TDB, P, hot);
    if (hot)
        t = TDP + 10.0;
    else
        t = ideal_gas_wet_bulb(t, TDB, TDP, 1.006 * TDB + W * (2501.0 + 1.86 * TDB), H, W, P);
    const double first_at = t;  // where first is evaluated, if it is

    detail::SaturationLimit limit(P);
    limit.record(TDB, hot);

    // The two ends of the balance at the freezing point: over ice at tf, over
    // liquid water from the next number above it.
    // The freezing point lies inside the band FREEZING_BAND_LOW to _HIGH at
    // every working pressure: air whose dew point lies above the band has its
    // wet bulb on the liquid side and needs neither the freezing point formed
    // (a root-finding at every new pressure) nor the balance evaluated at its
    // two ends; the band's edge then bounds the side instead. (The dry bulb
    // cannot tell the ice side so: option 8 hands over a provisional one.)
    // The sides that are sure without tf (the top of the routine); the band's
    // edge then bounds the side instead.
    bool surely_liquid = TDP > detail::FREEZING_BAND_HIGH;
    const bool surely_ice = dry_bulb_known && !hot && !(TDB > detail::FREEZING_BAND_LOW)
                            && !(TDP > detail::FREEZING_BAND_LOW);
    Balance first;
    // Whether first is the last balance evaluated, at the t the iteration
    // starts from: its first trial then takes it as it is (the same numbers
    // HWHSWS would give again from its memo, and the blocks already there),
    // unless forming it warned: HWHSWS keeps no such balance and would warn
    // again.
    bool first_is_last = false;
    const bool first_above_band = t > detail::FREEZING_BAND_HIGH;
    if (first_above_band) {
        first = balance_at(t, W, P, limit);
        first_is_last = true;
        if (first.defined && !(first.h > H))
            surely_liquid = true;
        // A guess above the band that is too warm: at a new pressure, where
        // the freezing point would be solved for, the liquid balance at the
        // band's edge asks the same in one evaluation.
        if (!surely_liquid && !surely_ice && first.defined && !detail::freezing_point_at_hand(P)) {
            const Balance edge = balance_at(std::nextafter(detail::FREEZING_BAND_HIGH, INFINITY), W, P, limit);
            first_is_last = false;
            if (edge.defined && !(edge.h > H))
                surely_liquid = true;
        }
    }
    const double tf = surely_liquid ? detail::FREEZING_BAND_HIGH
                      : surely_ice  ? detail::FREEZING_BAND_LOW
                                    : freezing_point(P);
    const double liquid_end = std::nextafter(tf, INFINITY);

    // A first guess above tf that balances at once is the liquid root, the
    // only one above tf (saturated air: TWB = TDB with no probe evaluated).
    if (t > tf) {
        if (!first_above_band) {
            first = balance_at(t, W, P, limit);
            first_is_last = true;
        }
        if (first.defined && std::fabs(first.h - H) < tol) {
            TWB = t;
            PSATWB = first.ps;
            return;
        }
    }

    // The side of tf the root lies on, by the rule above.
    double cold = -INFINITY;  // known too cold (balance below H)
    double warm = INFINITY;   // known too warm (balance above H, or no balance)
    const Balance liquid_at_zero = surely_liquid || surely_ice ? Balance{} : balance_at(liquid_end, W, P, limit);
    if (!surely_liquid && !surely_ice)
        first_is_last = false;
    // Within the tolerance below the liquid end the balance closes there, as
    // it does within the tolerance above the ice end: the humidity ratio of
    // a wet bulb given at tf+ comes back from HFUNIT within its tolerance,
    // and a hair below the end is the same air, not an ice root half a
    // kelvin colder.
    const bool liquid = surely_liquid || (liquid_at_zero.defined && H > liquid_at_zero.h - tol);
    if (surely_liquid) {
        cold = tf;
        if (!(t > cold))
            t = TDB > tf && !hot ? 0.5 * (tf + TDB) : tf + 1.0;
    } else if (liquid) {
        // Air whose balance closes at the freezing point itself (saturated
        // air there, say): the iteration would only creep towards its end.
        if (std::fabs(liquid_at_zero.h - H) < tol) {
            TWB = liquid_end;
            PSATWB = liquid_at_zero.ps;
            return;
        }
        cold = liquid_end;
        if (!(t > cold))
            t = TDB > tf && !hot ? 0.5 * (tf + TDB) : tf + 1.0;
    } else if (surely_ice) {
        warm = tf;
        if (!(t < warm))
            t = tf - 1.0;
    } else {
        const Balance ice_at_zero = balance_at(tf, W, P, limit);
        first_is_last = false;
        if (ice_at_zero.defined && H > ice_at_zero.h - tol) {
            TWB = tf;
            PSATWB = ice_at_zero.ps;
            return;
        }
        warm = tf;
        if (!(t < warm))
            t = TDP < tf ? 0.5 * (tf + TDP) : tf - 1.0;
    }

    double anchor = TDB;
    if (hot)
        anchor = limit.below(TDP) ? TDP : HOT_ANCHOR;
    // The anchor must lie on the chosen side and below the saturation
    // temperature: the liquid balance's end at tf was evaluated, and -100 °C
    // lies below the saturation temperature of every working pressure.
    if (!(anchor > cold && anchor < warm))
        anchor = liquid ? liquid_end : HOT_ANCHOR;

    bool evaluated = false;  // TWB and PSATWB hold an evaluated point
    TWB = t;
    PSATWB = 0.0;

    const auto note = [&](double at, const Balance& b) {
        if (!b.defined || b.h > H)
            warm = std::fmin(warm, at);
        else if (b.h < H)
            cold = std::fmax(cold, at);
    };

    detail::NewtonSlope slope;
    double t_before = NAN;            // the point evaluated before t
    double ideal_slope_before = NAN;  // and the ideal-gas balance's slope there
    for (int n = 0;;) {
        const bool take_first = first_is_last && first.defined && !first.warned && t == first_at;
        const Balance here = take_first ? first : balance_at(t, W, P, limit);
        first_is_last = false;
        note(t, here);
        if (!here.defined) {
            t = std::isfinite(t) ? 0.5 * (t + anchor) : anchor;
            if (++n > STEP_LIMIT) {
                if (!evaluated) {
                    TWB = t;
                    PSATWB = pure_saturation_pressure(t, P);
                }
                warn("WETTP", "*** WETTP FAILED TO CONVERGE. ***", TWB);
                return;
            }
            continue;
        }
        anchor = t;
        evaluated = true;
        TWB = t;
        PSATWB = here.ps;

        if (std::fabs(here.h - H) < tol)
            return;
        // Air of more than 1 kg/kg has its wet bulb near the saturation
        // temperature, where the balance climbs towards a pole with the
        // saturation humidity ratio Ws; Newton steps on it from the warm side
        // only double their distance from the pole each time (163 kg/kg at 20
        // kPa ran out of steps). The step is then taken on the residual over
        // 1 + Ws, which stays smooth there; the test stays on H.
        const double F = (here.h - H) * here.scale;
        const bool too_warm = H < here.h;

        const bool water_here = detail::liquid_phase(t, P);
        const IdealGasBalance ideal = ideal_gas_balance(t, W, P, here.ps, water_here);
        // The slope a step takes when there is no secant (solver_support.h):
        // that of the ideal-gas balance, or near atmospheric pressure that of
        // the fitted one, within NEAR_SLOPE_ERROR of the real one's. One
        // Newton step on the fitted slope leaves a residual of at most that
        // share of F, plus the c/2·step² of the curvature the step misses (c
        // the ideal-gas balance's, ideal_gas_curvature).
        // Both taken four times over, below half the tolerance the step's end
        // is the wet bulb, returned without evaluating it. Otherwise the
        // iteration takes the same step and evaluates its end, so that the
        // wet bulb does not depend on which of the two ended it.
        double offered_slope = ideal.slope;
        if (water_here == liquid && near_atmospheric(t, liquid, W, P, ideal.ws)) {
            const IdealGasBalance fitted = near_atmospheric_balance(ideal, t, W, P, here.ps, liquid);
            offered_slope = fitted.slope;
            const double step = (here.h - H) / fitted.slope;
            const double next = t - step;
            const bool in_range = liquid ? next >= NEAR_WATER_LOW && next <= NEAR_WATER_HIGH
                                         : next >= NEAR_ICE_LOW && next <= NEAR_ICE_HIGH;
            const double c = ideal_gas_curvature(ideal, t, liquid);
            if (fitted.slope > 0.0 && next > cold && next < warm && in_range && std::isfinite(c)
                && 4.0 * (NEAR_SLOPE_ERROR * std::fabs(here.h - H) + 0.5 * std::fabs(c) * step * step)
                       < 0.5 * tol) {
                const double T = next + 273.15;
                TWB = next;
                PSATWB = liquid ? detail::liquid_saturation_pressure(T) : detail::ice_saturation_pressure(T);
                return;
            }
        }

        // The slope (solver_support.h): the secant, else the one offered
        // above, else the probes. The offered slope does not serve steam,
        // whose residual is scaled.
        const double ideal_slope = ideal.slope;
        double D = slope.next(t, F, W <= STEAM_W, offered_slope);
        if (slope.secant() && W <= STEAM_W) {
            // The secant's root is off the balance's by the curvature the
            // line misses: the residual there is about c/2·(next - t)·(next
            // - t_before), with c the balance's curvature, which the
            // ideal-gas balance's slopes at the two points give to within a
            // few per cent (taken four times over). Below half the tolerance
            // the root is the wet bulb, returned without evaluating it again.
            const double c = (ideal_slope - ideal_slope_before) / (t - t_before);
            const double correction = std::fabs(F) / D;
            const double next = too_warm ? t - correction : t + correction;
            const bool liquid_next = detail::liquid_phase(next, P);
            if (std::isfinite(c) && std::isfinite(next) && next > cold && next < warm
                && liquid_next == liquid
                && 2.0 * std::fabs(c) * std::fabs((next - t) * (next - t_before)) < 0.5 * tol) {
                TWB = next;
                const double T = next + 273.15;
                PSATWB = liquid_next ? detail::liquid_saturation_pressure(T)
                                     : detail::ice_saturation_pressure(T);
                return;
            }
        }
        t_before = t;
        ideal_slope_before = ideal_slope;
        if (std::isnan(D)) {
            // Negative below -0.01 °C: the probes swap sides, the slope is the same.
            const double d = detail::probe_step(t, 0.001 * t + 1e-05, 1e-05);
            const double t_up = t + d;
            const double t_down = t - d;

            // A probe on the other side of tf belongs to the other balance and
            // is left out like one beyond the saturation temperature.
            const auto on_side = [liquid, tf](double at) { return liquid ? at > tf : at <= tf; };
            const Balance up = on_side(t_up) ? balance_at(t_up, W, P, limit) : Balance{};
            if (up.defined && std::fabs(up.h - H) < tol) {
                TWB = t_up;
                PSATWB = up.ps;
                return;
            }
            const Balance down = on_side(t_down) ? balance_at(t_down, W, P, limit) : Balance{};
            if (down.defined && std::fabs(down.h - H) < tol) {
                TWB = t_down;
                PSATWB = down.ps;
                return;
            }
            if (up.defined)
                note(t_up, up);
            if (down.defined)
                note(t_down, down);

            D = 0.0;
            if (up.defined && down.defined)
                D = ((up.h - H) * up.scale - (down.h - H) * down.scale) / (2.0 * d);
            else if (down.defined)
                D = (F - (down.h - H) * down.scale) / d;
            else if (up.defined)
                D = ((up.h - H) * up.scale - F) / d;
        }
        // The direction comes from the comparison above, not from the sign of F.
        const double correction = std::fabs(F) / D;

        if (++n > STEP_LIMIT || !std::isfinite(correction)) {
            // The last evaluated point, without the correction.
            warn("WETTP", "*** WETTP FAILED TO CONVERGE. ***", TWB);
            return;
        }
        double next = too_warm ? t - correction : t + correction;
        if (!(next < warm))
            next = 0.5 * (t + warm);
        else if (!(next > cold))
            next = 0.5 * (t + cold);
        t = next;
    }
}

}  // namespace

}  // namespace nimbaris::engine
