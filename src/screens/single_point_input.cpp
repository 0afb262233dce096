// The single point input dialogue: two known properties in display units, the
// checks that keep them inside the formulation, and the state driver.
#include "screens/single_point_input.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/fields.h"
#include "program/run_state.h"
#include "screens/unit_conversions.h"

namespace nimbaris {

namespace {

using platform::Console;
using platform::fixed;

constexpr double TDB_MIN = -100.0;      // °C, validity range of the formulation
constexpr double TDB_MAX = 200.0;       // °C
constexpr double W_LIMIT = 1.0;         // kg/kg, refused for option 4 from here up
constexpr double W_ZERO = 1.0E-10;      // kg/kg, stands in for bone-dry air (options 6, 7)
constexpr double P_MAX = 5000.0;        // kPa, the working pressure dialogue's upper limit
constexpr double ABSOLUTE_ZERO = -273.15;  // °C

// Rounding noise a converged solver may leave on a quantity that is zero for
// bone-dry air; anything further below zero is no state at all.
constexpr double NOISE = 1.0E-9;
// °C, well above the solvers' temperature tolerances.
constexpr double ORDER_TOLERANCE = 0.05;
// kg/kg: below this the dew-point iteration's absolute tolerance of 1.0E-8
// kg/kg is more than 1 % of the humidity ratio.
constexpr double TRACE_HUMIDITY = 1.0E-6;

// Shows a prompt (text line, empty line, arrow) and reads one number. An
// answer that is not a number brings the same prompt back.
double ask(Console& con, const std::string& text)
{
    for (;;) {
        con.record(text);
        con.record(" ");
        con.record(" ===> ");
        if (std::optional<double> value = con.read_number())
            return *value;
    }
}

// Ends the call as an abandoned calculation: the message, Enter, and the
// counters pre-adjusted for the menu's bookkeeping (which adds one to NCALC
// and to NROW below 11), so that both come out as they were.
void abandon(Console& con, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        con.record(line);
    platform::PAUSE2(con);
    RUNSTATE.NCALC -= 1;
    if (RUNSTATE.NROW < PROPS_ROWS)
        RUNSTATE.NROW -= 1;
    RUNSTATE.LASTOK = 0;
    RUNSTATE.NEWROW = false;
}

std::string temperature_range_message(std::string_view name, double entered, const UnitLb& lb)
{
    return " *** TEMPERATURE OUT OF RANGE:  " + std::string(name) + " = " + fixed(entered, 9, 2) +
           lb.TLAB + "***";
}

std::string saturation_message(std::string_view name, double celsius, EntryUnits units)
{
    return " *** TEMPERATURE > SATURATION TEMPERATURE:  " + std::string(name) + " = " +
           fixed(temperature_to_display(celsius, units.cv), 9, 2) + units.lb.TLAB + "***";
}

// The humidity ratio is shown in the unit of the label that follows it: in
// kg/kg or lbm/lbm (factor 1) the stored and the typed value are the same
// number; grains per pound need a wider field.
std::string humidity_ratio_message(double entered, EntryUnits units)
{
    const std::string shown =
        grains_per_pound(units.cv) ? fixed(entered, 9, 2) : fixed(entered, 7, 5);
    return " *** HUMIDITY RATIO OUT OF RANGE:  W = " + shown + units.lb.WLAB + "***";
}

std::string no_state_message(std::string_view reason)
{
    return " *** NO PHYSICAL STATE FOR THESE INPUTS:  " + std::string(reason) + " ***";
}

const std::string CANNOT_USE = "     CANNOT USE THIS INPUT OPTION!";
const std::string CHECK_INPUTS = "     CHECK THE VALUES ENTERED!";

// TCHECK with the row's pressure: t at or above the boiling point there.
bool at_or_above_saturation(double celsius, double kpa)
{
    bool flag = false;
    TCHECK(celsius, kpa * 1000.0, flag);
    return flag;
}

// The prompt text of the second input of an option.
std::string second_prompt(int option)
{
    switch (option) {
    case 1:
    case 7:
        return " Enter the wet bulb temperature in " + UNITLB.TUNIT;
    case 2:
        return " Enter the relative humidity (decimal) ";
    case 3:
    case 8:
        return " Enter the enthalpy in " + UNITLB.HUNIT;
    case 4:
        return " Enter the humidity ratio in " + UNITLB.WUNIT;
    default:
        return " Enter the volume in " + UNITLB.VUNIT;
    }
}

// Runs AIRSTA with a sink in front of the installed one that notes whether a
// solver wrote a warning; the warning itself still reaches the screen.
bool airsta_warned(int row, int option)
{
    bool warned = false;
    WarningSink installed = set_warning_sink({});
    set_warning_sink([&warned, &installed](const SolverWarning& w) {
        warned = true;
        if (installed)
            installed(w);
    });
    struct Restore {
        WarningSink& sink;
        ~Restore() { set_warning_sink(std::move(sink)); }
    } restore{installed};

    AIRSTA(row, option);
    return warned;
}

}  // namespace

std::string_view no_physical_state(const PropsTable& props, int row)
{
    for (int col = COL_TDB; col <= COL_ENTR; ++col)
        if (!std::isfinite(props(row, col)))
            return "NO FINITE SOLUTION";
    if (props(row, COL_TDB) <= ABSOLUTE_ZERO || props(row, COL_TWB) <= ABSOLUTE_ZERO ||
        props(row, COL_TDP) <= ABSOLUTE_ZERO)
        return "TEMPERATURE BELOW ABSOLUTE ZERO";
    if (props(row, COL_HMR) < -NOISE)
        return "HUMIDITY RATIO BELOW ZERO";
    if (props(row, COL_PHI) < -NOISE)
        return "RELATIVE HUMIDITY BELOW ZERO";
    if (props(row, COL_VOL) <= 0.0)
        return "VOLUME NOT ABOVE ZERO";
    // Air short of saturation has its wet bulb at or below its dry bulb and
    // its dew point at or below its wet bulb. A solver that lost its way at an
    // extreme input leaves a row that breaks this; it is not shown. Bone-dry
    // air (W of 0, or the 1.0E-10 that stands in for it) carries a dew point
    // of 0 by convention and is left out of the second test.
    if (props(row, COL_PHI) < 1.0) {
        if (props(row, COL_TWB) > props(row, COL_TDB) + ORDER_TOLERANCE)
            return "WET BULB ABOVE DRY BULB";
        const double w = props(row, COL_HMR);
        if (w > 0.0 && w != W_ZERO) {
            const double tdp = props(row, COL_TDP);
            if (w < TRACE_HUMIDITY) {
                // The dew-point iteration stops within 1.0E-8 kg/kg of W, so
                // for air this dry its result is coarse (a kelvin or two at
                // -100 °C) and is shown as it is. Where the frost point lies
                // far below the formulation's range, the ideal-gas fit that
                // starts it climbs back above 100 °C (W below about 5.5E-11 at
                // 101.325 kPa) and is returned unchanged: no dew point at all.
                if (tdp > props(row, COL_TDB))
                    return "HUMIDITY RATIO TOO SMALL FOR A DEW POINT";
            } else if (tdp > props(row, COL_TWB) + ORDER_TOLERANCE) {
                return "DEW POINT ABOVE WET BULB";
            }
        }
    }
    return {};
}

Refusal check_pressure(double kpa, EntryUnits units)
{
    // Only a loaded configuration can bring a pressure outside the working
    // pressure dialogue's range; the formulation has no state at 0 kPa.
    if (!(kpa > 0.0 && kpa <= P_MAX))
        return {" *** WORKING PRESSURE OUT OF RANGE:  P = " +
                    fixed(pressure_to_display(kpa, units.cv), 9, 3) + units.lb.PLAB + "***",
                "     SET THE WORKING PRESSURE WITH (P) OR (E)!"};
    return {};
}

Refusal store_first_input(PropsTable& props, int row, int option, double entered, EntryUnits units)
{
    if (option <= 5) {
        const double t = temperature_from_display(entered, units.cv);
        if (!(t >= TDB_MIN && t <= TDB_MAX))
            return {temperature_range_message("TDB", entered, units.lb)};
        props(row, COL_TDB) = t;
        return {};
    }
    props(row, COL_HMR) = humidity_ratio_from_display(entered, units.cv);
    // Any humidity ratio is a state, as long as there is water or none.
    if (!(props(row, COL_HMR) >= 0.0) || !std::isfinite(props(row, COL_HMR)))
        return {humidity_ratio_message(entered, units)};
    return {};
}

Refusal check_before_second_input(const PropsTable& props, int row, int option, EntryUnits units)
{
    // Relative humidity is taken against the saturation composition at the
    // dry bulb, which does not exist at or above the boiling point.
    if (option == 2 && at_or_above_saturation(props(row, COL_TDB), props(row, COL_P)))
        return {saturation_message("TDB", props(row, COL_TDB), units), CANNOT_USE};
    return {};
}

Refusal store_second_input(PropsTable& props, int row, int option, double entered, EntryUnits units)
{
    auto cell = [&props, row](int col) -> double& { return props(row, col); };
    const double p = cell(COL_P);

    switch (option) {
    case 1:
    case 7:
        if (option == 7 && cell(COL_HMR) == 0.0)
            cell(COL_HMR) = W_ZERO;
        cell(COL_TWB) = temperature_from_display(entered, units.cv);
        // Water at the wet bulb must be able to evaporate into the air: no
        // wet bulb exists below absolute zero or at the boiling point.
        if (!(cell(COL_TWB) > ABSOLUTE_ZERO) || !std::isfinite(cell(COL_TWB)))
            return {temperature_range_message("TWB", entered, units.lb)};
        if (at_or_above_saturation(cell(COL_TWB), p))
            return {saturation_message("TWB", cell(COL_TWB), units), CANNOT_USE};
        return {};
    case 2:
        cell(COL_PHI) = entered;
        if (cell(COL_PHI) < 0.0)
            return {" *** RELATIVE HUMIDITY OUT OF RANGE:  PHI = " + fixed(cell(COL_PHI), 9, 3) + " ***"};
        return {};
    case 3:
    case 8:
        cell(COL_ENTH) = enthalpy_from_display(entered, units.cv);
        // Only a damaged enthalpy factor of 0 from a configuration file can
        // make this infinite; the solvers get no such input.
        if (!std::isfinite(cell(COL_ENTH)))
            return {no_state_message("ENTHALPY NOT FINITE"), CHECK_INPUTS};
        return {};
    case 4:
        cell(COL_HMR) = humidity_ratio_from_display(entered, units.cv);
        if (!(cell(COL_HMR) >= 0.0 && cell(COL_HMR) < W_LIMIT))
            return {humidity_ratio_message(entered, units)};
        return {};
    default:  // 5 and 6
        cell(COL_VOL) = volume_from_display(entered, units.cv);
        if (option == 6 && cell(COL_HMR) == 0.0)
            cell(COL_HMR) = W_ZERO;
        if (!(cell(COL_VOL) > 0.0) || !std::isfinite(cell(COL_VOL)))
            return {" *** VOLUME OUT OF RANGE:  VOL = " + fixed(entered, 9, 4) + units.lb.VLAB + "***"};
        return {};
    }
}

Refusal complete_state(PropsTable& props, int row)
{
    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(props, row); !reason.empty())
        return {no_state_message(reason), CHECK_INPUTS};

