// Start-up and shutdown of the experiment core.
#include "app/ExperimentCore.h"
#include "app/Guarded.h"
#include "base/CategoryLoggers.h"
#include "base/ConversionError.h"
#include "base/FileError.h"
#include "files/CellDetailsFile.h"
#include "files/PIDCalibrationApply.h"
#include "files/ProgramFolders.h"
#include "files/SampleCalculations.h"
#include "files/SampleDetailsFile.h"

#include <QDir>
#include <QFileInfo>

namespace quellix {
namespace {

const char* const kLogsFolder = "Logs";

} // namespace

void ExperimentCore::CreateProgramFolders() {
    for (const char* folder :
         {kUserdataFolder, kLogsFolder, kPIDFolder, kCellFolder, kSampleFolder}) {
        const QString path = FolderPath(folder);
        if (QFileInfo(path).isDir()) continue;
        if (!QDir().mkpath(path))
            fDialogs.ShowMessage(
                QStringLiteral("Could not create '%1' folder").arg(QString::fromLatin1(folder)));
    }
}

void ExperimentCore::LoadDefaultFiles() {
    // A default file that cannot be read is reported, and start-up goes on without it.
    const QString cell = QDir(FolderPath(kCellFolder)).filePath("Default.ini");
    const QString pid = QDir(FolderPath(kPIDFolder)).filePath("Default.txt");
    const QString sample = QDir(FolderPath(kSampleFolder)).filePath("Default.ini");
    Guarded(fDialogs, [&] {
        if (QFileInfo::exists(cell)) LoadCellDetails(cell, fSettings);
    });
    Guarded(fDialogs, [&] {
        if (QFileInfo::exists(pid)) LoadPIDDetails(pid, fPIDList);
    });
    Guarded(fDialogs, [&] {
        if (QFileInfo::exists(sample)) {
            LoadSampleDetails(sample, fSettings);
            SampleCalculations(fSettings);
        }
    });
}

void ExperimentCore::FormCreate() {
    fTable.FormatGrid();
    LoadInstrumentSettings();
    if (SMUPortOverride) EditSMUCOMPort = *SMUPortOverride;
    if (K2000PortOverride) Edit2000COMPort = *K2000PortOverride;
    if (!QDir().mkpath(fProgramFolder) || !QFileInfo(fProgramFolder).isWritable()) {
        // Said once, clearly; the program still runs, but nothing can be saved there.
        fDialogs.ShowMessage(
            QStringLiteral("The program folder '%1' cannot be written: no experiment, cell, "
                           "sample or log file can be saved. Start with --data-dir to use "
                           "another folder.")
                .arg(QDir::toNativeSeparators(fProgramFolder)));
    } else {
        CreateProgramFolders();
        try {
            fLogDestination =
                std::make_unique<LogDestination>(FolderPath(kLogsFolder).toStdString());
        } catch (const std::exception& e) {
            AddConfigurationLine(QString::fromStdString(e.what()));
        }
    }
    Statusbar();
    GetAvailableComPorts();
    fState.SaveFileNumber = 1;
    LoadDefaultFiles();
    fTimer1.start();
    ButtonSMUTestClick();
    Button2000TestClick();
}

bool ExperimentCore::FormCloseQuery() {
    return fDialogs.ConfirmOkCancel(
        QStringLiteral("Close the form? All unsaved data will be lost."));
}

void ExperimentCore::FormClose(int timeoutMS) {
    fState.ProgramState = TProgramState::ToExit;
    SetCaption(QStringLiteral("Waiting for communication threads to close"));
    fTimer1.stop();
    // The exit steps of the main cycle send the requests, then a bounded wait that keeps
    // events flowing so the threads' hand-overs complete.
    ExitSteps();
    const std::vector<std::string> left = fThreads->WaitStopped(timeoutMS);
    for (const std::string& instrument : left) {
        const QString line = QStringLiteral("The %1 thread did not stop in time")
                                 .arg(QString::fromStdString(instrument));
        LogForm().Send(line.toStdString());
        AddConfigurationLine(line);
    }
    fState.DiscardPoint();
    fClosed = true;
}

} // namespace quellix
