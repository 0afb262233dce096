// Fixed-point fields Fw.d as the screens and the log show them.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/fields.h"

using nimbaris::platform::fixed;

TEST(FixedField, WritesFortranStyleFields)
{
    struct Case {
        double value;
        int width, decimals;
        const char* shown;
    } const cases[] = {
        {25.0, 9, 2, "    25.00"},
        {-3.456, 8, 3, "  -3.456"},
        {0.5, 5, 3, "0.500"},        // room for the leading zero
        {0.5, 4, 3, ".500"},         // no room: the zero is dropped
        {-0.5, 5, 3, "-.500"},
        {0.0095, 6, 4, "0.0095"},
        {1.0, 4, 3, "****"},         // 1.000 does not fit F4.3
        {123456.0, 5, 1, "*****"},
        {-500.0, 6, 0, " -500."},    // no decimals: the point follows the digits
        {10000.0, 6, 0, "10000."},
        {-0.0001, 6, 2, "  0.00"},   // rounds to zero: no minus sign
        {101.325, 8, 3, " 101.325"},
        {2.5, 3, 0, " 2."},          // ties round to even, as the bits are exact
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.shown)
            << c.value << " as F" << c.width << "." << c.decimals;
}

TEST(FixedField, NonFiniteValuesFillTheFieldWithAsterisks)
{
    EXPECT_EQ(fixed(std::nan(""), 7, 2), "*******");
    EXPECT_EQ(fixed(std::numeric_limits<double>::infinity(), 5, 1), "*****");
    EXPECT_EQ(fixed(-std::numeric_limits<double>::infinity(), 5, 1), "*****");
}
