// Whole-process runs: each built program (on the x87 and on the software
// model of the extended format, linked statically as shipped and
// dynamically for comparison) started on its example input in a scratch
// directory, waited for, and its exit code checked; the time is per run,
// process creation included.
#include "bench/bench_support.h"

#include "built_programs.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool copyFile(const std::string& from, const std::string& to) {
    std::optional<std::string> bytes = readFile(from);
    return bytes.has_value() && writeFile(to, *bytes);
}

void runProgram(benchmark::State& state, std::string path, std::string example, std::string input) {
    std::string dir;
    if (!makeScratchDir("bench", dir)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    if (!copyFile(example, dir + "/" + input)) {
        state.SkipWithError("no example input");
        return;
    }
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
#else
    if (chdir(dir.c_str()) != 0) {
        state.SkipWithError("chdir failed");
        return;
    }
#endif
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end normally");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    removeScratchDir(dir, input);
}

} // namespace

int main(int argc, char** argv) {
    for (const char* variant : {"x87", "soft", "x87_dynamic", "soft_dynamic"}) {
        for (const BuiltProgram& p : builtPrograms) {
            std::string path = std::string(GEOMBATCH_BENCH_BIN_DIR) + "/" + p.name + "_" + variant;
            if (!fileExists(path))
                continue;
            std::string example =
                std::string(GEOMBATCH_EXAMPLES_DIR) + "/" + p.name + "/" + p.inputFile;
            benchmark::RegisterBenchmark((std::string("process/") + p.name + "/" + variant).c_str(),
                                         runProgram, path, example, std::string(p.inputFile))
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return runBenchmarks(argc, argv);
}
