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
// bone-dry air; anything further below zero is no state at all. The volume
// iteration's tolerance (1e-8 of V) leaves up to about 6e-9 kg/kg on W.
constexpr double NOISE = 1.0E-8;
// The limits of the checks before the solvers give way by that noise: a dry
// bulb, wet bulb or enthalpy of dry air found by a solver (and fed back) lies
// within it of its limit on either side. kJ/kg per kg/kg: the enthalpy of
// evaporation; per kelvin: the dry bulb may come out this far below -100 °C.
constexpr double LATENT_HEAT = 2500.0;
constexpr double TDB_SLACK = 0.001;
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

// ---------------------------------------------------------------- impossible inputs
//
// Inputs that no moist air can have, found before the solvers run: each
// solver would otherwise iterate towards a negative humidity ratio or below
// the formulation, with a screenful of warnings and a misleading message at
// the end. Each check names the quantity and its limit in one line.

// Runs engine evaluations for a limit without showing their warnings: only
// the refusal is for the user.
class QuietEngine {
public:
    QuietEngine() : previous_(set_warning_sink({})) {}
    ~QuietEngine() { set_warning_sink(std::move(previous_)); }
    QuietEngine(const QuietEngine&) = delete;
    QuietEngine& operator=(const QuietEngine&) = delete;

private:
    WarningSink previous_;
};

// Volume and enthalpy of air of humidity ratio w (0: dry air) at t and p (Pa).
struct AirProperties {
    double v = 0.0;
    double h = 0.0;
};

AirProperties air_properties(double t, double p, double w)
{
    double ps = 0.0;
    VIRCOE(t, p, ps);
    const double xw = w / (PHYCON.EPSMW + w);
    AirProperties a;
    double va = 0, vas = 0, ha = 0, has = 0, sa = 0, sas = 0, s = 0;
    MSTAIR(t, p, 1.0 - xw, xw, va, vas, a.v, ha, has, a.h, sa, sas, s);
    return a;
}

// The balance enthalpy of air of humidity ratio w whose wet bulb is twb.
double wet_bulb_enthalpy(double twb, double p, double w)
{
    double h = 0.0, ps = 0.0;
    HWHSWS(twb, w, p, h, ps);
    return h;
}

// The wet bulb of air of humidity ratio w and enthalpy h, its dry bulb t.
double wet_bulb_of(double t, double p, double w, double h)
{
    double tdp = 0.0, twb = 0.0, psatwb = 0.0;
    DEWPTT(p, w, tdp);
    WETTP(t, tdp, h, w, p, twb, psatwb);
    return twb;
}

// Saturation humidity ratio at t below the saturation temperature of p.
double saturation_humidity(double t, double p, double& xws)
{
    double ps = 0, tcopy = 0, xas = 0, ws = 0;
    VIRCOE(t, p, ps);
    ENHANC(t, tcopy, p, ps, xas, xws, ws);
    return ws;
}

// One line naming the quantity, its value and its limit; `relation` is "<"
// or ">" as in the first words.
std::string limit_message(std::string_view what, std::string_view name, double value, std::string_view relation,
                          double limit, int width, int decimals, const std::string& label)
{
    return " *** " + std::string(what) + ":  " + std::string(name) + " = " + fixed(value, width, decimals) +
           label + std::string(relation) + fixed(limit, width, decimals) + label + "***";
}

std::string below_message(std::string_view what, std::string_view name, double value,
                          double limit, int width, int decimals, const std::string& label)
{
    return limit_message(what, name, value, "<", limit, width, decimals, label);
}

std::string dew_point_range_message(EntryUnits units)
{
    return " *** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP < " +
           fixed(temperature_to_display(DEW_POINT_FLOOR, units.cv), 9, 2) + units.lb.TLAB + "***";
}

// A humidity ratio above 0 whose frost point lies below the coldest the
// dew-point solver extrapolates to.
bool dew_point_below_floor(double w, double p)
{
    if (!(w > 0.0))
        return false;
    double xws = 0.0;
    return w < saturation_humidity(DEW_POINT_FLOOR, p, xws);
}

}  // namespace

