// What the benchmarks share: the run of the registered benchmarks from
// their main procedure, and the files and scratch directories of the
// whole-process runs.
#pragma once

#include <optional>
#include <string>

// Runs the benchmarks registered so far with the options of the command
// line; returns main's exit code (1 for an option it does not know).
int runBenchmarks(int argc, char** argv);

bool fileExists(const std::string& path);
// The bytes of the file at `path`; none where it cannot be opened.
std::optional<std::string> readFile(const std::string& path);
// False where the file cannot be created or not all of it written.
bool writeFile(const std::string& path, const std::string& bytes);

// Makes a fresh directory "/tmp/geombatch-KIND-XXXXXX" and gives its path;
// false where none can be made.
bool makeScratchDir(const char* kind, std::string& dir);
// Removes a run's input `inputName` and its result file from `dir`, then
// `dir` itself.
void removeScratchDir(const std::string& dir, const std::string& inputName);
