#pragma once

#include <optional>

namespace quellix {

// A pump carrying no current shows the Nernst voltage between its two sides (4 electrons per
// O2). Both functions need a cell temperature above 775 K and give no value below it, or when
// an input is not a number or the result overflows. The callers check the rest (a data row,
// the galvanostatic mode at 0 current, readable cells).

// The flush-gas pO2 (atm) on the outer side of the pump, from the pump voltage (V), the cell
// temperature (degC) and the sensor pO2 (atm) of the same data point.
std::optional<double> FlushSidepO2FromPump(double pumpVolts, double cellCelsius, double cellpO2);

// The pO2 (atm) on the sample side of the pump, from the pump voltage (V), the cell
// temperature (degC) and the flush-gas pO2 setting (atm). On success logs its six
// "Determining cell pO2 : ..." lines to "Form"; the caller sends "CellSidepO2 ->" before it
// reads the cells.
std::optional<double> CellSidepO2FromPump(double pumpVolts, double cellCelsius, double flushGaspO2);

} // namespace quellix
