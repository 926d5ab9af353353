// The number text conversions beside the C library calls they stand in for:
// NumberToText(x, 15) against snprintf("%.17Le"), TextToNumber against strtold
// on the same texts written with a full stop.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Operands.h"
#include "calc/NumberText.h"

using ComplexMath::Extended;

namespace {

using Bench::Next;

// The pool is fetched before the loop because its first use builds it, which must stay out of the
// timing. The string is made and destroyed in each iteration, so its memory handling counts
// towards the conversion.
void BM_NumberToText_Checked(benchmark::State& state) {
    const auto& pool = Bench::RealTextPool();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = Calc::NumberToText(pool[i], 15);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
        i = Next(i);
    }
}

void BM_NumberToText_Std(benchmark::State& state) {
    const auto& pool = Bench::StdRealTextPool();
    std::size_t i = 0;
    for (auto _ : state) {
        // The longest text, such as -1.23456789012345678e-4932, takes 26 characters and a
        // terminating null, so nothing is cut off at 48.
        char buffer[48];
        const int length = std::snprintf(buffer, sizeof buffer, "%.17Le", pool[i]);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
        i = Next(i);
    }
}

void BM_TextToNumber_Checked(benchmark::State& state) {
    const auto& texts = Bench::CommaTexts();
    try {
        // An untimed pass over all the texts: a ConversionFault here skips the benchmark with its
        // message instead of escaping from the timed loop below, which has no handler.
        for (const auto& text : texts) benchmark::DoNotOptimize(Calc::TextToNumber(text));
    } catch (const Calc::ConversionFault& fault) {
        state.SkipWithError(fault.what());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        Extended x = Calc::TextToNumber(texts[i]);
        benchmark::DoNotOptimize(x);
        i = Next(i);
    }
}

void BM_TextToNumber_Std(benchmark::State& state) {
    const auto& texts = Bench::PointTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        // strtold takes its decimal point from the C locale; where that is a full stop, a comma
        // would end the number early and 0,333 would read as 0.
        long double x = std::strtold(texts[i].c_str(), nullptr);
        benchmark::DoNotOptimize(x);
        i = Next(i);
    }
}

}  // namespace

BENCHMARK(BM_NumberToText_Checked);
BENCHMARK(BM_NumberToText_Std);
BENCHMARK(BM_TextToNumber_Checked);
BENCHMARK(BM_TextToNumber_Std);
