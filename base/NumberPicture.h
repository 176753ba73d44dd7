#pragma once

#include <string>
#include <string_view>

namespace quellix {

// Formats a value with a number picture such as "0", "0.00", "0.000E+0", "0.000000E+00" or
// "0.000 000": "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// separator, "E+"/"E-" (or "e+"/"e-") an exponent with its sign always or only when negative and
// at least as many digits as zeros follow; any other character, or text in quotes, is copied.
// The value is rounded exactly (half away from zero) to the digits the picture shows.
std::string FormatFloat(std::string_view picture, double value);
std::string FormatFloat(std::string_view picture, double value, char decimalSeparator);

} // namespace quellix
