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
    // x·0 is 0 for every finite x and NaN for an infinity or a NaN, so the
    // sum is NaN exactly when one of them is not finite.
    const double zeros = s.tdb * 0.0 + s.twb * 0.0 + s.tdp * 0.0 + s.p * 0.0 + s.psatwb * 0.0 + s.w * 0.0 +
                         s.psat * 0.0 + s.phi * 0.0 + s.v * 0.0 + s.h * 0.0 + s.s * 0.0;
    if (std::isnan(zeros))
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

namespace {

// The engine's state of an entry: false for an option the engine does not know.
bool engine_state(const Entry& e, PropertySet& s)
{
    s = PropertySet{};
    s.P = e.pa;
    s.TDB = e.TDB;
    s.TWB = e.TWB;
    s.HMR = e.HMR;
    s.PHI = e.PHI;
    s.VOL = e.VOL;
    s.ENTH = e.ENTH;
    // W of the dry bulb with dew point pair was formed from the dew point
    // given: the dew-point solver takes it back as it is where it meets the
    // solver's own test, instead of solving for it again.
    if (e.option == OPTION_TDB_TDP)
        s.TDP = e.TDP;
    // A wet bulb within its margin above the dry bulb: saturated air.
    if (e.option == 1 && s.TWB > s.TDB)
        s.TWB = s.TDB;
    return solve_state(engine_option(e.option), s);
}

// kg/kg: a humidity ratio this far above 0 lies far beyond the rounding of
// the composition solvers (about 1e-9 of W) and of their enthalpies: air of
// it has at least 1e-3 kJ/kg more balance enthalpy, or 1.6e-6 of v more
// volume, than dry air at its dry bulb, where the checks' limits give way by
// 2.5e-5 kJ/kg and 1.6e-8 of v.
constexpr double CLEARLY_HUMID = 1e-6;
// kg/kg: the settled states are those of air below 1 kg/kg, whose values per
// kg of dry air the formulation gives throughout (far wetter air is formed
// from molar values, and its limits are no longer steps of one rising curve).
constexpr double ORDINARY_W = 1.0;
// K: a dry bulb this far inside its range has its enthalpy at least about
// 1 kJ/kg, its volume 0.2 % from those at the range's limits, far beyond the
// dry-bulb solvers' tolerances.
constexpr double CLEARLY_INSIDE = 1.0;

// Whether the engine's state S of E, found without a warning, settles the
// comparisons check_state_exists(before_solve) left out, so that every one of
// them accepts. The balance enthalpy h - W·hw (option 1), the enthalpy and
// the volume (3, 5) rise with the humidity ratio at a fixed dry bulb, and the
// volume, enthalpy and balance enthalpy of air of a fixed W with its dry bulb
// (6 to 8); the solver matched the entry's value with the same formulation
// the comparisons use. So a humidity ratio clearly above 0 lies above dry
// air's, and a dry bulb clearly inside the range between the values at its
// limits. A state short of that (or not finite) is compared as before.
// Option 2 forms W = EPSMW·xw / (1 - xw) from xw = PHI·xws as its check does:
// a W from 0 up to 1 kg/kg has xw below 1, and its dew-point floor is that
// of the check's.
bool state_settles_existence(const Entry& e, const PropertySet& s)
{
    switch (e.option) {
    case 2:
        return s.HMR >= CLEARLY_HUMID && s.HMR < ORDINARY_W && !dew_point_below_floor(s.HMR, e.pa);
    case 1:
        // The wet bulb was the entry's own, not one lowered to the dry bulb.
        return e.TWB <= e.TDB && s.HMR >= CLEARLY_HUMID && s.HMR < ORDINARY_W;
    case 3:
    case 5:
        return s.HMR >= CLEARLY_HUMID && s.HMR < ORDINARY_W;
    case 6:
    case 7:
    case 8:
        return e.HMR < ORDINARY_W && s.TDB >= limits::TDB_MIN + CLEARLY_INSIDE &&
               s.TDB <= limits::TDB_MAX - CLEARLY_INSIDE;
    default:
        return true;
    }
}

// Whether the wet-bulb solver (WETTP), run on air of humidity ratio w and
// enthalpy h at p (Pa) whose ice wet bulb twb (°C) lies at or below the
// freezing point tf, surely gives no wet bulb above twb + WET_BULB_MARGIN, so
// that the wet bulb given stands without running it. The solver takes the
// liquid root whenever the air's enthalpy reaches the liquid balance at the
// next number above tf, less its tolerance (at most 1e-5 of h, or 1e-8); else
// an ice root, at most tf. Both balances rise with the wet bulb. So air whose
// enthalpy lies clearly below the liquid balance there has its wet bulb on
// the ice side: at most tf, which lies within the margin of a twb close to
// it, and for a colder twb below the point half the margin above it where
// the ice balance already exceeds h. Air whose dew point lies above the band
// that holds tf at every pressure goes to the liquid side at once, and steam
// (w above 1) is balanced on a scaled residual: both are left to the solver,
// as is anything not finite or too close to call.
bool ice_wet_bulb_stands(double twb, double tf, double p, double w, double h, double tdp)
{
    // kJ/kg: ten times the solver's tolerance on the balance.
    const double clearly = 1e-4 * std::fmax(std::fabs(h), 1.0);
    if (!(w <= 1.0) || !(tdp <= engine::detail::FREEZING_BAND_HIGH))
        return false;
    const double liquid_end = std::nextafter(tf, std::numeric_limits<double>::infinity());
    if (at_or_above_saturation(liquid_end, p) || !(h < wet_bulb_enthalpy(liquid_end, p, w) - clearly))
        return false;
    if (twb + WET_BULB_MARGIN >= tf)
        return true;
    const double above = twb + 0.5 * WET_BULB_MARGIN;
    return !at_or_above_saturation(above, p) && h < wet_bulb_enthalpy(above, p, w) - clearly;
}

Outcome completed(const Entry& e, EntryUnits units, const PropertySet& s, std::vector<Warning>& warnings);

}  // namespace

