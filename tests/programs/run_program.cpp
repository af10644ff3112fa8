// The parts of the harness that are the same on every system: the built
// programs by name, the writing of a file and what a run left.
#include "tests/programs/run_program.h"

#include "built_programs.h"

#include <cstdio>
#include <cstdlib>

namespace {

const BuiltProgram& builtProgram(const std::string& name) {
    for (const BuiltProgram& program : builtPrograms) {
        if (name == program.name)
            return program;
    }
    std::fprintf(stderr, "no program named '%s' in the build\n", name.c_str());
    std::abort();
}

} // namespace

std::string programPath(const std::string& name) {
    if (name == "stop_probe")
        return STOP_PROBE_PATH;
    return builtProgram(name).path;
}

std::string programInputFile(const std::string& name) {
    return builtProgram(name).inputFile;
}

std::string resultFile(const ScratchDir& dir) {
    return dir.file(resultFileName);
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string standardOutputFile(const ScratchDir& dir) {
    return dir.file(".stdout");
}

std::string standardErrorFile(const ScratchDir& dir) {
    return dir.file(".stderr");
}

void collectRun(const ScratchDir& dir, ProgramRun& run) {
    std::string outPath = standardOutputFile(dir);
    std::string errPath = standardErrorFile(dir);
    run.standardOutput = readFileBytes(outPath).value_or("");
    run.standardError = readFileBytes(errPath).value_or("");
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    run.resultFile = readFileBytes(resultFile(dir));
}
