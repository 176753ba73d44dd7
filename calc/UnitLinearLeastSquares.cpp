#include "calc/UnitLinearLeastSquares.h"

#include "base/CategoryLoggers.h"
#include "base/NumberPicture.h"

#include <cmath>

namespace quellix {

namespace {

// Exponent notation: 15 significant digits, the exponent signed with at least three digits.
std::string Exponent(long double value) {
    return FormatFloat("0.00000000000000E+000", static_cast<double>(value));
}

} // namespace

bool LinearLeastSquares(const TPointArray& points, TLLSResult& result) {
    CategoryLogger& log = LogLLS();
    using Ext = long double;
    Ext sumX = 0, sumY = 0, sumX2 = 0, sumY2 = 0, sumXY = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const TPoint& p : points) {
        const Ext x = p.X, y = p.Y;
        sumX += x;
        sumY += y;
        sumX2 += x * x;
        sumY2 += y * y;
        sumXY += x * y;
        if (first) {
            minX = maxX = p.X;
            minY = maxY = p.Y;
            first = false;
        } else {
            if (p.X < minX) minX = p.X;
            if (p.X > maxX) maxX = p.X;
            if (p.Y < minY) minY = p.Y;
            if (p.Y > maxY) maxY = p.Y;
        }
    }
    const int count = static_cast<int>(points.size());
    const Ext n = count;

    if (n * sumX2 == sumX * sumX) {
        log.Send("LLS=False, (N*SumX2 = SumX*SumX)");
        return false;
    }
    if (n * sumY2 == sumY * sumY) {
        log.Send("LLS=False, (N*SumY2 = SumY*SumY)");
        return false;
    }
    if (count < 2) {
        log.Send("LLS=False, (N<2)");
        return false;
    }
    const Ext slope = (n * sumXY - sumX * sumY) / (n * sumX2 - sumX * sumX);
    const Ext intercept = (sumY - slope * sumX) / n;
    result.Slope = static_cast<double>(slope);
    result.Intercept = static_cast<double>(intercept);

    const Ext a = sumX * sumX / n;
    const Ext sx2 = sumX2 - a;
    if (log.Enabled()) {
        log.Send("sqr(SumX):", Exponent(sumX * sumX));
        log.Send("a / N:", Exponent(a));
        log.Send("SumX2-a:", Exponent(sx2));
        // A tiny negative difference from rounding shows as NAN; step 7 rejects it.
        log.Send("sqrt(a):", Exponent(std::sqrt(sx2)));
    }
    if (sx2 <= 0) {
        log.Send("LLS=False, sqrt( SumX2-(sqr(SumX)/N) ) ");
        return false;
    }
    const Ext sy2 = sumY2 - sumY * sumY / n;
    if (sy2 <= 0) {
        log.Send("LLS=False, sqrt( SumY2-(sqr(SumY)/N) ) ");
        log.Send("  SumY2 : ", static_cast<double>(sumY2));
        log.Send("   SumY : ", static_cast<double>(sumY));
        log.Send("      N : ", count);
        return false;
    }
    result.Correlation =
        static_cast<double>((sumXY - sumX * sumY / n) / (std::sqrt(sx2) * std::sqrt(sy2)));
    result.Count = count;
    result.AverageY = static_cast<double>(sumY / n);
    result.SpanX = maxX - minX;
    result.MinY = minY;
    result.MaxY = maxY;
    log.Send("  SumY2 : ", static_cast<double>(sumY2));
    log.Send("   SumY : ", static_cast<double>(sumY));
    log.Send("Average : ", result.AverageY);

    if (intercept != 0) {
        result.RelativeChange = static_cast<double>(
            (intercept + slope * static_cast<Ext>(result.SpanX)) / intercept - 1);
    } else {
        log.Send("LLS=False, cannot calculate relative rate of change");
    }
    return true;
}

} // namespace quellix
