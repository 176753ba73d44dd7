// The program's entry: the window, or the experiment without one (--headless), or, where no
// window can be shown, the headless demo on the simulated cell.
#include "app/HeadlessRun.h"
#include "base/CategoryLoggers.h"
#include "ui/HeadlessDemo.h"
#include "ui/WindowRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>
#include <memory>

namespace {

void Name(QCoreApplication& app) {
    app.setApplicationName(QStringLiteral("quellix"));
    app.setApplicationVersion(QStringLiteral(QUELLIX_VERSION));
}

void AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Oxygen coulometric titration. Without --headless the window opens; --simulate starts "
        "the simulated cell and instruments with it."));
    parser.addHelpOption();
    parser.addVersionOption();
    quellix::AddRunOptions(parser);
    quellix::AddWindowOptions(parser);
}

} // namespace

int main(int argc, char* argv[]) {
    quellix::CreateCategoryLoggers();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(arguments); // a first look, to choose the kind of application
    const bool withoutWindow =
        parser.isSet(QStringLiteral("headless")) || parser.isSet(QStringLiteral("help")) ||
        parser.isSet(QStringLiteral("version")) || !quellix::DisplayAvailable();

    std::unique_ptr<QCoreApplication> app;
    if (withoutWindow)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    Name(*app);
    parser.process(*app);
    QString error;
    const std::optional<quellix::RunOptions> options = quellix::ReadRunOptions(parser, error);
    const std::optional<quellix::WindowOptions> window =
        options ? quellix::ReadWindowOptions(parser, error) : std::nullopt;
    if (!options || !window) {
        std::cerr << "quellix: " << error.toStdString() << "\n";
        return 2;
    }
    if (options->headless) return quellix::RunHeadless(*options, std::cout, std::cerr);
    if (withoutWindow) {
        // The demo has its own settings; options meant for a run must not be dropped silently.
        QStringList given = parser.optionNames();
        given.removeAll(QStringLiteral("simulate"));
        if (!given.isEmpty()) {
            std::cerr << "quellix: no display to show the window on; add --headless to run "
                         "without it, or start it under xvfb-run -a\n";
            return 2;
        }
        return quellix::RunHeadlessDemo(std::cout, std::cerr);
    }
    return quellix::RunWindow(static_cast<QApplication&>(*app), *options, *window, std::cerr);
}
