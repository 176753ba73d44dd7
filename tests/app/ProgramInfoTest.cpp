#include "app/ProgramInfo.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

TEST(ProgramInfo, NamesTheReleaseAndEveryCategoryLoggerWithItsFlag) {
    const std::string text = ProgramInfoText();
    EXPECT_EQ(text.rfind("Quellix 2020-11-10 (build ", 0), 0u);
    EXPECT_NE(text.find("  PID (enabled)\n"), std::string::npos);
    for (const char* name : {"Serial port", "Thermocouples unit", "Synchronizer", "K2000", "LLS",
                             "Form", "Thread 2401"})
        EXPECT_NE(text.find("  " + std::string(name) + " (disabled)\n"), std::string::npos) << name;
}

} // namespace
} // namespace quellix
