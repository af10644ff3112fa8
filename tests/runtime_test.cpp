// The run-time error report, and the stop caught before it leaves the
// process.
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"

#include <csetjmp>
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

// The stop leaves through the platform's exit, which a harness can replace.
TEST(Stop, CheckIoReportsLowEightBits) {
    PlatformCalls saved = platform;
    platform.exitProcess = catchExit;
    platform.showReport = captureReport;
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
}

} // namespace
