#include "base/DecimalRounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quellix {
namespace {

// A double's exact decimal expansion never has more than 767 significant digits.
constexpr int kExactPrecision = 780;
constexpr int kGuardDigits = 24;

struct Scientific {
    std::string digits; // mantissa digits, first one non-zero
    int exponent = 0;   // of the first digit
};

Scientific Print(double magnitude, int precision) {
    std::vector<char> buffer(static_cast<size_t>(precision) + 32);
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, magnitude);
    Scientific s;
    int i = 0;
    for (; i < n && buffer[i] != 'e'; ++i) {
        if (buffer[i] >= '0' && buffer[i] <= '9') // the C locale's point may be anything
            s.digits += buffer[i];
    }
    s.exponent = std::atoi(buffer.data() + i + 1);
    return s;
}

bool AllOf(const std::string& text, size_t from, char c) {
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] != c) return false;
    return true;
}

// Adds one to a digit string; returns false when it overflowed into a new leading digit.
bool Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return false;
}

// The first `keep` digits of the expansion (keep >= 0), and whether the rest rounds them up.
// Printed guard digits decide unless they sit right at one half, where only the exact
// expansion can tell a tie from a value just below it.
struct Cut {
    std::string prefix;
    int exponent = 0; // of the first digit of the expansion
    bool roundUp = false;
};

Cut CutAt(double magnitude, int keep, const Scientific& printed) {
    Cut c{printed.digits.substr(0, static_cast<size_t>(keep)), printed.exponent, false};
    const size_t k = static_cast<size_t>(keep);
    const char first = printed.digits[k];
    c.roundUp = first >= '5';
    const bool nearHalf = (first == '5' && AllOf(printed.digits, k + 1, '0')) ||
                          (first == '4' && AllOf(printed.digits, k + 1, '9'));
    if (nearHalf) {
        const Scientific exact = Print(magnitude, kExactPrecision);
        c.prefix = exact.digits.substr(0, k);
        c.exponent = exact.exponent;
        c.roundUp = exact.digits[k] >= '5';
    }
    return c;
}

} // namespace

RoundedDecimal RoundToSignificant(double magnitude, int count) {
    magnitude = std::fabs(magnitude);
    if (magnitude == 0) return {std::string(static_cast<size_t>(count), '0'), 0};
    const Scientific printed = Print(magnitude, count - 1 + kGuardDigits);
    Cut c = CutAt(magnitude, count, printed);
    int exponent = c.exponent - count + 1;
    if (c.roundUp && !Increment(c.prefix)) {
        c.prefix.pop_back();
        ++exponent;
    }
    return {c.prefix, exponent};
}

RoundedDecimal RoundToDecimals(double magnitude, int decimals) {
    magnitude = std::fabs(magnitude);
    if (magnitude == 0) return {"0", -decimals};
    Scientific printed = Print(magnitude, kGuardDigits);
    // Digits from the first significant one down to the last place kept.
    int keep = printed.exponent + 1 + decimals;
    if (keep < 0) return {"0", -decimals};
    if (static_cast<size_t>(keep) + 4 > printed.digits.size()) {
        printed = Print(magnitude, keep + kGuardDigits);
        keep = printed.exponent + 1 + decimals;
    }
    const Cut c = CutAt(magnitude, keep, printed);
    std::string digits = c.prefix.empty() ? "0" : c.prefix;
    if (c.roundUp) Increment(digits);
    const size_t nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    return {digits, -decimals};
}

} // namespace quellix
