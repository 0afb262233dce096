// The checks that keep a calculation inside the formulation, the state from
// the engine with its warnings, and the completion of the state.
#include "core/calculation.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "engine/engine.h"
#include "core/unit_choices.h"
#include "platform/fields.h"

namespace nimbaris::core {

namespace {

using platform::fixed;
using engine::PropertySet;
using engine::SolverWarning;
using engine::WarningSink;
using engine::set_warning_sink;
using engine::solve_state;
using engine::TCHECK;
using engine::POFELEV;

constexpr double W_LIMIT = 1.0;         // kg/kg, refused for option 4 from here up
constexpr double W_ZERO = 1.0E-10;      // kg/kg, stands in for bone-dry air (options 6, 7)
constexpr double ABSOLUTE_ZERO = -273.15;  // °C

// Rounding noise a converged solver may leave on a quantity that is zero for
// bone-dry air; anything further below zero is no state at all.
constexpr double NOISE = 1.0E-9;
// °C, well above the solvers' temperature tolerances.
constexpr double ORDER_TOLERANCE = 0.05;
// kg/kg: below this the dew-point iteration's absolute tolerance of 1.0E-8
// kg/kg is more than 1 % of the humidity ratio.
constexpr double TRACE_HUMIDITY = 1.0E-6;

Refusal refusal(Reason reason, std::vector<std::string> lines)
{
    return Refusal{reason, std::move(lines), {}};
}

const Refusal ACCEPTED{};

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

// TCHECK at the engine's pressure: t at or above the boiling point there.
bool at_or_above_saturation(double celsius, double pa)
{
    bool flag = false;
    TCHECK(celsius, pa, flag);
    return flag;
}

// Collects the solver warnings of one calculation on the calling thread, each
// distinct one once, and passes every warning on to the sink installed before.
class WarningCollector {
public:
    explicit WarningCollector(std::vector<Warning>& into) : into_(into)
    {
        previous_ = set_warning_sink([this](const SolverWarning& w) { note(w); });
    }
    ~WarningCollector() { set_warning_sink(std::move(previous_)); }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

private:
    void note(const SolverWarning& w)
    {
        bool seen = false;
        for (Warning& known : into_) {
            if (known.routine == w.routine && known.message == w.message) {
                ++known.count;
                seen = true;
                break;
            }
        }
        if (!seen)
            into_.push_back(Warning{std::string(w.routine), std::string(w.message), w.last_value, 1});
        if (previous_)
            previous_(w);
    }

    std::vector<Warning>& into_;
    WarningSink previous_;
};

}  // namespace

const EntryUnits& si_units()
{
    // Built once, then only read: safe from every thread.
    struct Si {
        UnitCv cv{};
        UnitLb lb{};
        Si() { set_unit_preset(cv, lb, 1); }
    };
    static const Si si;
    static const EntryUnits units{si.cv, si.lb};
    return units;
}

Entry entry_at_kpa(int option, double kpa)
{
    Entry e;
    e.option = option;
    e.kpa = kpa;
    e.pa = kpa * 1000.0;
    return e;
}

std::optional<double> elevation_kpa(double z)
{
    if (!(z >= limits::Z_MIN_M && z <= limits::Z_MAX_M))
        return std::nullopt;
    double kpa = 0.0;
    POFELEV(kpa, z);
    return kpa;
}

std::string join_lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        const std::size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        if (!out.empty())
            out += " / ";
        out += line.substr(b, line.find_last_not_of(' ') - b + 1);
    }
    return out;
}

Outcome refused(Refusal r)
{
    Outcome out;
    r.message = join_lines(r.lines);
    out.refusal = std::move(r);
    out.status = Status::refused;
    return out;
}

Refusal check_option(int option)
{
    if (option < 1 || option > 8)
        return refusal(Reason::input_pair_out_of_range,
                       {" *** INPUT OPTION OUT OF RANGE:  OPTION = " + std::to_string(option) + " ***"});
    return ACCEPTED;
}

