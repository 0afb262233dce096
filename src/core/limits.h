// The domain of the program, written once in the public header
// (nimbaris::limits, Pa and m), here also in table units: every screen, the
// batch, the chart and the library check against these.
#pragma once

#include "nimbaris/psychrometrics.h"

namespace nimbaris::limits {

constexpr double P_MIN_KPA = P_MIN / 1000.0;  // kPa, excluded: no state at 0 kPa
constexpr double P_MAX_KPA = P_MAX / 1000.0;  // kPa, included

// The test of the working pressure (kPa): above 0, up to 5000 kPa.
inline bool pressure_in_range(double kpa) { return kpa > P_MIN_KPA && kpa <= P_MAX_KPA; }

constexpr double Z_MIN_M = Z_MIN;  // m, elevation of the working pressure dialogue
constexpr double Z_MAX_M = Z_MAX;  // m

// Relative humidity beyond which a complete state is fog: above 1 by more
// than the solvers leave on saturated air (the batch's and the Python
// module's fog status).
constexpr double PHI_FOG = 1.0 + 1e-6;

}  // namespace nimbaris::limits
