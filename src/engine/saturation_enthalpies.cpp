// Pure water on its saturation line: the vapour-pressure equation of Wagner
// and Pruss (1993), its inversion by bisection, and the enthalpy fits of the
// saturation-enthalpies tool (polynomials in the saturation temperature, °C).
#include "engine/saturation_enthalpies.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/polynomial.h"

namespace nimbaris::engine {

namespace {

constexpr double TC_K = 647.14;
constexpr double PC_KPA = 22064.0;
// 273.15 + 0.01 in double precision, the low end of the temperature search.
constexpr double T_SEARCH_LOW_K = 273.15999999999997;
constexpr double SEARCH_TOLERANCE_KPA = 1e-10;
// Over the accepted range the search ends within about 50 halvings; the cap
// only guards against a tolerance that the doubles near Tc cannot meet.
constexpr int SEARCH_MAX_HALVINGS = 200;

// The fits' low-order coefficients were single-precision constants: each is
// the nearest float to the decimal shown, widened to double (2494.05 becomes
// 2494.050048828125). The higher-order ones are double constants. Lowest
// power first, as the fits are written.
constexpr std::array<double, 11> HLIQ = {
    double(5.38477f),  double(2.47627f), double(0.136057f), double(-0.00459358f),
    8.15539e-05,       -8.45962e-07,     5.39354e-09,       -2.13969e-11,
    5.14525e-14,       -6.86163e-17,     3.89271e-20,
};
constexpr std::array<double, 11> HVAP = {
    double(2494.05f),  double(4.11207f), double(-0.184384f), double(0.00624907f),
    double(-0.000111432f), 1.15901e-06,  -7.40654e-09,       2.94424e-11,
    -7.09275e-14,      9.47439e-17,      -5.38333e-20,
};

}  // namespace

void PV(double& ps, double T)
{
    // 0.00154526068547764 is 1/647.14. At T = Tc the product is 1 to double
    // precision, so the root's argument is zero; it is never allowed below zero,
    // which would give a NaN.
    const double s = std::sqrt(std::max(0.0, 1.0 - 0.00154526068547764 * T));
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double s6 = s3 * s3;
    const double s7 = s6 * s;
    const double s8 = s7 * s;
    const double s15 = s8 * s7;
    ps = PC_KPA * std::exp((TC_K / T) * (-7.85823 * s2 + 1.83991 * s3 - 11.7811 * s6 +
                                         22.6705 * s7 - 15.9393 * s8 + 1.77516 * s15));
}

double pv_saturation_temperature(double ps)
{
    double lo = T_SEARCH_LOW_K;
    double hi = TC_K;
    double tm = lo;
    for (int halving = 0; halving < SEARCH_MAX_HALVINGS; ++halving) {
        tm = (lo + hi) * 0.5;
        double pm;
        PV(pm, tm);
        if (pm < ps)
            lo = tm;
        else
            hi = tm;
        if (!(std::fabs(ps - pm) > SEARCH_TOLERANCE_KPA))
            break;
    }
    return tm;
}

double hliq_fit(double t) { return detail::power_series(HLIQ, t); }
double hvap_fit(double t) { return detail::power_series(HVAP, t); }

}  // namespace nimbaris::engine
