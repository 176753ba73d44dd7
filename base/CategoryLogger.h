#pragma once

#include "base/NumberText.h"

#include <atomic>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace quellix {

// A named log category with an enabled flag. A disabled logger ignores every operation before
// any text is built, so log calls cost nothing on hot paths while their category is off.
// Thread-safe: workers and the main thread log through the same loggers.
class CategoryLogger {
public:
    CategoryLogger(std::string category, bool enabled);

    const std::string& Category() const { return fCategory; }
    bool Enabled() const { return fEnabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { fEnabled.store(enabled, std::memory_order_relaxed); }

    // Sends the parts joined: texts as they stand, floating-point numbers as general number
    // text, whole numbers in decimal, Booleans as "True"/"False".
    template <typename... Parts> void Send(const Parts&... parts) {
        if (!Enabled()) return;
        std::string text;
        (Append(text, parts), ...);
        Write(LogKind::Message, text);
    }
    void EnterMethod(std::string_view name);
    void ExitMethod(std::string_view name);
    void Clear();

    enum class LogKind { Message, EnterMethod, ExitMethod, Clear };

private:
    static void Append(std::string& text, std::string_view part) { text += part; }
    static void Append(std::string& text, const char* part) { text += part; }
    static void Append(std::string& text, const std::string& part) { text += part; }
    static void Append(std::string& text, char part) { text += part; }
    static void Append(std::string& text, bool part) { text += part ? "True" : "False"; }
    template <std::floating_point F> static void Append(std::string& text, F part) {
        text += FloatToText(static_cast<double>(part));
    }
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) static void Append(std::string& text,
                                                                                  I part) {
        text += std::to_string(part);
    }
    void Write(LogKind kind, std::string_view text);

    std::string fCategory;
    std::atomic<bool> fEnabled;
};

} // namespace quellix