Refusal check_pressure(double kpa, EntryUnits units)
{
    // Only a loaded configuration can bring a pressure outside the working
    // pressure dialogue's range; the formulation has no state at 0 kPa.
    if (!(kpa > limits::P_MIN_KPA && kpa <= limits::P_MAX_KPA))
        return refusal(Reason::pressure_out_of_range,
                       {" *** WORKING PRESSURE OUT OF RANGE:  P = " +
                            fixed(pressure_to_display(kpa, units.cv), 9, 3) + units.lb.PLAB + "***",
                        "     SET THE WORKING PRESSURE WITH (P) OR (E)!"});
    return ACCEPTED;
}

Refusal store_first_input(Entry& e, double entered, EntryUnits units)
{
    if (e.option <= 5) {
        const double t = temperature_from_display(entered, units.cv);
        if (!(t >= limits::TDB_MIN && t <= limits::TDB_MAX))
            return refusal(Reason::temperature_out_of_range,
                           {temperature_range_message("TDB", entered, units.lb)});
        e.TDB = t;
        return ACCEPTED;
    }
    e.HMR = humidity_ratio_from_display(entered, units.cv);
    // Any humidity ratio is a state, as long as there is water or none.
    if (!(e.HMR >= 0.0) || !std::isfinite(e.HMR))
        return refusal(Reason::humidity_ratio_out_of_range, {humidity_ratio_message(entered, units)});
    return ACCEPTED;
}

Refusal check_before_second_input(const Entry& e, EntryUnits units)
{
    // Relative humidity is taken against the saturation composition at the
    // dry bulb, which does not exist at or above the boiling point.
    if (e.option == 2 && at_or_above_saturation(e.TDB, e.pa))
        return refusal(Reason::temperature_above_saturation,
                       {saturation_message("TDB", e.TDB, units), CANNOT_USE});
    return ACCEPTED;
}

Refusal store_second_input(Entry& e, double entered, EntryUnits units)
{
    switch (e.option) {
    case 1:
    case 7:
        if (e.option == 7 && e.HMR == 0.0)
            e.HMR = W_ZERO;
        e.TWB = temperature_from_display(entered, units.cv);
        // Water at the wet bulb must be able to evaporate into the air: no
        // wet bulb exists below absolute zero or at the boiling point.
        if (!(e.TWB > ABSOLUTE_ZERO) || !std::isfinite(e.TWB))
            return refusal(Reason::temperature_out_of_range,
                           {temperature_range_message("TWB", entered, units.lb)});
        if (at_or_above_saturation(e.TWB, e.pa))
            return refusal(Reason::temperature_above_saturation,
                           {saturation_message("TWB", e.TWB, units), CANNOT_USE});
        return ACCEPTED;
    case 2:
        e.PHI = entered;
        if (e.PHI < 0.0)
            return refusal(Reason::relative_humidity_out_of_range,
                           {" *** RELATIVE HUMIDITY OUT OF RANGE:  PHI = " + fixed(e.PHI, 9, 3) + " ***"});
        return ACCEPTED;
    case 3:
    case 8:
        e.ENTH = enthalpy_from_display(entered, units.cv);
        // Only a damaged enthalpy factor of 0 from a configuration file can
        // make this infinite; the solvers get no such input.
        if (!std::isfinite(e.ENTH))
            return refusal(Reason::no_physical_state,
                           {no_state_message("ENTHALPY NOT FINITE"), CHECK_INPUTS});
        return ACCEPTED;
    case 4:
        e.HMR = humidity_ratio_from_display(entered, units.cv);
        if (!(e.HMR >= 0.0 && e.HMR < W_LIMIT))
            return refusal(Reason::humidity_ratio_out_of_range, {humidity_ratio_message(entered, units)});
        return ACCEPTED;
    default:  // 5 and 6
        e.VOL = volume_from_display(entered, units.cv);
        if (e.option == 6 && e.HMR == 0.0)
            e.HMR = W_ZERO;
        if (!(e.VOL > 0.0) || !std::isfinite(e.VOL))
            return refusal(Reason::volume_out_of_range,
                           {" *** VOLUME OUT OF RANGE:  VOL = " + fixed(entered, 9, 4) + units.lb.VLAB + "***"});
        return ACCEPTED;
    }
}

