// The editors behind the window's buttons: sample and cell details, the PID calibration list
// and its test readout, the step program. Errors go to a message box; nothing escapes.
#include "app/ExperimentCore.h"
#include "app/Guarded.h"
#include "files/CellDetailsFile.h"
#include "files/PIDCalibrationApply.h"
#include "files/ProgramFolders.h"
#include "files/SampleCalculations.h"
#include "files/SampleDetailsFile.h"

#include <QDir>

namespace quellix {
namespace {

constexpr int kPIDTuningPage = 2;

// The file the operator picks to load from folder; empty when cancelled.
QString AskOpen(Dialogs& dialogs, const QString& folder, const char* filter) {
    return dialogs.OpenFileName({folder, QString(), QString::fromLatin1(filter), QString()});
}

// The file the operator picks to save into, proposedName offered; empty when cancelled.
QString AskSave(Dialogs& dialogs, const QString& folder, const QString& proposedName,
                const char* filter, const char* extension) {
    return dialogs.SaveFileName(
        {folder, proposedName, QString::fromLatin1(filter), QString::fromLatin1(extension)});
}

} // namespace

void ExperimentCore::RtDoubleEditbsValueChanged() {
    SampleCalculations(fSettings);
    emit settingsChanged();
}

void ExperimentCore::RtDoubleEditSensorAxKeyUp() {
    fState.SensorAx = fSettings.Cell.SensorAx;
    fState.SensorBx = fSettings.Cell.SensorBx;
}

void ExperimentCore::ButtonLoadSampleClick() {
    const QString file = AskOpen(fDialogs, FolderPath(kSampleFolder), kIniFileFilter);
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] {
        LoadSampleDetails(file, fSettings);
        SampleCalculations(fSettings);
    });
    emit settingsChanged();
}

void ExperimentCore::ButtonSaveSampleClick() {
    const QString file =
        AskSave(fDialogs, FolderPath(kSampleFolder),
                ProposedSampleFileName(fSettings.Sample.SampleName), kIniFileFilter, ".ini");
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] { SaveSampleDetails(file, fSettings); });
}

void ExperimentCore::ButtonLoadCellClick() {
    const QString file = AskOpen(fDialogs, FolderPath(kCellFolder), kIniFileFilter);
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] {
        LoadCellDetails(file, fSettings);
        SampleCalculations(fSettings);
    });
    emit settingsChanged();
}

void ExperimentCore::ButtonSaveCellAsClick() {
    const QString file =
        AskSave(fDialogs, FolderPath(kCellFolder), ProposedCellFileName(fSettings.Cell.SensorID),
                kIniFileFilter, ".ini");
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] { SaveCellDetails(file, fSettings); });
}

void ExperimentCore::ListBox1Click(int line) {
    fPIDList.Selected = line;
    std::optional<TPIDEdits> edits;
    if (!Guarded(fDialogs, [&] { edits = PIDListClick(fPIDList); }) || !edits) return;
    PIDEdits = *edits;
    emit editsChanged();
}

void ExperimentCore::ButtonPIDApplyClick() {
    TPIDEditResult result;
    const bool done = Guarded(fDialogs, [&] { result = PIDApplyOrAdd(fPIDList, PIDEdits); });
    emit pidListChanged();
    if (!done) return;
    if (!result.Message.isEmpty()) fDialogs.ShowMessage(result.Message);
    if (result.ApplyToPID) FillPIDAndPIDGraph();
}

void ExperimentCore::ButtonPIDDeleteLastClick() {
    if (!PIDDeleteLast(fPIDList)) return;
    emit pidListChanged();
    FillPIDAndPIDGraph();
}

void ExperimentCore::ButtonDeselectClick() {
    PIDDeselect(fPIDList);
    emit pidListChanged();
}

void ExperimentCore::ButtonPIDSaveAsClick() {
    if (!PIDCanSaveAs(fPIDList)) return;
    const QString file = AskSave(fDialogs, FolderPath(kPIDFolder), ProposedPIDFileName(fPIDList),
                                 kTextFileFilter, ".txt");
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] { PIDSaveAs(file, fPIDList); });
    emit pidListChanged();
}

void ExperimentCore::ButtonPIDLoadClick() {
    const QString file = AskOpen(fDialogs, FolderPath(kPIDFolder), kTextFileFilter);
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] {
        fPIDCurves = PIDLoad(file, fPIDList, PIDEdits.Elasticity, fState.PID);
        fPIDModesAvailable = true;
    });
    emit pidListChanged();
    emit pidCalibrationRebuilt();
}

void ExperimentCore::ButtonTabPIDClick() {
    fMemo1 = PIDDebugLogLines(fState.PID.Calibration);
    emit memo1Changed();
}

void ExperimentCore::RtDoubleEdit1KeyUp() {
    // The controller takes part only while no instrument is driving it.
    TPID* controller = fState.ProgramState == TProgramState::Uninitialized ? &fState.PID : nullptr;
    Guarded(fDialogs, [&] {
        fMemo2 =
            PIDListTestReadout(fPIDList, fPIDCurves, PIDEdits.Elasticity, TestValue, controller);
    });
    emit memo2Changed();
}

void ExperimentCore::PageControlMainChange(int page) {
    if (page == kPIDTuningPage) FillPIDAndPIDGraph();
}

void ExperimentCore::ListBoxStepProgramClick(int line) {
    fSteps.Selected = line;
    std::optional<StepEdits> edits;
    if (!Guarded(fDialogs, [&] { edits = StepProgramClick(fSteps); }) || !edits) return;
    StepEdit = *edits;
    emit editsChanged();
}

void ExperimentCore::ButtonProgramPumpVoltageClick() {
    const QString message = ApplyToStepProgram(fSteps, StepEdit);
    if (!message.isEmpty()) fDialogs.ShowMessage(message);
    emit stepListChanged();
}

void ExperimentCore::ButtonProgramDeleteStepClick() {
    DeleteLastStep(fSteps);
    emit stepListChanged();
}

void ExperimentCore::ButtonPPSUpClick() {
    OverridePPSUp(fSteps);
    emit stepListChanged();
}

void ExperimentCore::ButtonPPSDownClick() {
    OverridePPSDown(fSteps);
    emit stepListChanged();
}

void ExperimentCore::ButtonLoadStepsClick() {
    const QString file = AskOpen(fDialogs, FolderPath(kStepsFolder), kTextFileFilter);
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] { LoadStepProgram(file, fSteps); });
    emit stepListChanged();
}

void ExperimentCore::ButtonSaveStepsAsClick() {
    QDir().mkpath(FolderPath(kStepsFolder));
    const QString file =
        AskSave(fDialogs, FolderPath(kStepsFolder),
                ProposedStepProgramFileName(fSettings.Sample.SampleName), kTextFileFilter, ".txt");
    if (file.isEmpty()) return;
    Guarded(fDialogs, [&] { SaveStepProgram(file, fSteps); });
}

} // namespace quellix
