#include "base/NumberText.h"

#include "base/FormatSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace quellix {
namespace {

struct Case {
    double value;
    const char* period;
    const char* comma;
};

// Values chosen where naive rounding or notation switches go wrong.
const Case kCases[] = {
    {0, "0", "0"},
    {-0.0, "0", "0"},
    {1.5, "1.5", "1,5"},
    {-1.5, "-1.5", "-1,5"},
    {100, "100", "100"},
    {0.1 + 0.2, "0.3", "0,3"},
    {1.0 / 3, "0.333333333333333", "0,333333333333333"},
    {2.675, "2.675", "2,675"},
    {0.005, "0.005", "0,005"},
    {0.0001, "0.0001", "0,0001"},
    {0.00015, "0.00015", "0,00015"},
    {9.9999995e-5, "9.9999995E-5", "9,9999995E-5"},
    {1e-5, "1E-5", "1E-5"},
    {-1.5e-7, "-1.5E-7", "-1,5E-7"},
    {123456789012345.6, "123456789012346", "123456789012346"},
    {999999999999999.9, "1E15", "1E15"}, // rounds up across the notation limit
    {1e15, "1E15", "1E15"},
    {1.5e300, "1.5E300", "1,5E300"},
    {1e22, "1E22", "1E22"},
    {4.9406564584124654e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    {std::numeric_limits<double>::infinity(), "INF", "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
};

TEST(FloatToText, GeneralNumberTextUnderPeriodAndCommaLocales) {
    for (const Case& c : kCases) {
        EXPECT_EQ(FloatToText(c.value, '.'), c.period) << c.period;
        EXPECT_EQ(FloatToText(c.value, ','), c.comma) << c.comma;
    }
}

TEST(FloatToText, FollowsTheSettableLocaleSeparator) {
    {
        ScopedFormatSettings comma(',', '.');
        EXPECT_EQ(FloatToText(0.209), "0,209");
    }
    ScopedFormatSettings period('.', ':');
    EXPECT_EQ(FloatToText(0.209), "0.209");
}

} // namespace
} // namespace quellix
