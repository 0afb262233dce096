// Saturation enthalpies of water at a saturation temperature or pressure: a
// stand-alone tool of the single point calculation menu (key "H"), independent
// of the moist-air engine.
#pragma once

#include "platform/console.h"

namespace nimbaris {

// The dialogue: asks for Tsat or Psat, shows the other one with the enthalpies
// of saturated vapour and liquid and their difference, waits for Enter.
void SATENTH(platform::Console& con);

// Saturation pressure of pure water (Wagner and Pruss, 1993).
//   ps  kPa  out  saturation pressure
//   T   K    in   absolute temperature, 273.16 to 647.14
void PV(double& ps, double T);

// The enthalpy fits of the tool, kJ/kg, at a saturation temperature t in °C.
double hliq_fit(double t);
double hvap_fit(double t);

}  // namespace nimbaris
