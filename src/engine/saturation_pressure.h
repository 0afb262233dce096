// Saturation pressure of pure water substance over liquid water and over ice
// (Hyland and Wexler, 1983). Shared by the saturated water and ice properties
// and by VIRCOE, which picks the phase by its own rule (liquid from 273.16 K).
#pragma once

namespace nimbaris::engine::detail {

// ln ps (ps in Pa) over liquid water and over ice at T (K): the exponents of
// the two equations below.
double liquid_ln_ps(double T);
double ice_ln_ps(double T);
// The same with ln T given, for callers that need ln T too.
double liquid_ln_ps(double T, double lnT);
double ice_ln_ps(double T, double lnT);

// Saturation pressure (Pa) over liquid water at T (K).
double liquid_saturation_pressure(double T);

// Saturation pressure (Pa) over ice at T (K).
double ice_saturation_pressure(double T);

// d(ln ps)/dT (1/K) of the two equations above at T (K): the derivative of
// each fit term by term, over liquid water or over ice.
double liquid_ln_ps_slope(double T);
double ice_ln_ps_slope(double T);

}  // namespace nimbaris::engine::detail
