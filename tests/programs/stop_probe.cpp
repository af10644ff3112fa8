// A small program on the shared library that stops in the way its argument
// names, for testing the run-time stop of every kind of fault.
#include "common/extended.h"
#include "common/output.h"
#include "common/platform.h"
#include "common/power_of_ten.h"
#include "common/program_files.h"
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "tests/programs/interrupt.h"

#include <cstring>

namespace {

TextFile file;
volatile int32_t integerZero = 0;
volatile int32_t integerSeven = 7;
volatile double realZero = 0;

Extended largest() {
    return extFromBits({0x7FFE, 0xFFFFFFFFFFFFFFFFu});
}

void pendingCode(int32_t code) {
    setIoResult(code);
    checkIo();
}

// Writes a text to "output.sol" and stops before closing it.
void stopAfterWrite(int32_t code) {
    assignFile(file, resultFileName);
    rewriteFile(file);
    checkIo();
    writeText(file, "buffered text", 0);
    flushFile(file);
    checkIo();
    pendingCode(code);
}

// The write-out of a result, followed by a Control-C: a request to stop
// that comes once the result went to the system.
bool writeThenInterrupt(PlatformHandle handle, const uint8_t* bytes, uint32_t count) {
    bool written = nativePlatform.writeBytes(handle, bytes, count);
    raiseInterrupt();
    return written;
}

// Writes a whole result to `name` (empty: the standard output) and is
// interrupted right after its write-out.
void interruptAfterResult(const char* name) {
    platform.writeBytes = writeThenInterrupt;
    assignFile(file, name);
    rewriteFile(file);
    checkIo();
    writeText(file, "whole result", 0);
    flushFile(file);
    checkIo();
    closeFile(file);
    checkIo();
}

volatile int recursionLimit = 1 << 30;

__attribute__((noinline)) int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth >= recursionLimit)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

// The processor's own division fault is what is tested here, so the
// sanitizer's check must not take it first.
__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) void divideByZero() {
    integerZero = integerSeven / integerZero;
}

// A machine that offers the start-up override of the exception masks, with
// "FPUMaskValue" 0: inexact, underflow and denormal trap as well.
int32_t overrideKeyboard(int32_t which) {
    if (which == 0)
        return 7;
    return which == 1 ? 0x0D00 : 0; // no other index exists
}

bool unmaskEverything(const char*, const char*, uint32_t* value) {
    *value = 0;
    return true;
}

bool is(const char* mode, const char* name) {
    return std::strcmp(mode, name) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strncmp(mode, "unmasked-", 9) == 0) {
        platform.keyboardType = overrideKeyboard;
        platform.readMachineValue = unmaskEverything;
    }
    startProgram();
    if (is(mode, "code-256"))
        pendingCode(256);
    else if (is(mode, "code-267"))
        pendingCode(267);
    else if (is(mode, "stop-after-write"))
        stopAfterWrite(106);
    else if (is(mode, "divide-by-zero"))
        extDiv(extFromInteger(1), extFromReal(realZero));
    else if (is(mode, "zero-by-zero"))
        extDiv(extFromReal(realZero), extFromReal(realZero));
    else if (is(mode, "overflow"))
        extMul(largest(), largest());
    else if (is(mode, "store-overflow"))
        extToReal(scaleByPowerOfTen(extFromInteger(1), 400));
    else if (is(mode, "integer-divide-by-zero"))
        divideByZero();
    else if (is(mode, "access-violation"))
        *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(integerZero) + 16) = 1;
    else if (is(mode, "stack-overflow"))
        recurse(0);
    else if (is(mode, "interrupt"))
        raiseInterrupt();
    else if (is(mode, "interrupt-after-result"))
        interruptAfterResult(resultFileName);
    else if (is(mode, "interrupt-after-standard-output"))
        interruptAfterResult("");
    else if (is(mode, "underflow-passes"))
        extToReal(extMul(extFromReal(1e-300), extFromReal(1e-300)));
    else if (is(mode, "unmasked-inexact"))
        scaleByPowerOfTen(extFromInteger(1), -1); // 0.1, as reading it computes
    else if (is(mode, "unmasked-underflow"))
        extToReal(extMul(extFromReal(0x1p-600), extFromReal(0x1p-600))); // exact, then tiny
    haltProgram();
}
