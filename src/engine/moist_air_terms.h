// The pieces of MSTAIR that the heat capacity needs as well: the temperature
// derivatives of the virial coefficients as the formulation lists them, the
// ideal-gas molar enthalpies, and the molar-volume iteration with its
// warnings (moist_air.cpp, heat_capacity.cpp); and MSTAIR at one temperature
// for trial after trial of the composition iterations. Internal to the engine.
#pragma once

#include <array>
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_parts.h"

namespace nimbaris::engine::detail::moist_air {

constexpr double RM = GAS_CONSTANT_PER_MOL;  // J/(mol·K), of the energy and entropy terms

// Below this mole fraction a component is treated as absent: no logarithm of
// it, and no division by the dry-air mass (molar results instead).
constexpr double TRACE = 1e-07;

// Temperature derivatives of the virial correlations, as the formulation
// lists them (several differ in the last digits from exact derivatives of the
// correlations in VIRCOE; these are the ones to use). Powers T⁰, T⁻¹, T⁻², ...
constexpr std::array<double, 5> DBAA_COEF = {0.0, 0.0, 6687.72, 4202820.0, -277427000.0};
constexpr std::array<double, 4> DCAA_COEF = {0.0, 0.0, 190905.0, -126493000.0};
constexpr std::array<double, 6> DBAW_COEF = {0.0, 0.0, 14113.8, 2489070.0, 0.0, 9395156800.0};
constexpr std::array<double, 6> DCAAW_COEF = {0.0, 0.0, -105678.0, 131279000.0,
                                              -88332600000.0, 12772700000000.0};
// dCaww = Caww · (this series).
constexpr std::array<double, 5> DCAWW_FACTOR = {0.0, 0.0, -3478.02, 766765.0, -100218000.0};
// dB'ww = DBPWW·exp(EBWW/T)/T² and dC'ww = DCPWW·exp(ECWW/T)/T², with the
// exponent constants of B'ww and C'ww in VIRCOE.
constexpr double DBPWW = 2.5526e-06;
constexpr double DCPWW = 1.22219e-14;
constexpr double EBWW = 1734.29;
constexpr double ECWW = 3645.09;

// Ideal-gas molar enthalpies (J/mol), powers T⁰ ... T⁵.
constexpr std::array<double, 6> HA0 = {6.3290874, 28.709015, 0.0026431805, -1.0405863e-05,
                                       1.866041e-08, -9.7843331e-12};
constexpr std::array<double, 6> HW0 = {-0.005008, 32.491829, 0.0065576345, -2.6442147e-05,
                                       5.1751789e-08, -3.1541624e-11};

// Reference-state constants (J/mol) of dry air and vapour.
constexpr double HA_REF = 7914.1982;
constexpr double HW_REF = 35994.17;

constexpr double V_TOLERANCE = 1e-07;

// Safeguard of our own for the two molar-volume iterations: they converge in
// two or three passes at atmospheric pressure and in at most ten anywhere in
// -100 to 200 °C up to 5 MPa. At this many passes the iteration is taken as
// not converging: MSTAIR keeps the last volume and warns.
constexpr int MSTAIR_PASS_LIMIT = 100;

enum class VolumeOutcome { converged, pass_limit, not_positive };

// Molar volume (cm³/mol) from v = (RT/p)·(1 + B/v + C/v²) by successive
// substitution from the ideal-gas volume; vm holds the last iterate.
//
// The relative change is divided by the signed new volume, so a negative
// iterate ends the iteration at once. That happens only where the truncated
// virial series has no gas volume at all (for instance air with several
// times its saturation content of vapour far below the frost point); it is
// reported as not_positive, as is a result that is not a finite number.
inline VolumeOutcome molar_volume(double RT_over_p, double B, double C, double& vm)
{
    vm = RT_over_p;
    for (int pass = 1; pass <= MSTAIR_PASS_LIMIT; ++pass) {
        const double vnew = RT_over_p * (1.0 + B / vm + C / (vm * vm));
        // Written as "not above" so that a NaN ends the loop too.
        const bool done = !(std::fabs(vnew - vm) / vnew > V_TOLERANCE);
        vm = vnew;
        if (done)
            return std::isfinite(vm) && vm > 0.0 ? VolumeOutcome::converged
                                                  : VolumeOutcome::not_positive;
    }
    return VolumeOutcome::pass_limit;
}

// The same iteration, carrying the temperature derivative of every iterate
// along with it: dvm is the slope at constant p of the volume the iteration
// gives (not of the exact root, from which it differs by the slope of what
// the iteration leaves unresolved), for the coefficients B, C with slopes
// dB, dC. vm is the same as molar_volume's, bit for bit.
inline VolumeOutcome molar_volume_and_slope(double T, double p, double B, double C, double dB,
                                            double dC, double& vm, double& dvm)
{
    const double R_over_p = GAS_CONSTANT / p;
    const double RT_over_p = GAS_CONSTANT * T / p;
    vm = RT_over_p;
    dvm = R_over_p;
    for (int pass = 1; pass <= MSTAIR_PASS_LIMIT; ++pass) {
        const double vnew = RT_over_p * (1.0 + B / vm + C / (vm * vm));
        const double iv = 1.0 / vm;
        dvm = R_over_p * (1.0 + iv * (B + iv * C))
              + RT_over_p * iv * (dB + iv * dC - dvm * iv * (B + 2.0 * iv * C));
        const bool done = !(std::fabs(vnew - vm) / vnew > V_TOLERANCE);
        vm = vnew;
        if (done)
            return std::isfinite(vm) && vm > 0.0 ? VolumeOutcome::converged
                                                  : VolumeOutcome::not_positive;
    }
    return VolumeOutcome::pass_limit;
}

// MSTAIR's warning for a volume iteration that ended so, with the volume it
// gives from the last iterate.
inline void report(VolumeOutcome outcome, double last_value)
{
    if (outcome == VolumeOutcome::pass_limit)
        warn("MSTAIR", "*** MSTAIR FAILED TO CONVERGE. ***", last_value);
    else if (outcome == VolumeOutcome::not_positive)
        warn("MSTAIR", "*** MSTAIR FOUND NO POSITIVE VOLUME. ***", last_value);
}

// Per kg of dry air, or molar without dry air.
inline double per_dry_air(double molar, double xa)
{
    return xa >= TRACE ? molar / (PHYCON.AMASS * xa) : molar;
}

// Moist-air volume: per kg of dry air from the molar volume vm, or molar.
inline double specific_volume(double vm, double xa)
{
    return xa >= TRACE ? 0.001 * vm / (PHYCON.AMASS * xa) : 0.001 * vm;
}

// What MSTAIR forms from the temperature and pressure alone (moist_air.cpp).
struct TemperatureTerms;

// MSTAIR's volume, enthalpy and entropy at one temperature and pressure for
// one composition after another, as the composition iterations try them:
// moist_air_volume_enthalpy and moist_air_entropy, the same values bit for
// bit, with the temperature terms looked up (or formed and kept) once for
// all the trials instead of once for each. Needs VIRCOE for t just before,
// and PHYCON and VIRDAT left as it set them while the trials last; nothing
// else may evaluate MSTAIR in between (the terms stay in the memo's slot).
class MoistAirAtTemperature {
public:
    MoistAirAtTemperature(double t, double p);

    // moist_air_volume_enthalpy(t, p, xa, xw): counts as an MSTAIR call and
    // sends its warnings.
    MoistAirPoint volume_enthalpy(double xa, double xw);
    // moist_air_entropy(pt) for a point this gave.
    double entropy(const MoistAirPoint& pt);

private:
    double t_, p_;
    TemperatureTerms* k_;
    bool formed_;  // the terms were formed for this object, not found
};

}  // namespace nimbaris::engine::detail::moist_air
