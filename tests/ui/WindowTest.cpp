// The window over the core: its controls as the operator meets them, start-up, the mode radio
// buttons, the status bar and closing.
#include "WindowFixture.h"
#include "ui/NumericEdits.h"
#include "ui/StatusPanes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <limits>

namespace quellix {
namespace {

using testing::WindowFixture;
using S = TProgramState;

class WindowTest : public WindowFixture {};

TEST_F(WindowTest, OpensOnConfigurationWithTheSixPagesInOrder) {
    EXPECT_EQ(fWindow->windowTitle(), "Quellix 2020-11-10");
    auto* pages = Find<QTabWidget>("PageControlMain");
    EXPECT_EQ(pages->currentIndex(), 0);
    const std::pair<const char*, const char*> expected[] = {
        {"TabSheetInstruments", "Configuration"},
        {"TabSheetExperimentSetup", "Experiment data"},
        {"TabSheetPID", "PID tuning"},
        {"TabSheetExperimentControl", "Experiment Control"},
        {"TabSheetData", "Raw data"},
        {"TabSheetDebug", "Debug"},
    };
    ASSERT_EQ(pages->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), expected[i].first);
        EXPECT_EQ(pages->tabText(i), expected[i].second);
    }
}

TEST_F(WindowTest, ButtonsAndBoxesCarryTheirCaptionsAndDefaults) {
    struct Case {
        const char* name;
        const char* caption;
        bool checked;
    };
    const Case cases[] = {
        {"ButtonSMUTest", "Validate instrument", false},
        {"Button2000Test", "Validate instrument", false},
        {"ButtonLoadSample", "Load Sample", false},
        {"ButtonSaveSample", "Save Sample", false},
        {"ButtonLoadCell", "Load cell details", false},
        {"ButtonSaveCellAs", "Save cell as", false},
        {"CheckBoxRCI", "Applies also to current", false},
        {"CheckBoxFastMode", "FastMode:", true},
        {"ButtonPIDApply", "Apply or Add", false},
        {"ButtonPIDDeleteLast", "Delete last", false},
        {"ButtonDeselect", "Deselect", false},
        {"ButtonPIDSaveAs", "Save as", false},
        {"ButtonPIDLoad", "Load", false},
        {"ButtonTabPID", "PID to Debug log", false},
        {"CheckBoxShowTemperature", "Show Temperature", true},
        {"RadioButtonModeOff", "Paused", true},
        {"RadioButtonModePassive", "GS set current, µA:", false},
        {"RadioButtonSetVoltage", "PS set voltage, mV:", false},
        {"RadioButtonPIDSet", "PID, setpoint log(pO2):", false},
        {"RadioButtonPIDStep", "PPID, step program, log(pO2)", false},
        {"RadioButtonPPS", "PPS, step program, mV", false},
        {"ButtonProgramPumpVoltage", "Apply to step program", false},
        {"ButtonProgramDeleteStep", "Delete last step", false},
        {"ButtonLoadSteps", "Load steps", false},
        {"ButtonSaveStepsAs", "Save steps as", false},
        {"CheckBoxScroll", "Autoscroll to last row", true},
        {"ButtonSaveTest", "Manual save", false},
        {"ButtonDeleteData", "Delete first 100 points of data", false},
        {"ButtonDeleteAllData", "Clear all data graph and grid", false},
        {"ButtonPPSUp", "Override PPS with Up", false},
        {"ButtonPPSDown", "Override PPS with Down", false},
    };
    for (const Case& c : cases) {
        auto* button = Find<QAbstractButton>(c.name);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(button->isChecked(), c.checked) << c.name;
    }
    // The PID states wait for the calibration table.
    EXPECT_FALSE(Find<QRadioButton>("RadioButtonPIDSet")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("RadioButtonPIDStep")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPPS")->isEnabled());
}

TEST_F(WindowTest, NumericEditsHoldTheirDefaultsAndRanges) {
    constexpr double kNone = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        double value;
        double lower; // kNone: no limit
        double upper;
    };
    const Case cases[] = {
        {"RtDoubleEditbs", 0, kNone, kNone},
        {"RtDoubleEditmass0", 1.0, kNone, kNone},
        {"RtDoubleEditVHPS", 0.012, kNone, kNone},
        {"RtDoubleEditVhp", 0.012, kNone, kNone},
        {"RtDoubleEditTl", 30.0, kNone, kNone},
        {"RtDoubleEditPsO2", 0.21, kNone, kNone},
        {"RtDoubleEditFGpO2", 0.21, kNone, kNone},
        {"RtDoubleEditRCDuration", 300.0, kNone, kNone},
        {"RtDoubleEditRCThreshold", 0.05, kNone, kNone},
        {"RtDoubleEditDataPointLength", 10.0, kNone, kNone}, // a lower limit alone: none
        {"RtDoubleEdit2", 1.0, kNone, kNone},
        {"RtDoubleEdit1", 7.0, kNone, kNone},
        {"RtDoubleEditPISSP", -0.678, -16.0, -0.678},
        {"RtDoubleEditEditpO2", 0.678, 0.678, 16.0},
        {"RtDoubleEditPPSmV", 20.0, -1100.0, 1100.0},
    };
    for (const Case& c : cases) {
        auto* edit = Find<RtDoubleEdit>(c.name);
        EXPECT_DOUBLE_EQ(edit->value(), c.value) << c.name;
        EXPECT_DOUBLE_EQ(edit->minimum(), c.lower == kNone ? -kNone : c.lower) << c.name;
        EXPECT_DOUBLE_EQ(edit->maximum(), c.upper) << c.name;
    }
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    const std::tuple<const char*, int, int, int> integers[] = {
        {"RtIntegerEditFastModeCount", 20, kIntMin, kIntMax}, // a lower limit alone: none
        {"RtIntegerEditPIDPO2", 0, kIntMin, kIntMax},
        {"RtIntegerEditPIDA", 0, kIntMin, kIntMax},
        {"RtIntegerEditCurrentmA", 0, -5, 5},
        {"RtIntegerEditSetVoltage", 1100, -1100, 1100},
    };
    for (const auto& [name, value, lower, upper] : integers) {
        auto* edit = Find<RtIntegerEdit>(name);
        EXPECT_EQ(edit->value(), value) << name;
        EXPECT_EQ(edit->minimum(), lower) << name;
        EXPECT_EQ(edit->maximum(), upper) << name;
    }
    EXPECT_FALSE(Find<RtDoubleEdit>("RtDoubleEditVhp")->isEnabled());
    EXPECT_FALSE(Find<RtDoubleEdit>("RtDoubleEditVs")->isEnabled());
}

