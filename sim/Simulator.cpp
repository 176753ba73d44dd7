/*
 * Builds one simulated clock and cell, a source meter and a multimeter that share them, and, where
 * pseudo-terminals exist, a serial-line server wrapping each instrument. Each later part takes
 * references to earlier ones, so the clock must exist before the cell, the cell before the
 * instruments, and the instruments before their lines. Per-instrument controls go either to the
 * device (reply faults, power state) or to its line (echo, stall, connection). Parameters are kept
 * under a mutex and, on change, pushed to the cell, both instruments and both lines. Without
 * pseudo-terminals, line operations do nothing or report an error.
 */
#include "sim/Simulator.h"

namespace quellix::sim {
namespace {

#if QUELLIX_HAVE_PTY
// Copies the shared timing and baud-check settings into one line's options, so both lines differ
// only in name, link path and baud.
PtyServerOptions LineOptions(const char* name, const std::string& link, int baud,
                             const SimParameters& p) {
    PtyServerOptions o;
    o.name = name;
    o.linkPath = link;
    o.baud = baud;
    o.realisticTiming = p.realisticTiming;
    o.checkBaud = p.checkBaud;
    o.lateMS = p.lateReplyMS;
    o.splitGapMS = p.splitGapMS;
    return o;
}
#endif

} // namespace

Simulator::Simulator(const SimParameters& parameters, [[maybe_unused]] std::string sourceMeterLink,
                     [[maybe_unused]] std::string multimeterLink)
    : fParameters(parameters),
      fClock(std::make_unique<SimClock>(parameters.manualClock, parameters.clockSpeed)),
      fCell(std::make_unique<SimCell>(parameters, *fClock)),
      fSourceMeter(std::make_unique<SimSourceMeter>(*fCell, *fClock, parameters)),
      fMultimeter(std::make_unique<SimMultimeter>(*fCell, *fClock, parameters)) {
#if QUELLIX_HAVE_PTY
    // The line server holds the instrument by reference, so the device object must outlive the
    // line.
    fSourceMeterLine = std::make_unique<PtyServer>(
        *fSourceMeter, LineOptions("2401", sourceMeterLink, parameters.smuBaud, parameters));
    fMultimeterLine = std::make_unique<PtyServer>(
        *fMultimeter, LineOptions("2000", multimeterLink, parameters.dmmBaud, parameters));
#endif
}

// Both lines are stopped here, before the devices they serve are destroyed.
Simulator::~Simulator() {
    Stop();
}

bool Simulator::HasLines() {
#if QUELLIX_HAVE_PTY
    return true;
#else
    return false;
#endif
}

bool Simulator::Start(std::string* error) {
#if QUELLIX_HAVE_PTY
    // If the second line fails, the first is stopped again, so Start leaves either both lines
    // running or neither.
    if (!fSourceMeterLine->Start(error)) return false;
    if (!fMultimeterLine->Start(error)) {
        fSourceMeterLine->Stop();
        return false;
    }
    return true;
#else
    if (error)
        *error = "no serial lines: this platform has no pseudo-terminals; the simulated "
                 "instruments are reachable in-process only";
    return false;
#endif
}

void Simulator::Stop() {
#if QUELLIX_HAVE_PTY
    fSourceMeterLine->Stop();
    fMultimeterLine->Stop();
#endif
}

std::string Simulator::Port([[maybe_unused]] Instrument which) const {
#if QUELLIX_HAVE_PTY
    return Line(which).PortName();
#else
    return {};
#endif
}

// Any value other than SourceMeter selects the multimeter.
ScpiInstrument& Simulator::Device(Instrument which) {
    if (which == Instrument::SourceMeter) return *fSourceMeter;
    return *fMultimeter;
}

void Simulator::SetReplyFault(Instrument which, SimFault fault, int times) {
    Device(which).SetReplyFault(fault, times);
}

void Simulator::SetEcho([[maybe_unused]] Instrument which, [[maybe_unused]] bool on) {
#if QUELLIX_HAVE_PTY
    Line(which).SetEcho(on);
#endif
}

void Simulator::SetStalled([[maybe_unused]] Instrument which, [[maybe_unused]] bool on) {
#if QUELLIX_HAVE_PTY
    Line(which).SetStalled(on);
#endif
}

void Simulator::Disconnect([[maybe_unused]] Instrument which) {
#if QUELLIX_HAVE_PTY
    Line(which).Disconnect();
#endif
}

bool Simulator::Reconnect([[maybe_unused]] Instrument which, std::string* error) {
#if QUELLIX_HAVE_PTY
    return Line(which).Reconnect(error);
#else
    if (error) *error = "no serial lines on this platform";
    return false;
#endif
}

void Simulator::PowerCycle(Instrument which, [[maybe_unused]] bool dropPort) {
    // Parameters() returns a copy taken under the lock; powerOffMS is in milliseconds, so 500 ms
    // reaches the device as 0.5 s while the line gets 500 unchanged.
    const double offMS = Parameters().powerOffMS;
    Device(which).PowerCycle(offMS / 1000);
#if QUELLIX_HAVE_PTY
    Line(which).PowerCycle(offMS, dropPort);
#endif
}

void Simulator::ClearFaults() {
    for (Instrument which : {Instrument::SourceMeter, Instrument::Multimeter})
        ClearFaults(which);
}

// The device fault and, for the multimeter, the front-inputs state are reset even when
// reconnecting fails; the return value reports only the reconnect.
bool Simulator::ClearFaults(Instrument which, [[maybe_unused]] std::string* error) {
    Device(which).SetReplyFault(SimFault::None);
    if (which == Instrument::Multimeter) fMultimeter->SetFrontInputs(false);
#if QUELLIX_HAVE_PTY
    Line(which).SetEcho(false);
    const bool back = Line(which).Reconnect(error);
    Line(which).SetStalled(false);
    return back;
#else
    return true;
#endif
}

std::string Simulator::LineState([[maybe_unused]] Instrument which) const {
#if QUELLIX_HAVE_PTY
    const PtyServer& line = Line(which);
    // Empty text means connected with no echo or stall; a disconnected, stalled line gives "
    // (gone), stalled".
    return (line.Connected() ? "" : " (gone)") + std::string(line.Echo() ? ", echo" : "") +
           (line.Stalled() ? ", stalled" : "");
#else
    return " (no line)";
#endif
}

SimParameters Simulator::Parameters() const {
    std::lock_guard lock(fParameterMutex);
    return fParameters;
}

// Works on a copy so a rejected key or value leaves fParameters untouched; the lock is held
// through the pushes so two updates cannot interleave.
bool Simulator::SetParameter(std::string_view key, std::string_view value, std::string* error) {
    std::lock_guard lock(fParameterMutex);
    SimParameters p = fParameters;
    if (!SetSimParameter(p, key, value, error)) return false;
    fParameters = p;
    fCell->SetParameters(p);
    fSourceMeter->SetTiming(p);
    fMultimeter->SetTiming(p);
#if QUELLIX_HAVE_PTY
    fSourceMeterLine->SetTiming(p.realisticTiming, p.lateReplyMS, p.splitGapMS);
    fMultimeterLine->SetTiming(p.realisticTiming, p.lateReplyMS, p.splitGapMS);
#endif
    return true;
}

void Simulator::SetTrace([[maybe_unused]] PtyServer::TraceSink trace) {
#if QUELLIX_HAVE_PTY
    // The first line gets a copy of the sink and the second takes it by move, so this order must
    // stay.
    fSourceMeterLine->SetTrace(trace);
    fMultimeterLine->SetTrace(std::move(trace));
#endif
}

} // namespace quellix::sim
