#include "app/SettingKeys.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

TEST(SettingKeys, SetsByNameWithEitherSeparatorAndRefusesWhatDoesNotRead) {
    OperatorSettings s;
    struct Case {
        const char* key;
        const char* value;
        const char* error; // empty: accepted
    } const cases[] = {
        {"DataPointLength", "0.3", ""},
        {"rcduration", "2,5", ""}, // any case, a comma
        {"FastModeCount", "0", ""},
        {"FastModeCount", "2.5", "'2.5' is not a value of FastModeCount"},
        {"FastMode", "no", ""},
        {"RCI", "maybe", "'maybe' is not a value of RCI"},
        {"SetVoltage", "-1100", ""},
        {"mass0", "1e-3", ""},
        {"CTO", "", "'' is not a value of CTO"},
        {"Colour", "1", "unknown setting 'Colour'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetSettingByKey(s, c.key, c.value), QString(c.error)) << c.key << "=" << c.value;
    EXPECT_EQ(s.Cell.DataPointLength, 0.3);
    EXPECT_EQ(s.Cell.RCDuration, 2.5);
    EXPECT_EQ(s.Cell.FastModeCount, 0);
    EXPECT_FALSE(s.Cell.FastMode);
    EXPECT_FALSE(s.Cell.RCI);
    EXPECT_EQ(s.Mode.SetVoltage, -1100);
    EXPECT_EQ(s.Sample.mass0, 1e-3);
    EXPECT_TRUE(SettingKeyNames().contains("DataPointLength"));
}

TEST(SettingKeys, ReadsANumberWithEitherSeparatorAndOnlyAFiniteOne) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } const cases[] = {
        {" 2,5 ", 2.5},          {"-0.25", -0.25},   {"1e-3", 1e-3},        {"1,5.0", std::nullopt},
        {"1e999", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt}, {"3 s", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSettingNumber(c.text), c.value) << c.text;
}

} // namespace
} // namespace quellix
