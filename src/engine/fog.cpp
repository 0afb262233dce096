// Fog in equilibrium: saturated air at the dry bulb and the excess water
// condensed at the same temperature (fog.h).
#include "engine/fog.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/formulation_parts.h"

namespace nimbaris::engine::detail {

namespace {

constexpr int STEP_LIMIT = 100;
// Relative tolerance on the volume or enthalpy of the fog dry bulb (of the
// enthalpy's magnitude, at least 1 kJ/kg): far below the tolerances of the
// solvers for unsaturated air.
constexpr double RELATIVE_TOLERANCE = 1e-10;

}  // namespace

Condensate condensate_at(double t, double P)
{
    Condensate c;
    c.liquid = liquid_phase(t, P);
    condensed_phase(t, c.liquid ? 2 : 1, c.ps, c.v, c.h, c.s);
    return c;
}

SaturatedAir saturated_air(double t, double P)
{
    SaturatedAir a;
    a.sat = saturation_at(t, P);
    const MoistAirPoint pt = moist_air_volume_enthalpy(t, P, a.sat.xas, a.sat.xws);
    a.v = pt.v;
    a.h = pt.h;
    return a;
}

namespace {

// liquid_share NaN: by the phase rule.
// With `entropy` false (and no liquid share given) the moist air's entropy
// is not formed (MSTAIR's volume and enthalpy alone, the same values) and
// e.s is NaN.
EquilibriumAir equilibrium(double t, double P, double W, double liquid_share, bool entropy = true)
{
    EquilibriumAir e;
    const Saturation sat = saturation_at(t, P);
    e.hot = sat.hot;
    e.ps = sat.ps;
    e.xws = sat.xws;
    e.Ws = sat.Ws;
    e.xw = W / (PHYCON.EPSMW + W);
    e.fog = is_fog(W, sat);
    double va = 0.0, vas = 0.0, ha = 0.0, has = 0.0, sa = 0.0, sas = 0.0;
    if (!entropy && std::isnan(liquid_share)) {
        // The blocks still belong to t.
        const Composition comp = e.fog ? Composition{sat.xas, sat.xws} : composition_of(W, sat, false);
        const MoistAirPoint pt = moist_air_volume_enthalpy(t, P, comp.xa, comp.xw);
        e.v = pt.v;
        e.h = pt.h;
        e.s = NAN;
        if (e.fog) {
            const Condensate c = condensate_at(t, P);
            e.v += (W - sat.Ws) * c.v;
            e.h += (W - sat.Ws) * c.h;
        }
        return e;
    }
    if (e.fog) {
        // The blocks still belong to t.
        MSTAIR(t, P, sat.xas, sat.xws, va, vas, e.v, ha, has, e.h, sa, sas, e.s);
        const double condensed = W - sat.Ws;
        if (std::isnan(liquid_share)) {
            const Condensate c = condensate_at(t, P);
            e.v += condensed * c.v;
            e.h += condensed * c.h;
            e.s += condensed * c.s;
            return e;
        }
        double ps = 0.0, vc = 0.0, hc = 0.0, sc = 0.0;
        for (int phase : {2, 1}) {
            const double share = phase == 2 ? liquid_share : 1.0 - liquid_share;
            condensed_phase(t, phase, ps, vc, hc, sc);
            e.v += share * condensed * vc;
            e.h += share * condensed * hc;
            e.s += share * condensed * sc;
        }
        return e;
    }
    const Composition comp = composition_of(W, sat, /*dry_air_from_w=*/false);
    MSTAIR(t, P, comp.xa, comp.xw, va, vas, e.v, ha, has, e.h, sa, sas, e.s);
    return e;
}

}  // namespace

EquilibriumAir equilibrium_at(double t, double P, double W) { return equilibrium(t, P, W, NAN); }

EquilibriumAir equilibrium_volume_enthalpy(double t, double P, double W)
{
    return equilibrium(t, P, W, NAN, /*entropy=*/false);
}

EquilibriumAir equilibrium_at(double t, double P, double W, double liquid_share)
{
    return equilibrium(t, P, W, liquid_share);
}

// On the side of the freezing point the target lies on: a bracketed secant
// (the Illinois variant of regula falsi) between a point known too cold and
// one known too warm. Below the freezing point the bracket is widened
// downwards from 1 K below its warm end until the property there lies below
// the target.
FogDryBulb fog_dry_bulb(double P, double W, double target, bool volume, double TDP)
{
    const auto residual = [&](double t) {
        const EquilibriumAir e = equilibrium_volume_enthalpy(t, P, W);
        return (volume ? e.v : e.h) - target;
    };
    const double tol = RELATIVE_TOLERANCE * (volume ? target : std::fmax(std::fabs(target), 1.0));

    double warm = TDP;
    double F_warm = residual(warm);
    if (!(F_warm > 0.0))
        return {warm, liquid_phase(warm, P) ? 1.0 : 0.0};
    double cold = NAN;
    double F_cold = NAN;

    const double tf = freezing_point(P);
    if (tf < TDP && tf > FOG_COLDEST) {
        const EquilibriumAir ice = equilibrium_at(tf, P, W, 0.0);
        const EquilibriumAir water = equilibrium_at(tf, P, W, 1.0);
        const double a = (volume ? ice.v : ice.h) - target;
        const double b = (volume ? water.v : water.h) - target;
        if (std::fmin(a, b) <= 0.0 && std::fmax(a, b) >= 0.0)
            return {tf, a == b ? 0.0 : a / (a - b)};
        if (std::fmax(a, b) < 0.0) {
            // Above the freezing point, in liquid fog.
            cold = tf;
            F_cold = std::fmax(a, b);
        } else {
            warm = tf;
            F_warm = std::fmin(a, b);
        }
    }
    if (std::isnan(cold)) {
        const double top = warm;
        double span = 1.0;
        cold = std::fmax(top - span, FOG_COLDEST);
        F_cold = residual(cold);
        while (!(F_cold < 0.0)) {
            if (!std::isfinite(F_cold) || cold <= FOG_COLDEST)
                return {NAN, 0.0};
            warm = cold;
            F_warm = F_cold;
            span *= 4.0;
            cold = std::fmax(top - span, FOG_COLDEST);
            F_cold = residual(cold);
        }
    }
    int side = 0;  // which end stayed last time, for the Illinois halving
    double t = 0.5 * (cold + warm);
    for (int n = 0; n < STEP_LIMIT; ++n) {
        t = (cold * F_warm - warm * F_cold) / (F_warm - F_cold);
        if (!(t > cold && t < warm))
            t = 0.5 * (cold + warm);
        const double F = residual(t);
        if (std::fabs(F) < tol || warm - cold < 1e-12 * (1.0 + std::fabs(t)))
            return {t, liquid_phase(t, P) ? 1.0 : 0.0};
        if (F < 0.0) {
            cold = t;
            F_cold = F;
            if (side == -1)
                F_warm *= 0.5;
            side = -1;
        } else {
            warm = t;
            F_warm = F;
            if (side == 1)
                F_cold *= 0.5;
            side = 1;
        }
    }
    warn("FOGTDB", "*** FOG DRY BULB FAILED TO CONVERGE. ***", t);
    return {t, liquid_phase(t, P) ? 1.0 : 0.0};
}

}  // namespace nimbaris::engine::detail

namespace nimbaris::engine {

void equilibrium_air(double t, double p, double W, double& v, double& h, double& s, bool& fog)
{
    const detail::EquilibriumAir e = detail::equilibrium_at(t, p, W);
    v = e.v;
    h = e.h;
    s = e.s;
    fog = e.fog;
}

void equilibrium_air(double t, double p, double W, double& v, double& h, bool& fog)
{
    const detail::EquilibriumAir e = detail::equilibrium_volume_enthalpy(t, p, W);
    v = e.v;
    h = e.h;
    fog = e.fog;
}

}  // namespace nimbaris::engine
