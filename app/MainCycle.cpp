// The 250 ms main cycle: settings into the run state, data points into the table, the status
// bar, autosave, the step program's setpoint and the requests to the threads.
#include "app/ExperimentCore.h"
#include "base/CategoryLoggers.h"
#include "base/Clock.h"
#include "base/ConversionError.h"
#include "files/StepProgramList.h"

namespace quellix {
namespace {

constexpr double kAutosaveMinutes = 30;

TMode ModeOf(TProgramState state) {
    return static_cast<TMode>(static_cast<int>(state));
}

} // namespace

void ExperimentCore::Timer1Timer() {
    if (fState.ProgramState == TProgramState::Uninitialized) return;
    if (fState.ProgramState == TProgramState::ToExit) {
        ExitSteps();
        return;
    }
    fState.RCDurationS = fSettings.Cell.RCDuration;
    fState.RCThresholdPct = fSettings.Cell.RCThreshold;
    fState.SensorAx = fSettings.Cell.SensorAx;
    fState.SensorBx = fSettings.Cell.SensorBx;

    AddDataUpdates();
    Statusbar();
    if ((Now() - fState.LastSaveTime) * 1440 > kAutosaveMinutes &&
        fState.ProgramState != TProgramState::Paused)
        Save();

    // The current line is read anew every tick, so an edit of it counts at once. A line that
    // does not read (the editors never write one) keeps the setpoint as it was.
    const TProgramState state = fState.ProgramState;
    if (state == TProgramState::PIDStep || state == TProgramState::PPS) {
        if (fState.StepIndex > fSteps.Lines.size() - 1) {
            EndStepProgram();
        } else {
            const QString& line = fSteps.Lines[fState.StepIndex];
            try {
                if (state == TProgramState::PIDStep)
                    fState.PID.SetSetpoint(StepLogPO2(line));
                else // positions 20 to 25: the millivolt field, at most six characters
                    fState.PID.SetSetpoint(StepMilliVolts(line.left(25)) / 1000);
            } catch (const ConversionError& e) {
                LogForm().Send("Step line ", fState.StepIndex, " does not read: ", e.what());
            }
        }
    }
    if (fState.ProgramState == TProgramState::PIDSet) fState.PID.SetSetpoint(fSettings.Mode.PISSP);
    SendRequests();
    if (fState.PIDReportRevision != fShownPIDReport) {
        fShownPIDReport = fState.PIDReportRevision;
        fMemo1.clear();
        for (const std::string& line : fState.PIDReport)
            fMemo1 << QString::fromStdString(line);
        emit pidReportChanged();
        emit memo1Changed();
    }
}

void ExperimentCore::SendRequests() {
    TThread2401* smu = fThreads->Thread2401();
    TThread2000* dmm = fThreads->Thread2000();
    const TProgramState state = fState.ProgramState;
    if (state == TProgramState::SetCurrent) fState.GSCurrentMicroA = fSettings.Mode.CurrentmA;
    if (smu) smu->SetModeEx(ModeOf(state));
    if (dmm) dmm->SetToPauseEx(state == TProgramState::Paused);
}

void ExperimentCore::EndStepProgram() {
    // No question, no mode row, no integral reset: the radio button is checked without its
    // click running the handler.
    fSettings.Mode.CurrentmA = 0;
    emit settingsChanged();
    SetChecked(TProgramState::SetCurrent, false);
    fState.ProgramState = TProgramState::SetCurrent;
}

void ExperimentCore::ExitSteps() {
    fThreads->RequestStop();
    fThreads->ReleaseStopped();
}

} // namespace quellix
