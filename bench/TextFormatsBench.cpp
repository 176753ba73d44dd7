// Cost of the number texts written for every data point and log line.
#include "base/NumberPicture.h"
#include "base/NumberText.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FloatToText(benchmark::State& state) {
    double v = 0.20912345678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quellix::FloatToText(v, '.'));
        v *= 1.0000001;
    }
}
BENCHMARK(BM_FloatToText);

void BM_FormatFloatScientific(benchmark::State& state) {
    double v = 1.2345e-7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quellix::FormatFloat("0.000000E+00", v, '.'));
        v *= 1.0000001;
    }
}
BENCHMARK(BM_FormatFloatScientific);

void BM_FormatFloatFixed(benchmark::State& state) {
    double v = 812.345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quellix::FormatFloat("0.00", v, '.'));
        v += 0.001;
    }
}
BENCHMARK(BM_FormatFloatFixed);

} // namespace
