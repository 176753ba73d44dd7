#include "sim/MeterThermocouples.h"

#include "sim/Polynomial.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace quellix::sim {
namespace {

// NIST Monograph 175 coefficients from c0 upward.
constexpr std::array<double, 9> kJLow = {
    0.000000000000E+00,  0.503811878150E-01,  0.304758369300E-04,
    -0.856810657200E-07, 0.132281952950E-09,  -0.170529583370E-12,
    0.209480906970E-15,  -0.125383953360E-18, 0.156317256970E-22};
constexpr std::array<double, 6> kJHigh = {0.296456256810E+03, -0.149761277860E+01,
                                          0.317871039240E-02, -0.318476867010E-05,
                                          0.157208190040E-08, -0.306913690560E-12};
constexpr std::array<double, 11> kKLow = {
    0.000000000000E+00,  0.394501280250E-01,  0.236223735980E-04,  -0.328589067840E-06,
    -0.499048287770E-08, -0.675090591730E-10, -0.574103274280E-12, -0.310888728940E-14,
    -0.104516093650E-16, -0.198892668780E-19, -0.163226974860E-22};
constexpr std::array<double, 10> kKHigh = {
    -0.176004136860E-01, 0.389212049750E-01,  0.185587700320E-04, -0.994575928740E-07,
    0.318409457190E-09,  -0.560728448890E-12, 0.560750590590E-15, -0.320207200030E-18,
    0.971511471520E-22,  -0.121047212750E-25};
constexpr double kKA0 = 0.118597600000E+00, kKA1 = -0.118343200000E-03, kKA2 = 0.126968600000E+03;
constexpr std::array<double, 15> kTLow = {
    0.000000000000E+00, 0.387481063640E-01, 0.441944343470E-04, 0.118443231050E-06,
    0.200329735540E-07, 0.901380195590E-09, 0.226511565930E-10, 0.360711542050E-12,
    0.384939398830E-14, 0.282135219250E-16, 0.142515947790E-18, 0.487686622860E-21,
    0.107955392700E-23, 0.139450270620E-26, 0.797951539270E-30};
constexpr std::array<double, 9> kTHigh = {
    0.000000000000E+00,  0.387481063640E-01,  0.332922278800E-04,
    0.206182434040E-06,  -0.218822568460E-08, 0.109968809280E-10,
    -0.308157587720E-13, 0.454791352900E-16,  -0.275129016730E-19};

std::pair<double, double> MeasuringRange(MeterThermocouple type) {
    switch (type) {
    case MeterThermocouple::J:
        return {-200, 760};
    case MeterThermocouple::K:
        return {-200, 1372};
    case MeterThermocouple::T:
        return {-200, 400};
    }
    return {0, 0};
}

} // namespace

double MeterThermocoupleMilliVolts(MeterThermocouple type, double t) {
    switch (type) {
    case MeterThermocouple::J:
        return t < 760 ? Horner(kJLow, t) : Horner(kJHigh, t);
    case MeterThermocouple::K:
        if (t < 0) return Horner(kKLow, t);
        return Horner(kKHigh, t) + kKA0 * std::exp(kKA1 * (t - kKA2) * (t - kKA2));
    case MeterThermocouple::T:
        return t < 0 ? Horner(kTLow, t) : Horner(kTHigh, t);
    }
    return 0;
}

std::optional<double> MeterThermocoupleCelsius(MeterThermocouple type, double milliVolts) {
    auto [low, high] = MeasuringRange(type);
    if (!(milliVolts >= MeterThermocoupleMilliVolts(type, low) &&
          milliVolts <= MeterThermocoupleMilliVolts(type, high)))
        return std::nullopt;
    // The functions rise throughout the measuring range.
    for (int i = 0; i < 100 && high - low > 1e-9; ++i) {
        const double mid = (low + high) / 2;
        (MeterThermocoupleMilliVolts(type, mid) < milliVolts ? low : high) = mid;
    }
    return (low + high) / 2;
}

} // namespace quellix::sim
