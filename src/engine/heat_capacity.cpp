// Isobaric specific heat of moist air of fixed composition: the temperature
// derivative of MSTAIR's enthalpy at constant composition and pressure, by a
// central difference of the enthalpy itself, so that it belongs to exactly
// the enthalpy the rest of the program uses. (An analytic derivative would
// need the second temperature derivatives of the virial coefficients, which
// the formulation does not give.)
#include "engine/engine.h"
#include "engine/formulation_parts.h"

namespace nimbaris::engine {

namespace {

// K, half the step of the difference. The truncation error is DT²/6 of the
// third temperature derivative of h; the rounding of h (16 digits of up to
// some thousand kJ/kg) over 2·DT adds under 1e-10 kJ/(kg·K); the error the
// molar-volume iteration (stopped at a change of 1e-07 of the volume) leaves
// on h moves smoothly with t and cancels in the difference. Over -100 to
// 200 °C, 1 kPa to 5 MPa and every composition up to saturation, cp at this
// step agrees with cp at 0.001 K to 1e-08 and with cp at 0.1 K to 7e-07 (the
// truncation, which falls as DT²): a much smaller step buys nothing, a much
// larger one loses digits.
constexpr double DT = 0.01;

}  // namespace

// cp = dh/dT at constant xa, xw and p, of the moist-air enthalpy of MSTAIR.
//   t   °C                 in   temperature
//   p   Pa                 in   total pressure
//   xa  -                  in   mole fraction of dry air (1e-07 or more)
//   xw  -                  in   mole fraction of water vapour (xa + xw = 1)
//   cp  kJ/(kg dry air·K)  out  isobaric specific heat per kg of dry air
// Leaves PHYCON and VIRDAT at t - DT; sends MSTAIR's warnings.
double moist_air_cp(double t, double p, double xa, double xw)
{
    // The virial coefficients at each temperature without VIRCOE's
    // saturation pressure, which the enthalpy does not need.
    const double h_plus = detail::moist_air_enthalpy_of_its_own(t + DT, p, xa, xw);
    const double h_minus = detail::moist_air_enthalpy_of_its_own(t - DT, p, xa, xw);
    return (h_plus - h_minus) / (2.0 * DT);
}

}  // namespace nimbaris::engine
