// The status bar's texts.
#include "app/ExperimentCore.h"
#include "base/NumberPicture.h"
#include "base/NumberText.h"
#include "instruments/ThreadK2000.h"

namespace quellix {

void ExperimentCore::Statusbar() {
    StatusTexts& st = fStatus;
    const RunState& s = fState;
    st.InstrumentsValid = s.ProgramState != TProgramState::Uninitialized;
    st.Instruments = st.InstrumentsValid ? QStringLiteral("Valid instruments")
                                         : QStringLiteral("Invalid instruments");
    st.Temperature = QStringLiteral("T, \u00BAC: 500 < %1 < 1055")
                         .arg(QString::fromStdString(FormatFloat("0.0", s.LatestCellT)));
    st.TemperatureInRange = InSensorWindow(s.LatestCellT);

    const QString rc = fTable.Cell(fTable.LastRow(), TProperty::RCpO2);
    st.RC = rc.isEmpty() || fTable.LastRow() < 1
                ? QString()
                : QStringLiteral("pO2 relative change last %1s: %2 %")
                      .arg(QString::fromStdString(FloatToText(s.RCDurationS)), rc);

    if (s.ProgramState == TProgramState::PIDStep && s.StepIndex < fSteps.Lines.size())
        st.Step = QStringLiteral("Mode: Step:") + fSteps.Lines[s.StepIndex].left(4);
    else
        st.Step =
            QStringLiteral("Mode: ") +
            QString::fromUtf8(ProgramStateName(s.ProgramState).data(),
                              static_cast<qsizetype>(ProgramStateName(s.ProgramState).size()));
    // The cycle runs four times a second; the window repaints only when a text changed.
    if (st == fShownStatus) return;
    fShownStatus = st;
    emit statusChanged();
}

} // namespace quellix
