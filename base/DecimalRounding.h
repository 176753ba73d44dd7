#pragma once

#include <string>

namespace quellix {

// Exact decimal rounding of a double's value, half away from zero. The result is the integer
// `digits` times 10 to the power `exponent`; digits has no sign and no leading zeros except "0".
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
};

// To `count` significant digits (count >= 1); digits then has exactly `count` characters and the
// exponent is that of the last digit. Zero gives count zeros and exponent 0.
RoundedDecimal RoundToSignificant(double magnitude, int count);

// To `decimals` places after the point (decimals >= 0); exponent is -decimals.
RoundedDecimal RoundToDecimals(double magnitude, int decimals);

} // namespace quellix
