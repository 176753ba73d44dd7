// The cost of one data point in the experiment core (AddDataUpdates with both relative changes,
// the flags and the chart vectors) at 100, 10 000 and 100 000 rows of one run: a week of
// 10-second points must cost each new point what the first hundred did.
#include "app/ExperimentCore.h"
#include "app/SimulatedExchange.h"
#include "base/Clock.h"
#include "bench/BenchApplication.h"
#include "sim/Simulator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace quellix;

struct Core {
    QTemporaryDir folder;
    sim::Simulator simulator{sim::SimParameters::Fast()};
    ScriptedDialogs dialogs;
    DateTime now = EncodeDateTime(2026, 12, 12, 10, 0, 0);
    ScopedClock clock{[this] { return now; }};
    ExperimentCore core{folder.path(), SimulatedExchangeFactory(simulator), dialogs};
    int point = 0;

    Core() {
        core.EditSMUCOMPort = QString::fromUtf8(kSimulatedSourceMeterPort.data());
        core.Edit2000COMPort = QString::fromUtf8(kSimulatedMultimeterPort.data());
        core.ButtonSMUTestClick();
        core.Button2000TestClick();
        core.Threads().StopAll(3000);
        dialogs.AnswerYesNo(true);
        core.RadioButtonModeClick(TProgramState::SetVoltage);
        core.State().ExperimentStartTime = now;
        core.State().RCDurationS = 300;
        core.State().RCThresholdPct = 0.05;
    }
    // One data point 10 s after the last, with values that drift and wobble.
    void AddPoint() {
        ++point;
        now += 10 / kSecondsPerDay;
        RunState& s = core.State();
        s.PointElapsedS = 10.0 * point;
        s.PointIntervalS = 10;
        s.PointPumpV = 0.1 + 1e-6 * (point % 7);
        s.PointPumpI = 1e-3 * (1 + 1e-3 * (point % 5));
        s.PointCellT = 800 + 0.01 * (point % 3);
        s.PointCellpO2 = 1e-4 * (1 + 1e-5 * std::sin(point));
        s.pO2PointValid = true;
        s.PointMode = 13;
        s.PointStartTime = now;
        s.NewDataPoint = true;
        core.AddDataUpdates();
    }
};

void BM_AddDataPoint(benchmark::State& state) {
    bench::EnsureApplication("bench_core");
    Core c;
    while (c.core.Table().RowCount() < state.range(0))
        c.AddPoint();
    for (auto _ : state)
        c.AddPoint();
    state.counters["rows"] = c.core.Table().RowCount();
}

} // namespace

// A fixed number of points, so the table stays at about its size while it is measured.
BENCHMARK(BM_AddDataPoint)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(300)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
