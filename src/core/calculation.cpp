// One calculation: the checks in the dialogue's order (core/entry_checks.cpp,
// core/state_exists.cpp), the state from the engine with its warnings, and
// the completion of the state.
#include "core/calculation.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/check_constants.h"
#include "core/dew_point_pairs.h"
#include "core/further_properties.h"
#include "core/limits.h"
#include "core/quiet_engine.h"
#include "core/reference_air.h"
#include "core/refusal_lines.h"
#include "core/refusal_words.h"
#include "core/unit_choices.h"
#include "core/warning_collector.h"
#include "engine/engine.h"

namespace nimbaris::core {

namespace {

using engine::PropertySet;
using engine::solve_state;
using engine::POFELEV;
using engine::PHYCON;

// °C, well above the solvers' temperature tolerances.
constexpr double ORDER_TOLERANCE = 0.05;
// K: how far below the freezing point an ice wet bulb can lie while its air
// has a liquid one too (up to about 0.7 K at low pressures).
constexpr double FREEZING_GAP = 2.0;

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

std::string_view no_physical_state(const State& s)
{
    for (double v : {s.tdb, s.twb, s.tdp, s.p, s.psatwb, s.w, s.psat, s.phi, s.v, s.h, s.s})
        if (!std::isfinite(v))
            return "NO FINITE SOLUTION";
    if (s.tdb <= ABSOLUTE_ZERO || s.twb <= ABSOLUTE_ZERO || s.tdp <= ABSOLUTE_ZERO)
        return "TEMPERATURE BELOW ABSOLUTE ZERO";
    if (s.w < -NOISE)
        return "HUMIDITY RATIO BELOW ZERO";
    if (s.phi < -NOISE && s.w >= 0.0)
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
        if (w > 0.0 && w != W_ZERO && s.tdp > s.twb + ORDER_TOLERANCE)
            return "DEW POINT ABOVE WET BULB";
    }
    return {};
}

Outcome solve(const Entry& e, EntryUnits units)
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
    // A wet bulb within its margin above the dry bulb: saturated air.
    if (e.option == 1 && s.TWB > s.TDB)
        s.TWB = s.TDB;
    {
        WarningCollector collect(out.warnings);
        if (!solve_state(engine_option(e.option), s)) {
            Outcome r = refused(check_option(e.option));
            r.warnings = std::move(out.warnings);
            return r;
        }
    }

    State state{s.TDB, s.TWB, s.TDP, s.P, s.Psat, s.PSATWB, s.HMR, s.PHI, s.VOL, s.ENTH, s.ENTR};

    // Options 1, 3 and 5 find the humidity ratio: only now is it known
    // whether its frost point lies below the coldest the solver reaches.
    {
        const QuietEngine quiet;
        if (state.w != W_ZERO && dew_point_below_floor(state.w, e.pa)) {
            Outcome r = refused(dew_point_range(state.w, units));
            r.warnings = std::move(out.warnings);
            return r;
        }
    }

    // A wet bulb just below the freezing point whose air has a liquid root of
    // the wet-bulb balance too: its wet bulb is that liquid one (a wetted
    // wick stays liquid unless it has to cool below the freezing point), so
    // no air has the wet bulb given.
    if ((e.option == 1 || e.option == 7) && std::isfinite(state.w) && state.w > 0.0 && state.phi < 1.0) {
        const QuietEngine quiet;
        const double tf = engine::freezing_point(e.pa);
        if (e.TWB <= tf && e.TWB > tf - FREEZING_GAP) {
            const double twb = wet_bulb_of(state.tdb, e.pa, state.w, state.h);
            if (twb > e.TWB + WET_BULB_MARGIN) {
                Outcome r = refused(refusal(
                    Reason::no_physical_state,
                    {limit_message("ICE WET BULB OF AIR WHOSE WICK STAYS LIQUID", "TWB",
                                   temperature_to_display(e.TWB, units.cv), "<",
                                   temperature_to_display(twb, units.cv), 9, 2, units.lb.TLAB),
                     CHECK_INPUTS},
                    words::beyond("wet-bulb temperature", e.TWB, "below", twb, CELSIUS,
                                  "the wet bulb of the air it gives: below the freezing point that air's wick "
                                  "stays liquid, so no air has this wet bulb")));
                r.warnings = std::move(out.warnings);
                return r;
            }
        }
    }

    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(state); !reason.empty()) {
        Outcome r = refused(refusal(Reason::no_physical_state, {no_state_message(reason), CHECK_INPUTS},
                                    no_state_words(reason)));
        r.warnings = std::move(out.warnings);
        return r;
    }

    // Dry air found by a solver (from its wet bulb, enthalpy or volume) may
    // come out a rounding below W = 0; its relative humidity is then that
    // noise over a saturation humidity ratio that is itself tiny in cold air
    // (-0.01 at -100 °C). It is dry air and shown as such; so is the
    // negative zero that a relative humidity or humidity ratio entered as
    // -0 carries through.
    if (state.w <= 0.0) {
        state.w = 0.0;
        state.phi = 0.0;
    }

    // Above the boiling point the saturation pressure is capped at the total
    // pressure and the relative humidity is taken as 0. (The test in kPa is
    // the results table's, kept for its rounding.)
    const bool above_boiling = state.psat / 1000.0 == e.kpa || at_or_above_saturation(state.tdb, e.pa);
    if (above_boiling)
        state.phi = 0.0;

    add_further_properties(state, above_boiling);
    out.state = state;
    if (!out.warnings.empty())
        out.status = Status::warning;
    else if (above_boiling)
        out.status = Status::above_boiling;
    else if (state.phi > limits::PHI_FOG)
        out.status = Status::fog;
    else
        out.status = Status::ok;
    return out;
}

namespace {

// The checks in the dialogue's order, then the state; e comes back as stored.
Outcome checked_state(Entry& e, double first, double second, EntryUnits pressure_units, EntryUnits first_units,
                      EntryUnits second_units)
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
    if (Refusal r = check_state_exists(e, second_units); r.reason != Reason::none)
        return refused(std::move(r));
    return solve(e, dry_bulb_first(e.option) ? first_units : second_units);
}

}  // namespace

Outcome calculate(Entry e, double first, double second, EntryUnits pressure_units,
                  EntryUnits first_units, EntryUnits second_units)
{
    return checked_state(e, first, second, pressure_units, first_units, second_units);
}

Outcome calculate_values(Entry e, double first, double second, EntryUnits pressure_units,
                         EntryUnits first_units, EntryUnits second_units)
{
    Outcome out = checked_state(e, first, second, pressure_units, first_units, second_units);
    if (!out.has_state())
        return out;
    State& s = out.state;
    const bool stand_in_row = (e.option == 6 || e.option == 7) && s.w == W_ZERO;
    if (stand_in_row && !e.stand_in) {
        // 1.0E-10 kg/kg given as such: air with a frost point (near -140 °C
        // at 101.325 kPa), not bone-dry air.
        const QuietEngine quiet;
        double tdp = 0.0;
        engine::DEWPTT(e.pa, s.w, tdp);
        s.tdp = tdp;
        if (out.status != Status::above_boiling) {
            double xws = 0.0;
            saturation_humidity(s.tdb, e.pa, xws);
            s.phi = (s.w / (PHYCON.EPSMW + s.w)) / xws;
        }
    } else if (stand_in_row || s.w == 0.0) {
        s.tdp = std::numeric_limits<double>::quiet_NaN();
    }
    return out;
}

}  // namespace nimbaris::core
