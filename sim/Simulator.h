#pragma once

#include "sim/PtyServer.h"
#include "sim/SimCell.h"
#include "sim/SimClock.h"
#include "sim/SimMultimeter.h"
#include "sim/SimParameters.h"
#include "sim/SimSourceMeter.h"

#include <memory>
#include <string>
#include <string_view>

namespace quellix {

// The simulated cell with its SourceMeter and multimeter, each on its own pseudo-terminal.
// Tests and `quellix --simulate` run it in-process; quellix-sim runs it standalone.
class TSimulator {
public:
    enum class Instrument { SourceMeter, Multimeter };

    // Fixed link paths (symlinks to the ports) are optional.
    explicit TSimulator(const TSimParameters& parameters = TSimParameters::Lab(),
                        std::string sourceMeterLink = {}, std::string multimeterLink = {});
    ~TSimulator();
    TSimulator(const TSimulator&) = delete;
    TSimulator& operator=(const TSimulator&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();

    // The port names to give the program (link paths where set).
    std::string SourceMeterPort() const { return fSourceMeterLine->PortName(); }
    std::string MultimeterPort() const { return fMultimeterLine->PortName(); }

    TSimClock& Clock() { return *fClock; }
    TSimCell& Cell() { return *fCell; }
    TSimSourceMeter& SourceMeter() { return *fSourceMeter; }
    TSimMultimeter& Multimeter() { return *fMultimeter; }
    TPtyServer& Line(Instrument which) {
        return which == Instrument::SourceMeter ? *fSourceMeterLine : *fMultimeterLine;
    }
    TScpiInstrument& Device(Instrument which);

    // Faults on demand.
    void SetReplyFault(Instrument which, TSimFault fault, int times = 0);
    void SetEcho(Instrument which, bool on) { Line(which).SetEcho(on); }
    void SetStalled(Instrument which, bool on) { Line(which).SetStalled(on); }
    void SetFrontInputs(bool front) { fMultimeter->SetFrontInputs(front); }
    void Disconnect(Instrument which) { Line(which).Disconnect(); }
    bool Reconnect(Instrument which, std::string* error = nullptr) {
        return Line(which).Reconnect(error);
    }
    // No fault left on either instrument.
    void ClearFaults();

    TSimParameters Parameters() const;
    // Changes a parameter while running; the baud rates, seed and clock only take effect at start.
    bool SetParameter(std::string_view key, std::string_view value, std::string* error);

    void SetTrace(TPtyServer::TTrace trace);

    // One line of quellix-sim's control language (see sim/README.md), e.g. "dmm overflow 3",
    // "smu gone", "set furnace_c 900". The answer or the error goes to `answer`.
    bool Control(std::string_view command, std::string& answer);

private:
    std::string Status();

    TSimParameters fParameters;
    mutable std::mutex fParameterMutex;
    std::unique_ptr<TSimClock> fClock;
    std::unique_ptr<TSimCell> fCell;
    std::unique_ptr<TSimSourceMeter> fSourceMeter;
    std::unique_ptr<TSimMultimeter> fMultimeter;
    std::unique_ptr<TPtyServer> fSourceMeterLine;
    std::unique_ptr<TPtyServer> fMultimeterLine;
};

} // namespace quellix
