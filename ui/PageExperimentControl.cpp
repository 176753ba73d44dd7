// The "Experiment Control" page: the program mode, the step program and the experiment chart.
#include "ui/ExperimentChart.h"
#include "ui/NumericEdits.h"
#include "ui/UnitfrmQuellix.h"
#include "ui/WidgetWatches.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace quellix {

namespace {

constexpr int kLeftPanelWidth = 265;
constexpr int kSplitterWidth = 10;

// The column captions over the step program list, standing over the fields of its lines.
QLabel* StepColumnCaptions(const QListWidget& list) {
    auto* captions = new QLabel(QStringLiteral("Step   PPID    or  PPS\n       log(pO2)    mV"));
    captions->setObjectName(QStringLiteral("LabelStepColumns"));
    captions->setFont(list.font());
    captions->setContentsMargins(list.frameWidth() + 3, 0, 0, 0);
    return captions;
}

} // namespace

QWidget* TfrmQuellix::BuildExperimentControlPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetExperimentControl"));

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    CheckBoxShowTemperature =
        MakeCheckBox(QStringLiteral("CheckBoxShowTemperature"), QStringLiteral("Show Temperature"),
                     fCore.Settings().Mode.ShowTemperature);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 0, 4);
    panelLayout->addWidget(CheckBoxShowTemperature);
    panelLayout->addWidget(BuildModeGroup());
    panelLayout->addWidget(BuildStepProgramGroup(), 1);

    RtGraph2D1 = new ExperimentChart;
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(kSplitterWidth);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(panel);
    Splitter1->addWidget(RtGraph2D1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kLeftPanelWidth, 1000});
    panel->setMinimumWidth(kLeftPanelWidth * 3 / 4);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    fBindings.Bind(
        CheckBoxShowTemperature,
        [this]() -> bool& { return fCore.Settings().Mode.ShowTemperature; },
        [this] { RtGraph2D1->SetTemperatureVisible(CheckBoxShowTemperature->isChecked()); });
    connect(RtGraph2D1, &LiveChart::rightClicked, this, &TfrmQuellix::RtGraph2D1MouseDown);
    return page;
}

QWidget* TfrmQuellix::BuildModeGroup() {
    QGroupBox* group =
        MakeGroup(QStringLiteral("GroupBoxProgramMode"), QStringLiteral("Program mode"));
    ModeSettings& m = fCore.Settings().Mode;
    RadioButtonModeOff =
        MakeRadioButton(QStringLiteral("RadioButtonModeOff"), QStringLiteral("Paused"));
    RadioButtonModeOff->setChecked(true);
    RadioButtonModePassive = MakeRadioButton(QStringLiteral("RadioButtonModePassive"),
                                             QStringLiteral("GS set current, µA:"));
    RtIntegerEditCurrentmA =
        MakeIntegerEdit(QStringLiteral("RtIntegerEditCurrentmA"), m.CurrentmA, {-5, 5});
    RadioButtonSetVoltage = MakeRadioButton(QStringLiteral("RadioButtonSetVoltage"),
                                            QStringLiteral("PS set voltage, mV:"));
    RtIntegerEditSetVoltage =
        MakeIntegerEdit(QStringLiteral("RtIntegerEditSetVoltage"), m.SetVoltage, {-1100, 1100});
    RadioButtonPIDSet = MakeRadioButton(QStringLiteral("RadioButtonPIDSet"),
                                        QStringLiteral("PID, setpoint log(pO2):"));
    RtDoubleEditPISSP =
        MakeDoubleEdit(QStringLiteral("RtDoubleEditPISSP"), m.PISSP, {-16.0, -0.678});
    RadioButtonPIDStep = MakeRadioButton(QStringLiteral("RadioButtonPIDStep"),
                                         QStringLiteral("PPID, step program, log(pO2)"));
    RadioButtonPPS =
        MakeRadioButton(QStringLiteral("RadioButtonPPS"), QStringLiteral("PPS, step program, mV"));
    // The PID states wait for the calibration table.
    RadioButtonPIDSet->setEnabled(false);
    RadioButtonPIDStep->setEnabled(false);

    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->addWidget(RadioButtonModeOff, 0, 0, 1, 2);
    grid->addWidget(RadioButtonModePassive, 1, 0);
    grid->addWidget(RtIntegerEditCurrentmA, 1, 1);
    grid->addWidget(RadioButtonSetVoltage, 2, 0);
    grid->addWidget(RtIntegerEditSetVoltage, 2, 1);
    grid->addWidget(RadioButtonPIDSet, 3, 0);
    grid->addWidget(RtDoubleEditPISSP, 3, 1);
    grid->addWidget(RadioButtonPIDStep, 4, 0, 1, 2);
    grid->addWidget(RadioButtonPPS, 5, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    for (QWidget* edit :
         {static_cast<QWidget*>(RtIntegerEditCurrentmA),
          static_cast<QWidget*>(RtIntegerEditSetVoltage), static_cast<QWidget*>(RtDoubleEditPISSP)})
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) +
                              12);

    fBindings.Bind(RtIntegerEditCurrentmA, [&m]() -> int& { return m.CurrentmA; });
    fBindings.Bind(RtIntegerEditSetVoltage, [&m]() -> int& { return m.SetVoltage; });
    fBindings.Bind(RtDoubleEditPISSP, [&m]() -> double& { return m.PISSP; });
    for (TProgramState mode :
         {TProgramState::Paused, TProgramState::SetCurrent, TProgramState::SetVoltage,
          TProgramState::PIDSet, TProgramState::PIDStep, TProgramState::PPS}) {
        QRadioButton* button = RadioButton(mode);
        // The click of a radio button that becomes checked; checking one from here is silent.
        connect(button, &QRadioButton::toggled, this, [this, mode](bool checked) {
            if (checked) RadioButtonModeOffClick(mode);
        });
        OnKeyRelease(button, [this] {
            fCore.ChangeModeConfirm();
            ShowCheckedMode();
        });
    }
    return group;
}

