#pragma once

#include "base/CategoryLogger.h"
#include "base/LogDestination.h"

#include <string>
#include <vector>

namespace quellix {

// Enables a logger for one test and puts its flag back.
class ScopedLoggerEnabled {
public:
    explicit ScopedLoggerEnabled(CategoryLogger& logger, bool enabled = true)
        : fLogger(logger), fBefore(logger.Enabled()) {
        logger.SetEnabled(enabled);
    }
    ~ScopedLoggerEnabled() { fLogger.SetEnabled(fBefore); }
    ScopedLoggerEnabled(const ScopedLoggerEnabled&) = delete;
    ScopedLoggerEnabled& operator=(const ScopedLoggerEnabled&) = delete;

private:
    CategoryLogger& fLogger;
    bool fBefore;
};

} // namespace quellix
