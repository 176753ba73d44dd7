#include "base/FormatSettings.h"

#include <QLocale>
#include <atomic>

namespace quellix {
namespace {

std::atomic<char> gDecimal{'.'};
std::atomic<char> gTime{':'};

// Separators outside ASCII cannot stand in our byte texts; fall back to the common ones.
char AsciiOr(QStringView text, char fallback) {
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7f)
        return static_cast<char>(text[0].unicode());
    return fallback;
}

char SystemTimeSeparator(const QLocale& locale) {
    // Qt has no time separator of its own: take the character after the hours of the format.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if ((format[i] == u'h' || format[i] == u'H') && format[i + 1] != format[i])
            return AsciiOr(QStringView(format).mid(i + 1, 1), ':');
    }
    return ':';
}

// The system's separators are read once, on first use, unless a caller set them before.
void EnsureDefaults() {
    static const bool once = (UseSystemFormatSettings(), true);
    (void)once;
}

} // namespace

char DecimalSeparator() {
    EnsureDefaults();
    return gDecimal.load(std::memory_order_relaxed);
}

char TimeSeparator() {
    EnsureDefaults();
    return gTime.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator) {
    EnsureDefaults();
    gDecimal.store(separator, std::memory_order_relaxed);
}

void SetTimeSeparator(char separator) {
    EnsureDefaults();
    gTime.store(separator, std::memory_order_relaxed);
}

void UseSystemFormatSettings() {
    const QLocale locale = QLocale::system();
    gDecimal.store(AsciiOr(locale.decimalPoint(), '.'), std::memory_order_relaxed);
    gTime.store(SystemTimeSeparator(locale), std::memory_order_relaxed);
}

ScopedFormatSettings::ScopedFormatSettings(char decimalSeparator, char timeSeparator)
    : fDecimal(DecimalSeparator()), fTime(TimeSeparator()) {
    SetDecimalSeparator(decimalSeparator);
    SetTimeSeparator(timeSeparator);
}

ScopedFormatSettings::~ScopedFormatSettings() {
    SetDecimalSeparator(fDecimal);
    SetTimeSeparator(fTime);
}

} // namespace quellix
