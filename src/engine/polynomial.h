// Term-by-term evaluation of the correlations of the property formulations.
// The sums run in the order the published equations write them (lowest power
// first), with each power formed by repeated multiplication, so that a result
// can be held against a hand evaluation of the equation to the last bits.
#pragma once

#include <array>
#include <cstddef>

namespace nimbaris::engine::detail {

// c[0] + c[1]·x + c[2]·x² + ... + c[N-1]·x^(N-1)
template <std::size_t N>
constexpr double power_series(const std::array<double, N>& c, double x)
{
    double sum = c[0];
    double xn = 1.0;
    for (std::size_t i = 1; i < N; ++i) {
        xn *= x;
        sum += c[i] * xn;
    }
    return sum;
}

// c[0] + c[1]/x + c[2]/x² + ... + c[N-1]/x^(N-1), each term divided by the power.
// A term whose coefficient is 0 (the derivatives have no T⁰ and T⁻¹ terms, a
// cross coefficient has no T⁻³ term) is left out: for any x but 0 it would add
// exactly zero, so the sum is the same to the last bit without its division.
template <std::size_t N>
constexpr double inverse_series(const std::array<double, N>& c, double x)
{
    double sum = c[0];
    double xn = 1.0;
    for (std::size_t i = 1; i < N; ++i) {
        xn *= x;
        if (c[i] != 0.0)
            sum += c[i] / xn;
    }
    return sum;
}

// The same sum in Horner form in y = 1/x: c[0] + y·(c[1] + y·(c[2] + ...)),
// a multiplication per term instead of a power and a division, for callers
// that form 1/x once for several series. It rounds differently from the
// term-by-term sum above (by an ulp or so of the result).
template <std::size_t N>
constexpr double reciprocal_horner(const std::array<double, N>& c, double y)
{
    double sum = c[N - 1];
    for (std::size_t i = N - 1; i > 0; --i)
        sum = c[i - 1] + y * sum;
    return sum;
}

}  // namespace nimbaris::engine::detail
