// Volume, enthalpy and entropy of moist air of known composition, treated as a
// real-gas mixture of dry air and water vapour by the virial equation of state
// truncated after the third coefficient, with the ideal-gas properties and the
// mixture rules of Hyland and Wexler (1983b, ASHRAE Trans. 89(2A), 520-535;
// see virial.cpp).
//
// Validity: 173.15 K to 473.15 K, up to 5 MPa. References: dry air at 0 °C
// and 101325 Pa has zero enthalpy and entropy; the vapour terms are referred
// to the saturated-vapour properties of pure water.
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/moist_air_terms.h"
#include "engine/polynomial.h"

namespace nimbaris::engine {

namespace {

using detail::inverse_series;
using detail::power_series;
using namespace detail::moist_air;

constexpr double P0 = 101325.0;    // Pa, reference pressure of the ideal-gas entropies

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

// Reference-state constants (J/(mol·K)) of dry air and vapour.
constexpr double SA_REF = 196.125465;
constexpr double SW_REF = 63.31449;

// What MSTAIR forms from the temperature and pressure alone (with PHYCON and
// VIRDAT at that temperature): the temperature derivatives of the virial
// coefficients, dry air by itself and the ideal-gas terms. The same for every
// composition, so the composition iterations, which call MSTAIR at one
// temperature for every trial, form them once (formulation_memo.h). The
// terms only MSTAIR's other outputs need are formed only when asked for: the
// wet-bulb balance needs the moist-air enthalpy alone.
}  // namespace

struct detail::moist_air::TemperatureTerms {
    // Temperature derivatives of the virial coefficients, per K.
    double dBaa, dCaa, dBww, dCww, dBaw, dCaaw, dCaww;
    // Dry air alone: molar volume (cm³/mol), how its iteration ended, and
    // specific volume; ideal-gas molar enthalpies.
    double vam;
    VolumeOutcome dry_air;
    double va, Ha0, Hw0;
    // With entropy_terms: the ideal-gas molar entropies and ln(p/p0), which
    // the mixture's entropy needs; with dry_air_values as well: the enthalpy
    // and entropy of dry air alone, which only MSTAIR gives.
    bool entropy_terms, dry_air_values;
    double Sa0, Sw0, ln_p_ratio, ha, sa;
};

namespace {

// The terms at t and p with e1734 = exp(1734.29/T) and e3645 = exp(3645.09/T),
// the two exponentials of B'ww and C'ww (1734.29, the exponent constant of
// B'ww in VIRCOE).
TemperatureTerms temperature_terms(double t, double p, double e1734, double e3645)
{
    const double T = t + 273.15;
    const double R = PHYCON.RGAS;
    const double AMASS = PHYCON.AMASS;
    const double DSCALE = PHYCON.DSCALE;
    const double Baa = VIRDAT.BAA;
    const double Bpww = VIRDAT.BWWP;
    const double Caaa = VIRDAT.CAA;
    const double Caww = VIRDAT.CAWW;
    const double Cpww = VIRDAT.CWWP;

    TemperatureTerms k{};
    // Temperature derivatives, each scaled by DSCALE as it is formed; dBww and
    // dCww carry the factor through dB'ww and dC'ww.
    k.dBaa = inverse_series(DBAA_COEF, T) * DSCALE;
    k.dCaa = inverse_series(DCAA_COEF, T) * DSCALE;
    const double dBpww = DBPWW * e1734 / (T * T) * DSCALE;
    const double dCpww = DCPWW * e3645 / (T * T) * DSCALE;
    k.dBww = (Bpww + T * dBpww) * R;
    const double RTsq = (R * T) * (R * T);
    k.dCww = (2.0 * Bpww * dBpww + dCpww) * RTsq + 2.0 * (Bpww * Bpww + Cpww) * (R * R) * T;
    k.dBaw = inverse_series(DBAW_COEF, T) * DSCALE;
    k.dCaaw = inverse_series(DCAAW_COEF, T) * DSCALE;
    k.dCaww = Caww * inverse_series(DCAWW_FACTOR, T) * DSCALE;

    k.dry_air = molar_volume(R * T / p, Baa, Caaa, k.vam);
    const double vam = k.vam;
    k.va = 0.001 * vam / AMASS;

    k.Ha0 = power_series(HA0, T);
    k.Hw0 = power_series(HW0, T);
    return k;
}

// The same, with the two exponentials VIRCOE has just formed at the same
// temperature.
TemperatureTerms temperature_terms(double t, double p)
{
    if (const detail::VirialResult* r = detail::FORMULATION_MEMO.vircoe.find_at(t))
        return temperature_terms(t, p, r->e1734, r->e3645);
    const double T = t + 273.15;
    return temperature_terms(t, p, std::exp(EBWW / T), std::exp(ECWW / T));
}

// ln(p/p0) of the last pressure: the same for every state of a calculation at
// one pressure.
struct PressureLog {
    bool valid = false;
    double p = 0.0, ln_p_ratio = 0.0;
};

}  // namespace

// The records of this file in the thread's record (formulation_memo.h): the
// pressure's logarithm and the terms of the last MSTAIR calls, with the
// inputs they were formed from.
struct detail::MoistAirRecords {
    PressureLog last_pressure_log;
    detail::RecentResults<TemperatureTerms, true, detail::RECENT> terms_memo;
};

std::unique_ptr<detail::MoistAirRecords, detail::FreeMoistAirRecords> detail::new_moist_air_records()
{
    return std::unique_ptr<MoistAirRecords, FreeMoistAirRecords>(new MoistAirRecords{});
}

void detail::FreeMoistAirRecords::operator()(MoistAirRecords* records) const noexcept { delete records; }

namespace {

[[gnu::always_inline]] inline detail::MoistAirRecords& moist_air_records() { return *detail::thread_record().moist_air; }

[[gnu::always_inline]] inline detail::RecentResults<TemperatureTerms, true, detail::RECENT>& terms_memo()
{
    return moist_air_records().terms_memo;
}

double ln_p_ratio(double p)
{
    PressureLog& last = moist_air_records().last_pressure_log;
    if (!last.valid || !detail::same(p, last.p))
        last = {true, p, std::log(p / P0)};
    return last.ln_p_ratio;
}

[[gnu::always_inline]] inline void add_entropy_terms(double t, double p, TemperatureTerms& k)
{
    const double T = t + 273.15;
    // ln T serves both ideal-gas entropies.
    const double lnT = std::log(T);
    k.Sa0 = ideal_entropy(SA0, T, lnT);
    k.Sw0 = ideal_entropy(SW0, T, lnT);
    k.ln_p_ratio = ln_p_ratio(p);
    k.entropy_terms = true;
}

// Needs the entropy terms.
void add_dry_air_values(double t, double p, TemperatureTerms& k)
{
    const double T = t + 273.15;
    const double R = PHYCON.RGAS;
    const double Baa = VIRDAT.BAA;
    const double Caaa = VIRDAT.CAA;
    const double vam = k.vam;

    const double Ha = k.Ha0 - HA_REF
                      + RM * T
                            * ((Baa - T * k.dBaa) / vam + (Caaa - T * k.dCaa / 2.0) / (vam * vam));
    k.ha = Ha / PHYCON.AMASS;

    const double Sa = k.Sa0 - RM * k.ln_p_ratio + RM * std::log(p * vam / (R * T))
                      - RM * ((Baa + T * k.dBaa) / vam + (Caaa + T * k.dCaa) / (2.0 * (vam * vam)))
                      - SA_REF;
    k.sa = Sa / PHYCON.AMASS;
    k.dry_air_values = true;
}

// The temperature terms at t and p with the entropy terms, and with the
// dry-air values when asked for: those of the last MSTAIR call when it had
// exactly the same inputs, otherwise formed now and kept.
const TemperatureTerms& entropy_terms_at(double t, double p, bool with_dry_air_values)
{
    const detail::Arguments args{t, p, 0.0};
    TemperatureTerms* k = terms_memo().find(args);
    if (k)
        ++detail::FORMULATION_MEMO.mstair_reused;
    else
        k = &terms_memo().store(args, temperature_terms(t, p));
    if (!k->entropy_terms)
        add_entropy_terms(t, p, *k);
    if (with_dry_air_values && !k->dry_air_values)
        add_dry_air_values(t, p, *k);
    return *k;
}

// The virial coefficients of the mixture and their temperature derivatives.
struct MixtureVirial {
    double Bm, Cm;    // cm³/mol, cm⁶/mol²
    double dBm, dCm;  // per K
};

[[gnu::always_inline]] inline MixtureVirial mixture_virial(double xa, double xw, const TemperatureTerms& k)
{
    const double Baa = VIRDAT.BAA;
    const double Bww = VIRDAT.BWW;
    const double Baw = VIRDAT.BAW;
    const double Caaa = VIRDAT.CAA;
    const double Cwww = VIRDAT.CWW;
    const double Caaw = VIRDAT.CAAW;
    const double Caww = VIRDAT.CAWW;

    MixtureVirial m;
    m.Bm = xa * xa * Baa + 2.0 * xa * xw * Baw + xw * xw * Bww;
    m.Cm = xa * xa * xa * Caaa + 3.0 * (xa * xa) * xw * Caaw + 3.0 * xa * (xw * xw) * Caww
           + xw * xw * xw * Cwww;
    m.dBm = xa * xa * k.dBaa + 2.0 * xa * xw * k.dBaw + xw * xw * k.dBww;
    m.dCm = xa * xa * xa * k.dCaa + 3.0 * (xa * xa) * xw * k.dCaaw + 3.0 * xa * (xw * xw) * k.dCaww
            + xw * xw * xw * k.dCww;
    return m;
}

// Molar enthalpy of the mixture, J/mol of mixture, at its molar volume vm.
double mixture_enthalpy(double T, double xa, double xw, const TemperatureTerms& k,
                        const MixtureVirial& m, double vm)
{
    return xa * k.Ha0 + xw * k.Hw0
           + RM * T * ((m.Bm - T * m.dBm) / vm + (m.Cm - T * m.dCm / 2.0) / (vm * vm))
           - HA_REF * xa + HW_REF * xw;
}

// Entropy of the mixture at its molar volume vm, per kg of dry air (or molar
// without dry air); k with its entropy terms.
[[gnu::always_inline]] inline double mixture_entropy(double T, double p, double xa, double xw, const TemperatureTerms& k,
                       const MixtureVirial& m, double vm)
{
    const double R = PHYCON.RGAS;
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

    const double S = xa * k.Sa0 + xw * k.Sw0 - RM * k.ln_p_ratio
                     - RM * ((m.Bm + T * m.dBm) / vm + (m.Cm + T * m.dCm) / (2.0 * (vm * vm))) + M
                     - SA_REF * xa - SW_REF * xw;
    return per_dry_air(S, xa);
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
    const TemperatureTerms& k = entropy_terms_at(t, p, true);
    const MixtureVirial m = mixture_virial(xa, xw, k);

    // Molar volume of the mixture; that of dry air alone is k.vam.
    double vm = 0.0;
    const VolumeOutcome mixture = molar_volume(R * T / p, m.Bm, m.Cm, vm);

    v = specific_volume(vm, xa);
    va = k.va;
    vas = v - va;

    ha = k.ha;
    h = per_dry_air(mixture_enthalpy(T, xa, xw, k, m, vm), xa);
    has = h - ha;

    sa = k.sa;
    s = mixture_entropy(T, p, xa, xw, k, m, vm);
    sas = s - sa;

    report(mixture, v);
    report(k.dry_air, va);
}

namespace detail {

namespace {

// The moist-air enthalpy of MSTAIR from the temperature terms at T, with the
// warnings MSTAIR would send.
[[gnu::always_inline]] inline double enthalpy_with_terms(double T, double p, double xa, double xw, const TemperatureTerms& k)
{
    const MixtureVirial m = mixture_virial(xa, xw, k);
    double vm = 0.0;
    const VolumeOutcome mixture = molar_volume(PHYCON.RGAS * T / p, m.Bm, m.Cm, vm);
    const double h = per_dry_air(mixture_enthalpy(T, xa, xw, k, m, vm), xa);

    report(mixture, specific_volume(vm, xa));
    report(k.dry_air, k.va);
    return h;
}

// MSTAIR's volume and enthalpy from the temperature terms at t, with the
// warnings MSTAIR would send.
[[gnu::always_inline]] inline MoistAirPoint volume_enthalpy_with_terms(double t, double p, double xa, double xw,
                                                                       const TemperatureTerms& k)
{
    const double T = t + 273.15;
    const MixtureVirial m = mixture_virial(xa, xw, k);
    MoistAirPoint pt{t, p, xa, xw, 0.0, 0.0, 0.0};
    const VolumeOutcome mixture = molar_volume(PHYCON.RGAS * T / p, m.Bm, m.Cm, pt.vm);
    pt.v = specific_volume(pt.vm, xa);
    pt.h = per_dry_air(mixture_enthalpy(T, xa, xw, k, m, pt.vm), xa);

    report(mixture, pt.v);
    report(k.dry_air, k.va);
    return pt;
}

// MSTAIR's entropy at pt from the temperature terms there, with their
// entropy terms.
[[gnu::always_inline]] inline double entropy_with_terms(const MoistAirPoint& pt, const TemperatureTerms& k)
{
    const MixtureVirial m = mixture_virial(pt.xa, pt.xw, k);
    return mixture_entropy(pt.t + 273.15, pt.p, pt.xa, pt.xw, k, m, pt.vm);
}

}  // namespace

// The moist-air enthalpy h of MSTAIR alone (the wet-bulb balance needs no
// other output): the same equations, so the same value bit for bit, without
// the mixture's entropy. It sends the warnings MSTAIR would send and counts
// as an MSTAIR call.
double moist_air_enthalpy(double t, double p, double xa, double xw)
{
    ++FORMULATION_CALLS.MSTAIR;
    const double T = t + 273.15;
    // The wet-bulb solver calls this at a new temperature every time: the
    // terms are taken from the memo when they are there, but not kept.
    TemperatureTerms formed;
    const TemperatureTerms* found = terms_memo().find({t, p, 0.0});
    if (found)
        ++FORMULATION_MEMO.mstair_reused;
    else
        formed = temperature_terms(t, p);
    const TemperatureTerms& k = found ? *found : formed;
    return enthalpy_with_terms(T, p, xa, xw, k);
}

double moist_air_enthalpy_of_its_own(double t, double p, double xa, double xw)
{
    ++FORMULATION_CALLS.MSTAIR;
    const double T = t + 273.15;
    set_engine_constants();
    double e1734 = 0.0, e3645 = 0.0;
    VIRDAT = virial_coefficients(T, e1734, e3645);
    const TemperatureTerms k = temperature_terms(t, p, e1734, e3645);
    return enthalpy_with_terms(T, p, xa, xw, k);
}

// The volume and enthalpy of MSTAIR for a trial of the dry-bulb iterations,
// whose entropy is needed only at the point they return: the same equations,
// so the same values bit for bit. It sends the warnings MSTAIR would send and
// counts as an MSTAIR call; the temperature terms are kept, without their
// entropy terms, for the entropy that may follow at the same t.
MoistAirPoint moist_air_volume_enthalpy(double t, double p, double xa, double xw)
{
    ++FORMULATION_CALLS.MSTAIR;
    const Arguments args{t, p, 0.0};
    TemperatureTerms* k = terms_memo().find(args);
    if (k)
        ++FORMULATION_MEMO.mstair_reused;
    else
        k = &terms_memo().store(args, temperature_terms(t, p));
    return volume_enthalpy_with_terms(t, p, xa, xw, *k);
}

// The entropy MSTAIR gives at that point. Needs PHYCON and VIRDAT for pt.t;
// sends nothing and counts as no call (it is the rest of the call above).
double moist_air_entropy(const MoistAirPoint& pt)
{
    return entropy_with_terms(pt, entropy_terms_at(pt.t, pt.p, false));
}

namespace moist_air {

MoistAirAtTemperature::MoistAirAtTemperature(double t, double p) : t_(t), p_(p)
{
    const Arguments args{t, p, 0.0};
    k_ = terms_memo().find(args);
    formed_ = k_ == nullptr;
    if (formed_)
        k_ = &terms_memo().store(args, temperature_terms(t, p));
}

MoistAirPoint MoistAirAtTemperature::volume_enthalpy(double xa, double xw)
{
    ++FORMULATION_CALLS.MSTAIR;
    // Counted as moist_air_volume_enthalpy counts them: every trial but the
    // one the terms were formed for takes them from the memo.
    if (formed_)
        formed_ = false;
    else
        ++FORMULATION_MEMO.mstair_reused;
    return volume_enthalpy_with_terms(t_, p_, xa, xw, *k_);
}

double MoistAirAtTemperature::entropy(const MoistAirPoint& pt)
{
    ++FORMULATION_MEMO.mstair_reused;
    if (!k_->entropy_terms)
        add_entropy_terms(t_, p_, *k_);
    return entropy_with_terms(pt, *k_);
}

}  // namespace moist_air

}  // namespace detail

}  // namespace nimbaris::engine
