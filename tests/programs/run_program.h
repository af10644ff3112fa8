// Runs a built program in a fresh temporary directory and collects what it
// left behind: the exit code, its standard output and error, and the bytes
// of "output.sol".
#pragma once

#include "tests/programs/run_command.h"

#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
    std::optional<std::string> resultFile; // absent: no "output.sol"
};

// A scratch directory that is removed with everything in it at the end.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeFileBytes(const std::string& path, const std::string& bytes);
std::optional<std::string> readFileBytes(const std::string& path);

struct RunOptions {
    // Words put before the program (and its emulator), such as a tracer.
    std::vector<std::string> wrapper;
    CommandOptions command;
};

// Runs `program` (a path) with `arguments`, in `dir`, under the emulator of
// a cross build if there is one.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ScratchDir& dir, const RunOptions& options = {});

// Whether a cross build runs its programs under an emulator.
bool runsUnderEmulator();

// The path of a built program by its name (one of the build's programs, or
// stop_probe); an unknown name ends the test run.
std::string programPath(const std::string& name);
// The name of a program's input file.
std::string programInputFile(const std::string& name);
// The path of the result file in `dir`.
std::string resultFile(const ScratchDir& dir);
