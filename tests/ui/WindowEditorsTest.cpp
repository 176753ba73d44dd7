// The editors through the window's widgets: the step program, the PID calibration list, the
// sample calculations, the rebuild when "PID tuning" is shown.
#include "WindowFixture.h"
#include "files/PIDCalibrationList.h"
#include "ui/NumericEdits.h"
#include "ui/PIDCalibrationChart.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

namespace quellix {
namespace {

using testing::WindowFixture;

class WindowEditorsTest : public WindowFixture {
protected:
    // Types a value into a numeric edit as the operator does and ends the typing.
    template <typename Edit> void Type(const QString& name, const QString& text) {
        auto* edit = Find<Edit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void SetDouble(const QString& name, double value) { Find<RtDoubleEdit>(name)->setValue(value); }
    void SetInteger(const QString& name, int value) { Find<RtIntegerEdit>(name)->setValue(value); }
    double Double(const QString& name) { return Find<RtDoubleEdit>(name)->value(); }
    int Integer(const QString& name) { return Find<RtIntegerEdit>(name)->value(); }
};

TEST_F(WindowEditorsTest, StepProgramEditorRoundTrip) {
    EXPECT_EQ(Lines("ListBoxStepProgram"), DefaultStepLines());
    SetDouble("RtDoubleEditEditpO2", 12.345);
    SetDouble("RtDoubleEditPPSmV", 20.6);
    Click("ButtonProgramPumpVoltage"); // nothing selected: appended
    QStringList lines = Lines("ListBoxStepProgram");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[8], "0009   -12.34      21");

    ClickLine("ListBoxStepProgram", 2); // "0003   -6          227"
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditEditpO2"), 6);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditPPSmV"), 227);
    SetDouble("RtDoubleEditPPSmV", -1100);
    Click("ButtonProgramPumpVoltage"); // the selected line rewritten, the selection gone
    lines = Lines("ListBoxStepProgram");
    EXPECT_EQ(lines[2], "0003   -6          -1100");
    EXPECT_TRUE(Find<QListWidget>("ListBoxStepProgram")->selectedItems().isEmpty());
    EXPECT_EQ(lines, fCore->Steps().Lines);

    Click("ButtonProgramDeleteStep");
    EXPECT_EQ(Lines("ListBoxStepProgram").size(), 8);
}

TEST_F(WindowEditorsTest, StepEditsClampWhatIsTypedAndWhatALineLoads) {
    Type<RtDoubleEdit>("RtDoubleEditEditpO2", "20");
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditEditpO2"), 16.0);
    EXPECT_DOUBLE_EQ(fCore->StepEdit.EditpO2, 16.0);
    Type<RtDoubleEdit>("RtDoubleEditPPSmV", "-1100");
    EXPECT_DOUBLE_EQ(fCore->StepEdit.PPSmV, -1100.0); // the limit itself stands
    Type<RtDoubleEdit>("RtDoubleEditPPSmV", "-1100.5");
    EXPECT_DOUBLE_EQ(fCore->StepEdit.PPSmV, -1100.0);

    // An override line's log(pO2) of 0 lies below the edit's range: the edit pulls it up, and
    // the value the core applies next is the one the operator sees.
    Click("ButtonPPSUp");
    ASSERT_EQ(Lines("ListBoxStepProgram").size(), 21);
    ClickLine("ListBoxStepProgram", 4); // "0004   0           200"
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditEditpO2"), 0.678);
    EXPECT_DOUBLE_EQ(fCore->StepEdit.EditpO2, 0.678);
    EXPECT_DOUBLE_EQ(fCore->StepEdit.PPSmV, 200);
    Click("ButtonProgramPumpVoltage");
    EXPECT_EQ(Lines("ListBoxStepProgram")[4], "0005   -0.678      200");
}

