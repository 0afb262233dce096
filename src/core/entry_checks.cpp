// The checks of an entry as the single point dialogue takes it, one per step
// in its order: the input option, the working pressure, the first input, the
// dry bulb before the second prompt, the second input. Each value typed is
// converted from its display unit, checked against its range and stored.
#include <cmath>
#include <string>
#include <utility>

#include "core/calculation.h"
#include "core/check_constants.h"
#include "core/dew_point_pairs.h"
#include "core/limits.h"
#include "core/refusal_lines.h"
#include "core/refusal_words.h"
#include "platform/fields.h"

namespace nimbaris::core {

namespace {

using platform::fitted;
using platform::fixed;

constexpr double W_LIMIT = 1.0;         // kg/kg, refused for option 4 from here up
// Relative humidity above which a typed value is read as a percentage.
constexpr double PERCENT_HINT = 1.5;

}  // namespace

Refusal check_option(int option)
{
    if (!option_known(option))
        return refusal(Reason::input_pair_out_of_range,
                       {" *** INPUT OPTION OUT OF RANGE:  OPTION = " + std::to_string(option) + " ***"},
                       words::outside("input pair", option, "", 1, OPTION_LAST));
    return ACCEPTED;
}

Refusal check_pressure(double kpa, EntryUnits units)
{
    // Only a loaded configuration can bring a pressure outside the working
    // pressure dialogue's range; the formulation has no state at 0 kPa.
    if (!limits::pressure_in_range(kpa))
        return refusal(Reason::pressure_out_of_range,
                       {" *** WORKING PRESSURE OUT OF RANGE:  P = " +
                            fixed(pressure_to_display(kpa, units.cv), 9, 3) + units.lb.PLAB + "***",
                        "     SET THE WORKING PRESSURE WITH (P) OR (E)!"},
                       words::outside("total pressure", kpa * 1000.0, PASCAL,
                                      "above " + words::value(limits::P_MIN) + " up to " +
                                          words::value(limits::P_MAX) + " Pa"));
    return ACCEPTED;
}

bool first_input_stored(Entry& e, double entered, EntryUnits units)
{
    if (dry_bulb_first(e.option)) {
        const double t = temperature_from_display(entered, units.cv);
        if (!(t >= limits::TDB_MIN && t <= limits::TDB_MAX))
            return false;
        e.TDB = t;
        return true;
    }
    e.HMR = humidity_ratio_from_display(entered, units.cv);
    // Any humidity ratio is a state, as long as there is water or none.
    return e.HMR >= 0.0 && std::isfinite(e.HMR);
}

Refusal store_first_input(Entry& e, double entered, EntryUnits units)
{
    if (first_input_stored(e, entered, units))
        return ACCEPTED;
    if (dry_bulb_first(e.option)) {
        const double t = temperature_from_display(entered, units.cv);
        return refusal(Reason::temperature_out_of_range,
                       {temperature_range_message("TDB", entered, units.lb), allowed_temperature("TDB", units)},
                       words::outside("dry-bulb temperature", t, CELSIUS, limits::TDB_MIN, limits::TDB_MAX));
    }
    return refusal(Reason::humidity_ratio_out_of_range,
                   {humidity_ratio_message(entered, units), allowed("W >= 0 " + bare(units.lb.WLAB))},
                   words::outside("humidity ratio", e.HMR, KG_PER_KG, "0 kg/kg and above, finite"));
}

bool second_input_possible(const Entry& e) { return !(e.option == 2 && at_or_above_saturation(e.TDB, e.pa)); }

Refusal check_before_second_input(const Entry& e, EntryUnits units)
{
    // Relative humidity is taken against the saturation composition at the
    // dry bulb, which does not exist at or above the boiling point.
    if (!second_input_possible(e))
        return refusal(Reason::temperature_above_saturation,
                       {saturation_message("TDB", e.TDB, units), CANNOT_USE},
                       at_boiling_words("dry-bulb temperature", e.TDB, e.pa) +
                           ", where no saturated air exists to take a relative humidity against");
    return ACCEPTED;
}

Refusal store_second_input(Entry& e, double entered, EntryUnits units)
{
    switch (e.option) {
    case 1:
    case 7:
        if (e.option == 7 && e.HMR == 0.0) {
            e.HMR = W_ZERO;
            e.stand_in = true;
        }
        e.TWB = temperature_from_display(entered, units.cv);
        // Water at the wet bulb must be able to evaporate into the air: no
        // wet bulb exists below absolute zero or at the boiling point.
        if (!(e.TWB > ABSOLUTE_ZERO) || !std::isfinite(e.TWB))
            return refusal(Reason::temperature_out_of_range,
                           {temperature_range_message("TWB", entered, units.lb),
                            allowed("TWB > " + bare_number(temperature_to_display(ABSOLUTE_ZERO, units.cv), 2) + " " +
                                    bare(units.lb.TLAB))},
                           words::outside("wet-bulb temperature", e.TWB, CELSIUS,
                                          "above " + words::value(ABSOLUTE_ZERO) + " °C, finite"));
        if (at_or_above_saturation(e.TWB, e.pa))
            return refusal(Reason::temperature_above_saturation,
                           {saturation_message("TWB", e.TWB, units), CANNOT_USE},
                           at_boiling_words("wet-bulb temperature", e.TWB, e.pa) +
                               ", where water cannot evaporate into the air");
        return ACCEPTED;
    case 2:
        e.PHI = entered;
        if (e.PHI < 0.0)
            return refusal(Reason::relative_humidity_out_of_range,
                           {" *** RELATIVE HUMIDITY OUT OF RANGE:  PHI = " + fitted(e.PHI, 9, 3) + " ***",
                            allowed("PHI >= 0")},
                           words::outside("relative humidity", e.PHI, "", "0 and above"));
        // Air cannot hold more vapour than saturated air: water beyond it
        // is fog, whose amount no relative humidity gives.
        if (e.PHI > limits::PHI_FOG) {
            RefusalLines lines{" *** RELATIVE HUMIDITY OUT OF RANGE:  PHI = " + fitted(e.PHI, 9, 3) + " >    1.000 ***"};
            std::string plain = words::outside("relative humidity", e.PHI, "", "0 to 1 (1 is saturated air)");
            if (e.PHI > PERCENT_HINT) {
                lines.push_back("     RELATIVE HUMIDITY IS A FRACTION: ENTER 0.30 FOR 30 %!");
                plain += "; relative humidity is a fraction: 0.30 for 30 %";
            }
            return refusal(Reason::relative_humidity_out_of_range, std::move(lines), std::move(plain));
        }
        return ACCEPTED;
    case 3:
    case 8:
        e.ENTH = enthalpy_from_display(entered, units.cv);
        // Only a damaged enthalpy factor of 0 from a configuration file can
        // make this infinite; the solvers get no such input.
        if (!std::isfinite(e.ENTH))
            return refusal(Reason::no_physical_state,
                           {no_state_message("ENTHALPY NOT FINITE"), CHECK_INPUTS},
                           "enthalpy " + words::value(e.ENTH) + " is not a finite number");
        return ACCEPTED;
    case 4:
        e.HMR = humidity_ratio_from_display(entered, units.cv);
        if (!(e.HMR >= 0.0 && e.HMR < W_LIMIT))
            return refusal(Reason::humidity_ratio_out_of_range,
                           {humidity_ratio_message(entered, units),
                            allowed("0 <= W < " +
                                    bare_number(humidity_ratio_to_display(W_LIMIT, units.cv),
                                                grains_per_pound(units.cv) ? 2 : 5) +
                                    " " + bare(units.lb.WLAB))},
                           words::outside("humidity ratio", e.HMR, KG_PER_KG,
                                          "0 to below " + words::value(W_LIMIT) + " kg/kg"));
        return ACCEPTED;
    case OPTION_TDB_TDP:
        return store_dew_point(e, entered, units);
    case OPTION_TDB_PV:
        return store_vapour_pressure(e, entered, units);
    default:  // 5 and 6
        e.VOL = volume_from_display(entered, units.cv);
        if (e.option == 6 && e.HMR == 0.0) {
            e.HMR = W_ZERO;
            e.stand_in = true;
        }
        if (!(e.VOL > 0.0) || !std::isfinite(e.VOL))
            return refusal(Reason::volume_out_of_range,
                           {" *** VOLUME OUT OF RANGE:  VOL = " + fitted(entered, 9, 4) + units.lb.VLAB + "***",
                            allowed("VOL > 0 " + bare(units.lb.VLAB))},
                           words::outside("specific volume", e.VOL, M3_PER_KG, "above 0 m³/kg, finite"));
        return ACCEPTED;
    }
}

}  // namespace nimbaris::core
