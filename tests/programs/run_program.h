// Runs a built program in a fresh temporary directory and collects what it
// left behind: the exit code, its standard output and error, and the bytes
// of "output.sol". One source file per system (run_program_posix.cpp,
// run_program_win32.cpp) provides the directory, the file set-ups and the
// run; run_program.cpp the rest.
#pragma once

#include "tests/programs/run_command.h"

#include <cstdint>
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
void makeDirectory(const std::string& path);
// Makes `path` a link to a device that is always full; false (with the
// reason) where this system cannot.
bool linkToFullDevice(const std::string& path, std::string& reason);
// Makes the program's input name in `dir` lead through a folder that is not
// there (a link through a plain file); false (with the reason) where this
// system cannot.
bool makeInputFolderMissing(const ScratchDir& dir, const std::string& inputName,
                            std::string& reason);
// A FIFO at `path`, and a reader on it that is there before the program
// opens it and takes what arrived once the program has ended; false (with
// the reason) where this system has none.
bool makeFifo(const std::string& path, std::string& reason);
// A folder at `path` that a run's standard input can be opened from; false
// (with the reason) where this system cannot open a folder so.
bool openFolderForReading(const std::string& path, std::string& reason);
intptr_t openFifoReader(const std::string& path);
std::string drainFifoReader(intptr_t reader);

// Holds a file open for as long as it lives, as another process would:
// for writing (no other process may open it) or for reading (others may
// read but not write it). Where the system has only one kind of hold, both
// take the one that lets nobody else in.
enum class Hold { reading, writing };
struct HeldFile {
    intptr_t handle;
    HeldFile(const std::string& path, Hold hold);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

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

// A path as the build wrote it (the host's form) as this system opens it.
std::string systemPath(const std::string& path);

// The path of a built program by its name (one of the build's programs, or
// stop_probe); an unknown name ends the test run. The environment variable
// GEOMBATCH_PROGRAM_MANIFEST may name a manifest in the form of the build's
// programs.txt whose programs are run instead, such as those built from the
// one-file sources.
std::string programPath(const std::string& name);
// The path of the standard-streams form of a program of the build.
std::string stdioProgramPath(const std::string& name);
// The name of a program's input file.
std::string programInputFile(const std::string& name);
// The path of the result file in `dir`.
std::string resultFile(const ScratchDir& dir);

// The file in `dir` that a test writes a run's standard input into.
std::string standardInputFile(const ScratchDir& dir);
// The names in `dir`, sorted, but for the harness's own files (the run's
// standard input, output and error).
std::vector<std::string> directoryEntries(const ScratchDir& dir);

// For the system's own half of runProgram: the files in `dir` that take the
// run's standard output and error, and the collection of what the ended run
// left (those two files are removed then); whether a name in a directory is
// one of the harness's files.
std::string standardOutputFile(const ScratchDir& dir);
std::string standardErrorFile(const ScratchDir& dir);
void collectRun(const ScratchDir& dir, ProgramRun& run);
bool isHarnessFile(const std::string& name);
