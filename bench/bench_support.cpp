/*
 * Runs the registered benchmarks and moves whole files through memory, reporting failure by return
 * value; scratch directories are made before a run's files and removed after them.
 */
#include "bench/bench_support.h"

#include "built_programs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int runBenchmarks(int argc, char** argv) {
    // Takes the library's own options out of argv, so what remains is unknown to it.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::optional<std::string> readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    size_t n;
    // 10000 bytes arrive as 4096, 4096 and 1808; an empty file gives an empty string, not nullopt.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes even after a short write; buffered bytes may fail only at this flush.
    return std::fclose(f) == 0 && ok;
}

bool makeScratchDir(const char* kind, std::string& dir) {
    std::string pattern = std::string("/tmp/geombatch-") + kind + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        return false;
    dir = name.data();
    return true;
}

void removeScratchDir(const std::string& dir, const std::string& inputName) {
    std::remove((dir + "/" + inputName).c_str());
    std::remove((dir + "/" + resultFileName).c_str());
    // rmdir takes only an empty directory, so the files go first.
    rmdir(dir.c_str());
}
