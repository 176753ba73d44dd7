#include "app/ProgramInfo.h"
#include "base/CategoryLoggers.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    quellix::CreateCategoryLoggers();
    QCoreApplication app(argc, argv);
    std::fputs(quellix::ProgramInfoText().c_str(), stdout);
    return 0;
}
