#include "base/LogDestination.h"

#include "base/Clock.h"
#include "base/DateTimeText.h"

#include <algorithm>
#include <mutex>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace quellix {

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

struct LogDestination::Impl {
    std::shared_ptr<spdlog::logger> logger;
};

namespace {

struct Sinks {
    std::mutex mutex;
    LogDestination::Impl* file = nullptr;
    std::vector<std::shared_ptr<LogCapture::Impl>> captures;
};

Sinks& TheSinks() {
    static Sinks sinks;
    return sinks;
}

std::string LineText(CategoryLogger::LogKind kind, std::string_view text) {
    switch (kind) {
    case CategoryLogger::LogKind::EnterMethod:
        return "Enter " + std::string(text);
    case CategoryLogger::LogKind::ExitMethod:
        return "Exit " + std::string(text);
    case CategoryLogger::LogKind::Clear:
        return "(cleared)";
    case CategoryLogger::LogKind::Message:
        break;
    }
    return std::string(text);
}

} // namespace

namespace logging_detail {

void Dispatch(const CategoryLogger& logger, CategoryLogger::LogKind kind, std::string_view text) {
    Sinks& sinks = TheSinks();
    std::lock_guard lock(sinks.mutex);
    for (const auto& capture : sinks.captures) {
        std::lock_guard captureLock(capture->mutex);
        capture->records.push_back({logger.Category(), kind, std::string(text)});
    }
    if (sinks.file) {
        const std::string line = FormatDateTime("yyyy-mm-dd hh:mm:ss.zzz", Now()) + "\t" +
                                 logger.Category() + "\t" + LineText(kind, text);
        sinks.file->logger->info(line);
    }
}

} // namespace logging_detail

LogDestination::LogDestination(const std::filesystem::path& folder, std::size_t partSizeKiB,
                               std::size_t parts)
    : fPath(folder / kFileName), fImpl(std::make_unique<Impl>()) {
    // spdlog keeps the current file plus max_files rotated ones.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        fPath.string(), partSizeKiB * 1024, parts > 0 ? parts - 1 : 0);
    fImpl->logger = std::make_shared<spdlog::logger>("quellix", sink);
    fImpl->logger->set_pattern("%v");
    fImpl->logger->set_level(spdlog::level::trace);
    fImpl->logger->flush_on(spdlog::level::trace); // a crash must not take the last lines
    std::lock_guard lock(TheSinks().mutex);
    TheSinks().file = fImpl.get();
}

LogDestination::~LogDestination() {
    std::lock_guard lock(TheSinks().mutex);
    if (TheSinks().file == fImpl.get()) TheSinks().file = nullptr;
}

void LogDestination::Flush() {
    fImpl->logger->flush();
}

LogCapture::LogCapture() : fImpl(std::make_shared<Impl>()) {
    std::lock_guard lock(TheSinks().mutex);
    TheSinks().captures.push_back(fImpl);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(TheSinks().mutex);
    auto& captures = TheSinks().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), fImpl), captures.end());
}

std::vector<LogRecord> LogCapture::Records() const {
    std::lock_guard lock(fImpl->mutex);
    return fImpl->records;
}

std::vector<std::string> LogCapture::Messages(const std::string& category) const {
    std::vector<std::string> texts;
    std::lock_guard lock(fImpl->mutex);
    for (const LogRecord& r : fImpl->records)
        if (r.category == category && r.kind == CategoryLogger::LogKind::Message)
            texts.push_back(r.text);
    return texts;
}

void LogCapture::Reset() {
    std::lock_guard lock(fImpl->mutex);
    fImpl->records.clear();
}

} // namespace quellix
