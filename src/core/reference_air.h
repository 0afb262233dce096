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

// A humidity ratio above 0 whose frost point lies below the coldest the
// dew-point solver extrapolates to. Quiet: the saturated air it forms for
// the rare humidity ratio that needs it sends no warning.
bool dew_point_below_floor(double w, double p);

}  // namespace nimbaris::core
