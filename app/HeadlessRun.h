#pragma once

#include "model/UnitDataDisplayDefinitions.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace quellix {

struct OperatorSettings;

// What a run is started with, from the command line.
struct RunOptions {
    bool headless = false;
    bool simulate = false;
    bool simFast = false;
    std::optional<QString> smuPort;
    std::optional<QString> dmmPort;
    QString dataDir; // empty: the executable's folder
    std::optional<TProgramState> mode;
    std::optional<double> setpoint;
    QString stepsFile;
    std::optional<QString> experiment;
    std::optional<double> durationS;
    std::vector<std::pair<QString, QString>> settings; // --set KEY=VALUE
};

// The options quellix takes, for --help.
void AddRunOptions(QCommandLineParser& parser);

// Reads them after parser.process(); an error text for an option that is not understood.
std::optional<RunOptions> ReadRunOptions(const QCommandLineParser& parser, QString& error);

// Applies the command line's settings, experiment name and setpoint to the operator's settings;
// an error text for a value its control cannot take.
QString ApplyRunOptions(const RunOptions& options, OperatorSettings& settings);

// The folder the program keeps its folders, settings file and logs in.
QString ProgramFolder(const RunOptions& options);

// The experiment without a window: start-up, the mode (and step program), one progress line per
// data point on out, a save as the window would make them and one more at the end. Returns the
// exit code: 0 when the step program or the duration ended, non-zero with the reason on err
// for a failed validation or a bad option. Needs a running QCoreApplication.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

} // namespace quellix
