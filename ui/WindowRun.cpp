#include "ui/WindowRun.h"

#include "app/ExperimentCore.h"
#include "app/SimulatedExchange.h"
#include "files/StepProgramList.h"
#include "instruments/SerialPort.h"
#include "sim/Simulator.h"
#include "ui/QtDialogs.h"
#include "ui/UnitfrmQuellix.h"
#include "ui/WindowWidgets.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <memory>

namespace quellix {

namespace {

// Time for the chart's coalesced redraw before the picture is taken.
constexpr int kScreenshotSettleMs = 800;

// Reports a problem before anything runs, on the terminal and in a box.
int Refuse(std::ostream& err, const QString& why) {
    err << "quellix: " << why.toStdString() << "\n";
    QMessageBox::critical(nullptr, QStringLiteral("Quellix"), why);
    return 2;
}

} // namespace

void AddWindowOptions(QCommandLineParser& parser) {
    const auto hidden = [](QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    };
    parser.addOption(hidden({"show-page", "The page shown after start-up (0 to 5).", "N"}));
    parser.addOption(hidden({"screenshot", "Saves a picture of the window and closes.", "FILE"}));
    parser.addOption(hidden(
        {"screenshot-points", "Data points to wait for before the picture (default 3).", "N"}));
    parser.addOption(
        hidden({"screenshot-timeout", "Seconds to wait for them (default 120).", "SECONDS"}));
}

std::optional<WindowOptions> ReadWindowOptions(const QCommandLineParser& parser, QString& error) {
    WindowOptions o;
    bool ok = true;
    if (parser.isSet("show-page")) {
        o.showPage = parser.value("show-page").toInt(&ok);
        if (!ok || *o.showPage < 0 || *o.showPage > TfrmQuellix::Debug) {
            error = "--show-page takes 0 to 5, not '" + parser.value("show-page") + "'";
            return std::nullopt;
        }
    }
    o.screenshotFile = parser.value("screenshot");
    if (parser.isSet("screenshot-points")) {
        o.screenshotPoints = parser.value("screenshot-points").toInt(&ok);
        if (!ok || o.screenshotPoints < 0) {
            error = "--screenshot-points takes a count, not '" + parser.value("screenshot-points") +
                    "'";
            return std::nullopt;
        }
    }
    if (parser.isSet("screenshot-timeout")) {
        o.screenshotTimeoutS = parser.value("screenshot-timeout").toDouble(&ok);
        if (!ok || o.screenshotTimeoutS <= 0) {
            error = "--screenshot-timeout takes seconds, not '" +
                    parser.value("screenshot-timeout") + "'";
            return std::nullopt;
        }
    }
    return o;
}

bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int RunWindow(QApplication& app, const RunOptions& options, const WindowOptions& window,
              std::ostream& err) {
    // Declared first: the simulated instruments outlive the core that talks to them.
    std::unique_ptr<sim::Simulator> simulator;
    ExchangeFactory factory = SerialPortFactory();
    std::optional<QString> smuPort = options.smuPort;
    std::optional<QString> dmmPort = options.dmmPort;
    if (options.simulate) {
        simulator = std::make_unique<sim::Simulator>(options.simFast ? sim::SimParameters::Fast()
                                                                     : sim::SimParameters::Lab());
        if (sim::Simulator::HasLines()) {
            std::string why;
            if (!simulator->Start(&why))
                return Refuse(err, QStringLiteral("The simulator did not start: %1")
                                       .arg(QString::fromStdString(why)));
            smuPort = QString::fromStdString(simulator->SourceMeterPort());
            dmmPort = QString::fromStdString(simulator->MultimeterPort());
        } else {
            // No pseudo-terminals here: the instruments are reached in this process.
            factory = SimulatedExchangeFactory(*simulator);
            smuPort = QString::fromUtf8(kSimulatedSourceMeterPort.data());
            dmmPort = QString::fromUtf8(kSimulatedMultimeterPort.data());
        }
    }

    StepProgramList steps;
    if (!options.stepsFile.isEmpty()) {
        try {
            LoadStepProgram(options.stepsFile, steps);
        } catch (const std::exception& e) {
            return Refuse(err, QString::fromStdString(e.what()));
        }
    }

    // The window's font for every window of the program, its dialogs included.
    QApplication::setFont(WindowFont());
    QtDialogs dialogs;
    ExperimentCore core(ProgramFolder(options), std::move(factory), dialogs);
    core.SMUPortOverride = smuPort;
    core.K2000PortOverride = dmmPort;
    if (QString why = ApplyRunOptions(options, core.Settings()); !why.isEmpty())
        return Refuse(err, why);
    if (!options.stepsFile.isEmpty()) core.Steps() = steps;

    TfrmQuellix frmQuellix(core, dialogs);
    dialogs.SetParent(&frmQuellix);
    frmQuellix.FormCreate();
    // Over the default files' values, as the command line asked.
    if (!options.settings.empty() || options.experiment || options.setpoint) {
        ApplyRunOptions(options, core.Settings());
        core.RtDoubleEditbsValueChanged();
    }
    frmQuellix.showMaximized();

    if (options.mode && *options.mode != TProgramState::Paused) {
        if (*options.mode == TProgramState::PIDSet || *options.mode == TProgramState::PIDStep)
            core.FillPIDAndPIDGraph();
        dialogs.AnswerNextYesNo(true);
        frmQuellix.CheckMode(*options.mode);
    }
    if (window.showPage) frmQuellix.ShowPage(*window.showPage);

    // The picture's state lives as long as the event loop runs.
    int exitCode = 0;
    int points = 0;
    bool taken = false;
    const auto takePicture = [&] {
        if (!frmQuellix.grab().save(window.screenshotFile, "PNG")) {
            err << "quellix: could not write " << window.screenshotFile.toStdString() << "\n";
            exitCode = 1;
        }
        core.FormClose();
        frmQuellix.close();
    };
    const auto takeSoon = [&] {
        if (taken) return;
        taken = true;
        QTimer::singleShot(kScreenshotSettleMs, &frmQuellix, takePicture);
    };
    if (!window.screenshotFile.isEmpty()) {
        QObject::connect(&core, &ExperimentCore::dataPointAdded, &frmQuellix, [&] {
            if (++points >= window.screenshotPoints) takeSoon();
        });
        if (window.screenshotPoints == 0) takeSoon();
        QTimer::singleShot(static_cast<int>(window.screenshotTimeoutS * 1000), &frmQuellix, [&] {
            if (taken) return;
            err << "quellix: " << points << " of " << window.screenshotPoints
                << " data points arrived in time; the picture shows what there is\n";
            exitCode = 1;
            takeSoon();
        });
    }
    const int loopCode = app.exec();
    return exitCode != 0 ? exitCode : loopCode;
}

} // namespace quellix
