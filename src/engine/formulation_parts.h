// Parts of the formulations for callers that need only some of a routine's
// outputs: the same equations as the full routine, so the same values bit for
// bit, without the work whose results would be thrown away. Internal to the
// engine.
#pragma once

namespace nimbaris::engine::detail {

// The saturation pressure and the condensed-phase enthalpy of NBSWAT, without
// the volumes, the vapour enthalpy and the entropies.
//   t      °C     in   temperature
//   phase  -      in   2 = liquid water, any other value = ice
//   ps     Pa     out  saturation pressure over the phase, not capped
//   hc     kJ/kg  out  enthalpy of the liquid or the ice
void condensed_phase(double t, int phase, double& ps, double& hc);

// The moist-air enthalpy h of MSTAIR (kJ/kg dry air, or J/mol without dry
// air), without the volumes and the entropies; it sends the warnings MSTAIR
// would send and counts as an MSTAIR call. Needs VIRCOE for the same t.
double moist_air_enthalpy(double t, double p, double xa, double xw);

}  // namespace nimbaris::engine::detail
