// What each POSIX system's own fault file gives the POSIX platform layer:
// the handler of the signals by which processor faults arrive, which reads
// the system's signal information and saved registers, and the report's
// address of a spot, which knows where the system loads the program image.
// One source per system, named after it (fault_linux.cpp); the build adds
// the one of the system it builds for. Internal to the platform layer.
#pragma once

// Declared only where the POSIX layer is the one.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <csignal>
#include <cstdint>

// Maps the fault to its run-time error and its spot to the report's
// address, then stops the program; installed for every fault signal.
void onFaultSignal(int signal, siginfo_t* info, void* context);

// The code address of a spot as the report shows it: the offset from the
// start of the program image, reduced to 32 bits.
uint32_t imageReportAddress(const void* codeAddress);

#endif
