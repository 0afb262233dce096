// Mean atmospheric pressure at a site elevation: a quartic in the elevation
// fitted to the standard atmosphere. Used from -500 m to 10000 m (the range
// the elevation screen accepts); the polynomial itself is not clamped.
#include <array>

#include "engine/engine.h"

namespace nimbaris::engine {

namespace {

// c0 (kPa), c1 (kPa/m), c2 (kPa/m²), c3 (kPa/m³), c4 (kPa/m⁴). At Z = 0 the
// fit gives 101.3252458 kPa, not the standard 101.325.
constexpr std::array<double, 5> PRESSURE_OF_Z = {
    101.3252458, -0.01201338834, 5.763398169e-07, -1.395990464e-11, 1.570621339e-16};

}  // namespace

// Mean atmospheric pressure at an elevation. Note the order: result first.
//   P  kPa  out  pressure
//   Z  m    in   elevation above sea level
void POFELEV(double& P, double Z)
{
    const auto& c = PRESSURE_OF_Z;
    // Integer powers of Z, summed in this order.
    P = (c[1] * Z + c[0]) + c[2] * (Z * Z) + c[3] * (Z * Z * Z) + c[4] * (Z * Z * Z * Z);
}

}  // namespace nimbaris::engine
