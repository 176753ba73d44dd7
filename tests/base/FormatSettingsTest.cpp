#include "base/FormatSettings.h"

#include "base/NumberText.h"

#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quellix {
namespace {

// The suite also runs under LC_ALL=de_DE.UTF-8, where QUELLIX_EXPECT_DECIMAL says ",".
TEST(FormatSettings, TakesTheSeparatorsFromTheSystemLocale) {
    UseSystemFormatSettings();
    EXPECT_EQ(QString(DecimalSeparator()), QLocale::system().decimalPoint());
    if (const char* expected = std::getenv("QUELLIX_EXPECT_DECIMAL")) {
        EXPECT_EQ(DecimalSeparator(), expected[0]);
        EXPECT_EQ(FloatToText(-1.25e-7), std::string("-1") + expected[0] + "25E-7");
    }
}

} // namespace
} // namespace quellix
