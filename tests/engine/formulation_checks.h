// Helpers shared by the tests of the property formulations.
#pragma once

#include <cmath>

#include "engine/engine.h"

namespace nimbaris::engine::checks {

// Half a unit in the last place of a value quoted to three significant
// figures: a result within this of the quoted value rounds to it. The one
// tolerance against quoted values, for the formulations and the solvers
// alike: the solvers stop within about 1e-05 K (their enthalpy tolerances of
// 1e-07 relative, wet_bulb.cpp and temperature_solvers.cpp; the dew point's
// 1e-09 on W), far inside the last quoted place.
inline double three_figures(double quoted)
{
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(quoted))) - 2.0);
    return 0.5 * unit * (1.0 + 1e-9);
}

// Saturated water substance at t (°C) over the chosen phase, as one record.
struct WaterState {
    double ps, vc, vg, hc, hg, sc, sg;
};

inline WaterState water_at(double t, int phase)
{
    WaterState w{};
    NBSWAT(t, w.ps, w.vc, w.vg, w.hc, w.hg, w.sc, w.sg, phase);
    return w;
}

// Saturated composition at t and p, VIRCOE called first as the engine requires.
struct SaturatedAir {
    double ps, xas, xws, ws;
};

inline SaturatedAir saturated_air_at(double t, double p)
{
    SaturatedAir s{};
    VIRCOE(t, p, s.ps);
    double tcopy = 0.0;
    ENHANC(t, tcopy, p, s.ps, s.xas, s.xws, s.ws);
    return s;
}

// Moist-air properties at t and p of composition xa, xw (VIRCOE called first).
struct MoistAir {
    double va, vas, v, ha, has, h, sa, sas, s;
};

inline MoistAir moist_air_at(double t, double p, double xa, double xw)
{
    double ps = 0.0;
    VIRCOE(t, p, ps);
    MoistAir m{};
    MSTAIR(t, p, xa, xw, m.va, m.vas, m.v, m.ha, m.has, m.h, m.sa, m.sas, m.s);
    return m;
}

}  // namespace nimbaris::engine::checks
