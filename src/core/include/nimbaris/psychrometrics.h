// NIMBARIS psychrometrics: the thermodynamic properties of moist air treated
// as a real-gas mixture of dry air and water vapour (Hyland and Wexler, 1983).
//
// One function per pair of known properties returns the complete state of the
// air together with how it was reached (see Status): complete, computed
// although a solver warned, or refused with the reason, a sentence saying
// which value is outside which range, and the lines the NIMBARIS program's
// screen shows. Nothing is silent and nothing needs setting up first.
//
// Units, for every argument and every field (the engine's own units):
//   temperature        °C
//   pressure           Pa
//   humidity ratio     kg water per kg dry air (kg/kg)
//   relative humidity  fraction (1.0 = saturated)
//   specific volume    m³ per kg dry air
//   enthalpy           kJ per kg dry air
//   entropy            kJ per (kg dry air · K)
//   elevation          m
//
// Domain (nimbaris::limits below): dry bulb -100 to 200 °C, total pressure
// above 0 and up to 5 000 000 Pa (5000 kPa), elevation -500 to 10 000 m.
// Inputs outside it, or inputs that no state of moist air satisfies, are
// refused.
//
// Threads: every function is reentrant and may be called from any number of
// threads at once; each call works on its own thread's records. A thread
// keeps only a cache of its latest formulation results, keyed on their exact
// inputs, which never changes a result.
//
// Only the C++ standard library is needed to use this header.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

// The version of this library: the version of the NIMBARIS release it comes
// with (the CMake package and the Python module carry the same).
#define NIMBARIS_VERSION_MAJOR 3
#define NIMBARIS_VERSION_MINOR 0
#define NIMBARIS_VERSION_PATCH 0
#define NIMBARIS_VERSION_STRING "3.0.0"

// The functions of this header and of nimbaris/processes.h: the only symbols
// a shared libnimbaris exports (the library is compiled with every other
// symbol hidden).
#if defined(__GNUC__) || defined(__clang__)
#define NIMBARIS_API __attribute__((visibility("default")))
#else
#define NIMBARIS_API
#endif

namespace nimbaris {

// The domain of every function here, in the units of this header.
namespace limits {
inline constexpr double TDB_MIN = -100.0;  // °C, dry bulb, included: the
inline constexpr double TDB_MAX = 200.0;   // °C  formulation's validity range
inline constexpr double P_MIN = 0.0;       // Pa, total pressure, excluded
inline constexpr double P_MAX = 5.0e6;     // Pa, included
inline constexpr double Z_MIN = -500.0;    // m, elevation, included
inline constexpr double Z_MAX = 10000.0;   // m, included
}  // namespace limits

// The version of the library linked in, NIMBARIS_VERSION_STRING when it was
// built.
[[nodiscard]] NIMBARIS_API const char* version() noexcept;

// The complete state of moist air: every property the NIMBARIS results table
// holds for one calculation. A state that was not computed holds NaN in every
// field (0 °C and 0 kJ/kg are real values).
struct State {
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    double tdb = NaN;    // °C      dry-bulb temperature
    double twb = NaN;    // °C      thermodynamic wet-bulb temperature
    double tdp = NaN;    // °C      dew-point temperature (frost point at and
                          //         below the freezing point of p); NaN for
                          //         bone-dry air, which has none
    double p = NaN;      // Pa      total pressure, as given
    double psat = NaN;   // Pa      saturation pressure at the dry bulb (over
                          //         liquid water above the freezing point of p,
                          //         over ice at and below it),
                          //         never more than p
    double psatwb = NaN; // Pa      saturation pressure at the wet bulb (over
                          //         liquid water above the freezing point of p,
                          //         over ice otherwise)
    double w = NaN;      // kg/kg   humidity ratio, kg water per kg dry air
    double phi = NaN;    // -       relative humidity: vapour mole fraction over
                          //         that of saturated air at tdb and p; 1.0 or
                          //         more is saturated air or fog; 0 for air at or
                          //         above the boiling point of p, where no
                          //         saturated air exists to compare with
    double v = NaN;      // m³/kg   specific volume per kg dry air
    double h = NaN;      // kJ/kg   specific enthalpy per kg dry air
    double s = NaN;      // kJ/(kg·K) specific entropy per kg dry air

