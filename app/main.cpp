#include "app/ProgramInfo.h"
#include "base/CategoryLoggers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    quellix::CreateCategoryLoggers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quellix");
    QCoreApplication::setApplicationVersion(QUELLIX_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription("Oxygen coulometric titration");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    std::fputs(quellix::ProgramInfoText().c_str(), stdout);
    return 0;
}
