// A whole `polyarea` run against its floor: the static program io_floor
// (io_floor.c), which does only the run's file operations (open the input,
// read it in 128-byte blocks, close it, create the result file, write the
// same result text, close it). Two inputs, made here:
//   - polygon-99: the largest polygon the program takes, 99 vertices with
//     three decimals, one per line (about 1.7 kB);
//   - large-10mb: the same vertices, each line padded to about 106 kB with
//     blank lines and blanks before the numbers (crossed as separators) and
//     a remark after them (skipped with the rest of the line), 10 MiB in all.
// Each iteration runs the program and the floor once each, in alternating
// order, in the same scratch directory; the time column is the program's.
// The counters give the medians over the iterations of the program's and
// the floor's times (in microseconds) and the median of the per-iteration
// ratios program / floor.
//
// With --wasm_build=DIR the WebAssembly build in DIR runs too (variant
// "node"): its polyarea.js against its floor, bench/io_floor.js, both
// under Node.js (`node` on the PATH).
//
//   floor_bench [--wasm_build=DIR] [benchmark options]
//   floor_bench --write_inputs=DIR   writes DIR/polygon-99/input.dat and
//                                    DIR/large-10mb/input.dat, and ends
#include "bench/bench_support.h"

#include "built_programs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int vertexCount = 99;
constexpr size_t largeSize = 10u << 20;

struct BenchInput {
    const char* name;
    std::string (*make)();
};

// The vertices: a 99-gon of radius about 1000 with a deterministic jitter.
std::vector<std::string> vertexLines() {
    std::vector<std::string> lines;
    uint32_t state = 12345;
    for (int i = 0; i < vertexCount; ++i) {
        state = state * 1103515245u + 12345u;
        double radius = 1000.0 + static_cast<double>(state >> 16) / 65536.0 * 100.0 - 50.0;
        double angle = 2.0 * M_PI * i / vertexCount;
        char line[64];
        std::snprintf(line, sizeof line, "%.3f %.3f", radius * std::cos(angle),
                      radius * std::sin(angle));
        lines.push_back(line);
    }
    return lines;
}

std::string polygon99() {
    std::string text = std::to_string(vertexCount) + "\n";
    for (const std::string& line : vertexLines())
        text += line + "\n";
    return text;
}

std::string large10mb() {
    std::vector<std::string> lines = vertexLines();
    std::string text = std::to_string(vertexCount) + "\n";
    size_t perLine = (largeSize - text.size()) / vertexCount;
    for (int i = 0; i < vertexCount; ++i) {
        size_t padding = perLine - lines[i].size() - 1;
        // Half of it separators before the numbers: blank lines of blanks and
        // tabs; the other half a remark after them.
        std::string separators;
        while (separators.size() < padding / 2)
            separators += std::string(70, ' ') + "\t\t\r\n";
        separators.resize(padding / 2);
        std::string remark = " remark:";
        while (remark.size() < padding - separators.size())
            remark += " the vertex of the polygon, measured in metres;";
        remark.resize(padding - separators.size());
        text += separators + lines[i] + remark + "\n";
    }
    return text;
}

const BenchInput benchInputs[] = {
    {"polygon-99", polygon99},
    {"large-10mb", large10mb},
};

std::string polyareaInput() {
    for (const BuiltProgram& p : builtPrograms) {
        if (std::strcmp(p.name, "polyarea") == 0)
            return p.inputFile;
    }
    return std::string();
}

