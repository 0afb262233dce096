// Options 9 and 10: the humidity ratio of air from its dew point or its
// vapour pressure at the dry bulb, in the real-gas sense of the engine.
//
// A dew point is the temperature at which the air is saturated at its own
// pressure, so its humidity ratio is that of saturated air there: ENHANC at
// the dew point gives the vapour mole fraction xws with the enhancement
// factor (over ice below 0.01 °C, so a dew point below the ice point is a
// frost point), W = EPSMW·xws / (1 - xws), and the dew-point solver, run on
// that humidity ratio by option 4, gives the dew point back.
// A vapour pressure is the vapour's share of the total pressure,
// pv = xw·p, so xw = pv / p and W = EPSMW·xw / (1 - xw).
#include "core/dew_point_pairs.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/limits.h"
#include "core/quiet_engine.h"
#include "core/refusal_words.h"
#include "engine/engine.h"
#include "platform/fields.h"

namespace nimbaris::core {

namespace {

using engine::DEW_POINT_FLOOR;
using platform::fixed;

constexpr double ABSOLUTE_ZERO = -273.15;  // °C

const std::string CANNOT_USE = "     CANNOT USE THIS INPUT OPTION!";

// Saturated air at t (°C) below the saturation temperature of p (Pa): its
// vapour mole fraction and humidity ratio. VIRCOE also sets PHYCON.
struct Saturated {
    double xws = 0.0;
    double ws = 0.0;
};

Saturated saturated_air(double t, double p)
{
    double ps = 0.0, tcopy = 0.0, xas = 0.0;
    Saturated s;
    engine::VIRCOE(t, p, ps);
    engine::ENHANC(t, tcopy, p, ps, xas, s.xws, s.ws);
    return s;
}

Refusal refusal(Reason reason, std::vector<std::string> lines, std::string plain)
{
    return Refusal{reason, std::move(lines), std::move(plain)};
}

std::string shown_temperature(double celsius, EntryUnits u)
{
    return fixed(temperature_to_display(celsius, u.cv), 9, 2) + u.lb.TLAB;
}

std::string shown_pressure(double kpa, EntryUnits u) { return fixed(pressure_to_display(kpa, u.cv), 9, 3) + u.lb.PLAB; }

}  // namespace

Refusal store_dew_point(Entry& e, double entered, EntryUnits units)
{
    const QuietEngine quiet;
    double tdp = temperature_from_display(entered, units.cv);
    e.TDP = tdp;
    if (!(tdp > ABSOLUTE_ZERO) || !std::isfinite(tdp))
        return refusal(Reason::temperature_out_of_range,
                       {" *** TEMPERATURE OUT OF RANGE:  TDP = " + fixed(entered, 9, 2) + units.lb.TLAB + "***"},
                       words::outside("dew-point temperature", tdp, "°C", "above -273.15 °C, finite"));
    // Below the floor the dew-point solver could not give the dew point back.
    if (tdp < DEW_POINT_FLOOR)
        return refusal(Reason::dew_point_out_of_range,
                       {" *** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP < " +
                        shown_temperature(DEW_POINT_FLOOR, units) + "***"},
                       words::beyond("dew-point temperature", tdp, "below", DEW_POINT_FLOOR, "°C",
                                     "the lowest the dew-point solver reaches"));
    if (tdp > e.TDB + TDP_ABOVE_TDB_TOLERANCE)
        return refusal(Reason::no_physical_state,
                       {" *** DEW POINT ABOVE THE DRY BULB:  TDP = " + shown_temperature(tdp, units) +
                            "> TDB = " + shown_temperature(e.TDB, units) + "***",
                        "     SATURATED AIR HAS ITS DEW POINT AT ITS DRY BULB; NO AIR HAS IT ABOVE"},
                       words::beyond("dew-point temperature", tdp, "above", e.TDB, "°C",
                                     "the dry bulb: no air has its dew point above its dry bulb"));
    // Sensor noise on saturated air.
    if (tdp > e.TDB)
        tdp = e.TDB;
    // No saturated air exists at or above the boiling point of p.
    if (at_or_above_saturation(tdp, e.pa))
        return refusal(Reason::temperature_above_saturation,
                       {" *** TEMPERATURE > SATURATION TEMPERATURE:  TDP = " + shown_temperature(tdp, units) + "***",
                        CANNOT_USE},
                       "dew-point temperature " + words::value(tdp) +
                           " °C is at or above the boiling point of water at " + words::value(e.pa) +
                           " Pa, where no saturated air exists");
    e.TDP = tdp;
    // W = EPSMW·xws / (1 - xws), as the dew-point solver reads xws back.
    const double xws = saturated_air(tdp, e.pa).xws;
    e.HMR = PHYCON.EPSMW * xws / (1.0 - xws);
    return {};
}

Refusal store_vapour_pressure(Entry& e, double entered, EntryUnits units)
{
    const QuietEngine quiet;
    const double pv = pressure_from_display(entered, units.cv);  // kPa
    e.PV = pv;
    if (!(pv >= 0.0) || !std::isfinite(pv))
        return refusal(Reason::vapour_pressure_out_of_range,
                       {" *** VAPOUR PRESSURE OUT OF RANGE:  PV = " + fixed(entered, 9, 3) + units.lb.PLAB + "***"},
                       words::outside("vapour pressure", pv * 1000.0, "Pa", "0 Pa and above, finite"));
    if (!(pv < e.kpa))
        return refusal(Reason::vapour_pressure_out_of_range,
                       {" *** VAPOUR PRESSURE LEAVES NO DRY AIR:  PV = " + fixed(entered, 9, 3) + units.lb.PLAB +
                        ">= P = " + shown_pressure(e.kpa, units) + "***"},
                       words::beyond("vapour pressure", pv * 1000.0, "at or above", e.pa, "Pa",
                                     "the total pressure: it leaves no dry air"));

    // Below the boiling point, no more vapour than saturated air holds.
    double w_saturated = -1.0;
    if (!at_or_above_saturation(e.TDB, e.pa)) {
        // Saturated air holds more vapour the warmer it is (its vapour
        // fraction rises with the temperature, across the freezing point
        // too), so a vapour pressure up to that of saturated air at the dry
        // bulb lies below the limit at the dry bulb plus the tolerance: that
        // limit is formed only for one above it.
        const Saturated at_tdb = saturated_air(e.TDB, e.pa);
        if (pv > at_tdb.xws * e.kpa) {
            const double t_limit = e.TDB + TDP_ABOVE_TDB_TOLERANCE;
            const double kpa_limit = at_or_above_saturation(t_limit, e.pa)
                                         ? e.kpa
                                         : saturated_air(t_limit, e.pa).xws * e.kpa;
            if (pv > kpa_limit)
                return refusal(Reason::no_physical_state,
                               {" *** VAPOUR PRESSURE ABOVE THAT OF SATURATED AIR:  PV = " + fixed(entered, 9, 3) +
                                    units.lb.PLAB + "> " + shown_pressure(at_tdb.xws * e.kpa, units) + "***",
                                "     AIR HOLDS NO MORE VAPOUR THAN SATURATED AIR AT ITS DRY BULB"},
                               words::beyond("vapour pressure", pv * 1000.0, "above", at_tdb.xws * e.pa, "Pa",
                                             "that of saturated air at this dry bulb and pressure"));
            w_saturated = PHYCON.EPSMW * at_tdb.xws / (1.0 - at_tdb.xws);
        }
    } else {
        double ps = 0.0;
        engine::VIRCOE(e.TDB, e.pa, ps);  // PHYCON for EPSMW
    }
    // xw = pv / p and W = EPSMW·xw / (1 - xw), written without the quotient.
    e.HMR = w_saturated >= 0.0 ? w_saturated : PHYCON.EPSMW * pv / (e.kpa - pv);
    return {};
}

}  // namespace nimbaris::core
