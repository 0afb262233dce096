// Term-by-term evaluation of the correlations of the property formulations.
// The sums run in the order the published equations write them (lowest power
// first), with each power formed by repeated multiplication, so that a result
// can be held against a hand evaluation of the equation to the last bits;
// horner, at the end, is for the evaluations that need not be.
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

// c[0] + x·(c[1] + x·(c[2] + ...)): power_series in Horner form, a
// multiplication and an addition per term, for evaluations that need not be
// held against a term-by-term hand evaluation (it rounds differently, by an
// ulp or so of the result). With x = 1/T formed once it also stands for the
// inverse series of several correlations.
template <std::size_t N>
constexpr double horner(const std::array<double, N>& c, double x)
{
    double sum = c[N - 1];
    for (std::size_t i = N - 1; i > 0; --i)
        sum = c[i - 1] + x * sum;
    return sum;
}

}  // namespace nimbaris::engine::detail
