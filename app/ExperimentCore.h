#pragma once

#include "app/ChartVectors.h"
#include "app/DataTableModel.h"
#include "app/Dialogs.h"
#include "app/InstrumentThreads.h"
#include "app/ProgramInfo.h"
#include "base/LogDestination.h"
#include "calc/PIDCalibration.h"
#include "files/PIDCalibrationList.h"
#include "files/StepProgramList.h"
#include "instruments/Exchange.h"
#include "model/OperatorSettings.h"
#include "model/RunState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

namespace quellix {

// The status bar's texts and images, as the window shows them; before the first refresh the
// panes' design texts.
struct StatusTexts {
    QString Instruments = QStringLiteral("Invalid Instruments"); // RzGlyphStatus1
    bool InstrumentsValid = false;
    QString Temperature = QStringLiteral("Invalid temperature"); // RzGlyphStatus2
    bool TemperatureInRange = false;
    QString FlushpO2; // RzStatusPaneFlushpO2, set per data point
    QString RC;       // RzStatusPaneRC
    QString Step;     // RzStatusPaneStep

    bool operator==(const StatusTexts&) const = default;
};

// The experiment without its window: the run state, the operator's settings, the instruments
// and their threads, the main cycle, the mode handler, the data table and its points, the
// saves, start-up and shutdown. The window reads its controls into the settings, calls one
// method per event and shows what changed; a headless run and the tests drive the same core.
class ExperimentCore : public QObject {
    Q_OBJECT
public:
    // programFolder holds the program folders and the instrument settings file (named after
    // the program, ".ini"). dialogs answers the questions; it must outlive the core.
    ExperimentCore(QString programFolder, ExchangeFactory factory, Dialogs& dialogs,
                   QObject* parent = nullptr);
    ~ExperimentCore() override;

    RunState& State() { return fState; }
    const RunState& State() const { return fState; }
    OperatorSettings& Settings() { return fSettings; }
    const OperatorSettings& Settings() const { return fSettings; }
    InstrumentThreads& Threads() { return *fThreads; }
    DataTableModel& Table() { return fTable; }
    const ChartVectors& Chart() const { return fChart; }
    StepProgramList& Steps() { return fSteps; }
    TPIDCalibrationList& PIDList() { return fPIDList; }
    const QString& ProgramFolder() const { return fProgramFolder; }
    QString FolderPath(const char* folder) const;

    // --- Start-up and shutdown ---
    // FormCreate: loggers' destination, folders, default files, validations; starts the cycle.
    void FormCreate();
    // FormCloseQuery: whether the operator lets the program close.
    bool FormCloseQuery();
    // FormClose: ToExit, then the threads stop and go within timeoutMS while events are
    // processed; the instruments whose threads did not stop are named in the log.
    void FormClose(int timeoutMS = 4000);
    bool Closed() const { return fClosed; }
    const QString& Caption() const { return fCaption; }

    // --- Configuration ---
    QString EditSMUCOMPort;
    QString Edit2000COMPort;
    // Ports given from outside (the command line, the simulator) replace those of the settings
    // file at start-up and are not written back into it.
    std::optional<QString> SMUPortOverride;
    std::optional<QString> K2000PortOverride;
    bool SMUValidated() const { return fSMUValidated; }
    bool K2000Validated() const { return fK2000Validated; }
    const QStringList& ConfigurationLog() const { return fConfigurationLog; }
    void AddConfigurationLine(const QString& line);
    QString InstrumentSettingsFileName() const;
    void LoadInstrumentSettings();
    void SaveInstrumentSettings();
    void GetAvailableComPorts();
    void ButtonSMUTestClick();
    void Button2000TestClick();

    // --- Program states and the main cycle ---
    // The 250 ms tick.
    void Timer1Timer();
    // The mode radio button that is checked (Uninitialized and ToExit: none).
    TProgramState CheckedMode() const { return fCheckedMode; }
    // The operator checks a mode radio button: its click runs the mode handler.
    void RadioButtonModeClick(TProgramState mode);
    // A key released on a mode radio button runs the handler as it stands.
    void ChangeModeConfirm();
    bool PIDModesAvailable() const { return fPIDModesAvailable; }

    // --- Data table and data points ---
    void AddDataUpdates();
    void ButtonDeleteAllDataClick();
    void ButtonDeleteDataClick();
    bool GetRRC(double& aRRC, TProperty aColumn);
    bool FlushSidepO2(double& PO);
    bool CellSidepO2(double& PO);

