// Calibration rebuild (10000 rows x 4 curves) and the per-reading controller update.
#include "calc/PIDCalibration.h"
#include "calc/UnitPID2.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quellix;

void BM_RebuildPIDCalibration(benchmark::State& state) {
    const std::vector<std::string> lines = DefaultPIDCalibrationLines();
    TPIDCalib calib;
    for (auto _ : state) {
        TPIDCurves curves = RebuildPIDCalibration(calib, lines, 100);
        benchmark::DoNotOptimize(calib.Data.data());
    }
    state.SetItemsProcessed(state.iterations() * kPIDCalibRows * TPIDCurves::kCurves);
}
BENCHMARK(BM_RebuildPIDCalibration)->Unit(benchmark::kMicrosecond);

void BM_PIDUpdate(benchmark::State& state) {
    TPID pid;
    RebuildPIDCalibration(pid.Calibration, DefaultPIDCalibrationLines(), 100);
    pid.SetSetpoint(-7);
    pid.CurrentApplied = 1e-3;
    double pv = -6.5;
    for (auto _ : state) {
        pv = pv < -7.5 ? -6.5 : pv - 0.0137;
        pid.SetProcessVariable(pv);
        benchmark::DoNotOptimize(pid.FeedBack());
    }
}
BENCHMARK(BM_PIDUpdate);

void BM_PIDLookup(benchmark::State& state) {
    TPID pid;
    RebuildPIDCalibration(pid.Calibration, DefaultPIDCalibrationLines(), 100);
    pid.SetProcessVariable(-7.3);
    for (auto _ : state)
        benchmark::DoNotOptimize(pid.Get_A() + pid.GetP());
}
BENCHMARK(BM_PIDLookup);

} // namespace