TEST_F(WindowEditorsTest, PIDEditorRoundTrip) {
    EXPECT_EQ(Lines("ListBox1"), DefaultPIDLines());
    ClickLine("ListBox1", 8); // the row for 9
    EXPECT_DOUBLE_EQ(Double("RtDoubleEdit2"), 100);
    EXPECT_EQ(Integer("RtIntegerEditPIDPO2"), 9);
    EXPECT_EQ(Integer("RtIntegerEditPIDP"), 1000);
    EXPECT_EQ(Integer("RtIntegerEditPIDA"), 1000);
    EXPECT_EQ(Find<QLineEdit>("EditPIDNotes")->text(), "Fast");

    for (int outside : {3, 11}) { // just beyond the neighbours' 4 and 10
        SetInteger("RtIntegerEditPIDPO2", outside);
        const std::size_t shown = fDialogs.Messages.size();
        Click("ButtonPIDApply");
        ASSERT_EQ(fDialogs.Messages.size(), shown + 1) << outside;
        EXPECT_EQ(fDialogs.Messages.back(),
                  "Cannot apply. -Log(pO2) value must fit between 4 and 10");
        EXPECT_EQ(Lines("ListBox1")[8], DefaultPIDLines()[8]);
    }

    SetInteger("RtIntegerEditPIDPO2", 10); // the upper bound itself is accepted
    SetInteger("RtIntegerEditPIDA", 1234);
    Find<QLineEdit>("EditPIDNotes")->setText("  Tuned");
    Click("ButtonPIDApply");
    EXPECT_EQ(Lines("ListBox1")[8], BuildPIDRow({10, 1000, 1000, 1000, 1234, "Tuned"}));
    EXPECT_EQ(Lines("ListBox1")[1], "Elasticity 100.0");
    EXPECT_EQ(Find<QListWidget>("ListBox1")->currentRow(), 8); // the selection stays
    // Applying rebuilt the table: the PID states are open now.
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPIDSet")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPIDStep")->isEnabled());

    Click("ButtonDeselect");
    EXPECT_EQ(Find<QListWidget>("ListBox1")->currentRow(), -1);
    SetInteger("RtIntegerEditPIDPO2", 25);
    Click("ButtonPIDApply"); // added after the last row
    ASSERT_EQ(Lines("ListBox1").size(), 18);
    EXPECT_TRUE(Lines("ListBox1").last().startsWith("25        1000"));
    Click("ButtonPIDDeleteLast");
    EXPECT_EQ(Lines("ListBox1").size(), 17);
    EXPECT_EQ(Lines("ListBox1"), fCore->PIDList().Lines);

    Click("ButtonTabPID");
    EXPECT_EQ(MemoLines("Memo1").first(), "log(pO2) P  I  D  A");
    EXPECT_EQ(MemoLines("Memo1").size(), 1 + 200);
}

// A click on a new line, a click on the chosen line and a key moving the selection each load
// the line once: the list signals both a row change and a click for the first.
TEST_F(WindowEditorsTest, EachChoiceOfALineLoadsItOnce) {
    for (const char* name : {"ListBox1", "ListBoxStepProgram"}) {
        QSignalSpy loads(fCore.get(), &ExperimentCore::editsChanged);
        ClickLine(name, 4);
        EXPECT_EQ(loads.count(), 1) << name;
        ClickLine(name, 4);
        EXPECT_EQ(loads.count(), 2) << name;
        QTest::keyClick(Find<QListWidget>(name), Qt::Key_Down);
        EXPECT_EQ(loads.count(), 3) << name;
        EXPECT_EQ(Find<QListWidget>(name)->currentRow(), 5) << name;
    }
}

TEST_F(WindowEditorsTest, ShowingPIDTuningRebuildsTheCalibrationAndOtherPagesDoNot) {
    auto* chart = Find<PIDCalibrationChart>("RtGraph2D2");
    fWindow->ShowPage(TfrmQuellix::ExperimentControl);
    EXPECT_FALSE(fCore->PIDModesAvailable());
    EXPECT_EQ(chart->Graph(PIDCalibrationChart::Curve::CurrentLimit)->data()->size(), 0);

    fWindow->ShowPage(TfrmQuellix::PIDTuning);
    EXPECT_TRUE(fCore->PIDModesAvailable());
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPIDStep")->isEnabled());
    EXPECT_GT(chart->Graph(PIDCalibrationChart::Curve::CurrentLimit)->data()->size(), 100);
    EXPECT_EQ(chart->CurrentMarkers()->data()->size(), 14); // one per calibration row
    // The value axis ends 15 % above the largest value of the rows (5300).
    EXPECT_DOUBLE_EQ(chart->YAxis1()->range().upper, 1.15 * 5300);
    // The test readout for the test value 7 in the memo.
    EXPECT_EQ(MemoLines("Memo2").first(), "     log(pO2): -7.0");
    EXPECT_EQ(MemoLines("Memo2"), fCore->Memo2());
}

