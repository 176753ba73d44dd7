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

namespace quellix::sim {

// The simulated cell with its SourceMeter and multimeter, each on its own pseudo-terminal.
// Tests and `quellix --simulate` run it in-process; quellix-sim runs it standalone. Where the
// platform has no pseudo-terminals (QUELLIX_HAVE_PTY undefined) there are no lines: the
// instruments are reached through Device() only, and Start() says so.
class Simulator {
public:
    enum class Instrument { SourceMeter, Multimeter };

    // Fixed link paths (symlinks to the ports) are optional.
    explicit Simulator(const SimParameters& parameters = SimParameters::Lab(),
                       std::string sourceMeterLink = {}, std::string multimeterLink = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens both lines; false with the reason where they cannot be opened or do not exist.
    bool Start(std::string* error = nullptr);
    void Stop();
    // Whether this build serves the instruments on pseudo-terminals.
    static bool HasLines();

    // The port names to give the program (link paths where set); empty without lines.
    std::string SourceMeterPort() const { return Port(Instrument::SourceMeter); }
    std::string MultimeterPort() const { return Port(Instrument::Multimeter); }
    std::string Port(Instrument which) const;

    SimClock& Clock() { return *fClock; }
    SimCell& Cell() { return *fCell; }
    SimSourceMeter& SourceMeter() { return *fSourceMeter; }
    SimMultimeter& Multimeter() { return *fMultimeter; }
#if QUELLIX_HAVE_PTY
    // The line of an instrument.
    PtyServer& Line(Instrument which) {
        return which == Instrument::SourceMeter ? *fSourceMeterLine : *fMultimeterLine;
    }
    const PtyServer& Line(Instrument which) const {
        return which == Instrument::SourceMeter ? *fSourceMeterLine : *fMultimeterLine;
    }
#endif
    ScpiInstrument& Device(Instrument which);

    // Faults on demand. The line faults do nothing without lines (Reconnect gives false).
    void SetReplyFault(Instrument which, SimFault fault, int times = 0);
    void SetEcho(Instrument which, bool on);
    void SetStalled(Instrument which, bool on);
    void SetFrontInputs(bool front) {
        fMultimeter->SetFrontInputs(front);
    }
    void Disconnect(Instrument which);
    bool Reconnect(Instrument which, std::string* error = nullptr);
    // The instrument is switched off and on: it is deaf for power_off_ms and comes back with
    // its power-on defaults (the SourceMeter's output off). With `dropPort` its port also
    // disappears for that time, as a USB serial adapter powered by the instrument does.
    void PowerCycle(Instrument which, bool dropPort = false);
    // No fault left on either instrument, or on one: false with the reason when its port
    // cannot come back (the other faults are cleared all the same).
    void ClearFaults();
    bool ClearFaults(Instrument which, std::string* error = nullptr);

    SimParameters Parameters() const;
    // Changes a parameter while running; the baud rates, seed and clock only take effect at start.
    bool SetParameter(std::string_view key, std::string_view value, std::string* error);

    void SetTrace(PtyServer::TraceSink trace);

    // One line of quellix-sim's control language (see sim/README.md), e.g. "dmm overflow 3",
    // "smu gone", "set furnace_c 900". The answer or the error goes to `answer`.
    bool Control(std::string_view command, std::string& answer);

private:
    std::string Status();
    std::string LineState(Instrument which) const;

    SimParameters fParameters;
    mutable std::mutex fParameterMutex;
    std::unique_ptr<SimClock> fClock;
    std::unique_ptr<SimCell> fCell;
    std::unique_ptr<SimSourceMeter> fSourceMeter;
    std::unique_ptr<SimMultimeter> fMultimeter;
#if QUELLIX_HAVE_PTY
    std::unique_ptr<PtyServer> fSourceMeterLine;
    std::unique_ptr<PtyServer> fMultimeterLine;
#endif
};

} // namespace quellix::sim
