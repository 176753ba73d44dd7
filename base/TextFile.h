#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quellix {

// How a text file's bytes are encoded. Ansi is the operating system's ANSI code page (on Windows
// the system code page; elsewhere Windows-1252/Latin-1, so files match those written on Windows);
// Utf8 is UTF-8 without a mark (as read from such a file); the others carry a byte-order mark.
enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct TextFileContent {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Ansi;
};

QByteArray EncodeText(const QString& text, TextEncoding encoding);
// A byte-order mark selects the encoding (and is dropped from the text); without one, text that
// is valid UTF-8 with non-ASCII characters reads as UTF-8, anything else as ANSI.
QString DecodeText(const QByteArray& bytes, TextEncoding* detected = nullptr);

// Splits at CR LF, LF or CR; a line end at the very end does not start another line.
QStringList SplitLines(const QString& text);

// Reads a whole text file; raises FileError naming the file when it cannot be read.
TextFileContent ReadTextFile(const QString& path);

// Writes lines, each ending in CR LF, in one go through QSaveFile (a crash never leaves half a
// file); raises FileError naming the file and the reason when anything fails.
void WriteTextFile(const QString& path, const QStringList& lines,
                   TextEncoding encoding = TextEncoding::Ansi);
// The same for bytes already encoded.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

} // namespace quellix
