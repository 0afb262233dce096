// The yardstick of the dry-bulb and wet-bulb benchmark: the same full state
// (dry bulb, wet bulb, dew point, humidity ratio, relative humidity, volume,
// enthalpy) from the ideal-gas relations of the ASHRAE Handbook of
// Fundamentals, chapter 1, which need no iteration at all for this pair:
//   - saturation pressure of Hyland and Wexler over water and over ice as
//     one exponential of a logarithm and a cubic in T (eq. 5 and 6);
//   - the humidity ratio from the wet-bulb balance of ideal gases (eq. 33
//     and 35);
//   - the dew point from the vapour pressure: Peppers' regression (eq. 39
//     and 40) as the first estimate, then Newton steps on ln ps of eq. 5 and
//     6 (no exponential: ln ps is explicit in T) until a step is under
//     1e-7 K, since the regression alone is off by up to some hundredths of
//     a kelvin;
//   - volume and enthalpy of ideal gases (eq. 26 and 30).
// This is what the real-gas engine's cost per state is measured against; its
// numbers differ from the engine's in the fourth or fifth digit, the size of
// the real-gas effects.
#pragma once

#include <cmath>

namespace nimbaris::bench {

struct IdealGasState {
    double tdb, twb, tdp, w, phi, v, h;  // °C, °C, °C, kg/kg, -, m³/kg, kJ/kg
};

// ln of the saturation pressure in Pa, over water at or above 0 °C, over ice
// below, and its slope in 1/K.
inline double ideal_gas_ln_ps(double t, double* slope = nullptr)
{
    const double T = t + 273.15;
    if (t < 0.0) {
        if (slope)
            *slope = 5.6745359e3 / (T * T) - 9.6778430e-3 +
                     T * (2.0 * 6.2215701e-7 + T * (3.0 * 2.0747825e-9 - T * 4.0 * 9.4840240e-13)) + 4.1635019 / T;
        return -5.6745359e3 / T + 6.3925247 + T * (-9.6778430e-3 + T * (6.2215701e-7 + T * (2.0747825e-9 - T * 9.4840240e-13))) +
               4.1635019 * std::log(T);
    }
    if (slope)
        *slope = 5.8002206e3 / (T * T) - 4.8640239e-2 + T * (2.0 * 4.1764768e-5 - T * 3.0 * 1.4452093e-8) + 6.5459673 / T;
    return -5.8002206e3 / T + 1.3914993 + T * (-4.8640239e-2 + T * (4.1764768e-5 - T * 1.4452093e-8)) + 6.5459673 * std::log(T);
}

inline double ideal_gas_saturation_pressure(double t) { return std::exp(ideal_gas_ln_ps(t)); }

inline IdealGasState ideal_gas_state_from_tdb_twb(double tdb, double twb, double p)
{
    const double pws_wb = ideal_gas_saturation_pressure(twb);
    const double ws_wb = 0.621945 * pws_wb / (p - pws_wb);
    const double w = twb >= 0.0
                         ? ((2501.0 - 2.326 * twb) * ws_wb - 1.006 * (tdb - twb)) / (2501.0 + 1.86 * tdb - 4.186 * twb)
                         : ((2830.0 - 0.24 * twb) * ws_wb - 1.006 * (tdb - twb)) / (2830.0 + 1.86 * tdb - 2.1 * twb);
    const double pw = p * w / (0.621945 + w);
    const double phi = pw / ideal_gas_saturation_pressure(tdb);
    const double pw_kpa = pw / 1000.0;
    const double a = std::log(pw_kpa);
    double tdp = 6.54 + a * (14.526 + a * (0.7389 + a * 0.09486)) + 0.4569 * std::pow(pw_kpa, 0.1984);
    if (tdp < 0.0)
        tdp = 6.09 + a * (12.608 + a * 0.4959);
    const double ln_pw = std::log(pw);
    for (int step = 0; step < 20; ++step) {
        double slope = 0.0;
        const double dt = (ln_pw - ideal_gas_ln_ps(tdp, &slope)) / slope;
        tdp += dt;
        if (std::fabs(dt) < 1e-7)
            break;
    }
    const double v = 287.042 * (tdb + 273.15) * (1.0 + 1.607858 * w) / p;
    const double h = 1.006 * tdb + w * (2501.0 + 1.86 * tdb);
    return {tdb, twb, tdp, w, phi, v, h};
}

}  // namespace nimbaris::bench
