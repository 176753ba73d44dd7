#include "instruments/ThreadK2000.h"

#include "base/CategoryLoggers.h"
#include "base/NumberReading.h"
#include "base/TextTrim.h"
#include "calc/Thermocouples.h"
#include "instruments/InstrumentCommands.h"
#include "instruments/ReplyFields.h"

#include <algorithm>
#include <cmath>

namespace quellix {
namespace {

constexpr TThermocoupleType kTypeS = TThermocoupleType::S;

ExchangeSettings MultimeterSettings(const std::string& port, std::uint32_t readoutTimeoutMS) {
    ExchangeSettings s;
    s.port = port;
    s.baudRate = 19200;
    s.windowsReadLoopTimeoutMS = 50;
    s.readoutTimeoutMS = readoutTimeoutMS;
    s.debug = false;
    return s;
}

} // namespace

void SetupMultimeter(const std::string& port, const ExchangeFactory& factory) {
    const std::unique_ptr<Exchange> exchange = factory(MultimeterSettings(port, 1000));
    SendCommands(*exchange, kMultimeterSetup);
}

bool IsFullPass(bool fastLogic, std::uint64_t tickCount, std::int32_t fastCount) {
    const auto count = static_cast<std::uint64_t>(std::max<std::int32_t>(fastCount, 1));
    return !fastLogic || tickCount % count == 0;
}

bool InSensorWindow(double cellCelsius) {
    return cellCelsius > 500 && cellCelsius < 1055;
}

bool OverridesCellTemperature(double cto) {
    return cto >= 650 && cto <= 1050;
}

bool GetValue(const std::string& Input, double& Output) {
    const ValResult r = Val(Input);
    Output = r.value;
    // Any value at or beyond the overflow reading is one, however the instrument writes it.
    return r.ok() && Input != kMultimeterOverflow && !IsOverflowReading(r.value);
}

TThread2000::TThread2000(HandOverTarget target, ExchangeFactory factory, QObject* parent)
    : QThread(parent), fTarget(target), fFactory(std::move(factory)) {}

TThread2000::~TThread2000() {
    wait();
}

void TThread2000::HandOver(bool afterPass) {
    fAfterPass = afterPass;
    fTarget.mainThread->HandOverAndWait([this] { UpdateResults(); });
}

std::string TThread2000::CloseChannel(int aChannel) {
    if (aChannel == fOldChannel) return {};
    fOldChannel = aChannel;
    return std::string(kOpenAllChannels) + ";" + CloseChannelCommand(aChannel) + ";";
}

bool TThread2000::Reading(double& aResult, const std::string& command) {
    const TSerialResponse r = fPort->Send2(command + "\r", true);
    // A reading cut short (the instrument switched off while sending) may still parse, as a
    // wrong number: only a whole line is a reading.
    const bool ok =
        r.Status.empty() && r.EndedAtLine && !r.Response.empty() && GetValue(r.Response, aResult);
    if (!ok) {
        // The scanner may have lost its channel, the instrument its set-up (a power cycle):
        // select the channel again next time, and ask.
        fOldChannel = -1;
        fCheckSetup = true;
        fPassFailed = true;
    }
    return ok;
}

bool TThread2000::Voltage(double& aResult, const std::string& channelCommands) {
    return Reading(aResult, channelCommands + std::string(kReadVoltage));
}

bool TThread2000::Resistance(double& aResult, const std::string& channelCommands) {
    return Reading(aResult, channelCommands + std::string(kReadResistance));
}

bool TThread2000::StopDuringPass() {
    if (!fPassFailed || !fToStopEx.load()) return false;
    fToStop = true;
    return true;
}

bool TThread2000::RestoreSetupIfLost() {
    const TSerialResponse r = fPort->Send2(":INIT:CONT?\r", true);
    if (!r.Status.empty()) return false;
    const std::string_view reply = TrimControls(r.Response);
    if (reply != "0" && reply != "1") return false; // not an answer to this
    fCheckSetup = false;
    if (reply == "0") return false;
    LogK2000().Send("Multimeter lost its set-up (power cycle?), sending it again");
    SendCommands(*fPort, kMultimeterSetup);
    fOldChannel = -1;
    fDiscardPoint = true;
    return true;
}

void TThread2000::run() {
    CategoryLogger& log = LogK2000();
    log.EnterMethod("Execute");
    fPort = fFactory(MultimeterSettings(Port, 2000));
    fIsStopped = false;
    while (!fToStop) {
        while (fToPause) {
            SleepUnless(fToStopEx, kPausedLoopMS);
            fDiscardAccumulators = true;
            HandOver(false);
            // A paused thread asked to stop (being replaced) ends at once.
            if (fToStop && fToPause) break;
        }
        if (fToStop && fToPause) break;
        log.EnterMethod("Main loop");
        fMeasurementsStartTime = Now();
        fPassFailed = false;
        MeasurePass();
        if (fToStop) break;
        HandOver(true);
        ++fTickCount;
        log.ExitMethod("Main loop");
        if (fPassFailed && !fToStopEx.load()) SleepUnless(fToStopEx, kFailedPassPauseMS);
    }
    fIsStopped = true;
    fPort.reset();
    log.ExitMethod("Execute");
}

void TThread2000::MeasurePass() {
    CategoryLogger& log = LogK2000();
    if (fCheckSetup) RestoreSetupIfLost();
    // A count below 1 (a cell details file may hold 0) reads both every pass.
    const bool full = IsFullPass(FastLogic, fTickCount, FastCount);

    if (full) {
        fResistanceOK = Resistance(fResistance, CloseChannel(3));
        fResistancePrevious = fResistance;
        fResistanceTime = Now();
        if (!fResistanceOK) log.Send("Thermistor measurement failure");
        if (StopDuringPass()) return;
    } else {
        fResistanceOK = true;
        fResistance = fResistancePrevious;
        fResistanceTime = Now();
    }
    double celsius = 0;
    if (fResistanceOK && ThermistorOhmsToCelsius(celsius, fResistance)) {
        fThermistorTemperature = celsius;
        fThermistorFunctionOK = true;
    } else {
        log.Send("Thermistor value not within accepted range");
        fThermistorFunctionOK = false;
    }

    if (full) {
        fVoltageTCOK = Voltage(fVoltageTC, CloseChannel(1));
        fVoltageTCPrevious = fVoltageTC;
        fVoltageTCTime = Now();
        if (!fVoltageTCOK) log.Send("TC voltage measurement failure");
        if (StopDuringPass()) return;
    } else {
        fVoltageTCOK = true;
        fVoltageTC = fVoltageTCPrevious;
        fVoltageTCTime = Now();
    }

    if (fVoltageTCOK && TCVoltageInRange(kTypeS, fVoltageTC)) {
        fTCFunctionOK = true;
        fThermistorTempAsVolt = TCCelsiusToMicroVolts(kTypeS, fThermistorTemperature);
        if (!OverridesCellTemperature(fCTO)) {
            const double t = TCVoltsToCelsius(kTypeS, fThermistorTempAsVolt / 1000000 + fVoltageTC);
            if (fCellTempPrev == 0) fCellTempPrev = t;
            fCellTemp = (fCellTempPrev + t) / 2;
            fCellTempPrev = t;
        } else {
            fCellTemp = fCTO;
        }
    } else {
        log.Send("Thermocouple voltage value not within accepted range");
        fTCFunctionOK = false;
    }

    fVoltageSETime = Now();
    if (InSensorWindow(fCellTemp)) {
        fVoltageSEOK = Voltage(fVoltageSE, CloseChannel(2));
        if (!fVoltageSEOK) log.Send("Sensor voltage measurement failure");
        if (StopDuringPass()) return;
    }
}

void TThread2000::UpdateResults() {
    RunState& s = *fTarget.state;
    const OperatorSettings& settings = *fTarget.settings;
    CategoryLogger& log = LogK2000();
    log.EnterMethod("UpdateResults");
    if (fDiscardAccumulators) {
        s.SyncT.reset();
        s.SyncpO2.reset();
        fDiscardAccumulators = false;
    }
    if (fDiscardPoint) {
        s.DiscardPoint();
        fDiscardPoint = false;
    }
    fCTO = settings.Cell.CTO;
    FastLogic = settings.Cell.FastMode;
    FastCount = settings.Cell.FastModeCount;
    fToStop = fToStopEx.load();
    fToPause = fToPauseEx.load();
    if (fToPause) {
        log.Send("Thread was paused");
    } else {
        // Only a measuring pass feeds the accumulators: the wake-up from a pause has no
        // readings of its own, and those of the pass before the pause are old.
        if (fAfterPass && fVoltageTCOK && fResistanceOK) {
            const DateTime now = Now();
            if (!s.SyncT) s.SyncT.emplace("T");
            s.SyncT->Add(fMeasurementsStartTime, now, fCellTemp);
            if (fVoltageSEOK) {
                fpO2 = SensorpO2(fCellTemp, fVoltageSE, s.SensorAx, s.SensorBx);
                if (!s.SyncpO2) s.SyncpO2.emplace("pO2");
                s.SyncpO2->Add(fMeasurementsStartTime, now, fpO2);
                s.PID.SetProcessVariable(std::log10(fpO2));
            }
        }
        s.LatestCellT = fCellTemp;
    }
    log.ExitMethod("UpdateResults");
}

} // namespace quellix
