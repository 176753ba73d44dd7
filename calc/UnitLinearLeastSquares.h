#pragma once

#include <vector>

namespace quellix {

struct TPoint {
    double X = 0;
    double Y = 0;
};

using TPointArray = std::vector<TPoint>;

// The fitted line Y = Slope * X + Intercept and what goes with it.
struct TLLSResult {
    double Slope = 0;
    double Intercept = 0;
    double AverageY = 0;
    double MinY = 0;
    double MaxY = 0;
    double Correlation = 0;
    int Count = 0;
    double SpanX = 0;
    // Change of the line over SpanX relative to Intercept, a fraction.
    double RelativeChange = 0;
};

// Fits a straight line by least squares (sums in extended precision). False, with a "LLS=False"
// line to the "LLS" logger, for fewer than two points, all-equal X or all-equal Y. A line through
// the origin is true but leaves RelativeChange as it was. Fields a failed fit does not reach keep
// their values. Never raises.
bool LinearLeastSquares(const TPointArray& points, TLLSResult& result);

} // namespace quellix
