// The single point input dialogue: two known properties in display units, the
// checks that keep them inside the formulation, and the state driver.
#include "screens/single_point_input.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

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
void abandon(Console& con, std::initializer_list<std::string> lines)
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

std::string temperature_range_message(std::string_view name, double entered)
{
    return " *** TEMPERATURE OUT OF RANGE:  " + std::string(name) + " = " + fixed(entered, 9, 2) +
           UNITLB.TLAB + "***";
}

std::string saturation_message(std::string_view name, double celsius)
{
    return " *** TEMPERATURE > SATURATION TEMPERATURE:  " + std::string(name) + " = " +
           fixed(temperature_to_display(celsius), 9, 2) + UNITLB.TLAB + "***";
}

// The humidity ratio is shown in the unit of the label that follows it: in
// kg/kg or lbm/lbm (factor 1) the stored and the typed value are the same
// number; grains per pound need a wider field.
std::string humidity_ratio_message(double entered)
{
    const std::string shown = grains_per_pound() ? fixed(entered, 9, 2) : fixed(entered, 7, 5);
    return " *** HUMIDITY RATIO OUT OF RANGE:  W = " + shown + UNITLB.WLAB + "***";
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
        if (w > 0.0 && w != W_ZERO && props(row, COL_TDP) > props(row, COL_TWB) + ORDER_TOLERANCE)
            return "DEW POINT ABOVE WET BULB";
    }
    return {};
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

    const int row = RUNSTATE.NROW;
    auto cell = [row](int col) -> double& { return PROPS(row, col); };

    // 1. The pressure of the row above, unless one was just set for this row.
    if (row > 1 && !RUNSTATE.PSET)
        cell(COL_P) = PROPS(row - 1, COL_P);

    // Only a loaded configuration can bring a pressure outside the working
    // pressure dialogue's range; the formulation has no state at 0 kPa.
    const double p = cell(COL_P);
    if (!(p > 0.0 && p <= P_MAX)) {
        abandon(con, {" *** WORKING PRESSURE OUT OF RANGE:  P = " + fixed(pressure_to_display(p), 9, 3) +
                          UNITLB.PLAB + "***",
                      "     SET THE WORKING PRESSURE WITH (P) OR (E)!"});
        return;
    }

    // 2. and 3. The first input: the dry bulb, or the humidity ratio.
    if (option <= 5) {
        const double entered = ask(con, " Enter the dry bulb temperature in " + UNITLB.TUNIT);
        const double t = temperature_from_display(entered);
        if (!(t >= TDB_MIN && t <= TDB_MAX)) {
            abandon(con, {temperature_range_message("TDB", entered)});
            return;
        }
        cell(COL_TDB) = t;
    } else {
        const double entered = ask(con, " Enter the humidity ratio in " + UNITLB.WUNIT);
        cell(COL_HMR) = humidity_ratio_from_display(entered);
        // Any humidity ratio is a state, as long as there is water or none.
        if (!(cell(COL_HMR) >= 0.0) || !std::isfinite(cell(COL_HMR))) {
            abandon(con, {humidity_ratio_message(entered)});
            return;
        }
    }

    // 4. The second input.
    switch (option) {
    case 1:
    case 7: {
        const double entered = ask(con, " Enter the wet bulb temperature in " + UNITLB.TUNIT);
        if (option == 7 && cell(COL_HMR) == 0.0)
            cell(COL_HMR) = W_ZERO;
        cell(COL_TWB) = temperature_from_display(entered);
        // Water at the wet bulb must be able to evaporate into the air: no
        // wet bulb exists below absolute zero or at the boiling point.
        if (!(cell(COL_TWB) > ABSOLUTE_ZERO) || !std::isfinite(cell(COL_TWB))) {
            abandon(con, {temperature_range_message("TWB", entered)});
            return;
        }
        if (at_or_above_saturation(cell(COL_TWB), p)) {
            abandon(con, {saturation_message("TWB", cell(COL_TWB)), CANNOT_USE});
            return;
        }
        break;
    }
    case 2: {
        // Relative humidity is taken against the saturation composition at
        // the dry bulb, which does not exist at or above the boiling point.
        if (at_or_above_saturation(cell(COL_TDB), p)) {
            abandon(con, {saturation_message("TDB", cell(COL_TDB)), CANNOT_USE});
            return;
        }
        cell(COL_PHI) = ask(con, " Enter the relative humidity (decimal) ");
        if (cell(COL_PHI) < 0.0) {
            abandon(con, {" *** RELATIVE HUMIDITY OUT OF RANGE:  PHI = " + fixed(cell(COL_PHI), 9, 3) + " ***"});
            return;
        }
        break;
    }
    case 3:
    case 8:
        cell(COL_ENTH) = enthalpy_from_display(ask(con, " Enter the enthalpy in " + UNITLB.HUNIT));
        // Only a damaged enthalpy factor of 0 from a configuration file can
        // make this infinite; the solvers get no such input.
        if (!std::isfinite(cell(COL_ENTH))) {
            abandon(con, {no_state_message("ENTHALPY NOT FINITE"), CHECK_INPUTS});
            return;
        }
        break;
    case 4: {
        const double entered = ask(con, " Enter the humidity ratio in " + UNITLB.WUNIT);
        cell(COL_HMR) = humidity_ratio_from_display(entered);
        if (!(cell(COL_HMR) >= 0.0 && cell(COL_HMR) < W_LIMIT)) {
            abandon(con, {humidity_ratio_message(entered)});
            return;
        }
        break;
    }
    case 5:
    case 6: {
        const double entered = ask(con, " Enter the volume in " + UNITLB.VUNIT);
        cell(COL_VOL) = volume_from_display(entered);
        if (option == 6 && cell(COL_HMR) == 0.0)
            cell(COL_HMR) = W_ZERO;
        if (!(cell(COL_VOL) > 0.0) || !std::isfinite(cell(COL_VOL))) {
            abandon(con, {" *** VOLUME OUT OF RANGE:  VOL = " + fixed(entered, 9, 4) + UNITLB.VLAB + "***"});
            return;
        }
        break;
    }
    }

    // 5. The state, on a cleared screen that shows any solver warning.
    platform::CLS(con);
    const bool warned = airsta_warned(row, option);

    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(PROPS, row); !reason.empty()) {
        abandon(con, {no_state_message(reason), CHECK_INPUTS});
        return;
    }

    // 6. A completed row. Above the boiling point the saturation pressure is
    // capped at the total pressure and the relative humidity is shown as 0.
    RUNSTATE.NEWROW = true;
    if (cell(COL_PSAT) == cell(COL_P) || at_or_above_saturation(cell(COL_TDB), p))
        cell(COL_PHI) = 0.0;

    // The menu clears the screen as soon as this returns: hold the warnings.
    if (warned)
        platform::PAUSE2(con);
}

}  // namespace nimbaris
