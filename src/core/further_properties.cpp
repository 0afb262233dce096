// Density, specific humidity, vapour pressure, degree of saturation and
// isobaric specific heat of a computed state.
#include "core/further_properties.h"

#include <cmath>
#include <utility>

#include "core/limits.h"
#include "engine/engine.h"

namespace nimbaris::core {

namespace {

// Below this mole fraction of dry air MSTAIR gives molar values, not values
// per kg of dry air (moist_air.cpp): no density or heat capacity from them.
constexpr double TRACE = 1e-07;

// K, half the step of the central difference that gives the heat capacity of
// fog: small beside the span over which its condensed water changes phase
// only at the freezing point.
constexpr double FOG_STEP = 0.01;

double finite_or_nan(double x) { return std::isfinite(x) ? x : State::NaN; }

}  // namespace

void add_further_properties(State& s, bool above_boiling)
{
    const double w = s.w;
    const double p = s.p;

    // PHYCON holds the engine constants since the state's first VIRCOE call
    // (the guard is for a caller that ran no engine routine on this thread).
    if (!(PHYCON.EPSMW > 0.0)) {
        double ps = 0.0;
        engine::VIRCOE(s.tdb, p, ps);
    }
    const double epsmw = PHYCON.EPSMW;
    const double xw = w / (epsmw + w);
    const double xa = 1.0 - xw;
    const bool per_dry_air = xa >= TRACE;
    // Fog is saturated air carrying the rest of its water condensed: its
    // vapour is that of saturated air, xws = xw / phi with xw of all its water.
    const bool fog = !above_boiling && s.phi > limits::PHI_FOG;

    s.q = w / (1.0 + w);
    s.pv = (fog ? xw / s.phi : xw) * p;
    s.rho = per_dry_air ? finite_or_nan((1.0 + w) / s.v) : State::NaN;

    // The relative humidity is xw / xws with xws that of saturated air at tdb
    // and p (ENHANC), for every pair: the saturated humidity ratio follows
    // from it without another ENHANC, Ws = EPSMW·xws / (1 - xws). Dry air
    // (phi and w 0) has mu 0.
    s.mu = State::NaN;
    if (!above_boiling) {
        if (w == 0.0) {
            s.mu = 0.0;
        } else if (s.phi > 0.0) {
            const double xws = xw / s.phi;
            s.mu = finite_or_nan(w * (1.0 - xws) / (epsmw * xws));
        }
    }

    if (!per_dry_air) {
        s.cp = State::NaN;
    } else if (fog) {
        // Fog warmed at constant total water evaporates some of it: its heat
        // capacity is the slope of its equilibrium enthalpy, latent heat
        // included.
        double v = 0.0, h_up = 0.0, h_down = 0.0;
        bool still_fog = false;
        engine::equilibrium_air(s.tdb + FOG_STEP, p, w, v, h_up, still_fog);
        engine::equilibrium_air(s.tdb - FOG_STEP, p, w, v, h_down, still_fog);
        s.cp = finite_or_nan((h_up - h_down) / (2.0 * FOG_STEP));
    } else {
        s.cp = finite_or_nan(engine::moist_air_cp(s.tdb, p, xa, xw));
    }
}

}  // namespace nimbaris::core
