#include "instruments/ThreadSMU.h"

#include "base/CategoryLoggers.h"
#include "base/NumberPicture.h"
#include "base/NumberReading.h"
#include "base/TextTrim.h"
#include "instruments/InstrumentCommands.h"
#include "instruments/ReplyFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quellix {
namespace {

ExchangeSettings ThreadPortSettings(const std::string& port) {
    ExchangeSettings s;
    s.port = port;
    s.baudRate = 57600;
    s.windowsReadLoopTimeoutMS = 10;
    s.readoutTimeoutMS = 500;
    s.debug = false;
    return s;
}

bool IsPIDMode(TMode mode) {
    return mode == TMode::PIDSet || mode == TMode::PIDStep;
}

std::string Upper(std::string_view text) {
    std::string s(TrimControls(text));
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

} // namespace

bool DataPointComplete(const RunState& s, double DataPointLength) {
    return s.SyncI && s.SyncV && s.SyncT && s.SyncI->DurationS() > DataPointLength &&
           s.SyncT->DurationS() > DataPointLength && s.SyncV->Count() > 0 && s.SyncI->Count() > 0 &&
           s.SyncT->Count() > 0 && (!s.SyncpO2 || s.SyncpO2->Count() > 0);
}

void SetupSourceMeter(const std::string& port, const ExchangeFactory& factory) {
    const std::unique_ptr<Exchange> exchange = factory(ThreadPortSettings(port));
    SendCommands(*exchange, kSourceMeterSetup);
}

TThread2401::TThread2401(HandOverTarget target, ExchangeFactory factory, QObject* parent)
    : QThread(parent), fTarget(target), fFactory(std::move(factory)) {}

TThread2401::~TThread2401() {
    // The owner waits for the loop to end through its requests; this only joins a thread that
    // has already left its loop.
    wait();
}

void TThread2401::HandOver() {
    fTarget.mainThread->HandOverAndWait([this] { UpdateResults(); });
}

void TThread2401::run() {
    CategoryLogger& log = LogThread2401();
    fPort = fFactory(ThreadPortSettings(Port));
    fIsStopped = false;
    fPort->Send2(std::string(kInitiate) + "\r", true);
    while (!fToStop) {
        fMeasurementsOK = false;
        while (fModeIntegrator == TMode::Paused) {
            log.Send("Mode: Paused");
            fDiscardPumpAccumulators = true;
            SleepUnless(fToStopEx, kPausedLoopMS);
            HandOver();
            // A paused thread asked to stop (being replaced) ends without a command.
            if (fToStop && fModeIntegrator == TMode::Paused) break;
        }
        if (fToStop && fModeIntegrator == TMode::Paused) break;
        log.EnterMethod("Execute main loop starts (ToStop = false)");
        if (fCheckSetup) RestoreSetupIfLost();

        // The source command travels with the reading: one exchange a pass, and every pass
        // still asserts the setting of its mode.
        const std::string source = SourceCommand();
        const std::string command =
            (source.empty() ? std::string() : source + ";") + std::string(kRead) + "\r";
        const TSerialResponse reply = fPort->Send2(command, true);
        if (!source.empty() && fModeIntegrator != TMode::SetCurrent && log.Enabled()) {
            const std::string volts = FormatFloat("0.000000", fSourceVoltageDesired);
            if (reply.Status.empty()) {
                log.Send("Adjusted source voltage to ", volts);
            } else {
                log.Send("Failed to adjust source voltage to ", volts);
                log.Send("Serial port response: ", reply.Status);
            }
        }
        ReadPump(reply);
        if (!fMeasurementsOK) {
            // No hand-over took the stop request: honour it here, so a stop never waits on a
            // reading that keeps failing.
            if (fToStopEx.load())
                fToStop = true;
            else if (!reply.Status.empty())
                SleepUnless(fToStopEx, kFailedPassPauseMS);
        }
        ++fTickCount;
        log.ExitMethod("Execute main loop ends");
    }
    if (fSendStopCurrent) {
        const std::string command = CurrentSourceCommand(fLimitCurrentPID, "", fStopCurrentS);
        log.Send(command);
        fPort->Send2(command + "\r", false);
    }
    fIsStopped = true;
    fPort.reset();
    log.ExitMethod("Execute");
}

std::string TThread2401::SourceCommand() {
    CategoryLogger& log = LogThread2401();
    std::string fragment;
    if (fVoltageLimitApplied != fVoltageLimitDesired || std::isnan(fVoltageLimitApplied) ||
        std::isnan(fVoltageLimitDesired)) {
        if (std::isnan(fVoltageLimitDesired) || fVoltageLimitDesired > 1.1)
            fVoltageLimitDesired = 1.1;
        fVoltageLimitDesired = std::max(fVoltageLimitDesired, -1.1);
        fragment = VoltageProtectionFragment(fVoltageLimitDesired);
        fVoltageLimitApplied = fVoltageLimitDesired;
    }
    std::string command;
    switch (fModeIntegrator) {
    case TMode::SetCurrent:
        log.Send("Mode: GS");
        command = CurrentSourceCommand(fLimitCurrentPID, fragment, fGSCurrentS);
        break;
    case TMode::SetVoltage:
    case TMode::PIDSet:
    case TMode::PIDStep:
    case TMode::PPS:
        log.Send("Mode: PS");
        command = VoltageSourceCommand(fLimitCurrentPID, fragment, fSourceVoltageDesired);
        break;
    case TMode::Uninitialized:
    case TMode::Paused:
        break;
    }
    if (!command.empty()) log.Send(command);
    return command;
}

void TThread2401::ReadPump(const TSerialResponse& reply) {
    CategoryLogger& log = LogThread2401();
    if (!reply.Status.empty()) {
        log.Send("Reading SMU failed");
        fCheckSetup = true;
        return;
    }
    // Cut short (the instrument switched off while sending), it may still parse, wrongly.
    if (!reply.EndedAtLine) {
        log.Send("Reading from instrument cut short");
        fCheckSetup = true;
        return;
    }
    fResponse = reply.Response;
    fResponseTime = Now();
    const std::vector<std::string> fields = SplitReplyFields(fResponse);
    if (fields.size() != 2) {
        log.Send("Wrong amount of readings from instrument");
        fCheckSetup = true;
        return;
    }
    const ValResult volts = Val(fields[0]);
    const ValResult amps = Val(fields[1]);
    fVoltageMeasured = volts.value;
    fCurrentMeasured = amps.value;
    log.Send("Pump voltage: ", fVoltageMeasured, " Current: ", fCurrentMeasured);
    if (!volts.ok() || !amps.ok()) {
        log.Send("Val failure eV:", volts.errorPos, " eC:", amps.errorPos);
        fCheckSetup = true;
        return;
    }
    // An overflow is no pump reading: averaged in, it would swamp the data point.
    if (IsOverflowReading(fVoltageMeasured) || IsOverflowReading(fCurrentMeasured)) {
        log.Send("Overflow reading from instrument");
        return;
    }
    fMeasurementsOK = true;
    HandOver();
}

bool TThread2401::RestoreSetupIfLost() {
    const TSerialResponse r = fPort->Send2(":ROUT:TERM?;:FORM:ELEM?\r", true);
    if (!r.Status.empty()) return false; // no answer yet: ask again after the next pass
    const std::string reply = Upper(r.Response);
    const auto semicolon = reply.find(';');
    if (semicolon == std::string::npos) return false;
    const std::string terminals = reply.substr(0, semicolon);
    const std::string elements = reply.substr(semicolon + 1);
    if (terminals != "REAR" && terminals != "FRON") return false; // not an answer to this
    fCheckSetup = false;
    if (terminals == "REAR" && elements == "VOLT,CURR") return false;
    LogThread2401().Send("SourceMeter lost its set-up (power cycle?), sending it again");
    SendCommands(*fPort, kSourceMeterSetup);
    fVoltageLimitApplied = std::numeric_limits<double>::quiet_NaN();
    fDiscardPoint = true;
    return true;
}

void TThread2401::UpdateResults() {
    RunState& s = *fTarget.state;
    const OperatorSettings& settings = *fTarget.settings;
    CategoryLogger& log = LogThread2401();
    if (fDiscardPumpAccumulators) {
        s.SyncI.reset();
        s.SyncV.reset();
        fDiscardPumpAccumulators = false;
    }
    if (fDiscardPoint) {
        s.DiscardPoint();
        fDiscardPoint = false;
    }

    const double DataPointLength = settings.Cell.DataPointLength;
    fToStop = fToStopEx.load();
    if (fToStop && fModeEx.load() == TMode::SetCurrent) {
        const double amps = std::clamp(s.GSCurrentMicroA / 1000000, -0.005, 0.005);
        fStopCurrentS = std::isfinite(amps) ? CommandNumber(amps) : "0.000000";
        fSendStopCurrent = true;
    }
    if (fModeEx.load() != fMode) fMode = fModeEx.load();
    if (fMode == TMode::Paused) {
        fModeIntegrator = TMode::Paused;
        s.SyncI.reset();
        s.SyncV.reset();
    }
    fVoltageLimitDesired = 1.1;
    fLimitCurrentForm = 0.005;

    if (s.SyncI) {
        log.Send("IntegrateI.DurationS: ", s.SyncI->DurationS(), " < ", DataPointLength);
        if (s.SyncT)
            log.Send("IntegrateT.DurationS: ", s.SyncT->DurationS(), " < ", DataPointLength);
    } else {
        if (fModeIntegrator != fMode) {
            fDataStartTime = Now();
            s.PointStartTime = fDataStartTime;
            fModeIntegrator = fMode;
            if (s.ExperimentStartTime == 0) s.ExperimentStartTime = Now();
        }
        if (fModeIntegrator == TMode::SetVoltage)
            fSourceVoltageDesired = static_cast<float>(settings.Mode.SetVoltage / 1000.0);
        else if (fModeIntegrator == TMode::PPS)
            fSourceVoltageDesired = static_cast<float>(s.PID.Setpoint());
        else
            fSourceVoltageDesired = 0;
        fGSCurrentMicroA = s.GSCurrentMicroA;
        fGSCurrentA = fGSCurrentMicroA / 1000000;
        fGSCurrentS = std::isfinite(fGSCurrentA) ? CommandNumber(fGSCurrentA) : "0.0";
        log.Send("Between integrations");
    }

    fLimitCurrentPID = s.PID.Get_A() / 1000000;
    if (IsPIDMode(fModeIntegrator)) {
        fSourceVoltageDesired = static_cast<float>(s.PID.FeedBack() / 1000);
        log.Send("PID or PPID mode fSourceVoltageDesired = ", fSourceVoltageDesired);
        fLimitCurrentPID = s.PID.Get_A() / 1000000;
        s.PID.CurrentApplied = fCurrentMeasured;
        if (log.Enabled())
            log.Send("PID set mVolts ", FormatFloat("0.000000", fSourceVoltageDesired));
        s.PIDReport = s.PID.SL();
        ++s.PIDReportRevision;
    }

    // A voltage that is no number would reach the instrument as text it cannot read.
    if (!std::isfinite(fSourceVoltageDesired)) fSourceVoltageDesired = 0;
    const auto limitV = static_cast<float>(fVoltageLimitDesired);
    fSourceVoltageDesired = std::clamp(fSourceVoltageDesired, -limitV, limitV);
    if (std::isfinite(fGSCurrentA) &&
        (fGSCurrentA > fLimitCurrentForm || fGSCurrentA < -fLimitCurrentForm)) {
        fGSCurrentA = std::clamp(fGSCurrentA, -fLimitCurrentForm, fLimitCurrentForm);
        fGSCurrentS = CommandNumber(fGSCurrentA);
    }

    if (fModeIntegrator != TMode::Paused && fMeasurementsOK) {
        const DateTime now = Now();
        if (!s.SyncI) s.SyncI.emplace("I");
        s.SyncI->Add(fResponseTime, now, fCurrentMeasured);
        if (!s.SyncV) s.SyncV.emplace("V");
        s.SyncV->Add(fResponseTime, now, fVoltageMeasured);
        CompleteDataPoint(DataPointLength);
    } else {
        log.Send("Thread was paused or bad data");
    }
}

void TThread2401::CompleteDataPoint(double DataPointLength) {
    RunState& s = *fTarget.state;
    CategoryLogger& log = LogThread2401();
    if (!DataPointComplete(s, DataPointLength)) return;
    const TDataSynchronizer& syncI = *s.SyncI;
    const TDataSynchronizer& syncT = *s.SyncT;
    log.Send("IntegrateI.DurationS: ", syncI.DurationS(), " > ", DataPointLength);
    log.Send("IntegrateT.DurationS: ", syncT.DurationS(), " > ", DataPointLength);
    const DateTime now = Now();
    s.PointPumpV = s.SyncV->Average();
    s.PointPumpI = syncI.Average();
    s.PointCellT = syncT.Average();
    s.PointElapsedS = SecondsBetween(now, fDataStartTime);
    s.PointIntervalS = SecondsBetween(std::max(syncI.TimeMax(), syncT.TimeMax()),
                                      std::min(syncI.TimeMin(), syncT.TimeMin()));
    s.PointMode = static_cast<int>(fModeIntegrator) + 10;
    if (s.SyncpO2 && (s.SyncpO2->DurationS() > 0 || std::isnan(s.SyncpO2->DurationS()))) {
        s.PointCellpO2 = s.SyncpO2->Average();
        s.pO2PointValid = true;
        s.SyncpO2.reset();
    }
    s.SyncI.reset();
    s.SyncV.reset();
    s.SyncT.reset();
    if (fMode != TMode::Paused) s.NewDataPoint = true;
    s.PointStartTime = now;
}

} // namespace quellix
