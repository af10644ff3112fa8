// Starts a command in a directory and waits for its end: the one part of
// running a program that differs between the systems the tests run on.
#pragma once

#include <string>
#include <vector>

// What the command's standard error is.
enum class StandardError {
    captured,   // the file `errPath`
    closed,     // descriptor 2 closed, as by 2>&-
    brokenPipe, // a pipe whose reading end is already closed
};

// The command's surroundings besides its directory.
struct CommandOptions {
    StandardError standardError = StandardError::captured;
    // The file-size limit in bytes (-1: none). Under a limit standard error
    // comes through a pipe instead of `errPath`, which the limit would cut.
    long fileSizeLimit = -1;
    // A command that runs longer is killed, and reported with exit code 2000.
    int timeoutSeconds = 60;
};

// Whether this system can start a command with every option above; where
// it cannot, only the defaults work.
bool commandOptionsSupported();

// Runs `words` (the program, then its arguments) in `dir` with no standard
// input, standard output going to the file `outPath` and standard error as
// `options` say; what came on a standard-error pipe is stored in
// `pipedError`. Returns the exit code, or 1000 plus the signal number for a
// command ended by a signal.
int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions& options, std::string& pipedError);
