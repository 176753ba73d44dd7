#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <optional>

class QGridLayout;
class QLabel;

namespace quellix {

// The limits of a numeric edit. Only a pair limits it: a value outside is pulled to the nearer
// end; a lower limit given alone does not limit (the edits were designed that way).
struct EditLimits {
    std::optional<double> lower;
    std::optional<double> upper;
    bool Limited() const { return lower && upper; }
};

// A numeric edit for real numbers (TRtDoubleEdit): shows its value as general number text with
// the system's decimal separator, takes any number typed in that form (exponents too), and
// clamps to its limits when the typing ends. Signals keyReleased for the handlers that act on
// every key.
class RtDoubleEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit RtDoubleEdit(QWidget* parent = nullptr);
    void SetLimits(const EditLimits& limits);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void keyReleased();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

// A numeric edit for whole numbers (TRtIntegerEdit), clamping like RtDoubleEdit.
class RtIntegerEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit RtIntegerEdit(QWidget* parent = nullptr);
    void SetLimits(const EditLimits& limits);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// What a row of a settings group shows around its edit: "Mass", "m0", "g".
struct EditCaption {
    QString label;
    QString symbol;
    QString unit;
};

// Adds a row to a grid of four columns (label, symbol, edit, unit); the edit is named.
RtDoubleEdit* AddDoubleRow(QGridLayout& grid, const QString& name, const EditCaption& caption,
                           double value, const EditLimits& limits = {});
RtIntegerEdit* AddIntegerRow(QGridLayout& grid, const QString& name, const EditCaption& caption,
                             int value, const EditLimits& limits = {});
// A free-standing edit, named, with its value and limits.
RtDoubleEdit* MakeDoubleEdit(const QString& name, double value, const EditLimits& limits = {});
RtIntegerEdit* MakeIntegerEdit(const QString& name, int value, const EditLimits& limits = {});

} // namespace quellix
