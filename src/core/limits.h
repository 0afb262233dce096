// The domain of the program, in table units, written once: every screen, the
// batch, the chart and the library check against these.
#pragma once

namespace nimbaris::limits {

constexpr double TDB_MIN = -100.0;  // °C, validity range of the formulation
constexpr double TDB_MAX = 200.0;   // °C
constexpr double P_MIN_KPA = 0.0;     // kPa, excluded: no state at 0 kPa
constexpr double P_MAX_KPA = 5000.0;  // kPa, included
constexpr double Z_MIN_M = -500.0;    // m, elevation of the working pressure dialogue
constexpr double Z_MAX_M = 10000.0;   // m

// Relative humidity beyond which a complete state is fog: above 1 by more
// than the solvers leave on saturated air (the batch's and the Python
// module's fog status).
constexpr double PHI_FOG = 1.0 + 1e-6;

}  // namespace nimbaris::limits
