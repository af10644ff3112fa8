// A whole program, or a part of the library, run inside a fuzz target: the
// in-memory platform behind the table, the run-time stop caught at the
// platform's exit and its report captured, and every static of the library
// and the program put back to its start-up value before the run.
#pragma once

#include "tests/support/memory_platform.h"

#include <string>

struct InProcessRun {
    int exitCode = -1;
    int reports = 0;    // how many reports were shown
    std::string report; // the last one
};

// Runs `body` once, with `memory` behind the platform table; `body` ends by
// the platform's exit (a program's main procedure always does) or returns.
// The floating-point environment of the process is restored afterwards.
InProcessRun runInProcess(MemoryPlatform& memory, void (*body)());

// Whether `text` is one well-formed report for `code`: "Runtime error",
// the code right-aligned in four places, " at ", eight upper-case
// hexadecimal digits.
bool isWellFormedReport(const std::string& text, int code);
