// Volume, enthalpy and entropy of moist air of known composition, treated as a
// real-gas mixture of dry air and water vapour by the virial equation of state
// truncated after the third coefficient, with the ideal-gas properties and the
// mixture rules of Hyland and Wexler (1983).
//
// Validity: 173.15 K to 473.15 K, up to 5 MPa. References: dry air at 0 °C
// and 101325 Pa has zero enthalpy and entropy; the vapour terms are referred
// to the saturated-vapour properties of pure water.
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/engine.h"
#include "engine/polynomial.h"

namespace nimbaris::engine {

namespace {

using detail::inverse_series;
using detail::power_series;

constexpr double RM = 8.31441;     // J/(mol·K), gas constant of the energy and entropy terms
constexpr double P0 = 101325.0;    // Pa, reference pressure of the ideal-gas entropies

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

// Ideal-gas molar enthalpies (J/mol), powers T⁰ ... T⁵.
constexpr std::array<double, 6> HA0 = {6.3290874, 28.709015, 0.0026431805, -1.0405863e-05,
                                       1.866041e-08, -9.7843331e-12};
constexpr std::array<double, 6> HW0 = {-0.005008, 32.491829, 0.0065576345, -2.6442147e-05,
                                       5.1751789e-08, -3.1541624e-11};
// Ideal-gas molar entropies at P0 (J/(mol·K)): the constant, the ln T
// factor, then the factors of T¹, T², ...
constexpr std::array<double, 6> SA0 = {34.373874, 28.709015, 0.0052863609, -1.5608795e-05,
                                       2.4880547e-08, -1.2230416e-11};
constexpr std::array<double, 7> SW0 = {2.196603, 32.284652, 0.019743819, -7.0128225e-05,
                                       1.4866252e-07, -1.4524437e-10, 5.5663583e-14};

// c[0] + c[1]·ln T + c[2]·T + c[3]·T² + ..., summed in that order.
template <std::size_t N>
double ideal_entropy(const std::array<double, N>& c, double T)
{
    double sum = c[0] + c[1] * std::log(T);
    double Tn = 1.0;
    for (std::size_t i = 2; i < N; ++i) {
        Tn *= T;
        sum += c[i] * Tn;
    }
    return sum;
}

// Reference-state constants (J/mol and J/(mol·K)) of dry air and vapour.
constexpr double HA_REF = 7914.1982;
constexpr double HW_REF = 35994.17;
constexpr double SA_REF = 196.125465;
constexpr double SW_REF = 63.31449;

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
VolumeOutcome molar_volume(double RT_over_p, double B, double C, double& vm)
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

void report(VolumeOutcome outcome, double last_value)
{
    if (outcome == VolumeOutcome::pass_limit)
        warn("MSTAIR", "*** MSTAIR FAILED TO CONVERGE. ***", last_value);
    else if (outcome == VolumeOutcome::not_positive)
        warn("MSTAIR", "*** MSTAIR FOUND NO POSITIVE VOLUME. ***", last_value);
}

}  // namespace

// Volume, enthalpy and entropy of moist air at t and p, for dry air alone, for
// the mixture, and their difference. Needs VIRCOE for the same t just before.
// Mixture values are per kg of dry air; with xa below 1e-07 (pure vapour) v, h
// and s are molar values instead (0.001·vm, J/mol, J/(mol·K)).
//   t    °C                 in   temperature
//   p    Pa                 in   total pressure
//   xa   -                  in   mole fraction of dry air
//   xw   -                  in   mole fraction of water vapour (xa + xw = 1)
//   va   m³/kg              out  specific volume of dry air alone at t and p
//   vas  m³/kg dry air      out  v - va
//   v    m³/kg dry air      out  specific volume of the moist air
//   ha   kJ/kg              out  enthalpy of dry air alone
//   has  kJ/kg dry air      out  h - ha
//   h    kJ/kg dry air      out  enthalpy of the moist air
//   sa   kJ/(kg·K)          out  entropy of dry air alone
//   sas  kJ/(kg dry air·K)  out  s - sa
//   s    kJ/(kg dry air·K)  out  entropy of the moist air
// Warns "*** MSTAIR FAILED TO CONVERGE. ***" with the last v (mixture) or va
// (dry air) when a volume iteration reaches its pass limit, and
// "*** MSTAIR FOUND NO POSITIVE VOLUME. ***" when it ends at a volume that is
// not positive or not finite (then the logarithms of the entropy are not
// finite either). The properties are formed from the last volume.
void MSTAIR(double t, double p, double xa, double xw, double& va, double& vas, double& v,
            double& ha, double& has, double& h, double& sa, double& sas, double& s)
{
    ++FORMULATION_CALLS.MSTAIR;
    const double T = t + 273.15;
    const double R = PHYCON.RGAS;
    const double AMASS = PHYCON.AMASS;
    const double DSCALE = PHYCON.DSCALE;

    const double Baa = VIRDAT.BAA;
    const double Bww = VIRDAT.BWW;
    const double Baw = VIRDAT.BAW;
    const double Bpww = VIRDAT.BWWP;
    const double Caaa = VIRDAT.CAA;
    const double Cwww = VIRDAT.CWW;
    const double Caaw = VIRDAT.CAAW;
    const double Caww = VIRDAT.CAWW;
    const double Cpww = VIRDAT.CWWP;

    // Mixture virial coefficients.
    const double Bm = xa * xa * Baa + 2.0 * xa * xw * Baw + xw * xw * Bww;
    const double Cm = xa * xa * xa * Caaa + 3.0 * (xa * xa) * xw * Caaw + 3.0 * xa * (xw * xw) * Caww
                      + xw * xw * xw * Cwww;

    // Temperature derivatives, each scaled by DSCALE as it is formed; dBww and
    // dCww carry the factor through dB'ww and dC'ww.
    const double dBaa = inverse_series(DBAA_COEF, T) * DSCALE;
    const double dCaa = inverse_series(DCAA_COEF, T) * DSCALE;
    // 1734.29, the exponent constant of B'ww in VIRCOE.
    const double dBpww = 2.5526e-06 * std::exp(1734.29 / T) / (T * T) * DSCALE;
    const double dCpww = 1.22219e-14 * std::exp(3645.09 / T) / (T * T) * DSCALE;
    const double dBww = (Bpww + T * dBpww) * R;
    const double RTsq = (R * T) * (R * T);
    const double dCww = (2.0 * Bpww * dBpww + dCpww) * RTsq + 2.0 * (Bpww * Bpww + Cpww) * (R * R) * T;
    const double dBaw = inverse_series(DBAW_COEF, T) * DSCALE;
    const double dCaaw = inverse_series(DCAAW_COEF, T) * DSCALE;
    const double dCaww = Caww * inverse_series(DCAWW_FACTOR, T) * DSCALE;
    const double dBm = xa * xa * dBaa + 2.0 * xa * xw * dBaw + xw * xw * dBww;
    const double dCm = xa * xa * xa * dCaa + 3.0 * (xa * xa) * xw * dCaaw
                       + 3.0 * xa * (xw * xw) * dCaww + xw * xw * xw * dCww;

    // Molar volumes of the mixture and of dry air alone.
    const double RT_over_p = R * T / p;
    double vm = 0.0;
    const VolumeOutcome mixture = molar_volume(RT_over_p, Bm, Cm, vm);
    double vam = 0.0;
    const VolumeOutcome dry_air = molar_volume(RT_over_p, Baa, Caaa, vam);

    const bool has_air = xa >= TRACE;
    const bool has_vapour = xw >= TRACE;

    v = has_air ? 0.001 * vm / (AMASS * xa) : 0.001 * vm;
    va = 0.001 * vam / AMASS;
    vas = v - va;

    // Enthalpies.
    const double Ha0 = power_series(HA0, T);
    const double Hw0 = power_series(HW0, T);
    const double Ha = Ha0 - HA_REF
                      + RM * T * ((Baa - T * dBaa) / vam + (Caaa - T * dCaa / 2.0) / (vam * vam));
    ha = Ha / AMASS;
    const double H = xa * Ha0 + xw * Hw0
                     + RM * T * ((Bm - T * dBm) / vm + (Cm - T * dCm / 2.0) / (vm * vm))
                     - HA_REF * xa + HW_REF * xw;
    h = has_air ? H / (AMASS * xa) : H;
    has = h - ha;

    // Entropies.
    const double Sa0 = ideal_entropy(SA0, T);
    const double Sw0 = ideal_entropy(SW0, T);
    const double ln_p_ratio = std::log(p / P0);
    const double Sa = Sa0 - RM * ln_p_ratio + RM * std::log(p * vam / (R * T))
                      - RM * ((Baa + T * dBaa) / vam + (Caaa + T * dCaa) / (2.0 * (vam * vam)))
                      - SA_REF;
    sa = Sa / AMASS;

    // Mixing part: a component below the trace fraction has no logarithm, so
    // dry air (xw = 0) and pure vapour (xa = 0) stay finite.
    double M = 0.0;
    if (has_air && has_vapour)
        M = RM * xw * std::log(p * vm / (xw * R * T)) + RM * xa * std::log(p * vm / (xa * R * T));
    else if (has_air)
        M = RM * xa * std::log(p * vm / (xa * R * T));
    else
        M = RM * xw * std::log(p * vm / (xw * R * T));

    const double S = xa * Sa0 + xw * Sw0 - RM * ln_p_ratio
                     - RM * ((Bm + T * dBm) / vm + (Cm + T * dCm) / (2.0 * (vm * vm))) + M
                     - SA_REF * xa - SW_REF * xw;
    s = has_air ? S / (AMASS * xa) : S;
    sas = s - sa;

    report(mixture, v);
    report(dry_air, va);
}

}  // namespace nimbaris::engine
