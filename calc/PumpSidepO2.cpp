#include "calc/PumpSidepO2.h"

#include "base/CategoryLoggers.h"

#include <cmath>

namespace quellix {

namespace {

constexpr double kFaraday = 96485;
constexpr double kGasConstant = 8.314;
constexpr double kElectrons = 4;
constexpr double kE = 2.7182818284; // e to ten decimals, as the lab's formulas take it
constexpr double kMinKelvin = 775;

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<double> FlushSidepO2FromPump(double pumpVolts, double cellCelsius, double cellpO2) {
    const double kelvin = cellCelsius + 273.15;
    if (!(kelvin > kMinKelvin)) return std::nullopt;
    const double x = pumpVolts * kElectrons * kFaraday / (kGasConstant * kelvin);
    return Finite(std::pow(kE, x) * cellpO2);
}

std::optional<double> CellSidepO2FromPump(double pumpVolts, double cellCelsius,
                                          double flushGaspO2) {
    const double kelvin = cellCelsius + 273.15;
    if (!(kelvin > kMinKelvin)) return std::nullopt;
    const double x = -pumpVolts * kElectrons * kFaraday / (kGasConstant * kelvin);
    const std::optional<double> pO2 = Finite(std::pow(kE, x) * flushGaspO2);
    if (!pO2) return std::nullopt;
    CategoryLogger& log = LogForm();
    log.Send("Determining cell pO2 : refpO2=", flushGaspO2);
    log.Send("Determining cell pO2 : A     =", x);
    log.Send("Determining cell pO2 : V     =", pumpVolts);
    log.Send("Determining cell pO2 : Tc    =", cellCelsius);
    log.Send("Determining cell pO2 : Tk    =", kelvin);
    log.Send("Determining cell pO2 : pO2   =", *pO2);
    return pO2;
}

} // namespace quellix