Outcome solve(const Entry& e, EntryUnits units)
{
    std::vector<Warning> warnings;
    PropertySet s;
    {
        WarningCollector collect(warnings);
        if (!engine_state(e, s)) {
            Outcome r = refused(check_option(e.option));
            r.warnings = std::move(warnings);
            return r;
        }
    }
    return completed(e, units, s, warnings);
}

namespace {

// The completion of the engine's state S of E, with the engine's WARNINGS.
Outcome completed(const Entry& e, EntryUnits units, const PropertySet& s, std::vector<Warning>& warnings)
{
    // What the completion evaluates is formed from the state, not solved
    // for: its warnings are not the calculation's.
    const QuietEngine quiet;
    Outcome out;
    State& state = out.state;
    state = State{s.TDB, s.TWB, s.TDP, s.P, s.Psat, s.PSATWB, s.HMR, s.PHI, s.VOL, s.ENTH, s.ENTR};

    // Options 1, 3 and 5 find the humidity ratio: only now is it known
    // whether its frost point lies below the coldest the solver reaches.
    if (state.w != W_ZERO && dew_point_below_floor(state.w, e.pa)) {
        Outcome r = refused(dew_point_range(state.w, units));
        r.warnings = std::move(warnings);
        return r;
    }

    // A wet bulb just below the freezing point whose air has a liquid root of
    // the wet-bulb balance too: its wet bulb is that liquid one (a wetted
    // wick stays liquid unless it has to cool below the freezing point), so
    // no air has the wet bulb given.
    // (The freezing point lies below FREEZING_BAND_HIGH at every pressure.)
    if ((e.option == 1 || e.option == 7) && !(e.TWB > engine::detail::FREEZING_BAND_HIGH) && std::isfinite(state.w) &&
        state.w > 0.0 && state.phi < 1.0) {
        const double tf = engine::freezing_point(e.pa);
        if (e.TWB <= tf && e.TWB > tf - FREEZING_GAP &&
            !(warnings.empty() && ice_wet_bulb_stands(e.TWB, tf, e.pa, state.w, state.h, state.tdp))) {
            // The state's dew point is DEWPTT's of its W, as the solvers of
            // both options form it, but for the 1.0E-10 stand-in (dew point 0).
            const double twb = state.w == W_ZERO ? wet_bulb_of(state.tdb, e.pa, state.w, state.h)
                                                 : wet_bulb_of(state.tdb, e.pa, state.w, state.h, state.tdp);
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
                r.warnings = std::move(warnings);
                return r;
            }
        }
    }

    // An enthalpy or volume that no humidity ratio reaches, or a relative
    // humidity that leaves no dry air, comes back as a state that cannot be.
    if (std::string_view reason = no_physical_state(state); !reason.empty()) {
        Outcome r = refused(refusal(Reason::no_physical_state, {no_state_message(reason), CHECK_INPUTS},
                                    no_state_words(reason)));
        r.warnings = std::move(warnings);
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
    // the results table's, kept for its rounding.) Every input pair returns
    // VIRCOE's capped saturation pressure at the dry bulb it returns, so one
    // below p from a solve without a warning is short of the boiling point;
    // otherwise the dry bulb is tested.
    const bool below_cap = warnings.empty() && state.psat < e.pa;
    const bool above_boiling =
        state.psat / 1000.0 == e.kpa || (!below_cap && at_or_above_saturation(state.tdb, e.pa));
    if (above_boiling)
        state.phi = 0.0;

    add_further_properties(state, above_boiling);
    out.warnings = std::move(warnings);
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

// The checks in the dialogue's order, then the state; e comes back as stored.
Outcome checked_state(Entry& e, double first, double second, EntryUnits pressure_units, EntryUnits first_units,
                      EntryUnits second_units)
{
    // The refusals of the first checks are formed only when one fails.
    if (!option_known(e.option))
        return refused(check_option(e.option));
    if (!limits::pressure_in_range(e.kpa))
        return refused(check_pressure(e.kpa, pressure_units));
    if (!first_input_stored(e, first, first_units))
        return refused(store_first_input(e, first, first_units));
    if (!second_input_possible(e))
        return refused(check_before_second_input(e, first_units));
    if (Refusal r = store_second_input(e, second, second_units); r.reason != Reason::none)
        return refused(std::move(r));
    if (!exists_before_solve(e))
        if (Refusal r = check_state_exists(e, second_units, ExistenceChecks::before_solve); r.reason != Reason::none)
            return refused(std::move(r));
    // The engine, then the comparisons its state does not settle: an entry
    // they refuse comes back as before, without the engine's warnings.
    std::vector<Warning> warnings;
    PropertySet s;
    {
        WarningCollector collect(warnings, /*hold=*/true);
        if (!engine_state(e, s))
            return refused(check_option(e.option));
        if (!warnings.empty() || !state_settles_existence(e, s))
            if (Refusal r = check_state_exists(e, second_units); r.reason != Reason::none)
                return refused(std::move(r));
        collect.release();
    }
    return completed(e, dry_bulb_first(e.option) ? first_units : second_units, s, warnings);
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
