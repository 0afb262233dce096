// The dew point's start near atmospheric pressure and the shortcut it allows
// (dew_point.cpp): a fitted ln f of saturated air, and the bounds, measured
// over the range of the fit, on what the point inverted from one evaluation
// leaves. Internal to the engine.
#pragma once

namespace nimbaris::engine::detail::dew_fit {

// ln f of saturated air near atmospheric pressure, for the start (the
// coefficients in dew_point.cpp): fitted by least squares to ENHANC's
// iteration carried to the last bit (tools/dew_point_enhancement_fit.py) over
// P 60 to 130 kPa (1 kPa apart), t over liquid water from the freezing point
// to 60 °C and over ice from -60 °C to the freezing point (0.05 K apart), as
//   ln f = A(τ)/p + B(τ) + p·C(τ) + p²·D(τ)
// in τ = t/60 and p = P/101325, A to D polynomials of degrees 7, 7, 5, 2: ln f
// of the saturated air at t and P, along the saturation curve (the 1/p term
// carries the vapour's own virial terms, in ps²/P). The fit lies within
// 8.3e-09 of ln f over liquid water (rms 1.2e-09) and 5.2e-09 over ice (rms
// 8.3e-10), its slope in t within 6.8e-09/K of the real one: the start within
// about 1e-7 K of the dew point. How close it lies decides only how often
// the first evaluation's point is returned unevaluated, never whether the
// result is right (the shortcut bounds it from that evaluation's own ln f).
constexpr double FIT_P_LOW = 60000.0;     // Pa
constexpr double FIT_P_HIGH = 130000.0;   // Pa
constexpr double FIT_WATER_HIGH = 60.0;   // °C
constexpr double FIT_ICE_LOW = -60.0;     // °C

// The fitted ln f at t and P over the phase given, with its slope in t.
struct FittedLnF {
    double g;
    double slope;  // 1/K
};

FittedLnF fitted_ln_f(double t, double P, bool liquid);

// Whether t (°C) of the phase given lies where the fit (and the bounds
// below, measured over the same range) holds at P; the phase is the one the
// phase rule gives at t, so the other end is the freezing point.
bool in_fitted_range(double t, double P, bool liquid);

// The dew point's first evaluation is at T0, from the fitted start. Its
// point T1, inverted with ln f taken as the evaluated ln f g0 of T0 plus
// s·(t - T0), s the fitted slope of ln f along the saturation curve, misses
// the root of the real equation by what ENHANC's ln f changes from T0 to T1,
// less s·(T1 - T0). That change is the change of the fixed point of its
// iteration, at most S_MAX·|T1 - T0| by the mean value theorem (so the whole
// at most (S_MAX + |s|)·|T1 - T0|, however well s is fitted), plus the change
// of what the iteration's stop leaves. ENHANC stops after the pass that
// moves f by at most ENHANCEMENT_F_TOLERANCE; while T1 takes as many passes
// as T0, what the stop leaves is one smooth function of t, which changes by
// at most STOP_NOISE_SLOPE·|T1 - T0|. T1 takes as many passes when the last
// pass at T0 moved f by less than ENHANCEMENT_F_TOLERANCE·(1 - PASS_MARGIN)
// and the one before by more than ENHANCEMENT_F_TOLERANCE·(1 + PASS_MARGIN):
// over at most SHORTCUT_STEP the changes of the passes move by far less than
// PASS_MARGIN. With the steps' own stop and the rounding of ln ps and ln xws
// at the two points, the bound is taken against half the tolerance on
// ln xws, as the secant's is. Measured over the fitted range
// (tools/dew_point_enhancement_fit.py, the same grid; checked again by
// tests/engine/dew_point_fit_test.cpp), each with a margin of at least 2:
//   |d ln f/dt| along the saturation curve at most 5.95e-05/K over liquid
//     water, 9.16e-05/K over ice;
//   the slope of what the stop leaves (same pass count) at most 5.1e-11/K;
//   the relative change of the last two passes' changes at most 2.6/K, so
//     below 2.6e-4 over SHORTCUT_STEP (PASS_MARGIN is 40 times that).
constexpr double S_MAX = 2e-4;               // 1/K
constexpr double STOP_NOISE_SLOPE = 1e-10;   // 1/K
constexpr double SHORTCUT_STEP = 1e-4;       // K
constexpr double PASS_MARGIN = 1e-2;

}  // namespace nimbaris::engine::detail::dew_fit
