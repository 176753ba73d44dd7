// Passes per second of the two instrument threads against the simulated instruments with their
// real delays (wire time at the line's baud rate, integration, switching), beside what the line
// and the instruments allow for the same commands: a bare client on the same line sending a
// pass's commands back to back (no open per exchange, no transport rules).
// Counters: passes_per_s (the thread), allowed_per_s (the bare client), ratio. In fast mode
// every 20th pass is full, and the bare figure is for the same mix.
#include "app/InstrumentThreads.h"
#include "bench/BenchApplication.h"
#include "instruments/InstrumentCommands.h"
#include "instruments/SerialPort.h"
#include "sim/Simulator.h"
#include "tests/support/PtyClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quellix;
using quellix::sim::SimParameters;
using quellix::sim::Simulator;
using Instrument = Simulator::Instrument;

constexpr int kRunMS = 6000;

SimParameters Lab() {
    SimParameters p = SimParameters::Lab();
    p.realisticTiming = true;
    return p;
}

// The commands of one SourceMeter pass in constant current, and of the multimeter's passes.
std::string SourceMeterPass() {
    return CurrentSourceCommand(0.005, "", "0.000000") + ";" + std::string(kRead);
}
std::vector<std::string> MultimeterFullPass() {
    auto select = [](int channel) {
        return std::string(kOpenAllChannels) + ";" + CloseChannelCommand(channel) + ";";
    };
    return {select(3) + std::string(kReadResistance), select(1) + std::string(kReadVoltage),
            select(2) + std::string(kReadVoltage)};
}

// Bare passes per second for a pass's commands, on a set-up instrument.
double BarePassesPerSecond(const std::string& port, speed_t speed,
                           const std::vector<std::string>& pass, int passes) {
    sim::testing::PtyClient client(port, speed);
    for (const std::string& c : pass) // select the channels once
        client.Query(c);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < passes; ++i)
        for (const std::string& c : pass)
            client.Query(c);
    return passes * 1000.0 / static_cast<double>(t.elapsed());
}

// What the line and the instrument allow: bare(port) on a simulator of its own, the instrument
// set up first. None, the benchmark skipped, without pseudo-terminals.
template <typename Bare>
std::optional<double> AllowedPassesPerSecond(benchmark::State& state, Instrument instrument,
                                             Bare bare) {
    Simulator sim(Lab());
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminals");
        return std::nullopt;
    }
    if (instrument == Instrument::SourceMeter) {
        SetupSourceMeter(sim.SourceMeterPort(), SerialPortFactory());
        return bare(sim.SourceMeterPort());
    }
    SetupMultimeter(sim.MultimeterPort(), SerialPortFactory());
    return bare(sim.MultimeterPort());
}

struct Acquisition {
    std::unique_ptr<Simulator> sim = std::make_unique<Simulator>(Lab());
    RunState state;
    OperatorSettings settings;
    std::unique_ptr<InstrumentThreads> threads;
    std::atomic<int> smuReads{0}, dmmReads{0}, dmmSwitches{0};

    bool Start() {
        if (!sim->Start()) return false;
        sim->SetTrace([this](const std::string& name, char direction, const std::string& text) {
            if (direction != '<' || text.find(":READ?") == std::string::npos) return;
            if (name == "2401")
                ++smuReads;
            else {
                ++dmmReads;
                if (text.find("(@3)") != std::string::npos) ++dmmSwitches;
            }
        });
        threads = std::make_unique<InstrumentThreads>(state, settings, SerialPortFactory());
        SetupSourceMeter(sim->SourceMeterPort(), threads->Factory());
        SetupMultimeter(sim->MultimeterPort(), threads->Factory());
        threads->StartSourceMeter(sim->SourceMeterPort());
        threads->StartMultimeter(sim->MultimeterPort());
        threads->Thread2401()->SetModeEx(TMode::SetCurrent);
        threads->Thread2000()->SetToPauseEx(false);
        return true;
    }
    void Run(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    }
};

void BM_SourceMeterPasses(benchmark::State& state) {
    bench::EnsureApplication("bench_acquisition");
    for (auto _ : state) {
        const std::optional<double> allowed =
            AllowedPassesPerSecond(state, Instrument::SourceMeter, [](const std::string& port) {
                return BarePassesPerSecond(port, B57600, {SourceMeterPass()}, 200);
            });
        if (!allowed) return;
        const double bare = *allowed;
        Acquisition a;
        if (!a.Start()) {
            state.SkipWithError("no pseudo-terminals");
            return;
        }
        a.Run(1000); // past the start-up
        const int before = a.smuReads;
        a.Run(kRunMS);
        const double perS = (a.smuReads - before) * 1000.0 / kRunMS;
        state.counters["passes_per_s"] = perS;
        state.counters["allowed_per_s"] = bare;
        state.counters["ratio"] = perS / bare;
    }
}

// fast: false reads all three channels every pass; true reads the sensor alone but every 20th.
void BM_MultimeterPasses(benchmark::State& state) {
    bench::EnsureApplication("bench_acquisition");
    const bool fast = state.range(0) != 0;
    for (auto _ : state) {
        const std::optional<double> allowed =
            AllowedPassesPerSecond(state, Instrument::Multimeter, [&](const std::string& port) {
                const double full = BarePassesPerSecond(port, B19200, MultimeterFullPass(), 20);
                const double sensor =
                    BarePassesPerSecond(port, B19200, {std::string(kReadVoltage)}, 60);
                // In fast mode one pass in 20 is full.
                return fast ? 20 / (19 / sensor + 1 / full) : full;
            });
        if (!allowed) return;
        const double bare = *allowed;
        Acquisition a;
        a.settings.Cell.FastMode = fast;
        a.settings.Cell.FastModeCount = 20;
        if (!a.Start()) {
            state.SkipWithError("no pseudo-terminals");
            return;
        }
        a.Run(1500);
        const int reads = a.dmmReads, full = a.dmmSwitches;
        a.Run(kRunMS);
        const int fullPasses = a.dmmSwitches - full;
        const int readings = a.dmmReads - reads;
        // A full pass takes three readings, a fast one a single reading.
        const double passes = fast ? readings - 2.0 * fullPasses : readings / 3.0;
        const double perS = passes * 1000.0 / kRunMS;
        state.counters["passes_per_s"] = perS;
        state.counters["allowed_per_s"] = bare;
        state.counters["ratio"] = perS / bare;
        state.counters["full_passes_per_s"] = fullPasses * 1000.0 / kRunMS;
    }
}

} // namespace

BENCHMARK(BM_SourceMeterPasses)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultimeterPasses)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
