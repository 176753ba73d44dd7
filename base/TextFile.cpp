#include "base/TextFile.h"

#include "base/FileError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace quellix {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEBom("\xFF\xFE", 2);
const QByteArray kUtf16BEBom("\xFE\xFF", 2);

QStringConverter::Encoding AnsiEncoding() {
#ifdef Q_OS_WIN
    return QStringConverter::System;
#else
    return QStringConverter::Latin1;
#endif
}

QString Decode(QByteArrayView bytes, QStringConverter::Encoding encoding, bool* failed = nullptr) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (failed) *failed = decoder.hasError();
    return text;
}

QString Quoted(const QString& path) {
    return "'" + path + "'";
}

} // namespace

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return kUtf8Bom + text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool little = encoding == TextEncoding::Utf16LE;
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return (little ? kUtf16LEBom : kUtf16BEBom) + QByteArray(encoder.encode(text));
    }
    case TextEncoding::Ansi:
        break;
    }
    QStringEncoder encoder(AnsiEncoding(), QStringConverter::Flag::Stateless);
    // Characters the code page lacks come out as '?'.
    return encoder.encode(text);
}

QString DecodeText(const QByteArray& bytes, TextEncoding* detected) {
    TextEncoding found = TextEncoding::Ansi;
    QString text;
    if (bytes.startsWith(kUtf8Bom)) {
        found = TextEncoding::Utf8Bom;
        text = Decode(QByteArrayView(bytes).sliced(3), QStringConverter::Utf8);
    } else if (bytes.startsWith(kUtf16LEBom)) {
        found = TextEncoding::Utf16LE;
        text = Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE);
    } else if (bytes.startsWith(kUtf16BEBom)) {
        found = TextEncoding::Utf16BE;
        text = Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE);
    } else {
        bool failed = true;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) text = Decode(bytes, QStringConverter::Utf8, &failed);
        if (!ascii && !failed) {
            found = TextEncoding::Utf8;
        } else {
            text = Decode(bytes, AnsiEncoding());
        }
    }
    if (detected) *detected = found;
    return text;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

TextFileContent ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QString("Could not read %1: %2").arg(Quoted(path), file.errorString()).toStdString());
    TextFileContent content;
    content.lines = SplitLines(DecodeText(file.readAll(), &content.encoding));
    if (file.error() != QFileDevice::NoError)
        throw FileError(
            QString("Could not read %1: %2").arg(Quoted(path), file.errorString()).toStdString());
    return content;
}

void WriteTextFile(const QString& path, const QStringList& lines, TextEncoding encoding) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    WriteFileBytes(path, EncodeText(text, encoding));
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw FileError(QString("Could not write %1: %2").arg(Quoted(path), reason).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    if (file.write(bytes) != bytes.size()) fail(file.errorString());
    if (!file.commit()) fail(file.errorString());
}

} // namespace quellix
