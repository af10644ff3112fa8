// Runs every program-level case against the built program in a fresh
// directory and checks the exit code, the report line and the exact bytes of
// "output.sol".
#include "tests/programs/program_cases.h"
#include "tests/programs/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <regex>

const char* const oldResult = "an older result, longer than any new one";

namespace {

// Sets up the directory for a case; false (with the reason) when this
// system cannot make the case.
bool prepare(const ProgramCase& c, const ScratchDir& dir, std::string& reason) {
    std::string input = dir.file(programInputFile(c.program));
    std::string output = resultFile(dir);
    if (c.setup == Setup::inputIsDirectory)
        makeDirectory(input);
    else if (c.setup == Setup::inputFolderMissing)
        return makeInputFolderMissing(dir, programInputFile(c.program), reason);
    else if (c.setup != Setup::inputMissing)
        writeFileBytes(input, c.input);
    if (c.setup == Setup::outputIsDirectory)
        makeDirectory(output);
    else if (c.setup == Setup::outputFifoWithReader || c.setup == Setup::outputFifoWithoutReader)
        makeFifo(output);
    else if (c.setup == Setup::outputOnFullDevice)
        return linkToFullDevice(output, reason);
    else if (c.oldOutput)
        writeFileBytes(output, oldResult);
    return true;
}

// The one line a stop leaves on standard error.
void expectReport(const std::string& standardError, int code) {
    char head[64];
    std::snprintf(head, sizeof head, "Error: Runtime error%4d at ", code);
    EXPECT_TRUE(std::regex_match(standardError, std::regex(std::string(head) + "[0-9A-F]{8}\n")))
        << "report: " << standardError;
}

// Whether another process can hold a lock on a file that the program then
// meets; not under Node.js.
constexpr bool fileLocks = GEOMBATCH_FILE_LOCKS;

bool needsLocks(const ProgramCase& c) {
    return c.setup == Setup::inputLocked || c.setup == Setup::outputLocked;
}

// A call of the program on its input or result file that the tracer
// fails, or after which it sends a signal: the `when`-th call of its name.
// The file is there before the run, so that the tracer can follow it by its
// path: on the result file the first ftruncate is the emptying at the
// creation, the first write the write-out and the first close that of the
// program's own descriptor.
struct TracedCall {
    Setup setup;
    const char* call;
    const char* injection;
    bool onInput = false;
    int when = 1;
};

const TracedCall tracedCalls[] = {
    {Setup::closeOfOutputFails, "close", "error=EIO"},
    {Setup::writeOfOutputStalls, "write", "retval=0"},
    {Setup::readOfInputFails, "read", "error=EIO", true},
    {Setup::emptyingFailsUnderLimit, "ftruncate", "error=EIO", false, 2},
    {Setup::interruptAfterEmptying, "ftruncate", "signal=SIGINT"},
    {Setup::terminationAfterEmptying, "ftruncate", "signal=SIGTERM"},
    {Setup::interruptAfterWriteOut, "write", "signal=SIGINT"},
    {Setup::hangUpAfterWriteOut, "write", "signal=SIGHUP"},
    {Setup::terminationAfterClose, "close", "signal=SIGTERM"},
};

const TracedCall* tracedCall(const ProgramCase& c) {
    for (const TracedCall& t : tracedCalls) {
        if (t.setup == c.setup)
            return &t;
    }
    return nullptr;
}

// Whether a case needs a surrounding that only fork and exec can give: a
// closed or broken standard error, a file-size limit, a tracer, a mount
// namespace, a FIFO.
bool needsPosixStart(const ProgramCase& c) {
    switch (c.setup) {
    case Setup::outputFifoWithReader:
    case Setup::outputFifoWithoutReader:
    case Setup::descriptorLimit:
    case Setup::standardErrorClosed:
    case Setup::standardErrorBrokenPipe:
    case Setup::readOnlyFileSystem:
    case Setup::fileSizeLimitZero:
    case Setup::fileSizeLimitShort:
        return true;
    default:
        return tracedCall(c) != nullptr;
    }
}

// The program under the tracer, which acts on its calls on the file `path`.
std::vector<std::string> traced(const TracedCall& t, const std::string& path) {
    std::string call = t.call;
    std::string injection = call + ":" + t.injection + ":when=" + std::to_string(t.when);
    std::vector<std::string> words = {"strace", "-f", "--quiet=all", "-o", "/dev/null", "-P", path};
    words.insert(words.end(), {"-e", "trace=" + call, "-e", "inject=" + injection});
    return words;
}

// At most four descriptors: the standard ones and one more.
const std::vector<std::string> fourDescriptors = {"prlimit", "--nofile=4"};

// A private mount namespace in which the directory is bound read-only onto
// itself.
const std::vector<std::string> readOnlyDirectory = {
    "unshare",
    "-m",
    "--propagation",
    "private",
    "sh",
    "-c",
    "d=$PWD && mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" && cd \"$d\" && "
    "exec \"$@\"",
    "sh"};

bool commandWorks(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Why a case cannot run here, or empty when it can.
std::string missingFacility(const ProgramCase& c) {
    if (needsLocks(c) && !fileLocks)
        return "no locks between processes on this system";
    if (needsPosixStart(c) && !commandOptionsSupported())
        return "the test cannot start the program with this surrounding here";
    bool isTraced = tracedCall(c) != nullptr;
    if (isTraced && runsUnderEmulator())
        return "system calls are traced on the host, not under the emulator";
    if (isTraced && !commandWorks("strace --quiet=all -o /dev/null true"))
        return "strace is missing or may not trace";
    if (c.setup == Setup::descriptorLimit && runsUnderEmulator())
        return "the emulator needs descriptors of its own";
    if (c.setup == Setup::descriptorLimit && !commandWorks("command -v prlimit"))
        return "prlimit is missing";
    if (c.setup == Setup::readOnlyFileSystem &&
        !commandWorks("unshare -m --propagation private sh -c 'mount -t tmpfs -o ro none /mnt'"))
        return "no private mount namespace (needs root)";
    return "";
}

RunOptions optionsFor(const ProgramCase& c, const std::string& input, const std::string& result) {
    RunOptions options;
    if (const TracedCall* t = tracedCall(c))
        options.wrapper = traced(*t, t->onInput ? input : result);
    switch (c.setup) {
    case Setup::standardErrorClosed:
        options.command.standardError = StandardError::closed;
        break;
    case Setup::standardErrorBrokenPipe:
        options.command.standardError = StandardError::brokenPipe;
        break;
    case Setup::readOnlyFileSystem:
        options.wrapper = readOnlyDirectory;
        break;
    case Setup::fileSizeLimitZero:
        options.command.fileSizeLimit = 0;
        break;
    case Setup::fileSizeLimitShort:
    case Setup::emptyingFailsUnderLimit:
        options.command.fileSizeLimit = 4;
        break;
    case Setup::outputFifoWithoutReader:
        options.command.timeoutSeconds = 10;
        break;
    case Setup::descriptorLimit:
        options.wrapper = fourDescriptors;
        break;
    case Setup::writeOfOutputStalls:
        options.command.timeoutSeconds = 10;
        break;
    default:
        break;
    }
    return options;
}

ProgramRun runCase(const ProgramCase& c, const ScratchDir& dir) {
    std::string input = dir.file(programInputFile(c.program));
    std::string output = resultFile(dir);
    if (c.setup == Setup::outputFifoWithReader) {
        // The reader is there before the program opens the FIFO; the result
        // fits the pipe's buffer and is read once the program has ended.
        intptr_t reader = openFifoReader(output);
        ProgramRun run = runProgram(programPath(c.program), {}, dir);
        run.resultFile = drainFifoReader(reader);
        return run;
    }
    ProgramRun run;
    {
        std::optional<HeldFile> hold;
        if (c.setup == Setup::inputLocked)
            hold.emplace(input, Hold::writing);
        else if (c.setup == Setup::outputLocked)
            hold.emplace(output, Hold::reading);
        run = runProgram(programPath(c.program), {}, dir, optionsFor(c, input, output));
    }
    // Read once the hold is gone: where a hold lets nobody in, it kept the
    // harness out too.
    run.resultFile = readFileBytes(output);
    return run;
}

bool reportIsCaptured(const ProgramCase& c) {
    return c.setup != Setup::standardErrorClosed && c.setup != Setup::standardErrorBrokenPipe;
}

} // namespace

// Cases print as their names in test listings.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

namespace {

class ProgramCaseTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCaseTest, LeavesExactResult) {
    const ProgramCase& c = GetParam();
    std::string missing = missingFacility(c);
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ScratchDir dir;
    std::string reason;
    if (!prepare(c, dir, reason))
        GTEST_SKIP() << reason;
    ProgramRun run = runCase(c, dir);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput, "");
    bool killed = c.exitCode >= killedBy(0);
    if (c.exitCode == 0 || killed || !reportIsCaptured(c))
        EXPECT_EQ(run.standardError, "");
    else
        expectReport(run.standardError, c.exitCode);
    std::optional<std::string> expected;
    if (c.output != nullptr)
        expected = c.output;
    else if (c.oldOutput)
        expected = oldResult;
    EXPECT_EQ(run.resultFile, expected);
}

