// The program-level cases: an input, the state around it, and the exact
// result expected of the run. The same table runs in every build
// configuration, against both forms of each program: the file form reads
// its input file and writes "output.sol" in its directory; the
// standard-streams form is given the input on standard input, and what it
// writes to standard output is held to the bytes expected of "output.sol".
// Each case states its expectation once, for both forms, unless it says
// otherwise (`forms`); a set-up that has no counterpart for the
// standard-streams form skips it with the reason (program_test.cpp).
#pragma once

#include <string>
#include <vector>

enum class Setup {
    plain,
    inputMissing,             // no input file at all
    inputIsDirectory,         // a directory stands under the input name (standard
                              // input is a directory)
    inputLocked,              // another process holds the input for writing
    inputFolderMissing,       // the input's path leads through a folder that is not there
    outputIsDirectory,        // a directory stands under "output.sol"
    outputOnFullDevice,       // "output.sol" (standard output) is a device that is always full
    outputLocked,             // another process reads "output.sol"
    outputFifoWithReader,     // "output.sol" is a FIFO that another process reads
                              // (standard output is a pipe); the expected output is
                              // what arrives there
    standardErrorClosed,      // started with descriptor 2 closed, as by 2>&-
    standardErrorBrokenPipe,  // standard error is a pipe whose reader has gone
    standardInputClosed,      // started with descriptor 0 closed, as by 0<&-
    standardOutputClosed,     // started with descriptor 1 closed, as by >&-
    standardOutputBrokenPipe, // standard output is a pipe whose reader has gone
    readOnlyFileSystem,       // the directory is on a read-only file system
    fileSizeLimitZero,        // the file-size limit is 0 bytes
    fileSizeLimitShort,       // the file-size limit (4 bytes) is below the result
    closeOfOutputFails,       // the close of "output.sol" fails with EIO
    writeOfOutputStalls,      // the write to "output.sol" (standard output) makes no progress
    outputFifoWithoutReader,  // "output.sol" is a FIFO that nobody reads
    emptyingFailsUnderLimit,  // the file-size limit (4 bytes) is below the result, and
                              // the first emptying after the cut fails
    descriptorLimit,          // at most 4 descriptors: the input or the result file
                              // gets the last one
    readOfInputFails,         // the first read of the input fails with EIO
    // A request to stop from outside, right after a step of the write-out:
    interruptAfterEmptying,   // SIGINT once "output.sol" was emptied
    terminationAfterEmptying, // SIGTERM at the same spot
    interruptAfterWriteOut,   // SIGINT once the result was written
    hangUpAfterWriteOut,      // SIGHUP at the same spot
    terminationAfterClose,    // SIGTERM once "output.sol" was closed
};

// For which forms of the program a case's expectation holds.
enum class Forms {
    both,
    fileOnly,    // the standard-streams form meets this set-up otherwise
    streamsOnly, // a set-up of the standard streams, which the file form does not use
};

// The exit code the harness gives a run that a signal ended.
constexpr int killedBy(int signal) {
    return 1000 + signal;
}

struct ProgramCase {
    const char* name;
    std::string input;
    int exitCode;
    // The bytes "output.sol" must hold afterwards; nullptr: exactly as before
    // the run (the old content, or no file). For the standard-streams form:
    // the bytes on standard output, none for nullptr.
    const char* output;
    Setup setup = Setup::plain;
    bool oldOutput = true; // an older, longer "output.sol" is there first
    Forms forms = Forms::both;
    // The program, which its table gives each of its cases.
    const char* program = nullptr;
};

// One program's table, in tests/programs/NAME_cases.cpp as NAMECases()
// (the build registers the table of each program of its list): the cases,
// and the names of those that are also run with the input through a pipe
// and from a terminal, which the standard-streams form reads alike.
struct ProgramTable {
    std::vector<ProgramCase> cases;
    std::vector<std::string> readAlike;
};

// What stands in "output.sol" before a run with `oldOutput`.
extern const char* const oldResult;
