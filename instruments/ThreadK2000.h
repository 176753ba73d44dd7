#pragma once

#include "base/Clock.h"
#include "instruments/Exchange.h"
#include "instruments/HandOver.h"

#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quellix {

// Resets the multimeter and sets its measuring options; every outcome is ignored.
void SetupMultimeter(const std::string& port, const ExchangeFactory& factory);

// The multimeter's overflow reading.
inline constexpr std::string_view kMultimeterOverflow = "+9.9E37";

// Reads a reply as a number with a period; false when it is none or an overflow reading (which
// is still stored in Output).
bool GetValue(const std::string& Input, double& Output);

// The rules of a pass. A full pass reads thermistor and thermocouple: every pass without fast
// mode, else every count-th (a count below 1 counting as 1).
bool IsFullPass(bool fastLogic, std::uint64_t tickCount, std::int32_t fastCount);
// The sensor is read while the cell is above 500 and below 1055 degrees C; the status bar
// shows the same window as the working temperature.
bool InSensorWindow(double cellCelsius);
// An override temperature from 650 to 1050 degrees C replaces the measured one.
bool OverridesCellTemperature(double cto);

// Reads the cell through the multimeter's scanner: the cold-junction thermistor (channel 3), the
// type S thermocouple (channel 1) and, while the cell is hot enough, the oxygen sensor
// (channel 2). Each pass is handed over to UpdateResults on the main thread, which feeds the
// temperature and pO2 accumulators and the PID controller.
class TThread2000 : public QThread {
public:
    TThread2000(HandOverTarget target, ExchangeFactory factory, QObject* parent = nullptr);
    ~TThread2000() override;

    bool ToStopEx() const { return fToStopEx.load(); }
    void SetToStopEx(bool value) { fToStopEx.store(value); }
    bool ToPauseEx() const { return fToPauseEx.load(); }
    void SetToPauseEx(bool value) { fToPauseEx.store(value); }
    bool IsStopped() const { return fIsStopped.load(); }
    // The override temperature; refreshed from the settings in every hand-over.
    double CTO() const { return fCTO; }

    // Runs on the main thread while the worker waits.
    void UpdateResults();

    std::string Port;
    bool FastLogic = false;
    std::int32_t FastCount = 10;

protected:
    void run() override; // Execute

private:
    void HandOver(bool afterPass);
    // The switching commands that select aChannel ahead of a reading; empty when it is
    // selected already.
    std::string CloseChannel(int aChannel);
    bool Voltage(double& aResult, const std::string& channelCommands);
    bool Resistance(double& aResult, const std::string& channelCommands);
    bool Reading(double& aResult, const std::string& command);
    void MeasurePass();
    bool RestoreSetupIfLost();
    // A reading failed and a stop is waiting: the pass ends here.
    bool StopDuringPass();

    int fOldChannel = -1;
    std::uint64_t fTickCount = 0;
    std::atomic<bool> fToStopEx{false};
    bool fToStop = false;
    std::atomic<bool> fIsStopped{false};
    double fVoltageTC = 0;
    double fVoltageTCPrevious = 0;
    DateTime fVoltageTCTime = 0;
    bool fVoltageTCOK = false;
    bool fTCFunctionOK = false;
    double fResistance = 0;
    double fResistancePrevious = 0;
    bool fResistanceOK = false;
    DateTime fResistanceTime = 0;
    bool fThermistorFunctionOK = false;
    double fThermistorTemperature = 0;
    double fThermistorTempAsVolt = 0;
    double fVoltageSE = 0;
    bool fVoltageSEOK = false;
    DateTime fVoltageSETime = 0;
    DateTime fMeasurementsStartTime = 0;
    double fpO2 = 0;
    double fCellTemp = 0;
    double fCellTempPrev = 0;
    std::atomic<bool> fToPauseEx{false};
    bool fToPause = true;
    double fCTO = 0;

    HandOverTarget fTarget;
    ExchangeFactory fFactory;
    std::unique_ptr<Exchange> fPort;
    // Acted on in the next hand-over: the paused loop's accumulators go.
    bool fDiscardAccumulators = false;
    // The instrument was set up again: the point under way holds readings from before.
    bool fDiscardPoint = false;
    // The hand-over ends a measuring pass (not a wait in the paused loop).
    bool fAfterPass = false;
    bool fCheckSetup = false;
    bool fPassFailed = false;
};

} // namespace quellix
