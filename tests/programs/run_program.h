// Runs a built program in a fresh temporary directory and collects what it
// left behind: the exit code, its standard output and error, and the bytes
// of "output.sol".
#pragma once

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

// Runs `program` (a path) with `arguments`, in `dir`, under the emulator of
// a cross build if there is one.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ScratchDir& dir);

// The path of a built program by its name (polyarea, segcross, crossarea,
// stop_probe).
std::string programPath(const std::string& name);