    // Further properties of the same state from the same real-gas
    // formulation (the results table does not show them):
    double rho = NaN;    // kg/m³   density of the moist air: kg of moist air
                          //         (dry air and water) per m³, (1 + w) / v
    double q = NaN;      // kg/kg   specific humidity: kg water per kg moist
                          //         air, w / (1 + w) (for fog all its water,
                          //         vapour and condensed)
    double pv = NaN;     // Pa      vapour pressure: the vapour mole fraction of
                          //         the mixture times p, xw·p with
                          //         xw = w / (0.62198 + w); for saturated air it
                          //         is the enhancement factor times psat (about
                          //         1.004·psat at 20 °C and 101325 Pa), not psat;
                          //         for fog that of its saturated air
    double mu = NaN;     // -       degree of saturation: w over the humidity
                          //         ratio of saturated air at tdb and p; above 1
                          //         for fog; NaN at or above the boiling point
                          //         of p, where no saturated air exists
    double cp = NaN;     // kJ/(kg·K) isobaric specific heat of the moist air per
                          //         kg dry air: dh/dT at constant w and p
                          //         (about 1.006 + 1.86·w near atmospheric
                          //         pressure); for fog, in equilibrium, it
                          //         includes the latent heat of the water
                          //         that evaporates as it warms
};

// How a calculation ended. Every front end (this API, the Python module's
// `status`, the batch program's status column) names these the same way; see
// status_name(). When several hold, the first in this order is given:
// refused, warning, above_boiling, fog, ok.
enum class Status {
    ok,             // the state is complete; no solver warned
    fog,            // the state is complete and beyond saturation: saturated
                    // air carrying condensed water (phi above 1)
    above_boiling,  // the state is complete, but the dry bulb is at or above
                    // the boiling point of p: no saturated air exists to
                    // compare with, so phi is 0 and psat is p (often a
                    // pressure given in the wrong unit, kPa for Pa)
    warning,        // a state was computed, but a solver gave up or fell back
                    // to an estimate on the way (see Outcome::warnings): do
                    // not rely on it
    refused,        // no state: the inputs are outside the domain or describe
                    // no physical state (see Outcome::refusal); every field of
                    // the state is NaN
};

// The one name of a status in every front end: "ok", "fog", "above_boiling",
// "warning", "refused".
[[nodiscard]] NIMBARIS_API const char* status_name(Status s) noexcept;

// A solver that gave up or fell back to an estimate.
struct Warning {
    std::string routine;  // the solver, for example "WETTP"
    std::string message;  // its fixed text, for example "*** WETTP FAILED TO CONVERGE. ***"
    double last_value = 0.0;  // the value it reached (and returned) the first time
    int count = 0;            // how often it warned in this calculation
};

// Why inputs were refused.
enum class Reason {
    none,                            // not refused
    input_pair_out_of_range,         // state_from with a number outside 1 to 10
    pressure_out_of_range,           // p not above 0 or above 5000 kPa
    temperature_out_of_range,        // dry bulb outside -100 to 200 °C, given
                                     // or implied (a volume, enthalpy or wet
                                     // bulb with the humidity ratio that puts
                                     // it there), or a wet bulb or dew
                                     // point not above absolute zero
    temperature_above_saturation,    // dry bulb (with relative humidity), wet
                                     // bulb or dew point at or above the
                                     // boiling point of p
    humidity_ratio_out_of_range,     // below 0, not finite, or (with the dry
                                     // bulb) 1 kg/kg or more
    relative_humidity_out_of_range,  // below 0, or so high at the dry bulb
                                     // that it leaves no dry air
    volume_out_of_range,             // not above 0, or not finite
    vapour_pressure_out_of_range,    // below 0, not finite, or not below the
                                     // total pressure (it would leave no dry
                                     // air)
    below_dry_air,                   // a wet bulb, enthalpy or volume below
                                     // that of dry air at the dry bulb (it
                                     // would need a humidity ratio below 0)
    dew_point_out_of_range,          // air so dry that its frost point lies
                                     // below -190 °C, the coldest the dew-point
                                     // solver reaches (or a dew point given
                                     // below it)
    no_physical_state,               // no moist air has these properties (an
                                     // enthalpy no humidity ratio reaches, a
                                     // wet bulb above the dry bulb of air
                                     // short of saturation, a dew point or
                                     // vapour pressure above that of
                                     // saturated air at the dry bulb, ...); a
                                     // wet bulb
                                     // above the dry bulb that gives more
                                     // water than saturated air holds is fog
                                     // (phi above 1), a complete state
    elevation_out_of_range,          // pressure_at_elevation outside -500 to
                                     // 10 000 m
};

// Why a calculation was refused.
struct Refusal {
    Reason reason = Reason::none;
    // The screen's records of the same refusal, as the NIMBARIS program's
    // single point screen writes them (each begins with the blank that starts
    // a new screen line; values in its start-up units °C, kPa, kg/kg, m^3/kg,
    // kJ/kg), for example
    //   " *** TEMPERATURE OUT OF RANGE:  TDB =    250.00    C   ***"
    // For pressure_at_elevation the batch program's records, in metres:
    //   " Elevation out of range!  ELEV =  12000.00 meters "
    //   " Enter  -500. <= Elevation <= 10000. meters "
    // Empty for saturation_pressure.
    std::vector<std::string> lines;
    // One sentence for a library user: the quantity, the value given and the
    // range it must lie in (or the limit it passed and why), in the units of
    // this header, for example
    //   "dry-bulb temperature 250 °C is outside the range -100 to 200 °C"
    //   "total pressure 0 Pa is outside the range above 0 up to 5000000 Pa"
    //   "enthalpy -150 kJ/kg is below 20.1206 kJ/kg, that of dry air at this
    //    dry bulb and pressure"
    // Meant to be read, not parsed: test reason instead.
    std::string message;
};

// The result of one calculation.
struct Outcome {
    Status status = Status::refused;
    State state;                    // every status but refused; all NaN when
                                    // refused
    std::vector<Warning> warnings;  // each distinct warning, in order of first
                                    // appearance (also with a refusal that
                                    // followed a solver's attempt)
    Refusal refusal;                // refused only