Refusal check_state_exists(const PropsTable& props, int row, int option, EntryUnits units)
{
    const QuietEngine quiet;
    const double p = props(row, COL_P) * 1000.0;
    const double tdb = props(row, COL_TDB);
    const double w = props(row, COL_HMR);
    const EntryUnits& u = units;

    switch (option) {
    case 1: {
        // The wet bulb of dry air is the lowest: any lower needs W below 0.
        const double twb = props(row, COL_TWB);
        const double h_dry = air_properties(tdb, p, 0.0).h;
        if (wet_bulb_enthalpy(twb, p, 0.0) < h_dry - NOISE * LATENT_HEAT) {
            const double limit = wet_bulb_of(tdb, p, 0.0, h_dry);
            return {below_message("WET BULB < THAT OF DRY AIR", "TWB", temperature_to_display(twb, u.cv),
                                  temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)};
        }
        return {};
    }
    case 2: {
        // PHI·xws of 1 or more leaves no dry air; below the floor no dew point.
        double xws = 0.0;
        saturation_humidity(tdb, p, xws);
        const double xw = props(row, COL_PHI) * xws;
        if (!(xw < 1.0))
            return {" *** RELATIVE HUMIDITY LEAVES NO DRY AIR:  PHI = " + fixed(props(row, COL_PHI), 9, 3) +
                    " >=" + fixed(1.0 / xws, 9, 3) + " ***"};
        if (dew_point_below_floor(PHYCON.EPSMW * xw / (1.0 - xw), p))
            return {dew_point_range_message(u)};
        return {};
    }
    case 3: {
        const double h = props(row, COL_ENTH);
        const double h_dry = air_properties(tdb, p, 0.0).h;
        if (h < h_dry - NOISE * LATENT_HEAT)
            return {below_message("ENTHALPY < THAT OF DRY AIR", "ENTH", enthalpy_to_display(h, u.cv),
                                  enthalpy_to_display(h_dry, u.cv), 9, 2, u.lb.HLAB)};
        return {};
    }
    case 5: {
        const double v = props(row, COL_VOL);
        const double v_dry = air_properties(tdb, p, 0.0).v;
        // dv/dW is about 1.6 v: the volume of the vapour per kg.
        if (v < v_dry * (1.0 - 1.6078 * NOISE))
            return {below_message("VOLUME < THAT OF DRY AIR", "VOL", volume_to_display(v, u.cv),
                                  volume_to_display(v_dry, u.cv), 9, 4, u.lb.VLAB)};
        return {};
    }
    default:
        break;
    }

    // Options 4, 6, 7 and 8 give the humidity ratio; 6 to 8 find the dry
    // bulb, within the formulation's range of -100 to 200 °C that options 1
    // to 5 keep too: a volume or enthalpy below that of the same air at
    // -100 °C has its dry bulb below it, one above that at 200 °C above it
    // (where the dry-bulb iteration ran out of steps at 1100 °C and more).
    if (dew_point_below_floor(w, p))
        return {dew_point_range_message(u)};
    if (option == 4)
        return {};
    const AirProperties coldest = air_properties(TDB_MIN - TDB_SLACK, p, w);
    if (option == 6 && props(row, COL_VOL) < coldest.v)
        return {below_message("VOLUME < THAT AT TDB = -100 C", "VOL", volume_to_display(props(row, COL_VOL), u.cv),
                              volume_to_display(coldest.v, u.cv), 9, 4, u.lb.VLAB)};
    if (option == 8 && props(row, COL_ENTH) < coldest.h)
        return {below_message("ENTHALPY < THAT AT TDB = -100 C", "ENTH",
                              enthalpy_to_display(props(row, COL_ENTH), u.cv),
                              enthalpy_to_display(coldest.h, u.cv), 9, 2, u.lb.HLAB)};
    if (option == 7) {
        const double twb = props(row, COL_TWB);
        if (std::isfinite(coldest.h) && wet_bulb_enthalpy(twb, p, w) < coldest.h) {
            const double limit = wet_bulb_of(TDB_MIN - TDB_SLACK, p, w, coldest.h);
            return {below_message("WET BULB < THAT AT TDB = -100 C", "TWB", temperature_to_display(twb, u.cv),
                                  temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)};
        }
    }
    const AirProperties hottest = air_properties(TDB_MAX + TDB_SLACK, p, w);
    if (option == 6 && props(row, COL_VOL) > hottest.v)
        return {limit_message("VOLUME > THAT AT TDB = 200 C", "VOL", volume_to_display(props(row, COL_VOL), u.cv),
                              ">", volume_to_display(hottest.v, u.cv), 9, 4, u.lb.VLAB)};
    if (option == 8 && props(row, COL_ENTH) > hottest.h)
        return {limit_message("ENTHALPY > THAT AT TDB = 200 C", "ENTH",
                              enthalpy_to_display(props(row, COL_ENTH), u.cv), ">",
                              enthalpy_to_display(hottest.h, u.cv), 9, 2, u.lb.HLAB)};
    if (option == 7) {
        const double twb = props(row, COL_TWB);
        if (std::isfinite(hottest.h) && wet_bulb_enthalpy(twb, p, w) > hottest.h) {
            const double limit = wet_bulb_of(TDB_MAX + TDB_SLACK, p, w, hottest.h);
            return {limit_message("WET BULB > THAT AT TDB = 200 C", "TWB", temperature_to_display(twb, u.cv),
                                  ">", temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)};
        }
    }
    return {};
}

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
    if (props(row, COL_PHI) < -NOISE && props(row, COL_HMR) >= 0.0)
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

Refusal complete_state(PropsTable& props, int row, EntryUnits units)
{
    // Options 1, 3 and 5 find the humidity ratio: only now is it known
    // whether its frost point lies below the coldest the solver reaches.
    {
        const QuietEngine quiet;
        if (props(row, COL_HMR) != W_ZERO && dew_point_below_floor(props(row, COL_HMR), props(row, COL_P) * 1000.0))
            return {dew_point_range_message(units)};
    }
    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(props, row); !reason.empty())
        return {no_state_message(reason), CHECK_INPUTS};

    // Dry air found by a solver (from its wet bulb, enthalpy or volume) may
    // come out a rounding below W = 0; its relative humidity is then that
    // noise over a saturation humidity ratio that is itself tiny in cold air
    // (-0.01 at -100 °C). It is dry air and shown as such.
    if (props(row, COL_HMR) < 0.0) {
        props(row, COL_HMR) = 0.0;
        props(row, COL_PHI) = 0.0;
    }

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
    if (Refusal r = check_state_exists(PROPS, row, option, second_units); !r.empty())
        return r;
    AIRSTA(row, option);
    return complete_state(PROPS, row, option <= 5 ? first_units : second_units);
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
    if (Refusal r = check_state_exists(PROPS, row, option, units); !r.empty())
        return abandon(con, r);

    // 5. The state, on a cleared screen that shows any solver warning.
    platform::CLS(con);
    const bool warned = airsta_warned(row, option);
    if (Refusal r = complete_state(PROPS, row, units); !r.empty())
        return abandon(con, r);

    // 6. A completed row.
    RUNSTATE.NEWROW = true;

    // The menu clears the screen as soon as this returns: hold the warnings.
    if (warned)
        platform::PAUSE2(con);
}

}  // namespace nimbaris
