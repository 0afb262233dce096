// Engine evaluations of the air an entry is measured against.
#include "core/reference_air.h"

#include "core/calculation.h"
#include "core/quiet_engine.h"
#include "engine/engine.h"

namespace nimbaris::core {

using engine::DEW_POINT_FLOOR;
using engine::TCHECK;

AirProperties air_properties(double t, double p, double w)
{
    AirProperties a;
    bool fog = false;
    engine::equilibrium_air(t, p, w, a.v, a.h, fog);
    return a;
}

// The balance enthalpy of air of humidity ratio w whose wet bulb is twb.
double wet_bulb_enthalpy(double twb, double p, double w)
{
    double h = 0.0, ps = 0.0;
    engine::HWHSWS(twb, w, p, h, ps);
    return h;
}

// The wet bulb of air of humidity ratio w and enthalpy h, its dry bulb t.
double wet_bulb_of(double t, double p, double w, double h)
{
    double tdp = 0.0;
    engine::DEWPTT(p, w, tdp);
    return wet_bulb_of(t, p, w, h, tdp);
}

double wet_bulb_of(double t, double p, double w, double h, double tdp)
{
    double twb = 0.0, psatwb = 0.0;
    engine::WETTP(t, tdp, h, w, p, twb, psatwb);
    return twb;
}

// Saturation humidity ratio at t below the saturation temperature of p.
double saturation_humidity(double t, double p, double& xws)
{
    double ps = 0, tcopy = 0, xas = 0, ws = 0;
    engine::VIRCOE(t, p, ps);
    engine::ENHANC(t, tcopy, p, ps, xas, xws, ws);
    return ws;
}

// kg/kg: the saturation humidity ratio at the dew point's floor lies below
// 4e-20 at every working pressure from 1 Pa to 5000 kPa (the ice pressure
// there is 6.1e-20 Pa), so air this humid or more has its frost point above
// the floor without evaluating saturated air there.
constexpr double ABOVE_ANY_FLOOR_HUMIDITY = 1e-15;
constexpr double FLOOR_BOUND_LOWEST_PRESSURE = 1.0;  // Pa

bool dew_point_below_floor(double w, double p)
{
    if (!(w > 0.0))
        return false;
    if (w >= ABOVE_ANY_FLOOR_HUMIDITY && p >= FLOOR_BOUND_LOWEST_PRESSURE)
        return false;
    const QuietEngine quiet;
    double xws = 0.0;
    return w < saturation_humidity(DEW_POINT_FLOOR, p, xws);
}

bool at_or_above_saturation(double celsius, double pa)
{
    bool flag = false;
    TCHECK(celsius, pa, flag);
    return flag;
}

}  // namespace nimbaris::core
