#pragma once

#include "base/CategoryLogger.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quellix {

struct LogRecord {
    std::string category;
    CategoryLogger::LogKind kind;
    std::string text;
};

// The log file the enabled categories write to: "Log.csl" in the given folder, rotated in parts
// of 1024 KiB, 20 parts kept. Each line holds the time, the category and the text. While no
// destination exists, enabled loggers write nowhere. One destination at a time.
class LogDestination {
public:
    static constexpr const char* kFileName = "Log.csl";
    static constexpr std::size_t kPartSizeKiB = 1024;
    static constexpr std::size_t kParts = 20;

    explicit LogDestination(const std::filesystem::path& folder,
                            std::size_t partSizeKiB = kPartSizeKiB, std::size_t parts = kParts);
    ~LogDestination();
    LogDestination(const LogDestination&) = delete;
    LogDestination& operator=(const LogDestination&) = delete;

    std::filesystem::path FilePath() const { return fPath; }
    void Flush();

    struct Impl; // opaque; public so the dispatcher can hold it

private:
    std::filesystem::path fPath;
    std::unique_ptr<Impl> fImpl;
};

// Collects what enabled loggers send, for tests (any number at a time, besides the file).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> Records() const;
    // The message texts of one category, in order.
    std::vector<std::string> Messages(const std::string& category) const;
    void Reset();

    struct Impl; // opaque; public so the dispatcher can hold it

private:
    std::shared_ptr<Impl> fImpl;
};

namespace logging_detail {
void Dispatch(const CategoryLogger& logger, CategoryLogger::LogKind kind, std::string_view text);
}

} // namespace quellix