    // A state to rely on: complete, with no solver warning and no boiling
    // caveat (ok or fog).
    [[nodiscard]] bool ok() const { return status == Status::ok || status == Status::fog; }
    // Any computed state, including one a solver warned about and one above
    // the boiling point (every status but refused).
    [[nodiscard]] bool has_state() const { return status != Status::refused; }
};

// ---------------------------------------------------------------- input pairs
//
// p is the total pressure (Pa) for every pair. With w_v and w_twb a humidity
// ratio of exactly 0 is taken as 1.0E-10 kg/kg, the program's stand-in for
// bone-dry air; the state then holds that w and no dew point (NaN), as bone-
// dry air (w = 0) by any pair has none.

// dry bulb °C, wet bulb °C
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_twb(double tdb, double twb, double p);
// dry bulb °C, relative humidity
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_phi(double tdb, double phi, double p);
// dry bulb °C, enthalpy kJ/kg
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_h(double tdb, double h, double p);
// dry bulb °C, humidity ratio kg/kg
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_w(double tdb, double w, double p);
// dry bulb °C, volume m³/kg
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_v(double tdb, double v, double p);
// humidity ratio kg/kg, volume m³/kg
[[nodiscard]] NIMBARIS_API Outcome state_from_w_v(double w, double v, double p);
// humidity ratio kg/kg, wet bulb °C
[[nodiscard]] NIMBARIS_API Outcome state_from_w_twb(double w, double twb, double p);
// humidity ratio kg/kg, enthalpy kJ/kg
[[nodiscard]] NIMBARIS_API Outcome state_from_w_h(double w, double h, double p);

// Dry bulb with the dew point or the vapour pressure, as weather files and
// loggers give them. Each gives the humidity ratio, then the state is that of
// state_from_tdb_w:
//   tdb_tdp: w of saturated air at the dew point (frost point below 0.01 °C)
//            and p, with the enhancement factor; the state's tdp is the given
//            one (to far below a millikelvin). The dew point may lie from
//            -190 °C (the coldest the dew-point solver reaches) up to the dry
//            bulb, and below the boiling point of p. One above the dry bulb
//            by up to 0.05 K (sensor noise) is taken as the dry bulb:
//            saturated air; further above it is refused (no moist air has a
//            dew point above its dry bulb).
//   tdb_pv:  the vapour mole fraction xw = pv / p, w = 0.62198·xw / (1 - xw)
//            (the state's pv is the given one). pv from 0 up to, not
//            including, p; above the vapour pressure of saturated air at the
//            dry bulb (by more than at a dew point 0.05 K above it) refused,
//            and up to that taken as saturated air.
// Unlike state_from_tdb_w, either may give a humidity ratio of 1 kg/kg or
// more (hot air with a high dew point), as the humidity-ratio pairs take it.
// dry bulb °C, dew point °C
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_tdp(double tdb, double tdp, double p);
// dry bulb °C, vapour pressure Pa
[[nodiscard]] NIMBARIS_API Outcome state_from_tdb_pv(double tdb, double pv, double p);

// The pairs by number: the eight in the order of the program's menu, then
// the two above, for callers that choose the pair at run time.
enum class InputPair {
    tdb_twb = 1,
    tdb_phi = 2,
    tdb_h = 3,
    tdb_w = 4,
    tdb_v = 5,
    w_v = 6,
    w_twb = 7,
    w_h = 8,
    tdb_tdp = 9,
    tdb_pv = 10,
};

// first and second in the order of the pair's name (tdb_h: tdb, then h), in
// the units of the pair's own function (tdb_pv: pv in Pa).
[[nodiscard]] NIMBARIS_API Outcome state_from(InputPair pair, double first, double second, double p);

// ---------------------------------------------------------------- pressures

// The result of a function of one quantity: its value, or NaN and why not.
// Reads like std::optional<double> (if (r) ... *r), which these functions
// returned before.
struct ValueResult {
    double value = State::NaN;
    Refusal refusal;  // reason none when the value was computed

