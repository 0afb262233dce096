// Isobaric specific heat of moist air of fixed composition: the temperature
// derivative of MSTAIR's enthalpy at constant composition and pressure,
// written out in closed form.
//
// The molar enthalpy is
//   H = xa·Ha0(T) + xw·Hw0(T) + Rm·T·(a1/v + a2/v²) + const,
//   a1 = Bm - T·dBm,  a2 = Cm - T·dCm/2,
// with Bm, Cm the mixture's virial coefficients of VIRCOE, dBm, dCm their
// temperature derivatives as the formulation lists them, and v the molar
// volume of v = (RT/p)·(1 + Bm/v + Cm/v²). Its derivative at constant p
// needs three kinds of slope, each an explicit function of T (inverse power
// series and the exponentials of B'ww, C'ww and Caww):
// - of Bm and Cm themselves, in a1, a2 and dv/dT: the exact derivatives of
//   VIRCOE's correlations. The listed derivatives will not do here: they
//   differ from these in the fifth to seventh figure of a few terms, which
//   would move cp by some 7e-7 of itself (dry air at -100 °C and 5 MPa);
// - of the listed dBm and dCm, in a1 and a2: their own derivatives;
// - of v: carried along the volume iteration itself, pass by pass, so that
//   it is the slope of the volume the iteration gives. (The slope of the
//   exact root differs from it by the slope of what the iteration leaves
//   unresolved, up to 1e-7 of cp in dense cold air.)
// Against the slope of the enthalpy by differences (Richardson's of 0.02
// and 0.01 K) it agrees to 2e-11 of itself over -100 to 200 °C, 1 kPa to
// 5 MPa and every composition up to saturation (above the boiling point, up
// to nearly pure vapour). The central difference over ±0.01 K that it
// replaces carried a truncation error of up to 7e-9 of cp (dense cold air).
#include <array>
#include <cstddef>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/moist_air_terms.h"

namespace nimbaris::engine {

namespace {

using namespace detail::moist_air;

// Exact temperature derivatives of VIRCOE's correlations (virial.cpp), term
// by term: powers T⁰, T⁻¹, T⁻², ... of dBaa, dCaa, dBaw and dCaaw; the
// derivative of the exponent of Caww = -1e6·exp(...); and the factors of
// exp(1734.29/T)/T² and exp(3645.09/T)/T² in dB'ww and dC'ww.
constexpr std::array<double, 5> EXACT_DBAA = {0.0, 0.0, 6687.72, 2.0 * 2101410.0,
                                              -3.0 * 92474600.0};
constexpr std::array<double, 4> EXACT_DCAA = {0.0, 0.0, 190905.0, -2.0 * 63246700.0};
constexpr std::array<double, 6> EXACT_DBAW = {0.0, 0.0, 14113.8, 2.0 * 1244535.0, 0.0,
                                              4.0 * 2348789000.0};
constexpr std::array<double, 6> EXACT_DCAAW = {0.0, 0.0, -105678.0, 2.0 * 65639400.0,
                                               -3.0 * 29444200000.0, 4.0 * 3193170000000.0};
constexpr std::array<double, 5> EXACT_DCAWW_FACTOR = {0.0, 0.0, -3478.02, 2.0 * 383383.0,
                                                      -3.0 * 33406000.0};
constexpr double EXACT_DBPWW = 1.47184e-09 * EBWW;
constexpr double EXACT_DCPWW = 3.35297e-18 * ECWW;


// What the listed derivatives rounded off: exact less listed, term by term
// (a term or two each, 1e-5 of the listed term or less).
template <std::size_t N>
constexpr std::array<double, N> rounded_off(const std::array<double, N>& exact,
                                            const std::array<double, N>& listed)
{
    std::array<double, N> d{};
    for (std::size_t i = 0; i < N; ++i)
        d[i] = exact[i] - listed[i];
    return d;
}
constexpr auto ROUNDED_OFF_DBAA = rounded_off(EXACT_DBAA, DBAA_COEF);
constexpr auto ROUNDED_OFF_DCAA = rounded_off(EXACT_DCAA, DCAA_COEF);
constexpr auto ROUNDED_OFF_DBAW = rounded_off(EXACT_DBAW, DBAW_COEF);
constexpr auto ROUNDED_OFF_DCAAW = rounded_off(EXACT_DCAAW, DCAAW_COEF);
constexpr auto ROUNDED_OFF_DCAWW_FACTOR = rounded_off(EXACT_DCAWW_FACTOR, DCAWW_FACTOR);

// The powers u⁰, u¹, ... of u = 1/T, as far as the series below need them.
struct InversePowers {
    static constexpr std::size_t COUNT = 7;
    std::array<double, COUNT> of;
    explicit InversePowers(double u)
    {
        of[0] = 1.0;
        for (std::size_t i = 1; i < of.size(); ++i)
            of[i] = of[i - 1] * u;
    }
};

// A series c[0] + c[1]·u + c[2]·u² + ... in u = 1/T, and its derivative in T,
// -(c[1]·u² + 2·c[2]·u³ + ...); terms with a coefficient of 0 drop out when
// the series is compiled.
struct Slope {
    double value, derivative;
};

template <const auto& C>
Slope inverse_series_slope(const InversePowers& u)
{
    static_assert(C.size() < InversePowers::COUNT);
    Slope s{0.0, 0.0};
    for (std::size_t i = 0; i < C.size(); ++i)
        if (C[i] != 0.0) {
            s.value += C[i] * u.of[i];
            s.derivative -= static_cast<double>(i) * C[i] * u.of[i + 1];
        }
    return s;
}

template <const auto& C>
double inverse_series(const InversePowers& u)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < C.size(); ++i)
        if (C[i] != 0.0)
            sum += C[i] * u.of[i];
    return sum;
}

