// What the stability test and the pump-side pO2 read back from the data table's newest rows.
#include "app/ExperimentCore.h"
#include "base/CategoryLoggers.h"
#include "base/FormatSettings.h"
#include "base/NumberReading.h"
#include "calc/PumpSidepO2.h"
#include "calc/RelativeChange.h"

namespace quellix {
namespace {

// A number cell as it was written, in the locale's format, turned into the period syntax the
// readers take. (Read with a period only, a cell written under a comma locale never reads, and
// stability could never be found there.)
std::string AsWritten(const QString& cell) {
    std::string text = cell.toStdString();
    const char separator = DecimalSeparator();
    if (separator != '.')
        for (char& c : text)
            if (c == separator) c = '.';
    return text;
}

// A number cell read back the way it was written.
std::optional<double> CellNumber(const QString& cell) {
    return TryTextToFloat(cell.toStdString());
}

// The newest row's readings the pump-side pO2 is found from.
struct PumpAtRest {
    int row = 0;
    double celsius = 0;
    double volts = 0;
};

// Only a row after the first, taken at constant current set to 0, tells the pump-side pO2.
std::optional<PumpAtRest> PumpAtRestRow(const DataTableModel& table, TProgramState checkedMode,
                                        double currentmA) {
    const int last = table.LastRow();
    if (last < 1 || checkedMode != TProgramState::SetCurrent) return std::nullopt;
    const std::optional<double> celsius = CellNumber(table.Cell(last, TProperty::Temp));
    if (!celsius || currentmA != 0) return std::nullopt;
    const std::optional<double> volts = CellNumber(table.Cell(last, TProperty::PumpV));
    if (!volts) return std::nullopt;
    return PumpAtRest{last, *celsius, *volts};
}

} // namespace

bool ExperimentCore::GetRRC(double& aRRC, TProperty aColumn) {
    const DataTableModel& table = fTable;
    TRRCColumns columns;
    columns.RowCount = table.RowCount();
    columns.Mode = [&](int row) { return table.Cell(row, TProperty::Mode).toStdString(); };
    columns.Duration = [&](int row) { return table.Cell(row, TProperty::Time).toStdString(); };
    columns.Value = [&](int row) { return AsWritten(table.Cell(row, aColumn)); };
    columns.RunStart = table.RunStart();
    try {
        return RelativeChangeOfNewestRun(columns, fState.RCDurationS, aRRC);
    } catch (const std::exception& e) {
        LogForm().Send("GetRRC: ", e.what());
        return false;
    }
}

bool ExperimentCore::FlushSidepO2(double& PO) {
    const std::optional<PumpAtRest> pump =
        PumpAtRestRow(fTable, fCheckedMode, fSettings.Mode.CurrentmA);
    if (!pump) return false;
    QString pO2Cell = fTable.Cell(pump->row, TProperty::CellpO2);
    pO2Cell.remove(QLatin1Char(' '));
    const std::optional<double> cellpO2 = CellNumber(pO2Cell);
    if (!cellpO2) return false;
    const std::optional<double> flush = FlushSidepO2FromPump(pump->volts, pump->celsius, *cellpO2);
    if (!flush) return false;
    PO = *flush;
    return true;
}

bool ExperimentCore::CellSidepO2(double& PO) {
    LogForm().Send("CellSidepO2 ->");
    const std::optional<PumpAtRest> pump =
        PumpAtRestRow(fTable, fCheckedMode, fSettings.Mode.CurrentmA);
    if (!pump) return false;
    const std::optional<double> pO2 =
        CellSidepO2FromPump(pump->volts, pump->celsius, fSettings.Cell.FGpO2);
    if (!pO2) return false;
    PO = *pO2;
    return true;
}

} // namespace quellix