    [[nodiscard]] bool ok() const { return refusal.reason == Reason::none; }
    [[nodiscard]] bool has_value() const { return ok(); }
    explicit operator bool() const { return ok(); }
    double operator*() const { return value; }
};

// Mean pressure (Pa) of the standard atmosphere at elevation z (m), from a
// quartic fit; refused (Reason::elevation_out_of_range) outside -500 to
// 10 000 m. At 0 m it gives 101325.2458 Pa, not the standard 101325.
[[nodiscard]] NIMBARIS_API ValueResult pressure_at_elevation(double z);

// Saturation pressure (Pa) of pure water at t (°C): over liquid water at and
// above the triple point 273.16 K, over ice below it (0.01 °C itself, which
// is 273.15999999999997 K in double precision, falls on the ice side). Not
// capped at any total pressure; refused (Reason::temperature_out_of_range)
// outside -100 to 200 °C.
[[nodiscard]] NIMBARIS_API ValueResult saturation_pressure(double t);

// ---------------------------------------------------------------- saturated water

// Pure water at saturation at t (°C), on the enthalpy reference of the
// moist-air enthalpy above, so that a balance of moist air with liquid water,
// ice or steam (a coil's condensate, a humidifier's steam or spray) closes.
struct SaturatedWater {
    double t = State::NaN;            // °C     saturation temperature, as given
    double p = State::NaN;            // Pa     saturation pressure over the
                                      //        condensed phase, not capped
    double h_condensed = State::NaN;  // kJ/kg  enthalpy of the condensed phase:
                                      //        liquid above 0 °C, ice at and
                                      //        below (the wet bulb's rule)
    double h_vapour = State::NaN;     // kJ/kg  enthalpy of the saturated vapour
    bool ice = false;                 // the condensed phase is ice
};

// Saturated water at t (°C); nothing outside -100 to 200 °C.
[[nodiscard]] NIMBARIS_API std::optional<SaturatedWater> saturated_water(double t);

}  // namespace nimbaris
