// Inputs that no moist air can have, found before the solvers run: each
// solver would otherwise iterate towards a negative humidity ratio or below
// the formulation, with a screenful of warnings and a misleading message at
// the end. Each check names the quantity and its limit in one line.
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/calculation.h"
#include "core/check_constants.h"
#include "core/dew_point_pairs.h"
#include "core/limits.h"
#include "core/quiet_engine.h"
#include "core/reference_air.h"
#include "core/refusal_lines.h"
#include "core/refusal_words.h"
#include "engine/engine.h"
#include "platform/fields.h"

namespace nimbaris::core {

namespace {

using platform::fitted;
using platform::fixed;
using engine::set_warning_sink;
using engine::SolverWarning;
using engine::WarningSink;

// The limits of the checks before the solvers give way by the solvers'
// rounding NOISE: a dry bulb, wet bulb or enthalpy of dry air found by a
// solver (and fed back) lies within it of its limit on either side. kJ/kg per
// kg/kg: the enthalpy of evaporation; per kelvin: the dry bulb may come out
// this far below -100 °C.
constexpr double LATENT_HEAT = 2500.0;
constexpr double TDB_SLACK = 0.001;

// Runs engine evaluations for a limit, without showing their warnings, and
// tells whether any solver or the volume iteration warned: a limit formed
// from a warned evaluation is no limit.
class CountingEngine {
public:
    CountingEngine() : previous_(set_warning_sink([this](const SolverWarning&) { ++warnings_; })) {}
    ~CountingEngine() { set_warning_sink(std::move(previous_)); }
    CountingEngine(const CountingEngine&) = delete;
    CountingEngine& operator=(const CountingEngine&) = delete;
    bool warned() const { return warnings_ > 0; }

private:
    WarningSink previous_;
    int warnings_ = 0;
};

// °C: above this the water is liquid at every pressure and its enthalpy
// (4.2 kJ/kg and more) positive.
constexpr double WATER_ENTHALPY_POSITIVE = 1.0;

// Whether condensed water at t has no positive enthalpy (ice, and liquid
// water up to the triple point, the zero of its enthalpy), so that fog there
// has less enthalpy than saturated air, below the boiling point of p; with
// the enthalpy of saturated air there.
bool fog_has_less_enthalpy(double t, double p, double& h)
{
    // No need to form the water's enthalpy where it is surely positive.
    if (t > WATER_ENTHALPY_POSITIVE || at_or_above_saturation(t, p))
        return false;
    double ps = 0, vc = 0, vg = 0, hc = 0, hg = 0, sc = 0, sg = 0;
    engine::NBSWAT(t, ps, vc, vg, hc, hg, sc, sg, t > engine::freezing_point(p) ? 2 : 1);
    if (hc > 0.0)
        return false;
    double xws = 0.0;
    const double ws = saturation_humidity(t, p, xws);
    h = air_properties(t, p, ws).h;
    return std::isfinite(h);
}

// Volume and enthalpy at t and p of air whose vapour mole fraction is xw, or
// nothing where the formulation warns (the virial series has no gas volume
// for so much vapour) or gives no finite, positive volume.
std::optional<AirProperties> clean_air_properties(double t, double p, double xw)
{
    const CountingEngine count;
    double ps = 0.0;
    engine::VIRCOE(t, p, ps);
    AirProperties a;
    double va = 0, vas = 0, ha = 0, has = 0, sa = 0, sas = 0, s = 0;
    engine::MSTAIR(t, p, 1.0 - xw, xw, va, vas, a.v, ha, has, a.h, sa, sas, s);
    if (count.warned() || !std::isfinite(a.v) || !std::isfinite(a.h) || !(a.v > 0.0))
        return std::nullopt;
    return a;
}

// The wettest air the formulation holds at a known dry bulb t and pressure p:
// the volume and enthalpy at the largest vapour fraction for which the
// virial series still has a gas volume (both rise with the vapour fraction
// up to there). Options 3 and 5 find the composition for a given enthalpy or
// volume; one beyond these has no state, and the composition iteration
// would head for it through a screenful of warnings before it gives up.
// Formed only for an entry beyond the air of 1 kg/kg (the humidity ratio
// option 4 refuses), which the common entry is far below; nothing when even
// that air has no clean state (the solver then decides).
std::optional<AirProperties> wettest_air(double t, double p)
{
    const double xw_one = 1.0 / (PHYCON.EPSMW + 1.0);  // W = 1 kg/kg
    double lo = xw_one;
    std::optional<AirProperties> best = clean_air_properties(t, p, lo);
    if (!best)
        return std::nullopt;
    double hi = 1.0 - 1e-12;
    if (const std::optional<AirProperties> top = clean_air_properties(t, p, hi))
        return top;
    // The boundary between a gas volume and none, to the last bits of xw.
    for (int i = 0; i < 80 && hi - lo > 1e-15; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (const std::optional<AirProperties> a = clean_air_properties(t, p, mid)) {
            lo = mid;
            best = a;
        } else {
            hi = mid;
        }
    }
    return best;
}

// Air of 1 kg/kg at t and p: the quick bound below which an entry needs no
// search for the wettest air.
std::optional<AirProperties> air_of_one_kg_per_kg(double t, double p)
{
    return clean_air_properties(t, p, 1.0 / (PHYCON.EPSMW + 1.0));
}

// Whether an enthalpy (or volume) x lies so far below that of the air of
// 1 kg/kg at t and p that it needs neither that air nor the wettest: below
// half the ideal gas's. Up to 200 kPa and from 0 °C the real air of 1 kg/kg
// stays within a few per cent of the ideal gas (its virial terms B·p/RT, at
// most -0.07 there, and the residual enthalpy they carry), or has no clean
// state at all, which leaves the entry to the solver either way.
bool far_below_one_kg_per_kg(double t, double p, double x, bool volume)
{
    if (!(p <= 200000.0 && t >= 0.0))
        return false;
    // kJ/kg and m³/kg per kg of dry air, with 1 kg of vapour.
    const double ideal = volume ? PHYCON.RGAS * 1e-3 * (t + 273.15) * (1.0 / PHYCON.AMASS + 1.0 / PHYCON.WMASS) / p
                                : 1.006 * t + 2501.0 + 1.86 * t;
    return x < 0.5 * ideal;
}

// Saturated air has its wet bulb at its dry bulb, and so has fog, of any
// amount of water: a higher wet bulb has no state.
bool wet_bulb_above_dry_bulb(const Entry& e) { return e.TWB > e.TDB + WET_BULB_MARGIN; }

const std::string WETTEST_NOTE = "     THE LIMIT IS THE WETTEST AIR THE FORMULATION HOLDS AT THIS TDB.";

// The comparisons of check_state_exists, all of them or (ALL false) those
// before the solve.
Refusal existence(const Entry& e, EntryUnits units, bool all)
{
    const double p = e.pa;
    const double tdb = e.TDB;
    const double w = e.HMR;
    const EntryUnits& u = units;

    switch (e.option) {
    case 1: {
        if (wet_bulb_above_dry_bulb(e))
            return refusal(Reason::no_physical_state,
                           {limit_message("WET BULB > DRY BULB", "TWB", temperature_to_display(e.TWB, u.cv), ">",
                                          temperature_to_display(tdb, u.cv), 9, 2, u.lb.TLAB),
                            CHECK_INPUTS},
                           words::beyond("wet-bulb temperature", e.TWB, "above", tdb, CELSIUS,
                                         "the dry bulb: no air, saturated or fog, has its wet bulb above its dry bulb"));
        if (!all)
            return ACCEPTED;
        // The wet bulb of dry air is the lowest: any lower needs W below 0.
        const double twb = e.TWB;
        const double h_dry = air_properties(tdb, p, 0.0).h;
        if (wet_bulb_enthalpy(twb, p, 0.0) < h_dry - NOISE * LATENT_HEAT) {
            const double limit = wet_bulb_of(tdb, p, 0.0, h_dry);
            return refusal(Reason::below_dry_air,
                           {below_message("WET BULB < THAT OF DRY AIR", "TWB", temperature_to_display(twb, u.cv),
                                          temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)},
                           words::beyond("wet-bulb temperature", twb, "below", limit, CELSIUS,
                                         "that of dry air at this dry bulb and pressure"));
        }
        return ACCEPTED;
    }
    case 2: {
        if (!all)
            return ACCEPTED;
        // PHI·xws of 1 or more leaves no dry air; below the floor no dew point.
        double xws = 0.0;
        saturation_humidity(tdb, p, xws);
        const double xw = e.PHI * xws;
        if (!(xw < 1.0))
            return refusal(Reason::relative_humidity_out_of_range,
                           {" *** RELATIVE HUMIDITY LEAVES NO DRY AIR:  PHI = " + fitted(e.PHI, 9, 3) + " >=" +
                            fixed(1.0 / xws, 9, 3) + " ***"},
                           words::beyond("relative humidity", e.PHI, "at or above", 1.0 / xws, "",
                                         "which at this dry bulb and pressure leaves no dry air"));
        if (dew_point_below_floor(PHYCON.EPSMW * xw / (1.0 - xw), p))
            return dew_point_range(PHYCON.EPSMW * xw / (1.0 - xw), u);
        return ACCEPTED;
    }
    case 3: {
        const double h = e.ENTH;
        // Fog at a dry bulb below the freezing point carries ice (and near it
        // water of no enthalpy above the triple point's): no fog there has
        // more enthalpy than the saturated air, and the enthalpy does not fix
        // the water.
        if (double h_sat = 0.0; fog_has_less_enthalpy(tdb, p, h_sat) && h > h_sat + NOISE * std::fmax(std::fabs(h), 1.0))
            return refusal(Reason::no_physical_state,
                           {limit_message("ENTHALPY > THAT OF SATURATED AIR", "ENTH", enthalpy_to_display(h, u.cv), ">",
                                          enthalpy_to_display(h_sat, u.cv), 9, 2, u.lb.HLAB),
                            CANNOT_USE},
                           words::beyond("enthalpy", h, "above", h_sat, KJ_PER_KG,
                                         "that of saturated air at this dry bulb and pressure, where fog (carrying "
                                         "ice) has less enthalpy than saturated air and no enthalpy fixes its water"));
        if (all) {
            const double h_dry = air_properties(tdb, p, 0.0).h;
            if (h < h_dry - NOISE * LATENT_HEAT)
                return refusal(Reason::below_dry_air,
                               {below_message("ENTHALPY < THAT OF DRY AIR", "ENTH", enthalpy_to_display(h, u.cv),
                                              enthalpy_to_display(h_dry, u.cv), 9, 2, u.lb.HLAB)},
                               words::beyond("enthalpy", h, "below", h_dry, KJ_PER_KG,
                                             "that of dry air at this dry bulb and pressure"));
        }
        if (far_below_one_kg_per_kg(tdb, p, h, /*volume=*/false))
            return ACCEPTED;
        if (const std::optional<AirProperties> one = air_of_one_kg_per_kg(tdb, p); one && !(h < one->h))
            if (const std::optional<AirProperties> wettest = wettest_air(tdb, p); wettest && !(h < wettest->h))
                return refusal(Reason::no_physical_state,
                               {limit_message("NO AIR HAS THIS ENTHALPY", "ENTH", enthalpy_to_display(h, u.cv), ">=",
                                              enthalpy_to_display(wettest->h, u.cv), 9, 2, u.lb.HLAB),
                                WETTEST_NOTE},
                               words::beyond("enthalpy", h, "at or above", wettest->h, KJ_PER_KG,
                                             "that of the wettest air the formulation holds at this dry bulb"));
        return ACCEPTED;
    }
    case 5: {
        const double v = e.VOL;
        if (all) {
            const double v_dry = air_properties(tdb, p, 0.0).v;
            // dv/dW is about 1.6 v: the volume of the vapour per kg.
            if (v < v_dry * (1.0 - 1.6078 * NOISE))
                return refusal(Reason::below_dry_air,
                               {below_message("VOLUME < THAT OF DRY AIR", "VOL", volume_to_display(v, u.cv),
                                              volume_to_display(v_dry, u.cv), 9, 4, u.lb.VLAB)},
                               words::beyond("specific volume", v, "below", v_dry, M3_PER_KG,
                                             "that of dry air at this dry bulb and pressure"));
        }
        if (far_below_one_kg_per_kg(tdb, p, v, /*volume=*/true))
            return ACCEPTED;
        if (const std::optional<AirProperties> one = air_of_one_kg_per_kg(tdb, p); one && !(v < one->v))
            if (const std::optional<AirProperties> wettest = wettest_air(tdb, p); wettest && !(v < wettest->v))
                return refusal(Reason::no_physical_state,
                               {limit_message("NO AIR HAS THIS VOLUME", "VOL", volume_to_display(v, u.cv), ">=",
                                              volume_to_display(wettest->v, u.cv), 9, 4, u.lb.VLAB),
                                WETTEST_NOTE},
                               words::beyond("specific volume", v, "at or above", wettest->v, M3_PER_KG,
                                             "that of the wettest air the formulation holds at this dry bulb"));
        return ACCEPTED;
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
        return dew_point_range(w, u);
    if (engine_option(e.option) == 4 || !all)
        return ACCEPTED;
    const Reason outside = Reason::temperature_out_of_range;
    // The library's sentence: the value, its bound and why.
    const auto dry_bulb_beyond = [](std::string_view quantity, double x, bool below, double bound,
                                    std::string_view unit) {
        return words::beyond(quantity, x, below ? "below" : "above", bound, unit,
                             std::string("that of this air at ") + words::value(below ? limits::TDB_MIN : limits::TDB_MAX) +
                                 " °C: its dry bulb would lie outside " + words::value(limits::TDB_MIN) + " to " +
                                 words::value(limits::TDB_MAX) + " °C");
    };
    const AirProperties coldest = air_properties(limits::TDB_MIN - TDB_SLACK, p, w);
    if (e.option == 6 && e.VOL < coldest.v)
        return refusal(outside, {below_message("VOLUME < THAT AT TDB = -100 C", "VOL", volume_to_display(e.VOL, u.cv),
                                               volume_to_display(coldest.v, u.cv), 9, 4, u.lb.VLAB)},
                       dry_bulb_beyond("specific volume", e.VOL, true, coldest.v, M3_PER_KG));
    if (e.option == 8 && e.ENTH < coldest.h)
        return refusal(outside, {below_message("ENTHALPY < THAT AT TDB = -100 C", "ENTH",
                                               enthalpy_to_display(e.ENTH, u.cv),
                                               enthalpy_to_display(coldest.h, u.cv), 9, 2, u.lb.HLAB)},
                       dry_bulb_beyond("enthalpy", e.ENTH, true, coldest.h, KJ_PER_KG));
    if (e.option == 7) {
        const double twb = e.TWB;
        if (std::isfinite(coldest.h) && wet_bulb_enthalpy(twb, p, w) < coldest.h) {
            const double limit = wet_bulb_of(limits::TDB_MIN - TDB_SLACK, p, w, coldest.h);
            return refusal(outside, {below_message("WET BULB < THAT AT TDB = -100 C", "TWB",
                                                   temperature_to_display(twb, u.cv),
                                                   temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)},
                           dry_bulb_beyond("wet-bulb temperature", twb, true, limit, CELSIUS));
        }
    }
    const AirProperties hottest = air_properties(limits::TDB_MAX + TDB_SLACK, p, w);
    if (e.option == 6 && e.VOL > hottest.v)
        return refusal(outside, {limit_message("VOLUME > THAT AT TDB = 200 C", "VOL", volume_to_display(e.VOL, u.cv),
                                               ">", volume_to_display(hottest.v, u.cv), 9, 4, u.lb.VLAB)},
                       dry_bulb_beyond("specific volume", e.VOL, false, hottest.v, M3_PER_KG));
    if (e.option == 8 && e.ENTH > hottest.h)
        return refusal(outside, {limit_message("ENTHALPY > THAT AT TDB = 200 C", "ENTH",
                                               enthalpy_to_display(e.ENTH, u.cv), ">",
                                               enthalpy_to_display(hottest.h, u.cv), 9, 2, u.lb.HLAB)},
                       dry_bulb_beyond("enthalpy", e.ENTH, false, hottest.h, KJ_PER_KG));
    if (e.option == 7) {
        const double twb = e.TWB;
        if (std::isfinite(hottest.h) && wet_bulb_enthalpy(twb, p, w) > hottest.h) {
            const double limit = wet_bulb_of(limits::TDB_MAX + TDB_SLACK, p, w, hottest.h);
            return refusal(outside, {limit_message("WET BULB > THAT AT TDB = 200 C", "TWB",
                                                   temperature_to_display(twb, u.cv), ">",
                                                   temperature_to_display(limit, u.cv), 9, 2, u.lb.TLAB)},
                           dry_bulb_beyond("wet-bulb temperature", twb, false, limit, CELSIUS));
        }
    }
    return ACCEPTED;
}

}  // namespace

bool exists_before_solve(const Entry& e)
{
    switch (e.option) {
    case 1: return !wet_bulb_above_dry_bulb(e);
    case 2: return true;
    // Enthalpy and volume: fog carrying water of positive enthalpy, and air
    // far short of 1 kg/kg, settled without the engine.
    case 3: return e.TDB > WATER_ENTHALPY_POSITIVE && far_below_one_kg_per_kg(e.TDB, e.pa, e.ENTH, /*volume=*/false);
    case 5: return far_below_one_kg_per_kg(e.TDB, e.pa, e.VOL, /*volume=*/true);
    default: return !dew_point_below_floor(e.HMR, e.pa);
    }
}

Refusal check_state_exists(const Entry& e, EntryUnits units, ExistenceChecks which)
{
    const bool all = which == ExistenceChecks::all;
    // Before the solve only options 3 and 5 form air in the engine (the
    // dew-point floor keeps its own evaluations quiet).
    if (!all && e.option != 3 && e.option != 5)
        return existence(e, units, all);
    const QuietEngine quiet;
    return existence(e, units, all);
}

}  // namespace nimbaris::core