// d/dT of c[0] + c[1]·T + c[2]·T² + ...
template <std::size_t N>
constexpr double power_series_slope(const std::array<double, N>& c, double T)
{
    double sum = static_cast<double>(N - 1) * c[N - 1];
    for (std::size_t i = N - 1; i-- > 1;)
        sum = sum * T + static_cast<double>(i) * c[i];
    return sum;
}

}  // namespace

// cp = dh/dT at constant xa, xw and p, of the moist-air enthalpy of MSTAIR.
//   t   °C                 in   temperature
//   p   Pa                 in   total pressure
//   xa  -                  in   mole fraction of dry air (1e-07 or more)
//   xw  -                  in   mole fraction of water vapour (xa + xw = 1)
//   cp  kJ/(kg dry air·K)  out  isobaric specific heat per kg of dry air
// Takes the virial coefficients at t from the formulation memo when VIRCOE
// formed them there, otherwise forms them; leaves PHYCON and VIRDAT as they
// are. Sends MSTAIR's warning when the mixture's volume iteration fails.
double moist_air_cp(double t, double p, double xa, double xw)
{
    const double T = t + 273.15;
    const double u = 1.0 / T;
    const double R = detail::GAS_CONSTANT;

    VirDat c{};
    double e1734 = 0.0, e3645 = 0.0;
    if (const detail::VirialResult* r = detail::FORMULATION_MEMO.vircoe.find_at(t)) {
        c = r->virdat;
        e1734 = r->e1734;
        e3645 = r->e3645;
    } else {
        c = detail::virial_coefficients(T, e1734, e3645);
    }

    // Slopes of the listed derivatives, and of VIRCOE's coefficients (the
    // listed derivatives with what they rounded off).
    const InversePowers powers(u);
    const Slope lBaa = inverse_series_slope<DBAA_COEF>(powers);
    const Slope lCaa = inverse_series_slope<DCAA_COEF>(powers);
    const Slope lBaw = inverse_series_slope<DBAW_COEF>(powers);
    const Slope lCaaw = inverse_series_slope<DCAAW_COEF>(powers);
    const Slope f = inverse_series_slope<DCAWW_FACTOR>(powers);
    const double dBaa = lBaa.value + inverse_series<ROUNDED_OFF_DBAA>(powers);
    const double dCaa = lCaa.value + inverse_series<ROUNDED_OFF_DCAA>(powers);
    const double dBaw = lBaw.value + inverse_series<ROUNDED_OFF_DBAW>(powers);
    const double dCaaw = lCaaw.value + inverse_series<ROUNDED_OFF_DCAAW>(powers);
    const double dCaww = c.CAWW * (f.value + inverse_series<ROUNDED_OFF_DCAWW_FACTOR>(powers));
    const double lCaww = c.CAWW * f.value;
    const double dlCaww = dCaww * f.value + c.CAWW * f.derivative;
    // Water vapour through B'ww and C'ww of the pressure series:
    // Bww = B'ww·RT, Cww = (B'ww² + C'ww)·(RT)²; exact slopes dBp, dCp and
    // listed ones lBp, lCp.
    const double dBp = EXACT_DBPWW * e1734 * u * u;
    const double dCp = EXACT_DCPWW * e3645 * u * u;
    const double lBp = DBPWW * e1734 * u * u;
    const double lCp = DCPWW * e3645 * u * u;
    const double dlBp = -lBp * u * (2.0 + EBWW * u);
    const double dlCp = -lCp * u * (2.0 + ECWW * u);
    const double RR = R * R;
    const double Y = c.BWWP * c.BWWP + c.CWWP;
    const double X = 2.0 * c.BWWP * dBp + dCp;    // dY/dT
    const double lX = 2.0 * c.BWWP * lBp + lCp;  // as the listed dCww forms it
    const double dlX = 2.0 * (dBp * lBp + c.BWWP * dlBp) + dlCp;
    const double dBww = (c.BWWP + T * dBp) * R;
    const double lBww = (c.BWWP + T * lBp) * R;
    const double dlBww = (dBp + lBp + T * dlBp) * R;
    const double dCww = RR * T * (X * T + 2.0 * Y);
    const double lCww = RR * T * (lX * T + 2.0 * Y);
    const double dlCww = RR * (dlX * T * T + 2.0 * (lX + X) * T + 2.0 * Y);

    // The mixture.
    const double aa = xa * xa, aw = 2.0 * xa * xw, ww = xw * xw;
    const double aaa = aa * xa, aaw = 3.0 * aa * xw, aww = 3.0 * xa * ww, www = ww * xw;
    const double Bm = aa * c.BAA + aw * c.BAW + ww * c.BWW;
    const double dBm = aa * dBaa + aw * dBaw + ww * dBww;
    const double lBm = aa * lBaa.value + aw * lBaw.value + ww * lBww;
    const double dlBm = aa * lBaa.derivative + aw * lBaw.derivative + ww * dlBww;
    const double Cm = aaa * c.CAA + aaw * c.CAAW + aww * c.CAWW + www * c.CWW;
    const double dCm = aaa * dCaa + aaw * dCaaw + aww * dCaww + www * dCww;
    const double lCm = aaa * lCaa.value + aaw * lCaaw.value + aww * lCaww + www * lCww;
    const double dlCm = aaa * lCaa.derivative + aaw * lCaaw.derivative + aww * dlCaww + www * dlCww;

    double vm = 0.0, dv = 0.0;
    const VolumeOutcome mixture = molar_volume_and_slope(T, p, Bm, Cm, dBm, dCm, vm, dv);
    const double iv = 1.0 / vm;

    const double a1 = Bm - T * lBm;
    const double a2 = Cm - 0.5 * T * lCm;
    const double da1 = dBm - lBm - T * dlBm;
    const double da2 = dCm - 0.5 * (lCm + T * dlCm);
    const double G = iv * (a1 + iv * a2);
    const double dG = iv * (da1 + iv * da2) - dv * iv * iv * (a1 + 2.0 * iv * a2);
    const double dH = xa * power_series_slope(HA0, T) + xw * power_series_slope(HW0, T)
                      + RM * (G + T * dG);

    report(mixture, xa >= TRACE ? 0.001 * vm / (detail::AIR_MOLAR_MASS * xa) : 0.001 * vm);
    return xa >= TRACE ? dH / (detail::AIR_MOLAR_MASS * xa) : dH;
}

}  // namespace nimbaris::engine
