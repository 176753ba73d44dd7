// The "PID tuning" page: the PID calibration list and its editor, the calibration curves and the
// test readout.
#include "ui/NumericEdits.h"
#include "ui/PIDCalibrationChart.h"
#include "ui/UnitfrmQuellix.h"
#include "ui/WidgetWatches.h"
#include "ui/WindowWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace quellix {

namespace {

// Points per curve on the chart, over the span of the calibration rows.
constexpr int kCurveSamples = 250;
// The value axis ends this much above the largest value of the rows.
constexpr double kValueHeadroom = 1.15;

} // namespace

QWidget* TfrmQuellix::BuildPIDTuningPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetPID"));

    RtGraph2D2 = new PIDCalibrationChart;
    QGroupBox* test = MakeGroup(QStringLiteral("GroupBoxTest"),
                                QStringLiteral("Test interpolation and hard limit"));
    RtDoubleEdit1 = MakeDoubleEdit(QStringLiteral("RtDoubleEdit1"), fCore.TestValue);
    Memo2 = MakeMemo(QStringLiteral("Memo2"));
    auto* testLayout = new QGridLayout(test);
    testLayout->addWidget(MakeLabel(QStringLiteral("-log(pO2)")), 0, 0);
    testLayout->addWidget(RtDoubleEdit1, 0, 1);
    testLayout->addWidget(Memo2, 1, 0, 1, 3);
    testLayout->setRowStretch(1, 1);
    testLayout->setColumnStretch(2, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(BuildPIDCalibrationGroup());
    top->addWidget(test, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(RtGraph2D2, 1);

    fBindings.Bind(RtDoubleEdit1, [this]() -> double& { return fCore.TestValue; });
    for (RtDoubleEdit* edit : {RtDoubleEdit1, RtDoubleEdit2})
        connect(edit, &RtDoubleEdit::keyReleased, &fCore, &ExperimentCore::RtDoubleEdit1KeyUp);
    connect(RtGraph2D2, &LiveChart::rightClicked, this, &TfrmQuellix::RtGraph2D2MouseDown);
    return page;
}

QWidget* TfrmQuellix::BuildPIDCalibrationGroup() {
    QGroupBox* group =
        MakeGroup(QStringLiteral("GroupBoxPIDCalibration"), QStringLiteral("PID calibration"));
    ListBox1 = MakeListBox(QStringLiteral("ListBox1"));
    ListBox1->setMinimumWidth(
        ListBox1->fontMetrics().horizontalAdvance(QString(72, QLatin1Char('0'))));

    TPIDEdits& e = fCore.PIDEdits;
    auto* edits = new QGridLayout;
    RtDoubleEdit2 = AddDoubleRow(*edits, QStringLiteral("RtDoubleEdit2"),
                                 {QStringLiteral("Elasticity"), {}, {}}, e.Elasticity);
    RtIntegerEditPIDPO2 = AddIntegerRow(*edits, QStringLiteral("RtIntegerEditPIDPO2"),
                                        {QStringLiteral("log(pO2)"), {}, {}}, e.Row.PO2);
    RtIntegerEditPIDP = AddIntegerRow(*edits, QStringLiteral("RtIntegerEditPIDP"),
                                      {QStringLiteral("Proportional"), {}, {}}, e.Row.P);
    RtIntegerEditPIDI = AddIntegerRow(*edits, QStringLiteral("RtIntegerEditPIDI"),
                                      {QStringLiteral("Integral"), {}, {}}, e.Row.I);
    RtIntegerEditPIDD = AddIntegerRow(*edits, QStringLiteral("RtIntegerEditPIDD"),
                                      {QStringLiteral("Derivate"), {}, {}}, e.Row.D);
    RtIntegerEditPIDA = AddIntegerRow(*edits, QStringLiteral("RtIntegerEditPIDA"),
                                      {QStringLiteral("Current, µA"), {}, {}}, e.Row.A);
    EditPIDNotes = MakeTextEdit(QStringLiteral("EditPIDNotes"));
    const int notesRow = edits->rowCount();
    edits->addWidget(MakeLabel(QStringLiteral("Notes")), notesRow, 0);
    edits->addWidget(EditPIDNotes, notesRow, 2);
    edits->setColumnStretch(2, 1);

    ButtonPIDApply = MakeButton(QStringLiteral("ButtonPIDApply"), QStringLiteral("Apply or Add"));
    ButtonPIDDeleteLast =
        MakeButton(QStringLiteral("ButtonPIDDeleteLast"), QStringLiteral("Delete last"));
    ButtonDeselect = MakeButton(QStringLiteral("ButtonDeselect"), QStringLiteral("Deselect"));
    ButtonPIDSaveAs = MakeButton(QStringLiteral("ButtonPIDSaveAs"), QStringLiteral("Save as"));
    ButtonPIDLoad = MakeButton(QStringLiteral("ButtonPIDLoad"), QStringLiteral("Load"));
    ButtonTabPID = MakeButton(QStringLiteral("ButtonTabPID"), QStringLiteral("PID to Debug log"));
    auto* buttons = new QGridLayout;
    const std::array<QPushButton*, 6> all = {ButtonPIDApply,  ButtonPIDDeleteLast, ButtonDeselect,
                                             ButtonPIDSaveAs, ButtonPIDLoad,       ButtonTabPID};
    for (std::size_t i = 0; i < all.size(); ++i)
        buttons->addWidget(all[i], static_cast<int>(i / 2), static_cast<int>(i % 2));

    auto* editor = new QVBoxLayout;
    editor->addLayout(edits);
    editor->addSpacing(6);
    editor->addLayout(buttons);
    editor->addStretch(1);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(editor);

    fBindings.Bind(RtDoubleEdit2, [&e]() -> double& { return e.Elasticity; });
    fBindings.Bind(RtIntegerEditPIDPO2, [&e]() -> int& { return e.Row.PO2; });
    fBindings.Bind(RtIntegerEditPIDP, [&e]() -> int& { return e.Row.P; });
    fBindings.Bind(RtIntegerEditPIDI, [&e]() -> int& { return e.Row.I; });
    fBindings.Bind(RtIntegerEditPIDD, [&e]() -> int& { return e.Row.D; });
    fBindings.Bind(RtIntegerEditPIDA, [&e]() -> int& { return e.Row.A; });
    fBindings.Bind(EditPIDNotes, [&e]() -> QString& { return e.Row.Notes; });
    OnLineChosen(ListBox1, [this](int line) { fCore.ListBox1Click(line); });
    connect(ButtonPIDApply, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonPIDApplyClick);
    connect(ButtonPIDDeleteLast, &QPushButton::clicked, &fCore,
            &ExperimentCore::ButtonPIDDeleteLastClick);
    connect(ButtonDeselect, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonDeselectClick);
    connect(ButtonPIDSaveAs, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonPIDSaveAsClick);
    connect(ButtonPIDLoad, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonPIDLoadClick);
    connect(ButtonTabPID, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonTabPIDClick);
    return group;
}

void TfrmQuellix::ShowPIDList() {
    ShowListLines(*ListBox1, fCore.PIDList().Lines, fCore.PIDList().Selected);
}

void TfrmQuellix::ShowPIDChart() {
    const TPIDCurves& curves = fCore.PIDCurves();
    RtGraph2D2->Clear();
    if (curves.Count() == 0) return;
    const double first = curves.X().front();
    const double last = curves.X().back();
    std::vector<double> xs;
    for (int i = 0; i <= kCurveSamples; ++i)
        xs.push_back(first + (last - first) * i / kCurveSamples);
    using Curve = PIDCalibrationChart::Curve;
    const std::array<std::pair<Curve, TPIDCurves::Curve>, 4> pairs = {{
        {Curve::Proportional, TPIDCurves::Proportional},
        {Curve::Integral, TPIDCurves::Integral},
        {Curve::Derivate, TPIDCurves::Derivate},
        {Curve::CurrentLimit, TPIDCurves::CurrentLimit},
    }};
    for (const auto& [chartCurve, curve] : pairs) {
        std::vector<double> ys;
        for (double x : xs)
            ys.push_back(curves.Value(curve, x));
        RtGraph2D2->SetCurve(chartCurve, xs, ys);
    }
    RtGraph2D2->SetCurrentMarkers(curves.X(), curves.Y(TPIDCurves::CurrentLimit));
    if (curves.MaxValue() > 0) RtGraph2D2->SetValueAxisUpper(kValueHeadroom * curves.MaxValue());
}

void TfrmQuellix::ShowMemo2() {
    Memo2->setPlainText(fCore.Memo2().join(QLatin1Char('\n')));
}

} // namespace quellix
