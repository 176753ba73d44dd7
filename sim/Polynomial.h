#pragma once

#include <array>
#include <cstddef>

namespace quellix::sim {

// c[0] + c[1] t + c[2] t^2 + ..., evaluated by Horner's rule.
template <std::size_t N> double Horner(const std::array<double, N>& c, double t) {
    double sum = 0;
    for (std::size_t i = N; i-- > 0;)
        sum = sum * t + c[i];
    return sum;
}

} // namespace quellix::sim
