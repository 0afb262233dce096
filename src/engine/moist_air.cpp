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
#include "engine/formulation_parts.h"
#include "engine/polynomial.h"

namespace nimbaris {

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

// c[0] + c[1]·ln T + c[2]·T + c[3]·T² + ..., summed in that order; lnT = ln T.
template <std::size_t N>
double ideal_entropy(const std::array<double, N>& c, double T, double lnT)
{
    double sum = c[0] + c[1] * lnT;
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

// The virial coefficients of the mixture and their temperature derivatives,
// and the derivatives of the dry-air ones, at T for the composition xa, xw.
struct VirialTerms {
    double Bm, Cm;      // cm³/mol, cm⁶/mol²
    double dBm, dCm;    // their temperature derivatives, per K
    double dBaa, dCaa;  // those of dry air
};

VirialTerms virial_terms(double T, double xa, double xw)
{
    const double R = PHYCON.RGAS;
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

    VirialTerms c;
    // Mixture virial coefficients.
    c.Bm = xa * xa * Baa + 2.0 * xa * xw * Baw + xw * xw * Bww;
    c.Cm = xa * xa * xa * Caaa + 3.0 * (xa * xa) * xw * Caaw + 3.0 * xa * (xw * xw) * Caww
           + xw * xw * xw * Cwww;

    // Temperature derivatives, each scaled by DSCALE as it is formed; dBww and
    // dCww carry the factor through dB'ww and dC'ww.
    c.dBaa = inverse_series(DBAA_COEF, T) * DSCALE;
    c.dCaa = inverse_series(DCAA_COEF, T) * DSCALE;
    // 1734.29, the exponent constant of B'ww in VIRCOE.
    const double dBpww = 2.5526e-06 * std::exp(1734.29 / T) / (T * T) * DSCALE;
    const double dCpww = 1.22219e-14 * std::exp(3645.09 / T) / (T * T) * DSCALE;
    const double dBww = (Bpww + T * dBpww) * R;
    const double RTsq = (R * T) * (R * T);
    const double dCww = (2.0 * Bpww * dBpww + dCpww) * RTsq + 2.0 * (Bpww * Bpww + Cpww) * (R * R) * T;
    const double dBaw = inverse_series(DBAW_COEF, T) * DSCALE;
    const double dCaaw = inverse_series(DCAAW_COEF, T) * DSCALE;
    const double dCaww = Caww * inverse_series(DCAWW_FACTOR, T) * DSCALE;
    c.dBm = xa * xa * c.dBaa + 2.0 * xa * xw * dBaw + xw * xw * dBww;
    c.dCm = xa * xa * xa * c.dCaa + 3.0 * (xa * xa) * xw * dCaaw + 3.0 * xa * (xw * xw) * dCaww
            + xw * xw * xw * dCww;
    return c;
}

// Molar volumes (cm³/mol) of the mixture and of dry air alone at T and p.
struct Volumes {
    double vm = 0.0, vam = 0.0;
    VolumeOutcome mixture = VolumeOutcome::converged, dry_air = VolumeOutcome::converged;
};

Volumes volumes(double T, double p, const VirialTerms& c)
{
    const double RT_over_p = PHYCON.RGAS * T / p;
    Volumes m;
    m.mixture = molar_volume(RT_over_p, c.Bm, c.Cm, m.vm);
    m.dry_air = molar_volume(RT_over_p, VIRDAT.BAA, VIRDAT.CAA, m.vam);
    return m;
}

// Specific volumes: v of the moist air (per kg dry air, or molar without dry
// air) and va of dry air alone, m³/kg.
void specific_volumes(double xa, const Volumes& m, double& v, double& va)
{
    const double AMASS = PHYCON.AMASS;
    v = xa >= TRACE ? 0.001 * m.vm / (AMASS * xa) : 0.001 * m.vm;
    va = 0.001 * m.vam / AMASS;
}

// Molar enthalpy of the mixture, J/mol of mixture; Ha0 is the ideal-gas molar
// enthalpy of dry air at T.
double mixture_enthalpy(double T, double xa, double xw, const VirialTerms& c, double vm,
                        double Ha0)
{
    const double Hw0 = power_series(HW0, T);
    return xa * Ha0 + xw * Hw0
           + RM * T * ((c.Bm - T * c.dBm) / vm + (c.Cm - T * c.dCm / 2.0) / (vm * vm))
           - HA_REF * xa + HW_REF * xw;
}

// Per kg of dry air, or molar without dry air.
double per_dry_air(double molar, double xa)
{
    return xa >= TRACE ? molar / (PHYCON.AMASS * xa) : molar;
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
    const double Baa = VIRDAT.BAA;
    const double Caaa = VIRDAT.CAA;

    const VirialTerms c = virial_terms(T, xa, xw);
    const Volumes m = volumes(T, p, c);
    const double vm = m.vm;
    const double vam = m.vam;

    specific_volumes(xa, m, v, va);
    vas = v - va;

    // Enthalpies.
    const double Ha0 = power_series(HA0, T);
    const double Ha = Ha0 - HA_REF
                      + RM * T * ((Baa - T * c.dBaa) / vam + (Caaa - T * c.dCaa / 2.0) / (vam * vam));
    ha = Ha / AMASS;
    h = per_dry_air(mixture_enthalpy(T, xa, xw, c, vm, Ha0), xa);
    has = h - ha;

    // Entropies. ln T serves both ideal-gas entropies.
    const double lnT = std::log(T);
    const double Sa0 = ideal_entropy(SA0, T, lnT);
    const double Sw0 = ideal_entropy(SW0, T, lnT);
    const double ln_p_ratio = std::log(p / P0);
    const double Sa = Sa0 - RM * ln_p_ratio + RM * std::log(p * vam / (R * T))
                      - RM * ((Baa + T * c.dBaa) / vam + (Caaa + T * c.dCaa) / (2.0 * (vam * vam)))
                      - SA_REF;
    sa = Sa / AMASS;

    // Mixing part: a component below the trace fraction has no logarithm, so
    // dry air (xw = 0) and pure vapour (xa = 0) stay finite.
    const bool has_air = xa >= TRACE;
    const bool has_vapour = xw >= TRACE;
    double M = 0.0;
    if (has_air && has_vapour)
        M = RM * xw * std::log(p * vm / (xw * R * T)) + RM * xa * std::log(p * vm / (xa * R * T));
    else if (has_air)
        M = RM * xa * std::log(p * vm / (xa * R * T));
    else
        M = RM * xw * std::log(p * vm / (xw * R * T));

    const double S = xa * Sa0 + xw * Sw0 - RM * ln_p_ratio
                     - RM * ((c.Bm + T * c.dBm) / vm + (c.Cm + T * c.dCm) / (2.0 * (vm * vm))) + M
                     - SA_REF * xa - SW_REF * xw;
    s = per_dry_air(S, xa);
    sas = s - sa;

    report(m.mixture, v);
    report(m.dry_air, va);
}

namespace detail {

// The moist-air enthalpy h of MSTAIR alone (the wet-bulb balance needs no
// other output): the same equations, so the same value bit for bit, without
// the entropies. It sends the warnings MSTAIR would send and counts as an
// MSTAIR call.
double moist_air_enthalpy(double t, double p, double xa, double xw)
{
    ++FORMULATION_CALLS.MSTAIR;
    const double T = t + 273.15;
    const VirialTerms c = virial_terms(T, xa, xw);
    const Volumes m = volumes(T, p, c);
    const double h = per_dry_air(mixture_enthalpy(T, xa, xw, c, m.vm, power_series(HA0, T)), xa);

    double v = 0.0, va = 0.0;
    specific_volumes(xa, m, v, va);
    report(m.mixture, v);
    report(m.dry_air, va);
    return h;
}

}  // namespace detail

}  // namespace nimbaris
