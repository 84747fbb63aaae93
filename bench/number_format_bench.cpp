// The number forms, one number per iteration, over values of every size a
// table shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "text/number_format.h"

namespace tovak::bench {
namespace {

constexpr size_t SampleSize = 256;  // a power of two, so the index wraps with a mask
using Sample = std::array<float, SampleSize>;

// Positive and negative values with random digits, their magnitudes spread
// evenly over the decimal exponents from `lowest` to `highest`.
Sample sampleValues(int lowest, int highest) {
  std::mt19937 random(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(lowest, highest);
  Sample sample{};
  for (size_t i = 0; i < SampleSize; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    sample[i] = static_cast<float>(i % 8 == 7 ? -value : value);
  }
  return sample;
}

// The amounts of the fixed form: above 1E-5 and below 100000.
const Sample& fixedAmounts() {
  static const Sample sample = sampleValues(-5, 4);
  return sample;
}

// The amounts of the exponent form, and any for the free form.
const Sample& wideAmounts() {
  static const Sample sample = sampleValues(-37, 37);
  return sample;
}

// Runs `format` on value i of the sample, for i = 0, 1, 2, ...
template <typename Format>
void formatEach(benchmark::State& state, const Sample& sample, Format format) {
  size_t i = 0;
  for (auto _ : state) {
    std::string text = format(sample[i++ & (SampleSize - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatFreeSingle(benchmark::State& state) {
  formatEach(state, wideAmounts(), [](float v) { return formatFreeNumber(v); });
}
BENCHMARK(BM_FormatFreeSingle);

void BM_FormatFreeInteger(benchmark::State& state) {
  int16_t n = 0;
  for (auto _ : state) {
    std::string text = formatFreeNumber(static_cast<int16_t>(n++ % 77));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFreeInteger);

void BM_FormatUsingLineNumber(benchmark::State& state) {
  int16_t n = 0;
  for (auto _ : state) {
    std::string text = formatUsingNumber(" ## ", static_cast<int16_t>(1 + n++ % 150));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatUsingLineNumber);

void BM_FormatUsingFixed(benchmark::State& state) {
  formatEach(state, fixedAmounts(), [](float v) { return formatUsingNumber(" ######.###### ", v); });
}
BENCHMARK(BM_FormatUsingFixed);

void BM_FormatUsingExponent(benchmark::State& state) {
  formatEach(state, wideAmounts(), [](float v) { return formatUsingNumber("##.######^^^^^ ", v); });
}
BENCHMARK(BM_FormatUsingExponent);

// A table line's amount as the table prints it: rounded to single precision
// (with its range check), then in the format its size calls for.
void BM_FormatTableAmount(benchmark::State& state) {
  const Sample& sample = wideAmounts();
  size_t i = 0;
  for (auto _ : state) {
    const double amount = std::fabs(double{sample[i++ & (SampleSize - 1)]}) * 1.0000001;
    const char* format = amount < 100000.0 && amount > 9.99999883788405E-06 ? " ######.###### "
                                                                              : "##.######^^^^^ ";
    std::string text = formatUsingNumber(format, toSingle(amount, "a table amount"));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTableAmount);

}  // namespace
}  // namespace tovak::bench
