// Fog: moist air holding more water than saturated air at its dry bulb. In
// equilibrium the vapour is that of saturated air at the dry bulb and the
// rest of the water is condensed at the same temperature, as liquid water
// above the freezing point and as ice at and below it. Volume, enthalpy and
// entropy per kg of dry air are those of the saturated air plus the
// condensed water's share, from the saturated-water and ice properties of
// the same formulation (NBSWAT). Internal to the engine.
#pragma once

#include "engine/solver_support.h"

namespace nimbaris::engine::detail {

// Relative excess of the total water over the saturation humidity ratio
// within which air counts as saturated, not fog: the solvers' tolerance on W
// near saturation (the dry-bulb iterations leave up to about 2e-5 on the
// saturation humidity ratio through the dry bulb; the input pairs that find
// the dry bulb take saturated air from the dew point instead, see
// input_pairs.cpp). The value API's fog status uses the same margin.
constexpr double FOG_MARGIN = 1e-6;

// °C: the coldest dry bulb the fog dry bulb is looked for at, a kelvin below
// the coldest the program accepts (the value API refuses a volume or
// enthalpy below that of the same water at -100 °C).
constexpr double FOG_COLDEST = -101.0;

// Whether air of total water W at a temperature whose saturation humidity
// ratio is Ws is fog.
inline bool is_fog(double W, const Saturation& sat)
{
    return !sat.hot && W > sat.Ws * (1.0 + FOG_MARGIN);
}

// The condensed phase at t (liquid water or ice by the phase rule of the
// engine) and its properties per kg.
struct Condensate {
    bool liquid = false;
    double ps = 0.0;  // Pa, saturation pressure of the pure phase, not capped
    double v = 0.0;   // m³/kg
    double h = 0.0;   // kJ/kg
    double s = 0.0;   // kJ/(kg·K)
};

Condensate condensate_at(double t, double P);

// Saturated air at t and P (not hot) with its volume and enthalpy per kg of
// dry air (the fog tests of options 3 and 5 compare no more). Leaves the
// blocks at t.
struct SaturatedAir {
    Saturation sat;
    double v = 0.0, h = 0.0;  // per kg dry air (MSTAIR's, without its entropy)
};

SaturatedAir saturated_air(double t, double P);

// Air of total water W at t in equilibrium: fog when W lies beyond the
// saturation humidity ratio (is_fog), otherwise all of W as vapour.
struct EquilibriumAir {
    bool fog = false;
    bool hot = false;   // t at or above the saturation temperature of P
    double ps = 0.0;    // Pa, saturation pressure at t, capped at P
    double xws = 1.0;   // vapour mole fraction of saturated air at t
    double Ws = 0.0;    // kg/kg, saturation humidity ratio at t
    double xw = 0.0;    // vapour mole fraction the total water W would give
                        // all as vapour (PHI = xw / xws, the program's rule)
    double v = 0.0, h = 0.0, s = 0.0;  // per kg dry air, condensate included
};

EquilibriumAir equilibrium_at(double t, double P, double W);

// The same without the entropy (s is NaN): the same v and h, bit for bit,
// without the logarithms of the moist air's entropy.
EquilibriumAir equilibrium_volume_enthalpy(double t, double P, double W);

// The same with the condensed water's liquid share given (0 all ice, 1 all
// liquid), for fog at the freezing point, where water and ice coexist.
EquilibriumAir equilibrium_at(double t, double P, double W, double liquid_share);

// The dry bulb of fog and the liquid share of its condensed water.
struct FogDryBulb {
    double t = 0.0;             // °C
    double liquid_share = 0.0;  // 0 all ice, 1 all liquid
};

// The dry bulb of fog of total water W whose volume (or enthalpy) is target,
// below the dew point TDP of W: on each side of the freezing point v and h of
// fog rise with the dry bulb at fixed total water. At the freezing point the
// condensed water melts: the enthalpy steps up by the heat of fusion, the
// volume down by the difference of ice and water. A target between the two
// forms there is fog at the freezing point itself, partly frozen (for the
// volume, whose step makes both neighbours roots too, the rule chosen here).
// t is NaN when the target lies below that of fog at -101 °C (no such state
// in the formulation's range).
FogDryBulb fog_dry_bulb(double P, double W, double target, bool volume, double TDP);

}  // namespace nimbaris::engine::detail
