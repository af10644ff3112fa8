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

    int readCalls = 0;
    size_t bytesRead = 0;
    int closeCalls = 0;
    std::vector<std::string> writes;    // each write call's bytes, in order
    std::vector<std::string> truncated; // the file of each truncation, in order
};

// Puts `memory` behind the platform table until `restorePlatform`.
void installMemoryPlatform(MemoryPlatform& memory);
void restorePlatform();
