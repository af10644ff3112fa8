// The run-time error report, and the stop caught before it leaves the
// process.
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"

#include <cfenv>
#include <csetjmp>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string reportFor(int32_t code, uint32_t address) {
    char text[30] = "Runtime error     at 00000000";
    exitCode = code;
    errorAddress = address;
    buildReport(text);
    exitCode = 0;
    errorAddress = 0;
    return text;
}

TEST(Report, FillsCodeAndAddressInPlace) {
    EXPECT_EQ(reportFor(2, 0x1A2B3C), "Runtime error   2 at 001A2B3C");
    EXPECT_EQ(reportFor(32, 0x1A2B3C), "Runtime error  32 at 001A2B3C");
    EXPECT_EQ(reportFor(106, 0x1A2B3C), "Runtime error 106 at 001A2B3C");
    EXPECT_EQ(reportFor(0, 0xDEADBEEF), "Runtime error   0 at DEADBEEF");
    EXPECT_EQ(reportFor(255, 1), "Runtime error 255 at 00000001");
}

jmp_buf harness;
int exitedWith = -1;
std::string shownCaption, shownText;

void catchExit(int32_t code) {
    exitedWith = code;
    longjmp(harness, 1);
}

void captureReport(const char* caption, const char* text) {
    shownCaption = caption;
    shownText = text;
}

int stopHolds = 0;

void countStopHold() {
    ++stopHolds;
}

// The stop leaves through the platform's exit, which a harness can replace.
TEST(Stop, CheckIoReportsLowEightBits) {
    PlatformCalls saved = platform;
    platform.exitProcess = catchExit;
    platform.showReport = captureReport;
    platform.holdStopRequests = countStopHold;
    if (setjmp(harness) == 0) {
        setIoResult(267);
        checkIo();
    }
    platform = saved;
    IoResult = 0;
    EXPECT_EQ(exitedWith, 11);
    EXPECT_EQ(shownCaption, "Error");
    EXPECT_EQ(shownText.substr(0, 21), "Runtime error  11 at ");
    EXPECT_EQ(shownText.size(), 29u);
    EXPECT_EQ(errorAddress, 0u);
    // The stop holds the requests to stop from outside.
    EXPECT_EQ(stopHolds, 1);
}

// Asks the processor to flush tiny values to zero (and, on x86, to take
// tiny operands as zero), as the start-up code of -ffast-math does; false
// where the test knows no such mode.
bool flushTinyValuesToZero() {
#if defined(__SSE__)
    uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= 0x8040u;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    return true;
#elif defined(__aarch64__)
    uint64_t fpcr = 0;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr |= uint64_t{1} << 24;
    asm volatile("msr fpcr, %0" : : "r"(fpcr));
    return true;
#elif defined(__arm__) && defined(__ARM_FP)
    uint32_t fpscr = 0;
    asm volatile("vmrs %0, fpscr" : "=r"(fpscr));
    fpscr |= uint32_t{1} << 24;
    asm volatile("vmsr fpscr, %0" : : "r"(fpscr));
    return true;
#else
    return false;
#endif
}

// Whatever mode a start-up code or a library left, the start-up of the
// arithmetic (either form) sets the one the programs' own code needs: tiny
// values kept, rounding to nearest. With tiny values flushed, the programs'
// own test against zero takes a tiny Real for 0.
TEST(StartUp, SetsTheFloatingPointModeItNeeds) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    bool flushed = flushTinyValuesToZero();
    std::fesetround(FE_UPWARD);
    initFloatingPoint();
    volatile double tiny = 5e-324;
    volatile double one = 1.0;
    volatile double bit = 1e-20;
    double doubled = tiny * 2;
    double sum = one + bit;
    bool kept = tiny != 0.0;
    std::fesetenv(&saved);
    if (!flushed)
        GTEST_SKIP() << "no flush-to-zero mode known on this processor";
    EXPECT_TRUE(kept);
    EXPECT_EQ(doubled, 1e-323);
    EXPECT_EQ(sum, 1.0);
}

} // namespace

// ---- the start-up override of the exception masks ----------------------

namespace {

struct OverrideCase {
    const char* name;
    int32_t keyboardType;
    int32_t keyboardSubtype;
    bool valuePresent; // false: key or value missing, or not a 32-bit value
    uint32_t value;
    uint16_t controlWord;
};

const OverrideCase* machine = nullptr;
int settingReads = 0;
std::string readKey, readName;

// As the system answers: the type for index 0, the subtype for index 1, and
// 0 for an index that does not exist.
int32_t machineKeyboard(int32_t which) {
    if (which == 0)
        return machine->keyboardType;
    return which == 1 ? machine->keyboardSubtype : 0;
}

bool machineSetting(const char* key, const char* name, uint32_t* value) {
    ++settingReads;
    readKey = key;
    readName = name;
    if (!machine->valuePresent)
        return false;
    *value = machine->value;
    return true;
}

class MaskOverrideTest : public testing::TestWithParam<OverrideCase> {};

TEST_P(MaskOverrideTest, GivesStartupControlWord) {
    const OverrideCase& c = GetParam();
    PlatformCalls saved = platform;
    platform.keyboardType = machineKeyboard;
    platform.readMachineValue = machineSetting;
    machine = &c;
    settingReads = 0;
    uint16_t word = machineControlWord();
    platform = saved;
    EXPECT_EQ(word, c.controlWord);
    bool offered = c.keyboardType == 7;
    int32_t subtype = (c.keyboardSubtype >> 8) & 0xFF;
    offered = offered && (subtype == 0x0D || subtype == 0x04);
    // The setting is read only on a machine that offers the override.
    EXPECT_EQ(settingReads, offered ? 1 : 0);
    if (offered) {
        EXPECT_EQ(readKey, "SOFTWARE\\geombatch");
        EXPECT_EQ(readName, "FPUMaskValue");
    }
}

const OverrideCase overrideCases[] = {
    {"usual_keyboard", 4, 0, true, 0x3F, 0x1332},
    {"subtype_0D", 7, 0x0D00, true, 0x3F, 0x133F},
    {"subtype_04", 7, 0x0400, true, 0x00, 0x1300},
    {"subtype_in_low_byte_only", 7, 0x000D, true, 0x3F, 0x1332},
    {"other_subtype", 7, 0x0200, true, 0x3F, 0x1332},
    {"subtype_0D_among_other_bits", 7, 0x7F0D04, true, 0x3F, 0x133F},
    {"subtype_0D_other_low_bits", 7, 0x0D7F, true, 0x01, 0x1301},
    {"value_missing", 7, 0x0D00, false, 0, 0x1332},
    {"only_six_bits_count", 7, 0x0D00, true, 0xFFFFFFC0u, 0x1300},
    {"inexact_underflow_denormal_unmasked", 7, 0x0400, true, 0x0D, 0x130D},
};

std::string overrideName(const testing::TestParamInfo<OverrideCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(machines, MaskOverrideTest, testing::ValuesIn(overrideCases),
                         overrideName);

// Where the system has no such setting (Linux), or the keyboard is a usual
// one (Wine), start-up keeps its own word.
TEST(MaskOverride, NoneOnThisMachine) {
    EXPECT_EQ(machineControlWord(), startupControlWord);
}

} // namespace
