#include "ui/NumericEdits.h"

#include "base/FormatSettings.h"
#include "base/NumberReading.h"
#include "base/NumberText.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quellix {

namespace {

// Enough that the value the operator sees is the value kept; the text shows 15 digits.
constexpr int kDoubleDecimals = 30;
// The edits' width in digits: room for "-0.000123456" without taking the whole row.
constexpr int kEditDigits = 11;

std::optional<double> ReadDouble(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const std::optional<double> value = TryTextToFloat(trimmed.toStdString());
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Whether typing may still turn the text into a number: digits, signs, the separator and an
// exponent mark.
bool MayBecomeNumber(const QString& text) {
    const QChar separator = QLatin1Char(DecimalSeparator());
    return std::all_of(text.begin(), text.end(), [separator](QChar c) {
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == separator ||
               c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char(' ');
    });
}

QSize EditSize(const QAbstractSpinBox& edit, QSize base) {
    const int digits = edit.fontMetrics().horizontalAdvance(QString(kEditDigits, QLatin1Char('0')));
    return {digits + 12, base.height()};
}

template <typename Edit> void SetUpEdit(Edit& edit) {
    edit.setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The wheel changes a value only in the edit the operator is in.
    edit.setFocusPolicy(Qt::StrongFocus);
    edit.setKeyboardTracking(true);
    edit.setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QLabel* AddCaptionLabel(QGridLayout& grid, int row, int column, const QString& text) {
    if (text.isEmpty()) return nullptr;
    auto* label = new QLabel(text);
    grid.addWidget(label, row, column);
    return label;
}

void AddRow(QGridLayout& grid, QWidget* edit, const EditCaption& caption) {
    const int row = grid.count() == 0 ? 0 : grid.rowCount();
    if (QLabel* label = AddCaptionLabel(grid, row, 0, caption.label)) label->setBuddy(edit);
    AddCaptionLabel(grid, row, 1, caption.symbol);
    grid.addWidget(edit, row, 2);
    AddCaptionLabel(grid, row, 3, caption.unit);
}

} // namespace

RtDoubleEdit::RtDoubleEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(kDoubleDecimals);
    SetUpEdit(*this);
    SetLimits({});
}

void RtDoubleEdit::SetLimits(const EditLimits& limits) {
    constexpr double kMax = std::numeric_limits<double>::max();
    if (limits.Limited())
        setRange(*limits.lower, *limits.upper);
    else
        setRange(-kMax, kMax);
}

QString RtDoubleEdit::textFromValue(double value) const {
    return QString::fromStdString(FloatToText(value));
}

double RtDoubleEdit::valueFromText(const QString& text) const {
    return ReadDouble(text).value_or(value());
}

QValidator::State RtDoubleEdit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos)
    if (const std::optional<double> number = ReadDouble(input))
        return *number >= minimum() && *number <= maximum() ? QValidator::Acceptable
                                                            : QValidator::Intermediate;
    return MayBecomeNumber(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void RtDoubleEdit::fixup(QString& input) const {
    if (const std::optional<double> number = ReadDouble(input))
        input = textFromValue(std::clamp(*number, minimum(), maximum()));
}

QSize RtDoubleEdit::sizeHint() const {
    return EditSize(*this, QDoubleSpinBox::sizeHint());
}

QSize RtDoubleEdit::minimumSizeHint() const {
    return EditSize(*this, QDoubleSpinBox::minimumSizeHint());
}

void RtDoubleEdit::keyReleaseEvent(QKeyEvent* event) {
    QDoubleSpinBox::keyReleaseEvent(event);
    emit keyReleased();
}

RtIntegerEdit::RtIntegerEdit(QWidget* parent) : QSpinBox(parent) {
    SetUpEdit(*this);
    SetLimits({});
}

void RtIntegerEdit::SetLimits(const EditLimits& limits) {
    if (limits.Limited())
        setRange(static_cast<int>(*limits.lower), static_cast<int>(*limits.upper));
    else
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

QValidator::State RtIntegerEdit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos)
    const QString text = input.trimmed();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (ok)
        return number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
    const bool partial = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+');
    });
    return partial ? QValidator::Intermediate : QValidator::Invalid;
}

void RtIntegerEdit::fixup(QString& input) const {
    bool ok = false;
    const qlonglong number = input.trimmed().toLongLong(&ok);
    if (ok) input = QString::number(std::clamp<qlonglong>(number, minimum(), maximum()));
}

QSize RtIntegerEdit::sizeHint() const {
    return EditSize(*this, QSpinBox::sizeHint());
}

QSize RtIntegerEdit::minimumSizeHint() const {
    return EditSize(*this, QSpinBox::minimumSizeHint());
}

RtDoubleEdit* MakeDoubleEdit(const QString& name, double value, const EditLimits& limits) {
    auto* edit = new RtDoubleEdit;
    edit->setObjectName(name);
    edit->SetLimits(limits);
    edit->setValue(value);
    return edit;
}

RtIntegerEdit* MakeIntegerEdit(const QString& name, int value, const EditLimits& limits) {
    auto* edit = new RtIntegerEdit;
    edit->setObjectName(name);
    edit->SetLimits(limits);
    edit->setValue(value);
    return edit;
}

RtDoubleEdit* AddDoubleRow(QGridLayout& grid, const QString& name, const EditCaption& caption,
                           double value, const EditLimits& limits) {
    RtDoubleEdit* edit = MakeDoubleEdit(name, value, limits);
    AddRow(grid, edit, caption);
    return edit;
}

RtIntegerEdit* AddIntegerRow(QGridLayout& grid, const QString& name, const EditCaption& caption,
                             int value, const EditLimits& limits) {
    RtIntegerEdit* edit = MakeIntegerEdit(name, value, limits);
    AddRow(grid, edit, caption);
    return edit;
}

} // namespace quellix
