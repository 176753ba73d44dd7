#include "app/HeadlessRun.h"

#include "app/ExperimentCore.h"
#include "app/SettingKeys.h"
#include "files/StepProgramList.h"
#include "instruments/SerialPort.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <csignal>
#include <memory>

namespace quellix {
namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) {
    gInterrupted = true;
}

std::optional<TProgramState> ModeFromName(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n == "GS") return TProgramState::SetCurrent;
    if (n == "PS") return TProgramState::SetVoltage;
    if (n == "PID") return TProgramState::PIDSet;
    if (n == "PPID") return TProgramState::PIDStep;
    if (n == "PPS") return TProgramState::PPS;
    if (n == "PAUSED") return TProgramState::Paused;
    return std::nullopt;
}

std::string Text(const QString& s) {
    return s.toStdString();
}

// Who answers the core's questions in a run without a window: yes to the mode change, and
// every message goes to the error stream.
class HeadlessDialogs : public ScriptedDialogs {
public:
    explicit HeadlessDialogs(std::ostream& err) : fErr(err) {}
    void ShowMessage(const QString& text) override {
        ScriptedDialogs::ShowMessage(text);
        fErr << Text(text) << "\n";
    }

private:
    std::ostream& fErr;
};

} // namespace

void AddRunOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {"headless", "Runs the experiment without a window."},
        {"simulate", "Starts the simulated cell and instruments on pseudo-terminals and uses "
                     "their ports."},
        {"sim-fast", "With --simulate: the simulator's fast profile (small volumes, short "
                     "relaxation)."},
        {"smu-port", "The SourceMeter's serial port (default: the settings file's).", "PORT"},
        {"dmm-port", "The multimeter's serial port (default: the settings file's).", "PORT"},
        {"data-dir",
         "The folder for the program folders, the settings file and the logs "
         "(default: the program's folder).",
         "DIR"},
        {"mode", "The program mode: GS, PS, PID, PPID or PPS.", "MODE"},
        {"setpoint", "The mode's setpoint: uA (GS), mV (PS) or log(pO2) (PID).", "VALUE"},
        {"steps", "A step program file, as the step program editor saves it (PPID, PPS).", "FILE"},
        {"experiment", "The experiment name (the data files' name).", "NAME"},
        {"duration", "Seconds to run when there is no step program.", "SECONDS"},
        {"set", "An operator setting: " + SettingKeyNames().join(", ") + ".", "KEY=VALUE"},
    });
}

std::optional<RunOptions> ReadRunOptions(const QCommandLineParser& parser, QString& error) {
    RunOptions o;
    o.headless = parser.isSet("headless");
    o.simulate = parser.isSet("simulate");
    o.simFast = parser.isSet("sim-fast");
    if (parser.isSet("smu-port")) o.smuPort = parser.value("smu-port");
    if (parser.isSet("dmm-port")) o.dmmPort = parser.value("dmm-port");
    o.dataDir = parser.value("data-dir");
    if (parser.isSet("mode")) {
        o.mode = ModeFromName(parser.value("mode"));
        if (!o.mode) {
            error = "--mode takes GS, PS, PID, PPID or PPS, not '" + parser.value("mode") + "'";
            return std::nullopt;
        }
    }
    if (parser.isSet("setpoint")) {
        o.setpoint = ReadSettingNumber(parser.value("setpoint"));
        if (!o.setpoint) {
            error = "--setpoint '" + parser.value("setpoint") + "' is not a number";
            return std::nullopt;
        }
    }
    o.stepsFile = parser.value("steps");
    if (parser.isSet("experiment")) o.experiment = parser.value("experiment");
    if (parser.isSet("duration")) {
        o.durationS = ReadSettingNumber(parser.value("duration"));
        if (!o.durationS || *o.durationS <= 0) {
            error = "--duration '" + parser.value("duration") + "' is not a number of seconds";
            return std::nullopt;
        }
    }
    for (const QString& s : parser.values("set")) {
        const qsizetype eq = s.indexOf('=');
        if (eq <= 0) {
            error = "--set takes KEY=VALUE, not '" + s + "'";
            return std::nullopt;
        }
        o.settings.emplace_back(s.left(eq).trimmed(), s.mid(eq + 1));
    }
    const bool stepMode = o.mode == TProgramState::PIDStep || o.mode == TProgramState::PPS;
    if (!o.stepsFile.isEmpty() && !stepMode) {
        error = "--steps needs --mode PPID or PPS";
        return std::nullopt;
    }
    if ((o.smuPort || o.dmmPort) && o.simulate) {
        error = "--simulate chooses the ports itself: leave out --smu-port and --dmm-port";
        return std::nullopt;
    }
    return o;
}

