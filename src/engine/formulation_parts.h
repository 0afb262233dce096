// Parts of the formulations for callers that need only some of a routine's
// outputs: the same equations as the full routine, so the same values bit for
// bit, without the work whose results would be thrown away. Internal to the
// engine.
#pragma once

#include "engine/engine.h"

namespace nimbaris::engine::detail {

// The saturation pressure and the condensed-phase enthalpy of NBSWAT, without
// the volumes, the vapour enthalpy and the entropies.
//   t      °C     in   temperature
//   phase  -      in   2 = liquid water, any other value = ice
//   ps     Pa     out  saturation pressure over the phase, not capped
//   hc     kJ/kg  out  enthalpy of the liquid or the ice
void condensed_phase(double t, int phase, double& ps, double& hc);

// NBSWAT's outputs for the condensed phase alone, the same bits: without the
// saturated vapour (its volume, enthalpy and entropy cost an exp and the most
// of NBSWAT), for callers that throw those away.
//   vc     m³/kg       out  specific volume of the liquid or the ice
//   sc     kJ/(kg·K)   out  entropy of the liquid or the ice
void condensed_phase(double t, int phase, double& ps, double& vc, double& hc, double& sc);

// The moist-air enthalpy h of MSTAIR (kJ/kg dry air, or J/mol without dry
// air), without the volumes and the entropies; it sends the warnings MSTAIR
// would send and counts as an MSTAIR call. Needs VIRCOE for the same t.
double moist_air_enthalpy(double t, double p, double xa, double xw);

// The same enthalpy without a VIRCOE call before: it sets PHYCON and VIRDAT
// for t itself (as VIRCOE would, bit for bit), without the saturation
// pressure VIRCOE forms too, and keeps nothing in the formulation memo: the
// enthalpy at temperatures no state evaluates, such as the differences the
// heat capacity's closed form is checked against.
double moist_air_enthalpy_of_its_own(double t, double p, double xa, double xw);

// The volume and enthalpy of MSTAIR at one point, and what its entropy needs
// later: the inputs and the mixture's molar volume (cm³/mol).
struct MoistAirPoint {
    double t, p, xa, xw, vm;
    double v;  // m³/kg dry air (or 0.001·vm without dry air)
    double h;  // kJ/kg dry air (or J/mol without dry air)
};

// v and h as MSTAIR gives them, without the entropy; sends MSTAIR's warnings
// and counts as an MSTAIR call. Needs VIRCOE for the same t.
MoistAirPoint moist_air_volume_enthalpy(double t, double p, double xa, double xw);

// MSTAIR's entropy s at that point (kJ/(kg dry air·K), or molar), the rest of
// the same call: no count, no warning. Needs PHYCON and VIRDAT for pt.t.
double moist_air_entropy(const MoistAirPoint& pt);

// The enhancement-factor iteration of ENHANC over the phase given (ice or
// liquid water), without the memo and the warning; needs PHYCON and VIRDAT
// at t and the saturation pressure ps of that phase.
struct Enhanced {
    double xas = 0.0, xws = 0.0, ws = 0.0;
    bool converged = false;
};
Enhanced enhance(double t, double p, double ps, bool ice);

// The virial coefficients VIRCOE forms at T (K), without the memo, the count
// and the saturation pressure; e1734 and e3645 are exp(1734.29/T) and
// exp(3645.09/T), formed on the way.
VirDat virial_coefficients(double T, double& e1734, double& e3645);
// The same written into v, for callers that keep the coefficients in a
// record of their own (no copy through a temporary).
void virial_coefficients(double T, VirDat& v, double& e1734, double& e3645);

// The engine constants VIRCOE writes into PHYCON.
void set_engine_constants();

}  // namespace nimbaris::engine::detail
