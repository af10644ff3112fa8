#include "fuzz/in_process_run.h"

#include "common/platform.h"

#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" char __start_geombatch_run_zero[], __stop_geombatch_run_zero[];
extern "C" char __start_geombatch_run_data[], __stop_geombatch_run_data[];

namespace {

sigjmp_buf harness;
InProcessRun* current = nullptr;
std::vector<uint64_t> startupData; // aligned for the word copy

// Copies between the sections without the address sanitizer's checks (the
// sections hold the redzones it puts between variables) and without
// coverage of its own; word by word, since the sections start aligned.
// Volatile, so that the loop does not become a (checked) library call.
__attribute__((no_sanitize("address", "coverage"))) void copyUnchecked(char* to, const char* from,
                                                                       size_t size) {
    volatile uint64_t* target = reinterpret_cast<uint64_t*>(to);
    const uint64_t* source = reinterpret_cast<const uint64_t*>(from);
    size_t words = size / sizeof(uint64_t);
    for (size_t i = 0; i < words; ++i)
        target[i] = source != nullptr ? source[i] : 0;
    for (size_t i = words * sizeof(uint64_t); i < size; ++i)
        reinterpret_cast<volatile char*>(to)[i] = from != nullptr ? from[i] : 0;
}

// The initialised statics as they were before the first run; the zeroed
// ones are zero at start.
void restoreRunState() {
    size_t dataSize = static_cast<size_t>(__stop_geombatch_run_data - __start_geombatch_run_data);
    if (startupData.empty()) {
        startupData.resize(dataSize / sizeof(uint64_t) + 1);
        copyUnchecked(reinterpret_cast<char*>(startupData.data()), __start_geombatch_run_data,
                      dataSize);
    }
    copyUnchecked(__start_geombatch_run_data, reinterpret_cast<char*>(startupData.data()),
                  dataSize);
    copyUnchecked(__start_geombatch_run_zero, nullptr,
                  static_cast<size_t>(__stop_geombatch_run_zero - __start_geombatch_run_zero));
}

[[noreturn]] void catchExit(int32_t code) {
    current->exitCode = code;
    siglongjmp(harness, 1);
}

void captureReport(const char*, const char* text) {
    ++current->reports;
    current->report = text;
}

// Only the floating-point fault is the program's to handle in here: the
// sanitizers and the fuzzer keep their handlers for every other signal.
void installFloatingPointHandler() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    constexpr int kept[] = {SIGSEGV, SIGBUS, SIGILL, SIGINT, SIGPIPE, SIGXFSZ};
    struct sigaction saved[sizeof kept / sizeof kept[0]];
    stack_t savedStack;
    sigaltstack(nullptr, &savedStack);
    for (size_t i = 0; i < sizeof kept / sizeof kept[0]; ++i)
        sigaction(kept[i], nullptr, &saved[i]);
    nativePlatform.installFaultHandler();
    for (size_t i = 0; i < sizeof kept / sizeof kept[0]; ++i)
        sigaction(kept[i], &saved[i], nullptr);
    sigaltstack(&savedStack, nullptr);
}

void keepHandlers() {}

} // namespace

InProcessRun runInProcess(MemoryPlatform& memory, void (*body)()) {
    restoreRunState();
    installMemoryPlatform(memory);
    platform.exitProcess = catchExit;
    platform.showReport = captureReport;
    platform.installFaultHandler = installFloatingPointHandler;
    platform.removeFaultHandler = keepHandlers;
    InProcessRun run;
    current = &run;
    std::fenv_t environment;
    std::fegetenv(&environment);
    if (sigsetjmp(harness, 1) == 0)
        body();
    std::fesetenv(&environment);
    current = nullptr;
    restorePlatform();
    return run;
}

bool isWellFormedReport(const std::string& text, int code) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "Runtime error%4d at ", code);
    if (text.size() != 29 || text.compare(0, 21, expected) != 0)
        return false;
    for (size_t i = 21; i < 29; ++i) {
        char ch = text[i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')))
            return false;
    }
    return true;
}
