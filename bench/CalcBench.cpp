// Calibration rebuild (10000 rows x 4 curves) and the per-reading controller update.
#include "calc/PIDCalibration.h"
#include "calc/UnitPID2.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quellix;

std::vector<std::string> DefaultList() {
    return {"Example - not applied until modified",
            "Elasticity 100.0",
            "-log(pO2) Proportio Integral  Derivate  Current   Notes",
            "0         1000      1000      1000      5000      Very slow",
            "1         1000      1000      1000      5000      Very slow",
            "2         1000      1000      1000      3000      Slow",
            "3         1000      1000      1000      1500      Fast",
            "4         1000      1000      1000      1100      Fast",
            "9         1000      1000      1000      1000      Fast",
            "10        1000      1000      1000      1100      Fast",
            "11        1000      1000      1000      1600      Fast",
            "12        1000      1000      1000      3000      Slow",
            "13        1000      1000      1000      4500      Very slow",
            "14        1000      1000      1000      5000      Very slow",
            "15        1000      1000      1000      5050      Extremely slow",
            "20        1000      1000      1000      5200      Extremely slow",
            "25        1000      1000      1000      5300      Extremely slow"};
}

void BM_RebuildPIDCalibration(benchmark::State& state) {
    const std::vector<std::string> lines = DefaultList();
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
    RebuildPIDCalibration(pid.Calibration, DefaultList(), 100);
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
    RebuildPIDCalibration(pid.Calibration, DefaultList(), 100);
    pid.SetProcessVariable(-7.3);
    for (auto _ : state)
        benchmark::DoNotOptimize(pid.Get_A() + pid.GetP());
}
BENCHMARK(BM_PIDLookup);

} // namespace
