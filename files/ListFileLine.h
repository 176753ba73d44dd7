#pragma once

#include "base/ConversionError.h"

#include <QString>

namespace quellix {

// The text of the fixed positions first .. first + count - 1 of a line, counted from 1 (count -1:
// to the end), blanks removed at both ends; a line too short gives what it has.
QString FieldAt(const QString& line, int first, int count = -1);

[[noreturn]] void RaiseAtFileLine(const QString& fileName, int lineNumber, const char* what);

// Runs read() and turns a ConversionError it raises into one naming the file and the line
// (counted from 1), so a malformed file is reported where it is malformed.
template <typename Read> auto ReadingFileLine(const QString& fileName, int lineNumber, Read read) {
    try {
        return read();
    } catch (const ConversionError& e) {
        RaiseAtFileLine(fileName, lineNumber, e.what());
    }
}

} // namespace quellix
