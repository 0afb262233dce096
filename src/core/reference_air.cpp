// Engine evaluations of the air an entry is measured against.
#include "core/reference_air.h"

#include <algorithm>
#include <array>

#include "core/calculation.h"
#include "core/quiet_engine.h"
#include "engine/engine.h"
#include "engine/saturation_pressure.h"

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

bool drier_than_at_floor(double w, double p)
{
    const QuietEngine quiet;
    double xws = 0.0;
    return w < saturation_humidity(DEW_POINT_FLOOR, p, xws);
}

namespace {

// Pa: the most the saturation pressure VIRCOE forms (the pure phase's, before
// it caps it at the total pressure) reaches at any temperature of each
// kelvin from -100 to 200 °C, at any total pressure: the test of a
// temperature against the boiling point of p is settled by one comparison
// unless p lies within a kelvin's rise of it.
//
// VIRCOE takes ice at and below the freezing point of p and liquid water
// above it, the freezing point inside FREEZING_BAND_LOW to _HIGH at every
// pressure; both equations rise with the temperature. So below the band a
// kelvin's saturation pressure is at most the ice pressure at its top, above
// the band the liquid one there, and in and around the band the greater of
// the two (the ice pressure taken no higher than at the band's top). Each top
// lies a hundredth of a kelvin above the kelvin, beyond the rounding of the
// temperature's index, and the pressure is raised by 1e-9 of itself, far
// beyond the rounding of the equations (1e-15 of it).
class SaturationBound {
public:
    static constexpr double FROM = -100.0;  // °C
    static constexpr int KELVINS = 300;     // up to 200 °C

    SaturationBound()
    {
        using engine::detail::FREEZING_BAND_HIGH;
        using engine::detail::FREEZING_BAND_LOW;
        for (int k = 0; k < KELVINS; ++k) {
            const double top = FROM + k + 1.01;
            double ps = engine::detail::ice_saturation_pressure(std::min(top, FREEZING_BAND_HIGH) + 273.15);
            if (top > FREEZING_BAND_LOW)
                ps = std::max(ps, engine::detail::liquid_saturation_pressure(top + 273.15));
            most_[k] = ps * (1.0 + 1e-9);
        }
    }

    // Whether t lies surely below the saturation temperature of p: p above the
    // most the saturation pressure reaches over t's kelvin. False for a t
    // outside -100 to 200 °C, a NaN or a p not above that.
    bool surely_below(double t, double p) const
    {
        if (!(t >= FROM && t < FROM + KELVINS))
            return false;
        // The difference rounds: the last number below 200 °C gives 300.
        const int k = static_cast<int>(t - FROM);
        return k < KELVINS && p > most_[k];
    }

private:
    std::array<double, KELVINS> most_{};
};

}  // namespace

bool at_or_above_saturation(double celsius, double pa)
{
    // Formed once, then only read: safe from every thread.
    static const SaturationBound bound;
    if (bound.surely_below(celsius, pa))
        return false;
    bool flag = false;
    TCHECK(celsius, pa, flag);
    return flag;
}

}  // namespace nimbaris::core
