#include "base/NumberPicture.h"

#include "base/DecimalRounding.h"
#include "base/FormatSettings.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace quellix {
namespace {

// One element of the part of a picture before its exponent.
struct Token {
    enum Kind { Zero, Hash, Point, Literal } kind;
    std::string text; // for literals
};

struct Picture {
    std::vector<Token> tokens;
    bool hasExponent = false;
    char exponentLetter = 'E';
    bool exponentSignAlways = false;
    int exponentDigits = 0;
    std::string suffix; // literal text after the exponent
    int integerPlaces = 0, integerZeros = 0;
    int fractionPlaces = 0, fractionZeros = 0; // fractionZeros: places up to the last '0'
};

Picture Parse(std::string_view p) {
    Picture pic;
    bool afterPoint = false;
    std::string* literalTarget = nullptr;
    auto addLiteral = [&](std::string_view text) {
        if (pic.hasExponent) {
            pic.suffix += text;
            return;
        }
        if (pic.tokens.empty() || pic.tokens.back().kind != Token::Literal)
            pic.tokens.push_back({Token::Literal, {}});
        literalTarget = &pic.tokens.back().text;
        *literalTarget += text;
    };
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '"' || c == '\'') {
            const size_t end = p.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? p.size() : end;
            addLiteral(p.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (pic.hasExponent) {
            addLiteral(p.substr(i, 1));
        } else if (c == '0' || c == '#') {
            pic.tokens.push_back({c == '0' ? Token::Zero : Token::Hash, {}});
            if (afterPoint) {
                ++pic.fractionPlaces;
                if (c == '0') pic.fractionZeros = pic.fractionPlaces;
            } else {
                ++pic.integerPlaces;
                pic.integerZeros += c == '0';
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            pic.tokens.push_back({Token::Point, {}});
        } else if ((c == 'E' || c == 'e') && i + 1 < p.size() &&
                   (p[i + 1] == '+' || p[i + 1] == '-')) {
            pic.hasExponent = true;
            pic.exponentLetter = c;
            pic.exponentSignAlways = p[i + 1] == '+';
            i += 2;
            while (i < p.size() && (p[i] == '0' || p[i] == '#')) {
                pic.exponentDigits += p[i] == '0';
                ++i;
            }
            --i;
        } else {
            addLiteral(p.substr(i, 1));
        }
    }
    return pic;
}

// Places the whole-number digits right to left onto the integer placeholders and the fraction
// digits left to right onto the fraction placeholders; literals stay where they stand.
std::string Layout(const Picture& pic, std::string whole, const std::string& fraction,
                   char decimalSeparator) {
    std::string out;
    int placeholder = 0;
    bool afterPoint = false;
    size_t fractionUsed = 0;
    const size_t wholeDigits = whole.size();
    for (const Token& t : pic.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            afterPoint = true;
            if (!fraction.empty()) out += decimalSeparator;
            break;
        case Token::Zero:
        case Token::Hash:
            if (afterPoint) {
                if (fractionUsed < fraction.size()) out += fraction[fractionUsed++];
            } else {
                // Placeholder k of n (from the left) takes the digits that line up with it; the
                // first one also takes any digits beyond the picture's places.
                const int fromRight = pic.integerPlaces - 1 - placeholder++;
                const int index = static_cast<int>(wholeDigits) - 1 - fromRight;
                if (fromRight == pic.integerPlaces - 1 && index > 0)
                    out += whole.substr(0, static_cast<size_t>(index) + 1);
                else if (index >= 0)
                    out += whole[static_cast<size_t>(index)];
            }
            break;
        }
    }
    if (pic.integerPlaces == 0)
        out.insert(0, whole); // a picture such as ".00" still shows a whole part beyond zero
    return out;
}

std::string Trimmed(std::string fraction, int zeros) {
    while (static_cast<int>(fraction.size()) > zeros && fraction.back() == '0')
        fraction.pop_back();
    return fraction;
}

std::string Padded(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

} // namespace

std::string FormatFloat(std::string_view picture, double value) {
    return FormatFloat(picture, value, DecimalSeparator());
}

std::string FormatFloat(std::string_view picture, double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const Picture pic = Parse(picture);
    std::string whole, fraction, exponent;
    bool nonZero = false;

    if (pic.hasExponent) {
        const int places = std::max(1, pic.integerPlaces + pic.fractionPlaces);
        const RoundedDecimal r = RoundToSignificant(value, places);
        nonZero = r.digits.find_first_not_of('0') != std::string::npos;
        const size_t integerDigits = static_cast<size_t>(std::min(pic.integerPlaces, places));
        whole = r.digits.substr(0, integerDigits);
        fraction = Trimmed(r.digits.substr(integerDigits), pic.fractionZeros);
        // Exponent of the last digit shown -> exponent of the value written as whole.fraction.
        const int e = nonZero ? r.exponent + places - static_cast<int>(integerDigits) : 0;
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
        whole = Padded(whole, pic.integerZeros);
        if (e < 0)
            exponent = "-";
        else if (pic.exponentSignAlways)
            exponent = "+";
        exponent =
            pic.exponentLetter + exponent + Padded(std::to_string(std::abs(e)), pic.exponentDigits);
    } else {
        const RoundedDecimal r = RoundToDecimals(value, pic.fractionPlaces);
        nonZero = r.digits != "0";
        const std::string digits = Padded(r.digits, pic.fractionPlaces + 1);
        const size_t split = digits.size() - static_cast<size_t>(pic.fractionPlaces);
        whole = digits.substr(0, split);
        fraction = Trimmed(digits.substr(split), pic.fractionZeros);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
        whole = Padded(whole, pic.integerZeros);
    }

    std::string out = nonZero && value < 0 ? "-" : "";
    out += Layout(pic, whole, fraction, decimalSeparator);
    return out + exponent + pic.suffix;
}

} // namespace quellix
