#pragma once

#include <string>

namespace quellix {

// General number text: at most 15 significant digits, trailing zeros and an unneeded separator
// dropped, fixed notation for 1E-4 <= |v| < 1E15, otherwise "d.dddE[-]x"; zero is "0";
// NaN and infinities are "NAN", "INF", "-INF".
std::string FloatToText(double value);
std::string FloatToText(double value, char decimalSeparator);

} // namespace quellix