TEST_F(WindowTest, ConfigurationLogStartsWithItsFourLinesThenThePortsAndTheValidations) {
    const QStringList memo = MemoLines("MemoConfLog");
    ASSERT_GT(memo.size(), 4);
    EXPECT_EQ(memo.mid(0, 4),
              (QStringList{"For best performance a dedicated serial port connection to both "
                           "instruments through virtual COM port using RS232 wiring.",
                           "",
                           "Set up instruments with: Communication: RS-232, no parity, no flow "
                           "control, 8 bits, CR as terminator. 19200 baud for Multimeter, 57600 "
                           "baud ",
                           "for SMU"}));
    // Then exactly what start-up logged, in its order.
    EXPECT_EQ(memo.mid(4), fCore->ConfigurationLog());
    EXPECT_EQ(memo[4], "");
    EXPECT_TRUE(memo[5] == "Available COM ports:" || memo[5] == "No available COM ports!");
    const qsizetype smu = memo.indexOf("Search for instrument on port SIM-2401");
    const qsizetype smuOk = memo.indexOf("SMU instrument and communication validated.");
    const qsizetype dmm = memo.indexOf("Search for instrument on port SIM-2000");
    const qsizetype dmmOk = memo.indexOf("Multimeter instrument and communication validated.");
    EXPECT_GT(smu, 4);
    EXPECT_LT(smu, smuOk);
    EXPECT_LT(smuOk, dmm);
    EXPECT_LT(dmm, dmmOk);

    EXPECT_EQ(Find<QLineEdit>("EditSMUCOMPort")->text(), "SIM-2401");
    EXPECT_EQ(Find<QLineEdit>("Edit2000COMPort")->text(), "SIM-2000");
    EXPECT_TRUE(Find<QCheckBox>("CheckBoxSMUValidated")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CheckBox2000Validated")->isChecked());
}

TEST_F(WindowTest, ValidationThroughTheWidgetsFollowsThePortTyped) {
    auto* port = Find<QLineEdit>("EditSMUCOMPort");
    port->clear();
    QTest::keyClicks(port, "NO-SUCH-PORT");
    EXPECT_EQ(fCore->EditSMUCOMPort, "NO-SUCH-PORT");
    Click("ButtonSMUTest");
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxSMUValidated")->isChecked());
    EXPECT_EQ(MemoLines("MemoConfLog").mid(4), fCore->ConfigurationLog());
    port->setText("SIM-2401");
    Click("ButtonSMUTest");
    EXPECT_TRUE(Find<QCheckBox>("CheckBoxSMUValidated")->isChecked());
}

TEST_F(WindowTest, ModeChangeAnsweredYesEntersTheModeAndNoKeepsIt) {
    auto* paused = Find<QRadioButton>("RadioButtonModeOff");
    auto* gs = Find<QRadioButton>("RadioButtonModePassive");
    const int rows = fCore->Table().RowCount();

    // On the button's circle: the row is wider than the button's caption.
    const QPoint circle(6, gs->height() / 2);
    fDialogs.AnswerYesNo(false);
    QTest::mouseClick(gs, Qt::LeftButton, {}, circle);
    EXPECT_EQ(fCore->State().ProgramState, S::Paused);
    EXPECT_TRUE(paused->isChecked());
    EXPECT_FALSE(gs->isChecked());
    ASSERT_EQ(fDialogs.Questions.size(), 1u);
    EXPECT_EQ(fDialogs.Questions.back(),
              "Change program state? This will also reset current step to zero");
    // The re-check of "Paused" completes the handler with the state unchanged: one mode row.
    ASSERT_EQ(fCore->Table().RowCount(), rows + 1);
    EXPECT_EQ(fCore->Table().Cell(rows, TProperty::Mode), "1");

    fDialogs.AnswerYesNo(true);
    QTest::mouseClick(gs, Qt::LeftButton, {}, circle);
    EXPECT_EQ(fCore->State().ProgramState, S::SetCurrent);
    EXPECT_TRUE(gs->isChecked());
    EXPECT_FALSE(paused->isChecked());
    ASSERT_EQ(fCore->Table().RowCount(), rows + 2);
    EXPECT_EQ(fCore->Table().Cell(rows + 1, TProperty::Mode), "2");

    // A click on the radio button already checked changes nothing and asks nothing.
    QTest::mouseClick(gs, Qt::LeftButton, {}, circle);
    EXPECT_EQ(fDialogs.Questions.size(), 2u);
    EXPECT_EQ(fCore->Table().RowCount(), rows + 2);
}

TEST_F(WindowTest, AKeyReleasedOnAModeButtonRunsTheHandlerAsItStands) {
    auto* paused = Find<QRadioButton>("RadioButtonModeOff");
    const int rows = fCore->Table().RowCount();
    QTest::keyRelease(paused, Qt::Key_Shift);
    EXPECT_TRUE(fDialogs.Questions.empty()); // no change pending
    ASSERT_EQ(fCore->Table().RowCount(), rows + 1);
    EXPECT_EQ(fCore->Table().Cell(rows, TProperty::Mode), "1");
}

TEST_F(WindowTest, StatusBarShowsItsDesignTextsBeforeTheFirstRefresh) {
    ExperimentCore core(fFolder.path() + "/second", SimulatedExchangeFactory(fSim), fDialogs);
    TfrmQuellix window(core, fDialogs);
    auto* instruments = window.findChild<GlyphStatusPane*>("RzGlyphStatus1");
    auto* temperature = window.findChild<GlyphStatusPane*>("RzGlyphStatus2");
    ASSERT_TRUE(instruments && temperature);
    EXPECT_EQ(instruments->Text(), "Invalid Instruments");
    EXPECT_EQ(instruments->Glyph(), StatusGlyph::NotValid);
    EXPECT_EQ(temperature->Text(), "Invalid temperature");
    EXPECT_EQ(temperature->Glyph(), StatusGlyph::NotValid);
}

TEST_F(WindowTest, StatusBarTextsInPausedPIDStepAndPPS) {
    auto* instruments = Find<GlyphStatusPane>("RzGlyphStatus1");
    auto* temperature = Find<GlyphStatusPane>("RzGlyphStatus2");
    auto* step = Find<QLabel>("RzStatusPaneStep");
    // Start-up's one refresh ran while the state was Uninitialized.
    EXPECT_EQ(instruments->Text(), "Invalid instruments");
    EXPECT_EQ(instruments->Glyph(), StatusGlyph::NotValid);

    fCore->Timer1Timer();
    EXPECT_EQ(instruments->Text(), "Valid instruments");
    EXPECT_EQ(instruments->Glyph(), StatusGlyph::Valid);
    EXPECT_EQ(temperature->Text(), "T, ºC: 500 < 0.0 < 1055");
    EXPECT_EQ(temperature->Glyph(), StatusGlyph::NotValid);
    EXPECT_EQ(step->text(), "Mode: Paused");
    EXPECT_EQ(Find<QLabel>("RzStatusPaneFlushpO2")->text(), "");
    EXPECT_EQ(Find<QLabel>("RzStatusPaneRC")->text(), "");

    fWindow->ShowPage(TfrmQuellix::PIDTuning); // builds the table: the PID states open
    fDialogs.AnswerYesNo(true);
    Click("RadioButtonPIDStep");
    ASSERT_EQ(fCore->State().ProgramState, S::PIDStep);
    fCore->Timer1Timer();
    EXPECT_EQ(step->text(), "Mode: Step:0001");

    fDialogs.AnswerYesNo(true);
    Click("RadioButtonPPS");
    ASSERT_EQ(fCore->State().ProgramState, S::PPS);
    fCore->Timer1Timer();
    EXPECT_EQ(step->text(), "Mode: PPS");
    EXPECT_EQ(instruments->Text(), "Valid instruments");
}

TEST_F(WindowTest, StatusBarPanesInTheirOrderAndWidths) {
    const std::pair<const char*, int> panes[] = {{"RzGlyphStatus1", 148},
                                                 {"RzGlyphStatus2", 183},
                                                 {"RzStatusPaneFlushpO2", 182},
                                                 {"RzStatusPaneRC", 250}};
    int left = -1;
    for (const auto& [name, width] : panes) {
        auto* pane = Find<QWidget>(name);
        EXPECT_GE(pane->width(), width) << name;
        EXPECT_GT(pane->x(), left) << name;
        left = pane->x();
    }
    EXPECT_GT(Find<QWidget>("RzStatusPaneStep")->x(), left);
}

TEST_F(WindowTest, CloseAsksAndCancelKeepsTheProgramRunning) {
    fDialogs.AnswerOkCancel(false);
    EXPECT_FALSE(fWindow->close());
    EXPECT_FALSE(fCore->Closed());
    EXPECT_EQ(fDialogs.Questions.back(), "Close the form? All unsaved data will be lost.");
    EXPECT_EQ(fWindow->windowTitle(), "Quellix 2020-11-10");

    fDialogs.AnswerOkCancel(true);
    EXPECT_TRUE(fWindow->close());
    EXPECT_TRUE(fCore->Closed());
    EXPECT_EQ(fCore->State().ProgramState, S::ToExit);
    EXPECT_EQ(fWindow->windowTitle(), "Waiting for communication threads to close");
}

TEST_F(WindowTest, DataTableShowsTheCoreTableWithItsCaptionsHeldAbove) {
    AddPoint(0.1, 1e-4);
    AddPoint(0.2, 2e-4);
    auto* data = Find<QTableView>("StringGridData");
    auto* captions = Find<QTableView>("StringGrid1");
    EXPECT_EQ(data->model(), &fCore->Table());
    EXPECT_EQ(data->model()->columnCount(), 17);
    EXPECT_TRUE(data->isRowHidden(0));
    EXPECT_FALSE(data->isRowHidden(1));
    EXPECT_FALSE(captions->isEnabled());
    EXPECT_EQ(captions->model()->index(0, 0).data().toString(), "Duration, s");
    // Autoscroll: the newest row is the current one.
    EXPECT_EQ(data->currentIndex().row(), fCore->Table().LastRow());

    Find<QCheckBox>("CheckBoxScroll")->setChecked(false);
    EXPECT_FALSE(fCore->Settings().Mode.Scroll);
    AddPoint(0.3, 3e-4);
    EXPECT_EQ(data->currentIndex().row(), fCore->Table().LastRow() - 1);

    // A reset of the table (start-up's FormatGrid) keeps the caption row out of the rows.
    fCore->Table().FormatGrid();
    EXPECT_TRUE(data->isRowHidden(0));
}

} // namespace
} // namespace quellix
