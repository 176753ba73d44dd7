#pragma once

// The Qt application of a benchmark that runs the instrument threads or the core: their
// hand-overs and timers need one. Made on the first call, it lives until the program ends.
#include <QCoreApplication>
#include <string>

namespace quellix::bench {

inline void EnsureApplication(const char* programName) {
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace quellix::bench