// One run in `dir`; its wall time in seconds, or -1 when it did not start
// or did not end with exit code 0. The first word is looked up on the PATH
// when it has no slash.
double timedRun(const std::string& dir, std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    if (started)
        waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How a variant's programs are started: the words before the program's
// path (none for a native program, the JavaScript engine for a WebAssembly
// one), the program and the floor.
struct Variant {
    std::vector<std::string> launcher;
    std::string program;
    std::string floor;
};

std::vector<std::string> command(const Variant& variant, std::vector<std::string> words) {
    std::vector<std::string> all = variant.launcher;
    all.insert(all.end(), words.begin(), words.end());
    return all;
}

void runPaired(benchmark::State& state, const Variant& variant, const BenchInput* input) {
    std::string dir;
    if (!makeScratchDir("floor", dir)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string inputPath = dir + "/" + polyareaInput();
    std::string resultPath = dir + "/" + resultFileName;
    if (!writeFile(inputPath, input->make())) {
        state.SkipWithError("cannot write the input");
        return;
    }
    std::vector<std::string> program = command(variant, {variant.program});
    // The floor writes what the program wrote.
    std::string result;
    if (timedRun(dir, program) >= 0)
        result = readFile(resultPath).value_or("");
    std::vector<std::string> floor =
        command(variant, {variant.floor, polyareaInput(), resultFileName, result});
    std::vector<double> programTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        bool programFirst = programTimes.size() % 2 == 0;
        double first = timedRun(dir, programFirst ? program : floor);
        double second = timedRun(dir, programFirst ? floor : program);
        if (first < 0 || second < 0 || result.empty()) {
            state.SkipWithError("a run did not end normally");
            break;
        }
        double programTime = programFirst ? first : second;
        double floorTime = programFirst ? second : first;
        state.SetIterationTime(programTime);
        programTimes.push_back(programTime);
        floorTimes.push_back(floorTime);
        ratios.push_back(programTime / floorTime);
    }
    if (!ratios.empty()) {
        state.counters["program_us"] = median(programTimes) * 1e6;
        state.counters["floor_us"] = median(floorTimes) * 1e6;
        state.counters["ratio"] = median(ratios);
    }
    removeScratchDir(dir, polyareaInput());
}

// The path of the program `name` in the manifest of the build in `dir`
// (its line "program NAME INPUT PATH"), or none.
std::string manifestProgram(const std::string& dir, const std::string& name) {
    std::string text = readFile(dir + "/programs.txt").value_or("");
    std::string prefix = "program " + name + " ";
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.compare(0, prefix.size(), prefix) == 0) {
            size_t path = line.find(' ', prefix.size());
            if (path != std::string::npos)
                return line.substr(path + 1);
        }
        at = end + 1;
    }
    return std::string();
}

void registerVariant(const char* name, const Variant& variant) {
    for (const BenchInput& input : benchInputs) {
        benchmark::RegisterBenchmark(
            (std::string("floor/polyarea/") + name + "/" + input.name).c_str(), runPaired, variant,
            &input)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

bool writeInputs(const std::string& dir) {
    for (const BenchInput& input : benchInputs) {
        std::string sub = dir + "/" + input.name;
        mkdir(sub.c_str(), 0777);
        if (!writeFile(sub + "/" + polyareaInput(), input.make()))
            return false;
    }
    return true;
}

// The value of the option `--NAME=` in argv[i], or null.
const char* optionValue(const char* arg, const char* name) {
    size_t length = std::strlen(name);
    return std::strncmp(arg, name, length) == 0 ? arg + length : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (polyareaInput().empty()) {
        std::fprintf(stderr, "no program polyarea in the list of programs\n");
        return 1;
    }
    if (argc == 2 && optionValue(argv[1], "--write_inputs=") != nullptr)
        return writeInputs(optionValue(argv[1], "--write_inputs=")) ? 0 : 1;
    std::string bin = GEOMBATCH_BENCH_BIN_DIR;
    for (const char* variant : {"x87", "soft"}) {
        std::string program = bin + "/polyarea_" + variant;
        if (fileExists(program))
            registerVariant(variant, {{}, program, bin + "/io_floor"});
    }
    // The option is taken out before the benchmark library sees the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* wasmBuild = i > 0 ? optionValue(argv[i], "--wasm_build=") : nullptr;
        if (wasmBuild == nullptr) {
            rest.push_back(argv[i]);
            continue;
        }
        // The runs start in scratch directories: the floor by its full path.
        char* absolute = realpath(wasmBuild, nullptr);
        std::string dir = absolute != nullptr ? absolute : wasmBuild;
        std::free(absolute);
        std::string program = manifestProgram(dir, "polyarea");
        std::string floor = dir + "/bench/io_floor.js";
        if (program.empty() || !fileExists(floor)) {
            std::fprintf(stderr, "%s: no polyarea or no bench/io_floor.js\n", wasmBuild);
            return 1;
        }
        registerVariant("node", {{"node"}, program, floor});
    }
    return runBenchmarks(static_cast<int>(rest.size()), rest.data());
}