    // Above the boiling point the saturation pressure is capped at the total
    // pressure and the relative humidity is shown as 0.
    if (props(row, COL_PSAT) == props(row, COL_P) ||
        at_or_above_saturation(props(row, COL_TDB), props(row, COL_P)))
        props(row, COL_PHI) = 0.0;
    return {};
}

Refusal calculate_point(int option, double kpa, double first, double second,
                        EntryUnits pressure_units, EntryUnits first_units, EntryUnits second_units)
{
    constexpr int row = 1;
    // Nothing of an earlier calculation on this thread reaches this one.
    for (int col = 1; col <= PROPS_COLUMNS; ++col)
        PROPS(row, col) = 0.0;
    PROPS(row, COL_P) = kpa;

    if (option < 1 || option > 8)
        return {" *** INPUT OPTION OUT OF RANGE:  OPTION = " + std::to_string(option) + " ***"};
    if (Refusal r = check_pressure(kpa, pressure_units); !r.empty())
        return r;
    if (Refusal r = store_first_input(PROPS, row, option, first, first_units); !r.empty())
        return r;
    if (Refusal r = check_before_second_input(PROPS, row, option, first_units); !r.empty())
        return r;
    if (Refusal r = store_second_input(PROPS, row, option, second, second_units); !r.empty())
        return r;
    AIRSTA(row, option);
    return complete_state(PROPS, row);
}