std::string caseName(const testing::TestParamInfo<ProgramCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(polyarea, ProgramCaseTest, testing::ValuesIn(polyareaCases()), caseName);
INSTANTIATE_TEST_SUITE_P(crossarea, ProgramCaseTest, testing::ValuesIn(crossareaCases()), caseName);
INSTANTIATE_TEST_SUITE_P(segcross, ProgramCaseTest, testing::ValuesIn(segcrossCases()), caseName);

// The report names the same address for the same input on every run.
TEST(ProgramReport, SameOnEveryRun) {
    for (const char* input : {"1\n1,5 0\n", "1\n1e400 0\n", "2\n1e5120 0\n0 0\n"}) {
        std::string reports[2];
        for (std::string& report : reports) {
            ScratchDir dir;
            writeFileBytes(dir.file(programInputFile("polyarea")), input);
            report = runProgram(programPath("polyarea"), {}, dir).standardError;
        }
        EXPECT_NE(reports[0], "");
        EXPECT_EQ(reports[0], reports[1]);
    }
}

} // namespace

// A mode of the stop probe and how it must end.
struct StopCase {
    const char* mode;
    int exitCode;
    bool report;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.mode;
}

namespace {

class StopProbeTest : public testing::TestWithParam<StopCase> {};

// Whether a write to a low address faults, and whether a raised signal
// reaches the fault handler; neither in WebAssembly.
constexpr bool memoryProtection = GEOMBATCH_MEMORY_PROTECTION;
constexpr bool signalsExist = GEOMBATCH_SIGNALS;

TEST_P(StopProbeTest, ExitsWithItsNumber) {
    const StopCase& c = GetParam();
    if (std::string(c.mode) == "access-violation" && !memoryProtection)
        GTEST_SKIP() << "no protected memory pages: a write to a low address succeeds";
    if (std::string(c.mode) == "interrupt" && !signalsExist)
        GTEST_SKIP() << "no signals: raising one does nothing";
    ScratchDir dir;
    ProgramRun run = runProgram(programPath("stop_probe"), {c.mode}, dir);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput, "");
    if (c.report)
        expectReport(run.standardError, c.exitCode);
    else
        EXPECT_EQ(run.standardError, "");
}

