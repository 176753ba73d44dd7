#include "tests/support/CoreFixture.h"

namespace quellix {
namespace {

using S = TProgramState;

class StatusBarTest : public testing::CoreFixture {};

TEST_F(StatusBarTest, TemperatureInItsWorkingRangeOnlyStrictlyInside) {
    const std::tuple<double, const char*, bool> cases[] = {
        {0, "T, \u00BAC: 500 < 0.0 < 1055", false},
        {500, "T, \u00BAC: 500 < 500.0 < 1055", false},
        {500.04, "T, \u00BAC: 500 < 500.0 < 1055", true},
        {1054.96, "T, \u00BAC: 500 < 1055.0 < 1055", true},
        {1055, "T, \u00BAC: 500 < 1055.0 < 1055", false},
    };
    for (const auto& [celsius, text, in] : cases) {
        State().LatestCellT = celsius;
        fCore->Statusbar();
        EXPECT_EQ(fCore->Status().Temperature, QString(text)) << celsius;
        EXPECT_EQ(fCore->Status().TemperatureInRange, in) << celsius;
    }
}

TEST_F(StatusBarTest, ModeAndStepAndRelativeChange) {
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().Instruments, "Valid instruments");
    EXPECT_EQ(fCore->Status().Step, "Mode: Paused");
    EXPECT_EQ(fCore->Status().RC, ""); // the last row is a mode row

    fCore->FillPIDAndPIDGraph();
    fCore->Steps().Lines = {"0001   -4          0", "0002   -5          0"};
    EnterMode(S::PIDStep);
    State().StepIndex = 1; // the last line
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().Step, "Mode: Step:0002");
    State().StepIndex = 2;
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().Step, "Mode: PIDStep");
    EnterMode(S::PPS);
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().Step, "Mode: PPS");

    State().RCDurationS = 300;
    const int r = Table().AppendRow();
    Table().SetCell(r, TProperty::RCpO2, "0.012");
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().RC, "pO2 relative change last 300s: 0.012 %");

    State().ProgramState = S::Uninitialized;
    fCore->Statusbar();
    EXPECT_EQ(fCore->Status().Instruments, "Invalid instruments");
    EXPECT_FALSE(fCore->Status().InstrumentsValid);
}

TEST_F(StatusBarTest, AnnouncesAChangedStatusOnceAndAnUnchangedOneNever) {
    int announced = 0;
    QObject::connect(fCore.get(), &ExperimentCore::statusChanged, [&] { ++announced; });
    State().LatestCellT = 600;
    fCore->Statusbar();
    EXPECT_EQ(announced, 1);
    fCore->Statusbar();
    EXPECT_EQ(announced, 1);
    State().LatestCellT = 600.04; // the same text and range
    fCore->Statusbar();
    EXPECT_EQ(announced, 1);
    State().LatestCellT = 1055;
    fCore->Statusbar();
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(fCore->Status().TemperatureInRange);
}

} // namespace
} // namespace quellix
