// Saturated pure water for the saturation-enthalpies tool, from the triple
// point to the critical point: the saturation pressure of Wagner and Pruss
// (1993) and the tool's enthalpy fits (engine/saturation_enthalpies.h). A
// formulation of its own, apart from the moist-air one (whose saturation
// pressure is Hyland and Wexler's and ends at 200 °C).
#pragma once

namespace nimbaris::core {

// Pure water at one point of its saturation line.
struct SaturationEnthalpies {
    double t;     // °C     saturation temperature
    double ps;    // kPa    saturation pressure
    double hliq;  // kJ/kg  enthalpy of the saturated liquid
    double hvap;  // kJ/kg  enthalpy of the saturated vapour
};

// At the saturation temperature t (°C), 0.01 to 373.99 °C.
SaturationEnthalpies saturation_enthalpies_at_temperature(double t);

// At the saturation pressure ps (kPa), 4.7579 to 22064 kPa: the temperature
// found by bisection on the saturation pressure, to 1e-10 kPa.
SaturationEnthalpies saturation_enthalpies_at_pressure(double ps);

}  // namespace nimbaris::core
