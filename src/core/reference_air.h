// The air an entry is measured against: engine evaluations at a known dry
// bulb and pressure (Pa) that the checks before the solvers and the
// completion of a state share. Each runs the engine as it is; the caller
// decides whether its warnings are shown (core/quiet_engine.h).
#pragma once

namespace nimbaris::core {

// Volume and enthalpy of air of humidity ratio w (0: dry air) at t and p (Pa),
// in equilibrium: beyond saturation, saturated air and the excess condensed.
struct AirProperties {
    double v = 0.0;
    double h = 0.0;
};

AirProperties air_properties(double t, double p, double w);

// The balance enthalpy of air of humidity ratio w whose wet bulb is twb.
double wet_bulb_enthalpy(double twb, double p, double w);

// The wet bulb of air of humidity ratio w and enthalpy h, its dry bulb t.
double wet_bulb_of(double t, double p, double w, double h);
// The same for air whose dew point tdp (DEWPTT's of w and p) is known.
double wet_bulb_of(double t, double p, double w, double h, double tdp);

// Saturation humidity ratio at t below the saturation temperature of p, with
// the vapour mole fraction xws of that saturated air.
double saturation_humidity(double t, double p, double& xws);

// kg/kg: the saturation humidity ratio at the dew point's floor lies below
// 4e-20 at every working pressure from 1 Pa to 5000 kPa (the ice pressure
// there is 6.1e-20 Pa), so air this humid or more has its frost point above
// the floor without evaluating saturated air there.
constexpr double ABOVE_ANY_FLOOR_HUMIDITY = 1e-15;
constexpr double FLOOR_BOUND_LOWEST_PRESSURE = 1.0;  // Pa

// Whether air of humidity ratio w (above 0) at p is drier than saturated air
// at the dew point's floor, evaluated. Quiet: the saturated air it forms
// sends no warning.
bool drier_than_at_floor(double w, double p);

// A humidity ratio above 0 whose frost point lies below the coldest the
// dew-point solver extrapolates to; saturated air is evaluated only for the
// rare humidity ratio (or pressure) the bound above leaves open.
inline bool dew_point_below_floor(double w, double p)
{
    if (w >= ABOVE_ANY_FLOOR_HUMIDITY && p >= FLOOR_BOUND_LOWEST_PRESSURE)
        return false;
    return w > 0.0 && drier_than_at_floor(w, p);
}

}  // namespace nimbaris::core
