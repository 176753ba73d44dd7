#include "base/NumberText.h"

#include "base/DecimalRounding.h"
#include "base/FormatSettings.h"

#include <cmath>
#include <cstdlib>

namespace quellix {

std::string FloatToText(double value) {
    return FloatToText(value, DecimalSeparator());
}

std::string FloatToText(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    constexpr int kDigits = 15;
    RoundedDecimal r = RoundToSignificant(value, kDigits);
    const int firstExponent = r.exponent + kDigits - 1; // of the leading digit
    std::string& d = r.digits;
    d.erase(d.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    if (firstExponent >= -4 && firstExponent < 15) {
        if (firstExponent >= 0) {
            const size_t whole = static_cast<size_t>(firstExponent) + 1;
            if (d.size() <= whole) {
                text += d + std::string(whole - d.size(), '0');
            } else {
                text += d.substr(0, whole);
                text += decimalSeparator;
                text += d.substr(whole);
            }
        } else {
            text += '0';
            text += decimalSeparator;
            text += std::string(static_cast<size_t>(-firstExponent - 1), '0') + d;
        }
        return text;
    }
    text += d[0];
    if (d.size() > 1) {
        text += decimalSeparator;
        text += d.substr(1);
    }
    text += 'E';
    if (firstExponent < 0) text += '-';
    text += std::to_string(std::abs(firstExponent));
    return text;
}

} // namespace quellix