void SPCALC(Console& con, std::string_view OPTION)
{
    const int option = OPTION.empty() ? 0 : OPTION[0] - '0';
    if (option < 1 || option > 8) {
        // Not a calculation key: nothing to calculate, nothing to show.
        RUNSTATE.NCALC -= 1;
        if (RUNSTATE.NROW < PROPS_ROWS)
            RUNSTATE.NROW -= 1;
        RUNSTATE.LASTOK = 0;
        RUNSTATE.NEWROW = false;
        return;
    }

    const EntryUnits units{UNITCV, UNITLB};
    const int row = RUNSTATE.NROW;

    // 1. The pressure of the row above, unless one was just set for this row.
    if (row > 1 && !RUNSTATE.PSET)
        PROPS(row, COL_P) = PROPS(row - 1, COL_P);

    if (Refusal r = check_pressure(PROPS(row, COL_P), units); !r.empty())
        return abandon(con, r);

    // 2. and 3. The first input: the dry bulb, or the humidity ratio.
    const double first = option <= 5 ? ask(con, " Enter the dry bulb temperature in " + UNITLB.TUNIT)
                                     : ask(con, " Enter the humidity ratio in " + UNITLB.WUNIT);
    if (Refusal r = store_first_input(PROPS, row, option, first, units); !r.empty())
        return abandon(con, r);

    // 4. The second input.
    if (Refusal r = check_before_second_input(PROPS, row, option, units); !r.empty())
        return abandon(con, r);
    const double second = ask(con, second_prompt(option));
    if (Refusal r = store_second_input(PROPS, row, option, second, units); !r.empty())
        return abandon(con, r);

    // 5. The state, on a cleared screen that shows any solver warning.
    platform::CLS(con);
    const bool warned = airsta_warned(row, option);
    if (Refusal r = complete_state(PROPS, row); !r.empty())
        return abandon(con, r);

    // 6. A completed row.
    RUNSTATE.NEWROW = true;

    // The menu clears the screen as soon as this returns: hold the warnings.
    if (warned)
        platform::PAUSE2(con);
}

}  // namespace nimbaris
