#include "files/ListFileLine.h"

namespace quellix {

QString FieldAt(const QString& line, int first, int count) {
    return line.mid(first - 1, count).trimmed();
}

void RaiseAtFileLine(const QString& fileName, int lineNumber, const char* what) {
    throw ConversionError(QStringLiteral("%1 (file '%2', line %3)")
                              .arg(what, fileName)
                              .arg(lineNumber)
                              .toStdString());
}

} // namespace quellix
