#include "sim/Simulator.h"

#include "base/NumberText.h"

namespace quellix {
namespace {

TPtyServerOptions LineOptions(const char* name, const std::string& link, int baud,
                              const TSimParameters& p) {
    TPtyServerOptions o;
    o.name = name;
    o.linkPath = link;
    o.baud = baud;
    o.realisticTiming = p.realisticTiming;
    o.checkBaud = p.checkBaud;
    o.lateMS = p.lateReplyMS;
    o.splitGapMS = p.splitGapMS;
    return o;
}

} // namespace

TSimulator::TSimulator(const TSimParameters& parameters, std::string sourceMeterLink,
                       std::string multimeterLink)
    : fParameters(parameters),
      fClock(std::make_unique<TSimClock>(parameters.manualClock, parameters.clockSpeed)),
      fCell(std::make_unique<TSimCell>(parameters, *fClock)),
      fSourceMeter(std::make_unique<TSimSourceMeter>(*fCell, *fClock, parameters)),
      fMultimeter(std::make_unique<TSimMultimeter>(*fCell, *fClock, parameters)),
      fSourceMeterLine(std::make_unique<TPtyServer>(
          *fSourceMeter, LineOptions("2401", sourceMeterLink, parameters.smuBaud, parameters))),
      fMultimeterLine(std::make_unique<TPtyServer>(
          *fMultimeter, LineOptions("2000", multimeterLink, parameters.dmmBaud, parameters))) {}

TSimulator::~TSimulator() {
    Stop();
}

bool TSimulator::Start(std::string* error) {
    if (!fSourceMeterLine->Start(error)) return false;
    if (!fMultimeterLine->Start(error)) {
        fSourceMeterLine->Stop();
        return false;
    }
    return true;
}

void TSimulator::Stop() {
    fSourceMeterLine->Stop();
    fMultimeterLine->Stop();
}

TScpiInstrument& TSimulator::Device(Instrument which) {
    if (which == Instrument::SourceMeter) return *fSourceMeter;
    return *fMultimeter;
}

void TSimulator::SetReplyFault(Instrument which, TSimFault fault, int times) {
    Device(which).SetReplyFault(fault, times);
}

void TSimulator::ClearFaults() {
    for (Instrument which : {Instrument::SourceMeter, Instrument::Multimeter}) {
        Device(which).SetReplyFault(TSimFault::None);
        Line(which).SetEcho(false);
        Line(which).Reconnect(nullptr);
        Line(which).SetStalled(false);
    }
    fMultimeter->SetFrontInputs(false);
}

TSimParameters TSimulator::Parameters() const {
    std::lock_guard lock(fParameterMutex);
    return fParameters;
}

bool TSimulator::SetParameter(std::string_view key, std::string_view value, std::string* error) {
    std::lock_guard lock(fParameterMutex);
    TSimParameters p = fParameters;
    if (!SetSimParameter(p, key, value, error)) return false;
    fParameters = p;
    fCell->SetParameters(p);
    fSourceMeter->SetTiming(p);
    fMultimeter->SetTiming(p);
    fSourceMeterLine->SetTiming(p.realisticTiming, p.lateReplyMS, p.splitGapMS);
    fMultimeterLine->SetTiming(p.realisticTiming, p.lateReplyMS, p.splitGapMS);
    return true;
}

void TSimulator::SetTrace(TPtyServer::TTrace trace) {
    fSourceMeterLine->SetTrace(trace);
    fMultimeterLine->SetTrace(std::move(trace));
}

} // namespace quellix
