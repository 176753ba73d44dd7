#include "ui/ChartExport.h"

#include "base/FileError.h"
#include "base/TextFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace quellix {

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason) {
    throw FileError(
        QStringLiteral("Could not write the chart to '%1': %2").arg(path, reason).toStdString());
}

QSize ExportSize(const QCustomPlot& chart, int width, int height) {
    return width > 0 && height > 0 ? QSize(width, height) : chart.size();
}

// Draws the file's bytes in memory, then writes them the one way every file is written, so a
// full disk never leaves a broken picture in place of the previous one.
template <typename Write> void WriteWhole(const QString& path, Write write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) Fail(path, QStringLiteral("the picture could not be drawn"));
    buffer.close();
    WriteFileBytes(path, buffer.data());
}

// Draws the chart as vectors on a paint device that writes into the file.
bool PaintVectors(QCustomPlot& chart, QPaintDevice& device, QSize size) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    chart.toPainter(&painter, size.width(), size.height());
    return painter.end();
}

} // namespace

void SaveChartPng(QCustomPlot& chart, const QString& path, int width, int height) {
    const QSize size = ExportSize(chart, width, height);
    const QImage image = chart.toPixmap(size.width(), size.height()).toImage();
    WriteWhole(path, [&image](QIODevice& file) {
        QImageWriter writer(&file, "png");
        return writer.write(image);
    });
}

void SaveChartSvg(QCustomPlot& chart, const QString& path, int width, int height) {
    const QSize size = ExportSize(chart, width, height);
    WriteWhole(path, [&](QIODevice& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(chart.objectName());
        return PaintVectors(chart, generator, size);
    });
}

void SaveChartPdf(QCustomPlot& chart, const QString& path, int width, int height) {
    const QSize size = ExportSize(chart, width, height);
    WriteWhole(path, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        // One pixel of the chart is one point of the page.
        writer.setResolution(72);
        writer.setPageSize(
            QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Quellix"));
        writer.setTitle(chart.objectName());
        return PaintVectors(chart, writer, size);
    });
}

void SaveChart(QCustomPlot& chart, const QString& path, int width, int height) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        SaveChartPng(chart, path, width, height);
    } else if (suffix == QLatin1String("svg")) {
        SaveChartSvg(chart, path, width, height);
    } else if (suffix == QLatin1String("pdf")) {
        SaveChartPdf(chart, path, width, height);
    } else {
        Fail(path, QStringLiteral("the file type must be .png, .svg or .pdf"));
    }
}

} // namespace quellix
