#include "base/CategoryLogger.h"

#include "base/LogDestination.h"

namespace quellix {

CategoryLogger::CategoryLogger(std::string category, bool enabled)
    : fCategory(std::move(category)), fEnabled(enabled) {}

void CategoryLogger::EnterMethod(std::string_view name) {
    if (Enabled()) Write(LogKind::EnterMethod, name);
}

void CategoryLogger::ExitMethod(std::string_view name) {
    if (Enabled()) Write(LogKind::ExitMethod, name);
}

void CategoryLogger::Clear() {
    if (Enabled()) Write(LogKind::Clear, {});
}

void CategoryLogger::Write(LogKind kind, std::string_view text) {
    logging_detail::Dispatch(*this, kind, text);
}

} // namespace quellix
