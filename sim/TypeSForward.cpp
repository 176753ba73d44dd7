#include "sim/TypeSForward.h"

#include "sim/Polynomial.h"

#include <array>
#include <cstddef>

namespace quellix::sim {
namespace {

// NIST Monograph 175, type S, t in degC to E in mV; coefficients from c0 upward.
constexpr std::array<double, 9> kLow = {0.000000000000E+00, 5.40313308631E-03,  1.25934289740E-05,
                                        -2.32477968689E-08, 3.22028823036E-11,  -3.31465196389E-14,
                                        2.55744251786E-17,  -1.25068871393E-20, 2.71443176145E-24};
constexpr std::array<double, 5> kMiddle = {1.32900444085E+00, 3.34509311344E-03, 6.54805192818E-06,
                                           -1.64856259209E-09, 1.29989605174E-14};
constexpr std::array<double, 5> kHigh = {1.46628232636E+02, -2.58430516752E-01, 1.63693574641E-04,
                                         -3.30439046987E-08, -9.43223690612E-15};

} // namespace

double TypeSEmfMilliVolts(double celsius) {
    if (celsius < 1064.18) return Horner(kLow, celsius);
    if (celsius < 1664.5) return Horner(kMiddle, celsius);
    return Horner(kHigh, celsius);
}

} // namespace quellix::sim
