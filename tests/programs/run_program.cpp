// The parts of the harness that are the same on every system: the built
// programs by name, the writing of a file and what a run left.
#include "tests/programs/run_program.h"

#include "built_programs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Answers the tests' questions about built programs by name and about the files of a run. A table
// of programs, filled once on the first lookup, lies behind the path and input-file lookups, which
// end the test run when they find no entry. The names of the harness's own files sit in one shared
// array, so the functions that give their paths and the check that recognises them cannot
// disagree. Once a program has ended, collectRun turns the files it left into a ProgramRun.
struct ProgramPaths {
    std::string name;
    std::string inputFile;
    std::string path;
    std::string stdioPath;
};

// The "program" and "stdio" lines of a manifest in the form of the build's
// programs.txt.
std::vector<ProgramPaths> readManifest(const char* manifest) {
    FILE* f = std::fopen(systemPath(manifest).c_str(), "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot read the manifest %s\n", manifest);
        std::abort();
    }
    std::vector<ProgramPaths> programs;
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::istringstream words(line);
        std::string kind;
        std::string name;
        words >> kind >> name;
        // Fields are split at white space, so no name or path in the manifest may contain a blank.
        if (kind == "program") {
            ProgramPaths program;
            program.name = name;
            words >> program.inputFile >> program.path;
            programs.push_back(program);
        } else if (kind == "stdio") {
            // Only programs already read are searched, so a "stdio" line must follow its "program"
            // line: "program a in.txt /b/a", then "stdio a /b/a2" sets stdioPath to "/b/a2".
            for (ProgramPaths& program : programs) {
                if (program.name == name)
                    words >> program.stdioPath;
            }
        }
    }
    std::fclose(f);
    return programs;
}

// The build's own programs, or those of the manifest that the environment
// variable GEOMBATCH_PROGRAM_MANIFEST names: another build of the same
// programs for the same system, such as one from their one-file sources.
const std::vector<ProgramPaths>& programs() {
    // The environment is read at the first call only; a later change of the variable has no
    // effect. An empty value counts as unset.
    static const std::vector<ProgramPaths> programs = [] {
        const char* manifest = std::getenv("GEOMBATCH_PROGRAM_MANIFEST");
        if (manifest != nullptr && *manifest != '\0')
            return readManifest(manifest);
        std::vector<ProgramPaths> built;
        for (const BuiltProgram& program : builtPrograms)
            built.push_back({program.name, program.inputFile, program.path, program.stdioPath});
        return built;
    }();
    return programs;
}

// The reference points into the static table, which does not change after it is filled, so callers
// may keep it.
const ProgramPaths& builtProgram(const std::string& name) {
    for (const ProgramPaths& program : programs()) {
        if (name == program.name)
            return program;
    }
    std::fprintf(stderr, "no program named '%s' in the build\n", name.c_str());
    std::abort();
}

} // namespace

std::string programPath(const std::string& name) {
    // Answered before the table is consulted, so a manifest need not list it.
    if (name == "stop_probe")
        return STOP_PROBE_PATH;
    return builtProgram(name).path;
}

std::string stdioProgramPath(const std::string& name) {
    const std::string& path = builtProgram(name).stdioPath;
    // Empty means that the entry came without a standard-streams form.
    if (path.empty()) {
        std::fprintf(stderr, "no standard-streams form of '%s' in the build\n", name.c_str());
        std::abort();
    }
    return path;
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

namespace {

// The order matters: the three functions below pick their name by index.
const char* const harnessFiles[] = {".stdin", ".stdout", ".stderr"};

} // namespace

std::string standardInputFile(const ScratchDir& dir) {
    return dir.file(harnessFiles[0]);
}

std::string standardOutputFile(const ScratchDir& dir) {
    return dir.file(harnessFiles[1]);
}

std::string standardErrorFile(const ScratchDir& dir) {
    return dir.file(harnessFiles[2]);
}

// Compares bare names, not paths: ".stdout" matches, "dir/.stdout" does not.
bool isHarnessFile(const std::string& name) {
    for (const char* file : harnessFiles) {
        if (name == file)
            return true;
    }
    return false;
}

void collectRun(const ScratchDir& dir, ProgramRun& run) {
    std::string outPath = standardOutputFile(dir);
    std::string errPath = standardErrorFile(dir);
    // A missing file reads as empty text here, whereas a missing result file stays absent below.
    // Both files must be read before they are removed.
    run.standardOutput = readFileBytes(outPath).value_or("");
    run.standardError = readFileBytes(errPath).value_or("");
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    run.resultFile = readFileBytes(resultFile(dir));
}
