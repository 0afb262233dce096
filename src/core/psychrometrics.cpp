// The public value API: each input pair is one calculation of
// core/calculation.h in the start-up S.I. units (°C, kPa, kg/kg, m^3/kg,
// kJ/kg), with the pressure given in Pa. Those units convert to the table's
// with factors of 1 and offsets of 0, so the values reach the checks and the
// engine exactly as given.
#include "nimbaris/psychrometrics.h"

#include <limits>

#include "core/calculation.h"
#include "core/elevation_refusal.h"
#include "core/limits.h"
#include "core/refusal_words.h"
#include "engine/engine.h"

namespace nimbaris {

const char* version() noexcept { return NIMBARIS_VERSION_STRING; }

const char* status_name(Status s) noexcept
{
    switch (s) {
    case Status::ok: return "ok";
    case Status::fog: return "fog";
    case Status::above_boiling: return "above_boiling";
    case Status::warning: return "warning";
    case Status::refused: return "refused";
    }
    return "refused";
}

Outcome state_from(InputPair pair, double first, double second, double p)
{
    // The engine gets p itself; the checks and messages see it in kPa.
    core::Entry e;
    e.option = static_cast<int>(pair);
    e.kpa = p / 1000.0;
    e.pa = p;
    // The start-up units take a vapour pressure in kPa.
    if (pair == InputPair::tdb_pv)
        second /= 1000.0;
    const EntryUnits& si = core::si_units();
    return core::calculate_values(e, first, second, si, si, si);
}

Outcome state_from_tdb_twb(double tdb, double twb, double p) { return state_from(InputPair::tdb_twb, tdb, twb, p); }
Outcome state_from_tdb_phi(double tdb, double phi, double p) { return state_from(InputPair::tdb_phi, tdb, phi, p); }
Outcome state_from_tdb_h(double tdb, double h, double p) { return state_from(InputPair::tdb_h, tdb, h, p); }
Outcome state_from_tdb_w(double tdb, double w, double p) { return state_from(InputPair::tdb_w, tdb, w, p); }
Outcome state_from_tdb_v(double tdb, double v, double p) { return state_from(InputPair::tdb_v, tdb, v, p); }
Outcome state_from_w_v(double w, double v, double p) { return state_from(InputPair::w_v, w, v, p); }
Outcome state_from_w_twb(double w, double twb, double p) { return state_from(InputPair::w_twb, w, twb, p); }
Outcome state_from_w_h(double w, double h, double p) { return state_from(InputPair::w_h, w, h, p); }
Outcome state_from_tdb_tdp(double tdb, double tdp, double p) { return state_from(InputPair::tdb_tdp, tdb, tdp, p); }
Outcome state_from_tdb_pv(double tdb, double pv, double p) { return state_from(InputPair::tdb_pv, tdb, pv, p); }

ValueResult pressure_at_elevation(double z)
{
    ValueResult r;
    const std::optional<double> kpa = core::elevation_kpa(z);
    if (!kpa) {
        r.refusal.reason = Reason::elevation_out_of_range;
        r.refusal.message = core::words::outside("elevation", z, "m", limits::Z_MIN, limits::Z_MAX);
        r.refusal.lines = core::elevation_refusal(z, core::si_units());
        return r;
    }
    r.value = *kpa * 1000.0;
    return r;
}

ValueResult saturation_pressure(double t)
{
    ValueResult r;
    if (!(t >= limits::TDB_MIN && t <= limits::TDB_MAX)) {
        r.refusal.reason = Reason::temperature_out_of_range;
        r.refusal.message = core::words::outside("temperature", t, "°C", limits::TDB_MIN, limits::TDB_MAX);
        return r;
    }
    // VIRCOE's own saturation pressure, with a total pressure no saturation
    // pressure reaches, so that it is never capped.
    double ps = 0.0;
    engine::VIRCOE(t, std::numeric_limits<double>::infinity(), ps);
    r.value = ps;
    return r;
}

}  // namespace nimbaris
