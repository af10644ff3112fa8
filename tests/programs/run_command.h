// Starts a command in a directory and waits for its end: the one part of
// running a program that differs between the systems the tests run on.
#pragma once

#include <string>
#include <vector>

// Runs `words` (the program, then its arguments) in `dir` with no standard
// input, standard output and error going to the files `outPath` and
// `errPath`. Returns the exit code, or 1000 plus the signal number for a
// command ended by a signal.
int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath);