// Integer division by zero stops with 200 on x86, s390x and 32-bit ARM and
// is a trap in WebAssembly; elsewhere (aarch64) it gives 0 and the probe ends
// normally.
constexpr bool integerDivisionTraps = GEOMBATCH_INTEGER_DIVISION_TRAPS;
// The start-up override of the exception masks takes effect on the x87
// unit; the software model traps only what the start-up word unmasks.
constexpr bool overrideTraps = GEOMBATCH_MASK_OVERRIDE_TRAPS;

const StopCase stopCases[] = {
    {"normal-end", 0, false},
    {"code-256", 0, true},
    {"code-267", 11, true},
    {"divide-by-zero", 200, true},
    {"zero-by-zero", 207, true},
    {"overflow", 205, true},
    {"store-overflow", 205, true},
    {"integer-divide-by-zero", integerDivisionTraps ? 200 : 0, integerDivisionTraps},
    {"access-violation", 216, true},
    {"stack-overflow", 202, true},
    {"interrupt", 217, true},
    {"underflow-passes", 0, false},
    {"unmasked-inexact", overrideTraps ? 207 : 0, overrideTraps},
    {"unmasked-underflow", overrideTraps ? 206 : 0, overrideTraps},
};

std::string stopName(const testing::TestParamInfo<StopCase>& info) {
    std::string name = info.param.mode;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(stops, StopProbeTest, testing::ValuesIn(stopCases), stopName);

// A Control-C after the result was written is never delivered: the run
// ends normally, with its whole result, in "output.sol" or on the standard
// output.
TEST(StopProbe, InterruptAfterResultIsNeverDelivered) {
    if (!signalsExist)
        GTEST_SKIP() << "no signals: raising one does nothing";
    for (bool toFile : {true, false}) {
        ScratchDir dir;
        const char* mode = toFile ? "interrupt-after-result" : "interrupt-after-standard-output";
        ProgramRun run = runProgram(programPath("stop_probe"), {mode}, dir);
        EXPECT_EQ(run.exitCode, 0) << mode;
        EXPECT_EQ(run.standardError, "") << mode;
        EXPECT_EQ(run.standardOutput, toFile ? "" : "whole result") << mode;
        EXPECT_EQ(run.resultFile,
                  toFile ? std::optional<std::string>("whole result") : std::nullopt)
            << mode;
    }
}

// Text waiting in the buffer at a stop is never written out.
TEST(StopProbe, LeavesBufferedTextUnwritten) {
    ScratchDir dir;
    ProgramRun run = runProgram(programPath("stop_probe"), {"stop-after-write"}, dir);
    EXPECT_EQ(run.exitCode, 106);
    EXPECT_EQ(run.resultFile, std::optional<std::string>(""));
}

} // namespace
