// Pure water on its saturation line from the triple point to the critical
// point, for the saturation-enthalpies tool: the vapour-pressure equation of
// Wagner and Pruss (1993) with its own critical constants, its inversion, and
// fits of the enthalpies of saturated liquid and vapour. Independent of the
// moist-air formulation: no engine block is read or written.
#pragma once

namespace nimbaris::engine {

// Saturation pressure of pure water (Wagner and Pruss, 1993, with
// Tc = 647.14 K and pc = 22064 kPa). Note the order: result first.
//   ps  kPa  out  saturation pressure
//   T   K    in   absolute temperature, 273.16 to 647.14
void PV(double& ps, double T);

// Saturation temperature (K) at which PV gives ps (kPa), by halving the
// bracket 273.16 K to Tc; for ps from 4.7579 to 22064 kPa.
double pv_saturation_temperature(double ps);

// Enthalpies (kJ/kg) of saturated liquid water and of saturated vapour at a
// saturation temperature t (°C), from 0.01 to 373.99 °C.
double hliq_fit(double t);
double hvap_fit(double t);

}  // namespace nimbaris::engine