QString ProgramFolder(const RunOptions& options) {
    if (!options.dataDir.isEmpty()) return QDir(options.dataDir).absolutePath();
    return QCoreApplication::applicationDirPath();
}

namespace {

// The mode's setpoint into its control, within the control's range.
QString ApplySetpoint(OperatorSettings& settings, TProgramState mode, double value) {
    auto outside = [&](double lo, double hi, const char* unit) {
        return QStringLiteral("--setpoint %1 is outside %2 ... %3 %4")
            .arg(value)
            .arg(lo)
            .arg(hi)
            .arg(QString::fromUtf8(unit));
    };
    switch (mode) {
    case TProgramState::SetCurrent:
        if (value < -5 || value > 5 || value != std::round(value))
            return outside(-5, 5, "whole uA");
        settings.Mode.CurrentmA = static_cast<int>(value);
        return {};
    case TProgramState::SetVoltage:
        if (value < -1100 || value > 1100 || value != std::round(value))
            return outside(-1100, 1100, "whole mV");
        settings.Mode.SetVoltage = static_cast<int>(value);
        return {};
    case TProgramState::PIDSet:
        if (value < -16 || value > -0.678) return outside(-16, -0.678, "log(pO2)");
        settings.Mode.PISSP = value;
        return {};
    default:
        return QStringLiteral("--setpoint is not used in a step program");
    }
}

} // namespace

QString ApplyRunOptions(const RunOptions& options, OperatorSettings& settings) {
    for (const auto& [key, value] : options.settings)
        if (QString why = SetSettingByKey(settings, key, value); !why.isEmpty()) return why;
    if (options.experiment) settings.Sample.SampleName = *options.experiment;
    if (options.mode && options.setpoint)
        return ApplySetpoint(settings, *options.mode, *options.setpoint);
    return {};
}

