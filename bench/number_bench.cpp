// Number input and rendering on a fixed set of values: parseReal on ready
// tokens, with strtod and std::from_chars on the same strings as reference
// points; readReal (token text to the extended format, through a TextFile
// on an in-memory file); formatReal (width 0, 2 decimals, as the programs
// write), with snprintf("%.2f") on the same values; and the
// arithmetic operations underneath them alone (extAdd, extMul, extDiv). The same source
// is built against the x87 implementation of the extended format, against
// the software model (GEOMBATCH_SOFT_EXTENDED) and against the software model
// with the portable 128-bit steps (GEOMBATCH_PORTABLE_WIDE as well);
// bench/compare.sh puts them side by side.
//
// Each benchmark takes a value by index (the label shows the token); one
// iteration handles that value `repeat` times: the time columns are per
// iteration, the counter per_value gives the seconds per value.
#include "bench/bench_support.h"
#include "common/extended.h"
#include "common/format_real.h"
#include "common/number_syntax.h"
#include "common/platform.h"
#include "common/textfile.h"
#include "common/textfile_read.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(GEOMBATCH_SOFT_EXTENDED) && defined(GEOMBATCH_PORTABLE_WIDE)
constexpr const char* implementation = "soft, portable 128-bit steps";
#elif defined(GEOMBATCH_SOFT_EXTENDED)
constexpr const char* implementation = "soft";
#else
constexpr const char* implementation = "x87";
#endif

namespace {

// Typical coordinates, decimal ties, and the huge and tiny ends.
const char* const tokens[] = {
    "12.5",        // short coordinate
    "-3.75",       // negative
    "0.1",         // inexact in binary
    "2.675",       // just below a decimal tie
    "0.125",       // an exact tie: "0.13"
    "123456.789",  // larger coordinate
    "-98765.4321", // more digits
    "7",           // integer
    "3.141592653589793",
    "1e20",                   // scaled, fixed form
    "1e300",                  // huge: exponent form
    "-1e-300",                // tiny
    "1.7976931348623157e308", // the largest double
    "4.9e-324",               // the smallest subnormal double
};
constexpr int tokenCount = sizeof tokens / sizeof tokens[0];
constexpr int repeat = 64;

void perValue(benchmark::State& state, int index) {
    state.SetItemsProcessed(state.iterations() * repeat);
    // Seconds per value (shown with an SI prefix, "120n" for 120 ns).
    state.counters["per_value"] = benchmark::Counter(
        repeat, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(tokens[index]);
}

// The in-memory input file behind the platform table.
std::string inputText;
size_t inputCursor = 0;

PlatformHandle memoryOpen(const char*) {
    inputCursor = 0;
    return 1;
}

bool memoryRead(PlatformHandle, uint8_t* buffer, uint32_t size, uint32_t* count) {
    size_t n = inputText.size() - inputCursor;
    if (n > size)
        n = size;
    std::memcpy(buffer, inputText.data() + inputCursor, n);
    inputCursor += n;
    *count = static_cast<uint32_t>(n);
    return true;
}

bool memoryClose(PlatformHandle) {
    return true;
}

void installMemoryFile(const std::string& text) {
    inputText = text;
    inputCursor = 0;
    platform.openForReading = memoryOpen;
    platform.readBytes = memoryRead;
    platform.closeHandle = memoryClose;
}

TextFile file;

// Reads `repeat` copies of the token, one per line, per iteration.
void readRealBench(benchmark::State& state) {
    const char* token = tokens[state.range(0)];
    std::string text;
    for (int i = 0; i < repeat; ++i)
        text += std::string(token) + "\r\n";
    installMemoryFile(text);
    for (auto _ : state) {
        assignFile(file, "bench.dat");
        resetFile(file);
        for (int i = 0; i < repeat; ++i) {
            Extended value = readReal(file);
            benchmark::DoNotOptimize(value);
        }
        closeFile(file);
    }
    if (IoResult != 0)
        state.SkipWithError("read failed");
    perValue(state, static_cast<int>(state.range(0)));
}

// The token alone, without the file: what the number syntax costs.
void parseRealBench(benchmark::State& state) {
    std::string_view token = tokens[state.range(0)];
    Extended value;
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            benchmark::DoNotOptimize(token);
            bool ok = parseReal(token, value);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(value);
        }
    }
    perValue(state, static_cast<int>(state.range(0)));
}

void fromCharsBench(benchmark::State& state) {
    std::string_view token = tokens[state.range(0)];
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            benchmark::DoNotOptimize(token);
            double value;
            auto result = std::from_chars(token.data(), token.data() + token.size(), value);
            benchmark::DoNotOptimize(result);
            benchmark::DoNotOptimize(value);
        }
    }
    perValue(state, static_cast<int>(state.range(0)));
}

void strtodBench(benchmark::State& state) {
    const char* token = tokens[state.range(0)];
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            benchmark::DoNotOptimize(token);
            double value = std::strtod(token, nullptr);
            benchmark::DoNotOptimize(value);
        }
    }
    perValue(state, static_cast<int>(state.range(0)));
}

double valueOf(int index) {
    return std::strtod(tokens[index], nullptr);
}

void formatRealBench(benchmark::State& state) {
    double value = valueOf(static_cast<int>(state.range(0)));
    RealText text;
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            benchmark::DoNotOptimize(value);
            formatReal(extFromReal(value), 0, 2, text);
            benchmark::DoNotOptimize(text);
        }
    }
    perValue(state, static_cast<int>(state.range(0)));
}

void snprintfBench(benchmark::State& state) {
    double value = valueOf(static_cast<int>(state.range(0)));
    char text[400];
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            benchmark::DoNotOptimize(value);
            int n = std::snprintf(text, sizeof text, "%.2f", value);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(text);
        }
    }
    perValue(state, static_cast<int>(state.range(0)));
}

// One arithmetic operation alone, on pairs of the values above (all finite
// and non-zero, so that no operation stops): `repeat` operations per
// iteration; the label names the operation.
using Operation = Extended (*)(Extended, Extended);

template <Operation operation> void arithmeticBench(benchmark::State& state, const char* name) {
    Extended operands[tokenCount];
    for (int i = 0; i < tokenCount; ++i)
        operands[i] = extFromReal(valueOf(i));
    for (auto _ : state) {
        for (int i = 0; i < repeat; ++i) {
            Extended a = operands[i % tokenCount];
            Extended b = operands[(5 * i + 3) % tokenCount];
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            Extended result = operation(a, b);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * repeat);
    state.counters["per_value"] = benchmark::Counter(
        repeat, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(name);
}

void addBench(benchmark::State& state) {
    arithmeticBench<extAdd>(state, "extAdd");
}
void mulBench(benchmark::State& state) {
    arithmeticBench<extMul>(state, "extMul");
}
void divBench(benchmark::State& state) {
    arithmeticBench<extDiv>(state, "extDiv");
}

BENCHMARK(parseRealBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(fromCharsBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(readRealBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(formatRealBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(strtodBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(snprintfBench)->DenseRange(0, tokenCount - 1);
BENCHMARK(addBench);
BENCHMARK(mulBench);
BENCHMARK(divBench);

} // namespace

int main(int argc, char** argv) {
    benchmark::AddCustomContext("extended", implementation);
    return runBenchmarks(argc, argv);
}
