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
        {-0.0001, 6, 2, " -0.00"},   // negative: the sign stays when the digits round to zero
        {-0.0001, 4, 2, "-.00"},
        {-0.0, 5, 2, " 0.00"},       // a negative zero is zero
        {101.325, 8, 3, " 101.325"},
        {2.5, 3, 0, " 2."},          // ties round to even, as the bits are exact
        {-3.456, 6, 3, "-3.456"},    // exactly the width, sign included
        {-1.0, 5, 3, "*****"},       // the sign is what does not fit
        {-0.5, 4, 3, "****"},        // no room for the sign even without the zero
        {0.0, 5, 3, "0.000"},
        {0.0, 4, 3, ".000"},
        {9.9996, 6, 3, "10.000"},    // rounding carries into a new digit ...
        {9.9996, 5, 3, "*****"},     // ... that no longer fits
        {0.9996, 5, 3, "1.000"},     // carries past the dropped zero
        {-148.0, 7, 2, "-148.00"},   // status limits of the I.P. #1 units
        {5000.0 * 0.2952998051, 7, 2, "1476.50"},
        {101.325 * 0.001, 8, 3, "   0.101"},
        {1.0e300, 9, 2, "*********"},
        {0.0095, 5, 4, ".0095"},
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