TEST_F(WindowEditorsTest, TestReadoutFollowsTheTestValueOnEveryKey) {
    fWindow->ShowPage(TfrmQuellix::PIDTuning);
    auto* test = Find<RtDoubleEdit>("RtDoubleEdit1");
    test->setFocus();
    test->selectAll();
    QTest::keyClicks(test, "26");
    EXPECT_EQ(MemoLines("Memo2"), QStringList{"log(pO2) must be between 0 and -25"});
    QTest::keyClick(test, Qt::Key_Backspace); // "2"
    EXPECT_EQ(MemoLines("Memo2").first(), "     log(pO2): -2.0");
}

TEST_F(WindowEditorsTest, SampleValuesTypedRecomputeTheDerivedValuesShown) {
    Type<RtDoubleEdit>("RtDoubleEditd", "5");
    EXPECT_DOUBLE_EQ(fCore->Settings().Sample.d, 5);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditVs"), 0.0002);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditVhp"), 0.0118);
    SetDouble("RtDoubleEditmass0", 2);
    SetDouble("RtDoubleEditM0", 100);
    SetDouble("RtDoubleEditb0", 3);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditn0"), 0.02);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditnO0"), 0.06);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditmO0"), 0.959964);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditmM"), 1.040036);
    // A cell value recomputes too; Vhp follows Vhpws.
    SetDouble("RtDoubleEditVHPS", 0.02);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditVhp"), 0.02 - 0.0004);
}

TEST_F(WindowEditorsTest, SensorCoefficientsCountOnTheKeyRelease) {
    auto* ax = Find<RtDoubleEdit>("RtDoubleEditSensorAx");
    ax->setFocus();
    ax->selectAll();
    QTest::keyClicks(ax, "0.5");
    EXPECT_DOUBLE_EQ(fCore->State().SensorAx, 0.5);
}

TEST_F(WindowEditorsTest, SampleAndCellFilesThroughTheButtons) {
    Find<QLineEdit>("EditSampleName")->setText("LSF");
    SetDouble("RtDoubleEditd", 5);
    const QString sample = fFolder.filePath("Sample/LSF.ini");
    fDialogs.ChooseSaveFile(sample);
    Click("ButtonSaveSample");
    ASSERT_EQ(fDialogs.Requests.size(), 1u);
    EXPECT_EQ(fDialogs.Requests.back().proposedName, "LSF.ini");
    EXPECT_EQ(fDialogs.Requests.back().filter, "Ini file|*.ini");
    EXPECT_EQ(fDialogs.Requests.back().folder, fCore->FolderPath("Sample"));
    ASSERT_TRUE(QFile::exists(sample));

    Find<QLineEdit>("EditSampleName")->setText("other");
    SetDouble("RtDoubleEditd", 1);
    fDialogs.ChooseOpenFile(sample);
    Click("ButtonLoadSample");
    EXPECT_EQ(Find<QLineEdit>("EditSampleName")->text(), "LSF");
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditd"), 5);
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditVs"), 0.0002);

    Find<QLineEdit>("EditSensorID")->setText("S7");
    SetDouble("RtDoubleEditRCDuration", 120);
    const QString cell = fFolder.filePath("Cell/S7.ini");
    fDialogs.ChooseSaveFile(cell);
    Click("ButtonSaveCellAs");
    EXPECT_EQ(fDialogs.Requests.back().proposedName, "Cell calibration S7.ini");
    SetDouble("RtDoubleEditRCDuration", 300);
    fDialogs.ChooseOpenFile(cell);
    Click("ButtonLoadCell");
    EXPECT_DOUBLE_EQ(Double("RtDoubleEditRCDuration"), 120);
}

} // namespace
} // namespace quellix