std::string_view no_physical_state(const State& s)
{
    for (double v : {s.tdb, s.twb, s.tdp, s.p, s.psatwb, s.w, s.psat, s.phi, s.v, s.h, s.s})
        if (!std::isfinite(v))
            return "NO FINITE SOLUTION";
    if (s.tdb <= ABSOLUTE_ZERO || s.twb <= ABSOLUTE_ZERO || s.tdp <= ABSOLUTE_ZERO)
        return "TEMPERATURE BELOW ABSOLUTE ZERO";
    if (s.w < -NOISE)
        return "HUMIDITY RATIO BELOW ZERO";
    if (s.phi < -NOISE)
        return "RELATIVE HUMIDITY BELOW ZERO";
    if (s.v <= 0.0)
        return "VOLUME NOT ABOVE ZERO";
    // Air short of saturation has its wet bulb at or below its dry bulb and
    // its dew point at or below its wet bulb. A solver that lost its way at an
    // extreme input leaves a state that breaks this; it is not shown. Bone-dry
    // air (W of 0, or the 1.0E-10 that stands in for it) carries a dew point
    // of 0 by convention and is left out of the second test.
    if (s.phi < 1.0) {
        if (s.twb > s.tdb + ORDER_TOLERANCE)
            return "WET BULB ABOVE DRY BULB";
        const double w = s.w;
        if (w > 0.0 && w != W_ZERO) {
            if (w < TRACE_HUMIDITY) {
                // The dew-point iteration stops within 1.0E-8 kg/kg of W, so
                // for air this dry its result is coarse (a kelvin or two at
                // -100 °C) and is shown as it is. Where the frost point lies
                // far below the formulation's range, the ideal-gas fit that
                // starts it climbs back above 100 °C (W below about 5.5E-11 at
                // 101.325 kPa) and is returned unchanged: no dew point at all.
                if (s.tdp > s.tdb)
                    return "HUMIDITY RATIO TOO SMALL FOR A DEW POINT";
            } else if (s.tdp > s.twb + ORDER_TOLERANCE) {
                return "DEW POINT ABOVE WET BULB";
            }
        }
    }
    return {};
}

Outcome solve(const Entry& e)
{
    Outcome out;
    PropertySet s{};
    s.P = e.pa;
    s.TDB = e.TDB;
    s.TWB = e.TWB;
    s.HMR = e.HMR;
    s.PHI = e.PHI;
    s.VOL = e.VOL;
    s.ENTH = e.ENTH;
    {
        WarningCollector collect(out.warnings);
        if (!solve_state(e.option, s)) {
            Outcome r = refused(check_option(e.option));
            r.warnings = std::move(out.warnings);
            return r;
        }
    }

    State state{s.TDB, s.TWB, s.TDP, s.P, s.Psat, s.PSATWB, s.HMR, s.PHI, s.VOL, s.ENTH, s.ENTR};

    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(state); !reason.empty()) {
        Outcome r = refused(refusal(Reason::no_physical_state, {no_state_message(reason), CHECK_INPUTS}));
        r.warnings = std::move(out.warnings);
        return r;
    }

    // Above the boiling point the saturation pressure is capped at the total
    // pressure and the relative humidity is taken as 0. (The test in kPa is
    // the results table's, kept for its rounding.)
    if (state.psat / 1000.0 == e.kpa || at_or_above_saturation(state.tdb, e.pa))
        state.phi = 0.0;

    out.state = state;
    out.status = out.warnings.empty() ? Status::complete : Status::warned;
    return out;
}

Outcome calculate(Entry e, double first, double second, EntryUnits pressure_units,
                  EntryUnits first_units, EntryUnits second_units)
{
    if (Refusal r = check_option(e.option); r.reason != Reason::none)
        return refused(std::move(r));
    if (Refusal r = check_pressure(e.kpa, pressure_units); r.reason != Reason::none)
        return refused(std::move(r));
    if (Refusal r = store_first_input(e, first, first_units); r.reason != Reason::none)
        return refused(std::move(r));
    if (Refusal r = check_before_second_input(e, first_units); r.reason != Reason::none)
        return refused(std::move(r));
    if (Refusal r = store_second_input(e, second, second_units); r.reason != Reason::none)
        return refused(std::move(r));
    return solve(e);
}

}  // namespace nimbaris::core