    // --- Status bar ---
    const StatusTexts& Status() const { return fStatus; }
    void Statusbar();

    // --- Files ---
    // Saves the experiment data file; a failure goes to the caption.
    void Save();
    void ButtonSaveTestClick() { Save(); }
    const QString& LastSavedFile() const { return fLastSavedFile; }
    // The PID calibration table and curves from the list, and the PID modes available.
    bool FillPIDAndPIDGraph();
    const TPIDCurves& PIDCurves() const { return fPIDCurves; }

    // --- Editors (one call per window event) ---
    void RtDoubleEditbsValueChanged(); // a sample or cell value changed: derived values anew
    void RtDoubleEditSensorAxKeyUp();  // also for Bx: the coefficients count at once
    void ButtonLoadSampleClick();
    void ButtonSaveSampleClick();
    void ButtonLoadCellClick();
    void ButtonSaveCellAsClick();
    // "PID tuning": the edits, the list's editor, the test readout.
    TPIDEdits PIDEdits;     // RtDoubleEdit2 and RtIntegerEditPIDPO2 ... EditPIDNotes
    double TestValue = 7.0; // RtDoubleEdit1
    void ListBox1Click(int line);
    void ButtonPIDApplyClick();
    void ButtonPIDDeleteLastClick();
    void ButtonDeselectClick();
    void ButtonPIDSaveAsClick();
    void ButtonPIDLoadClick();
    void ButtonTabPIDClick();
    void RtDoubleEdit1KeyUp();
    const QStringList& Memo1() const { return fMemo1; } // the debug page's memo
    const QStringList& Memo2() const { return fMemo2; } // the test readout
    // Page 2 ("PID tuning", counted from 0) rebuilds the calibration when it becomes active.
    void PageControlMainChange(int page);
    // "Step program": the edits and the list's editor, and its files.
    StepEdits StepEdit; // RtDoubleEditEditpO2, RtDoubleEditPPSmV
    void ListBoxStepProgramClick(int line);
    void ButtonProgramPumpVoltageClick();
    void ButtonProgramDeleteStepClick();
    void ButtonPPSUpClick();
    void ButtonPPSDownClick();
    void ButtonLoadStepsClick();
    void ButtonSaveStepsAsClick();

signals:
    void configurationLineAdded(const QString& line);
    void captionChanged(const QString& caption);
    void statusChanged();
    void checkedModeChanged(TProgramState mode);
    // The settings changed from the core's side (the GS current set to 0 at a program's end).
    void settingsChanged();
    void chartChanged();
    void pidReportChanged();
    void pidCalibrationRebuilt();
    void stepIndexChanged(int stepIndex);
    void dataPointAdded(int row);
    void saved(const QString& file);
    void pidListChanged();
    void stepListChanged();
    void memo1Changed();
    void memo2Changed();
    void editsChanged(); // the PID or step edits were set from a list line

private:
    void PauseWhenBothValidated();
    void SetCaption(const QString& caption);
    void SetChecked(TProgramState mode, bool runHandler);
    void ExitSteps();
    void EndStepProgram();
    void SendRequests();
    void AddModeRow();
    void CreateProgramFolders();
    void LoadDefaultFiles();

    QString fProgramFolder;
    Dialogs& fDialogs;
    RunState fState;
    OperatorSettings fSettings;
    DataTableModel fTable;
    ChartVectors fChart;
    StepProgramList fSteps;
    TPIDCalibrationList fPIDList;
    TPIDCurves fPIDCurves;
    StatusTexts fStatus;
    // What statusChanged last announced.
    StatusTexts fShownStatus;
    QString fCaption = QString::fromLatin1(kProgramCaption);
    QString fLastSavedFile;
    TProgramState fCheckedMode = TProgramState::Paused;
    bool fPIDModesAvailable = false;
    bool fSMUValidated = false;
    bool fK2000Validated = false;
    bool fClosed = false;
    unsigned fShownPIDReport = 0;
    QStringList fMemo1, fMemo2;
    QStringList fConfigurationLog;
    std::unique_ptr<LogDestination> fLogDestination;
    QTimer fTimer1;
    // Declared last: destroyed first, while the state it feeds still exists.
    std::unique_ptr<InstrumentThreads> fThreads;
};

} // namespace quellix
