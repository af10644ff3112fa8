// Starts a command in a directory and waits for its end: the one part of
// running a program that differs between the systems the tests run on.
#pragma once

#include <string>
#include <vector>

// What the command's standard input is.
enum class StandardInput {
    nullDevice, // the null device: nothing to read
    file,       // the file (or folder) `inputPath`, opened for reading
    pipe,       // a pipe that holds `inputBytes` and then ends
    terminal,   // a terminal, on which `inputBytes` are typed, then the end
    closed,     // descriptor 0 closed, as by 0<&-
};

// What the command's standard output is.
enum class StandardOutput {
    file,       // the file `outPath` (or `outputPath` where that is given)
    pipe,       // a pipe, whose bytes are taken once the command has ended
    terminal,   // a terminal, whose bytes are taken once the command has ended
    closed,     // descriptor 1 closed, as by >&-
    brokenPipe, // a pipe whose reading end is already closed
};

// What the command's standard error is.
enum class StandardError {
    captured,   // the file `errPath`
    closed,     // descriptor 2 closed, as by 2>&-
    brokenPipe, // a pipe whose reading end is already closed
};

// The command's surroundings besides its directory.
struct CommandOptions {
    StandardInput standardInput = StandardInput::nullDevice;
    std::string inputPath;
    std::string inputBytes;
    StandardOutput standardOutput = StandardOutput::file;
    std::string outputPath;
    StandardError standardError = StandardError::captured;
    // The file-size limit in bytes (-1: none). Under a limit standard error
    // comes through a pipe instead of `errPath`, which the limit would cut.
    long fileSizeLimit = -1;
    // A command that runs longer is killed, and reported with exit code 2000.
    int timeoutSeconds = 60;
};

// What came through the command's pipes and terminal: its standard output
// where that was no file, its standard error under a file-size limit.
struct CommandStreams {
    std::string output;
    std::string error;
};

// Whether this system can start a command with these options. Every system
// takes standard input from the null device, a file or a pipe and gives
// standard output to a file or a pipe, with standard error captured;
// only fork and exec give the rest.
bool commandOptionsSupported(const CommandOptions& options);

// Whether the options ask for no more than what every system gives.
inline bool onlyFilesAndPipes(const CommandOptions& options) {
    bool input = options.standardInput == StandardInput::nullDevice ||
                 options.standardInput == StandardInput::file ||
                 options.standardInput == StandardInput::pipe;
    bool output = options.standardOutput == StandardOutput::file ||
                  options.standardOutput == StandardOutput::pipe;
    return input && output && options.standardError == StandardError::captured &&
           options.fileSizeLimit < 0;
}

// Whether this system can put words before the program: a tracer, a mount
// namespace (only where fork and exec start it).
bool commandWrappersSupported();

// Runs `words` (the program, then its arguments) in `dir` with standard
// input, output and error as `options` say (standard output going to the
// file `outPath`, standard error to `errPath` unless they say otherwise);
// what came through pipes and terminals is stored in `streams`. Returns the
// exit code, or 1000 plus the signal number for a command ended by a signal.
int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions& options, CommandStreams& streams);