QWidget* TfrmQuellix::BuildStepProgramGroup() {
    QGroupBox* group =
        MakeGroup(QStringLiteral("GroupBoxStepProgram"), QStringLiteral("Step program"));
    ListBoxStepProgram = MakeListBox(QStringLiteral("ListBoxStepProgram"));
    StepEdits& e = fCore.StepEdit;
    RtDoubleEditEditpO2 =
        MakeDoubleEdit(QStringLiteral("RtDoubleEditEditpO2"), e.EditpO2, {0.678, 16.0});
    RtDoubleEditPPSmV =
        MakeDoubleEdit(QStringLiteral("RtDoubleEditPPSmV"), e.PPSmV, {-1100.0, 1100.0});
    ButtonProgramPumpVoltage = MakeButton(QStringLiteral("ButtonProgramPumpVoltage"),
                                          QStringLiteral("Apply to step program"));
    ButtonProgramDeleteStep =
        MakeButton(QStringLiteral("ButtonProgramDeleteStep"), QStringLiteral("Delete last step"));
    ButtonLoadSteps = MakeButton(QStringLiteral("ButtonLoadSteps"), QStringLiteral("Load steps"));
    ButtonSaveStepsAs =
        MakeButton(QStringLiteral("ButtonSaveStepsAs"), QStringLiteral("Save steps as"));

    auto* setpoints = new QGridLayout;
    setpoints->addWidget(MakeLabel(QStringLiteral("Setpoint")), 0, 0);
    setpoints->addWidget(RtDoubleEditEditpO2, 0, 1);
    setpoints->addWidget(MakeLabel(QStringLiteral("-log(pO2)")), 0, 2);
    setpoints->addWidget(MakeLabel(QStringLiteral("Setpoint")), 1, 0);
    setpoints->addWidget(RtDoubleEditPPSmV, 1, 1);
    setpoints->addWidget(MakeLabel(QStringLiteral("mV")), 1, 2);
    setpoints->setColumnStretch(2, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(ButtonProgramPumpVoltage, 0, 0);
    buttons->addWidget(ButtonProgramDeleteStep, 0, 1);
    buttons->addWidget(ButtonLoadSteps, 1, 0);
    buttons->addWidget(ButtonSaveStepsAs, 1, 1);

    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(3);
    layout->addWidget(StepColumnCaptions(*ListBoxStepProgram));
    layout->addWidget(ListBoxStepProgram, 1);
    layout->addLayout(setpoints);
    layout->addLayout(buttons);

    fBindings.Bind(RtDoubleEditEditpO2, [&e]() -> double& { return e.EditpO2; });
    fBindings.Bind(RtDoubleEditPPSmV, [&e]() -> double& { return e.PPSmV; });
    OnLineChosen(ListBoxStepProgram, [this](int line) { fCore.ListBoxStepProgramClick(line); });
    connect(ButtonProgramPumpVoltage, &QPushButton::clicked, &fCore,
            &ExperimentCore::ButtonProgramPumpVoltageClick);
    connect(ButtonProgramDeleteStep, &QPushButton::clicked, &fCore,
            &ExperimentCore::ButtonProgramDeleteStepClick);
    connect(ButtonLoadSteps, &QPushButton::clicked, &fCore, &ExperimentCore::ButtonLoadStepsClick);
    connect(ButtonSaveStepsAs, &QPushButton::clicked, &fCore,
            &ExperimentCore::ButtonSaveStepsAsClick);
    return group;
}

void TfrmQuellix::RadioButtonModeOffClick(TProgramState mode) {
    fCore.RadioButtonModeClick(mode);
    ShowCheckedMode();
}

QRadioButton* TfrmQuellix::RadioButton(TProgramState mode) const {
    switch (mode) {
    case TProgramState::Paused:
        return RadioButtonModeOff;
    case TProgramState::SetCurrent:
        return RadioButtonModePassive;
    case TProgramState::SetVoltage:
        return RadioButtonSetVoltage;
    case TProgramState::PIDSet:
        return RadioButtonPIDSet;
    case TProgramState::PIDStep:
        return RadioButtonPIDStep;
    case TProgramState::PPS:
        return RadioButtonPPS;
    case TProgramState::Uninitialized:
    case TProgramState::ToExit:
        break;
    }
    return nullptr;
}

void TfrmQuellix::CheckMode(TProgramState mode) {
    if (QRadioButton* button = RadioButton(mode)) button->click();
}

void TfrmQuellix::ShowCheckedMode() {
    QRadioButton* checked = RadioButton(fCore.CheckedMode());
    if (!checked || checked->isChecked()) return;
    const QSignalBlocker block(checked);
    checked->setChecked(true);
}

void TfrmQuellix::ShowPIDModes() {
    RadioButtonPIDSet->setEnabled(fCore.PIDModesAvailable());
    RadioButtonPIDStep->setEnabled(fCore.PIDModesAvailable());
}

} // namespace quellix
