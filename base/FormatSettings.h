#pragma once

// The operating system's decimal and time separators, used by every text of numbers and
// date-times that is not an instrument command. Settable so tests can run under a comma locale.
namespace quellix {

char DecimalSeparator();
char TimeSeparator();
void SetDecimalSeparator(char separator);
void SetTimeSeparator(char separator);

// Reads both separators from the operating system's locale.
void UseSystemFormatSettings();

// Sets both separators for its lifetime and restores the previous ones afterwards.
class ScopedFormatSettings {
public:
    ScopedFormatSettings(char decimalSeparator, char timeSeparator);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    char fDecimal;
    char fTime;
};

} // namespace quellix