namespace {

std::string ProgressLine(ExperimentCore& core, int row) {
    const RunState& s = core.State();
    const DataTableModel& t = core.Table();
    std::string line =
        "point " + std::to_string(row) + "  " + std::string(ProgramStateName(s.ProgramState));
    if (s.ProgramState == TProgramState::PIDStep || s.ProgramState == TProgramState::PPS)
        line +=
            "  step " +
            std::to_string(std::min(s.StepIndex + 1, static_cast<int>(core.Steps().Lines.size()))) +
            " of " + std::to_string(core.Steps().Lines.size());
    auto cell = [&](TProperty p) { return Text(t.Cell(row, p)); };
    line += "  t=" + cell(TProperty::Time) + " s  T=" + cell(TProperty::Temp) +
            " C  V=" + cell(TProperty::PumpV) + " V  I=" + cell(TProperty::PumpI) +
            " A  pO2=" + (cell(TProperty::CellpO2).empty() ? "-" : cell(TProperty::CellpO2)) +
            " atm";
    if (!cell(TProperty::RCpO2).empty()) line += "  RC=" + cell(TProperty::RCpO2) + " %";
    if (cell(TProperty::StablepO2) == "True") line += "  stable";
    return line;
}

} // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::unique_ptr<sim::Simulator> simulator;
    if (options.simulate) {
        simulator = std::make_unique<sim::Simulator>(options.simFast ? sim::SimParameters::Fast()
                                                                     : sim::SimParameters::Lab());
        std::string why;
        if (!simulator->Start(&why)) {
            err << "quellix: the simulator did not start: " << why << "\n";
            return 2;
        }
        out << "Simulated SourceMeter on " << simulator->SourceMeterPort() << ", multimeter on "
            << simulator->MultimeterPort() << "\n";
    }

    HeadlessDialogs dialogs(err);
    ExperimentCore core(ProgramFolder(options), SerialPortFactory(), dialogs);
    if (simulator) {
        core.SMUPortOverride = QString::fromStdString(simulator->SourceMeterPort());
        core.K2000PortOverride = QString::fromStdString(simulator->MultimeterPort());
    }
    if (options.smuPort) core.SMUPortOverride = options.smuPort;
    if (options.dmmPort) core.K2000PortOverride = options.dmmPort;

    // Settings and the step program are read before anything runs, so a bad one stops the run
    // before the instruments are touched.
    OperatorSettings wanted;
    if (QString why = ApplyRunOptions(options, wanted); !why.isEmpty()) {
        err << "quellix: " << Text(why) << "\n";
        return 2;
    }
    StepProgramList steps;
    if (!options.stepsFile.isEmpty()) {
        try {
            LoadStepProgram(options.stepsFile, steps);
        } catch (const std::exception& e) {
            err << "quellix: " << e.what() << "\n";
            return 2;
        }
    }

    QObject::connect(&core, &ExperimentCore::configurationLineAdded,
                     [&](const QString& line) { out << Text(line) << "\n"; });
    core.FormCreate();
    ApplyRunOptions(options, core.Settings()); // over the default files' values
    if (!options.stepsFile.isEmpty()) core.Steps() = steps;
    core.FillPIDAndPIDGraph();

    if (!core.SMUValidated() || !core.K2000Validated()) {
        err << "quellix: the instruments did not validate:";
        if (!core.SMUValidated()) err << " SourceMeter on '" << Text(core.EditSMUCOMPort) << "'";
        if (!core.K2000Validated()) err << " multimeter on '" << Text(core.Edit2000COMPort) << "'";
        err << " (see the lines above)\n";
        core.FormClose();
        return 3;
    }

    int exitCode = 0;
    const bool stepProgram =
        options.mode == TProgramState::PIDStep || options.mode == TProgramState::PPS;
    QObject::connect(&core, &ExperimentCore::dataPointAdded,
                     [&](int row) { out << ProgressLine(core, row) << std::endl; });
    QObject::connect(&core, &ExperimentCore::saved, [&](const QString& file) {
        out << "saved " << Text(QDir::toNativeSeparators(file)) << std::endl;
    });
    QObject::connect(&core, &ExperimentCore::captionChanged,
                     [&](const QString& caption) { err << Text(caption) << std::endl; });

    if (options.mode && *options.mode != TProgramState::Paused) {
        core.RadioButtonModeClick(*options.mode);
        if (core.State().ProgramState != *options.mode) {
            err << "quellix: the mode could not be entered\n";
            core.FormClose();
            return 3;
        }
    }
    out << "Running " << ProgramStateName(core.State().ProgramState);
    if (stepProgram) out << ", a step program of " << core.Steps().Lines.size() << " steps";
    if (options.durationS) out << " for " << *options.durationS << " s";
    out << std::endl;

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool programEnded =
            stepProgram && core.State().ProgramState == TProgramState::SetCurrent;
        const bool timeUp = options.durationS && elapsed.elapsed() >= *options.durationS * 1000;
        if (gInterrupted) {
            out << "Interrupted" << std::endl;
            exitCode = 130;
            loop.quit();
        } else if (programEnded || timeUp) {
            out << (programEnded ? "The step program has ended" : "The duration has passed")
                << std::endl;
            loop.quit();
        }
    });
    watch.start();
    loop.exec();
    watch.stop();

    core.Save(); // the run's last data
    core.FormClose();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    out << "Closed" << std::endl;
    return exitCode;
}

} // namespace quellix
