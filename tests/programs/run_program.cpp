// The parts of the harness that are the same on every system: the built
// programs by name.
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
