// An in-memory stand-in for the platform table: named files held in memory,
// counters of the calls made, and failures injected at a chosen call.
#pragma once

#include "common/platform.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MemoryPlatform {
    std::map<std::string, std::string> files;
    FileType outputType = fileTypeDisk;
    // Which read call fails (1 = the first; 0 = none), and with which code.
    int failReadAt = 0;
    uint32_t readFailure = 0;
    int failWriteAt = 0;
    uint32_t writeFailure = 0;
    int failCloseAt = 0;
    uint32_t closeFailure = 0;

    // Reads as from a pipe: the n-th read (from 1) gives at most
    // pipeChunks[(n - 1) mod size] bytes, each at least 1 (empty: as many as
    // asked for, as from a disk file).
    std::vector<uint32_t> pipeChunks;

    int readCalls = 0;
    size_t bytesRead = 0;
    int closeCalls = 0;
    std::vector<std::string> writes;    // each write call's bytes, in order
    std::vector<std::string> truncated; // the file of each truncation, in order
    int stopHolds = 0;                  // calls of the hold of stop requests
    size_t writesBeforeHold = 0;        // write calls made before the first
};

// Puts `memory` behind the platform table until `restorePlatform`.
void installMemoryPlatform(MemoryPlatform& memory);
void restorePlatform();
