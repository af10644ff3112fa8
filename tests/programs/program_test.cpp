// Runs every program-level case against the built programs, in both forms,
// each in a fresh directory, and checks the exit code, the report line and
// the exact bytes: of "output.sol" for the file form, of standard output for
// the standard-streams form, which must leave the directory as it was.
#include "tests/programs/program_cases.h"
#include "tests/programs/run_program.h"

#include "program_tables.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <regex>

const char* const oldResult = "an older result, longer than any new one";

namespace {

// The two forms of a program (program_cases.h).
enum class Form { file, streams };

bool holdsFor(const ProgramCase& c, Form form) {
    if (c.forms == Forms::fileOnly)
        return form == Form::file;
    if (c.forms == Forms::streamsOnly)
        return form == Form::streams;
    return true;
}

// Why a set-up has no counterpart for the standard-streams form, or nullptr
// when it has one (optionsFor and prepareStreams make it).
const char* noStreamsCounterpart(Setup setup) {
    switch (setup) {
    case Setup::inputMissing:
    case Setup::inputFolderMissing:
        return "no input name: standard input is open before the program starts";
    case Setup::inputLocked:
        return "the program takes no lock on standard input, which its caller opened";
    case Setup::outputIsDirectory:
        return "no result name: standard output is open before the program starts";
    case Setup::outputLocked:
        return "the program takes no lock on standard output, which its caller opened";
    case Setup::closeOfOutputFails:
    case Setup::terminationAfterClose:
        return "the program does not close standard output, which its caller opened";
    case Setup::outputFifoWithoutReader:
        return "no result name: standard output is open before the program starts";
    case Setup::emptyingFailsUnderLimit:
    case Setup::interruptAfterEmptying:
    case Setup::terminationAfterEmptying:
        return "the program never empties standard output, which its caller opened";
    case Setup::descriptorLimit:
        return "the program opens no file of its own that could take the last descriptor";
    default:
        return nullptr;
    }
}

// Where a run's standard output goes when it is a full device.
std::string fullDeviceLink(const ScratchDir& dir) {
    return dir.file(".full");
}

// Sets up the directory for a case in the file form; false (with the
// reason) when this system cannot make the case.
bool prepareFile(const ProgramCase& c, const ScratchDir& dir, std::string& reason) {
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
        return makeFifo(output, reason);
    else if (c.setup == Setup::outputOnFullDevice)
        return linkToFullDevice(output, reason);
    else if (c.oldOutput)
        writeFileBytes(output, oldResult);
    return true;
}

// The same for the standard-streams form: the input in the file that
// becomes standard input, and the old result that must stay as it is.
bool prepareStreams(const ProgramCase& c, const ScratchDir& dir, std::string& reason) {
    if (c.oldOutput)
        writeFileBytes(resultFile(dir), oldResult);
    if (c.setup == Setup::inputIsDirectory)
        return openFolderForReading(standardInputFile(dir), reason);
    if (c.setup != Setup::standardInputClosed)
        writeFileBytes(standardInputFile(dir), c.input);
    if (c.setup == Setup::outputOnFullDevice)
        return linkToFullDevice(fullDeviceLink(dir), reason);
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

// A call of the program on its input or its result (file or standard
// stream) that the tracer fails, or after which it sends a signal: the
// `when`-th call of its name. The file is there before the run, so that the
// tracer can follow it by its path: on the result file the first ftruncate
// is the emptying at the creation, the first write the write-out and the
// first close that of the program's own descriptor.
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

// The program under the tracer, which acts on its calls on the file `path`.
std::vector<std::string> tracedOn(const TracedCall& t, const std::string& path) {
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

// Why a case cannot run here with these options, or empty when it can.
std::string missingFacility(const ProgramCase& c, const RunOptions& options) {
    if (needsLocks(c) && !fileLocks)
        return "no locks between processes on this system";
    if (!commandOptionsSupported(options.command) ||
        (!options.wrapper.empty() && !commandWrappersSupported()))
        return "the test cannot start the program with this surrounding here";
    bool traced = tracedCall(c) != nullptr;
    if (traced && runsUnderEmulator())
        return "system calls are traced on the host, not under the emulator";
    if (traced && !commandWorks("strace --quiet=all -o /dev/null true"))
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

// The surroundings of a run: the same for both forms, but that the
// standard-streams form's input and result are its standard streams.
RunOptions optionsFor(const ProgramCase& c, Form form, const ScratchDir& dir) {
    RunOptions options;
    CommandOptions& command = options.command;
    // The files that give the input and take the result: the program's input
    // file and "output.sol", or standard input and output.
    std::string input = dir.file(programInputFile(c.program));
    std::string result = resultFile(dir);
    if (form == Form::streams) {
        input = standardInputFile(dir);
        result = standardOutputFile(dir);
        command.standardInput = StandardInput::file;
        command.inputPath = standardInputFile(dir);
    }
    if (const TracedCall* t = tracedCall(c))
        options.wrapper = tracedOn(*t, t->onInput ? input : result);
    switch (c.setup) {
    case Setup::standardErrorClosed:
        command.standardError = StandardError::closed;
        break;
    case Setup::standardErrorBrokenPipe:
        command.standardError = StandardError::brokenPipe;
        break;
    case Setup::standardInputClosed:
        command.standardInput = StandardInput::closed;
        break;
    case Setup::standardOutputClosed:
        command.standardOutput = StandardOutput::closed;
        break;
    case Setup::standardOutputBrokenPipe:
        command.standardOutput = StandardOutput::brokenPipe;
        break;
    case Setup::outputFifoWithReader:
        if (form == Form::streams)
            command.standardOutput = StandardOutput::pipe;
        break;
    case Setup::outputOnFullDevice:
        if (form == Form::streams)
            command.outputPath = fullDeviceLink(dir);
        break;
    case Setup::readOnlyFileSystem:
        options.wrapper = readOnlyDirectory;
        break;
    case Setup::fileSizeLimitZero:
        command.fileSizeLimit = 0;
        break;
    case Setup::fileSizeLimitShort:
    case Setup::emptyingFailsUnderLimit:
        command.fileSizeLimit = 4;
        break;
    case Setup::writeOfOutputStalls:
    case Setup::outputFifoWithoutReader:
        command.timeoutSeconds = 10;
        break;
    case Setup::descriptorLimit:
        options.wrapper = fourDescriptors;
        break;
    default:
        break;
    }
    return options;
}

ProgramRun runFileCase(const ProgramCase& c, const ScratchDir& dir, const RunOptions& options) {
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
        run = runProgram(programPath(c.program), {}, dir, options);
    }
    // Read once the hold is gone: where a hold lets nobody in, it kept the
    // harness out too.
    run.resultFile = readFileBytes(output);
    return run;
}

bool reportIsCaptured(const ProgramCase& c) {
    return c.setup != Setup::standardErrorClosed && c.setup != Setup::standardErrorBrokenPipe;
}

// The report on standard error: none after a normal run, one line after a
// stop (where standard error is there to take it).
void expectReportOf(const ProgramCase& c, const ProgramRun& run) {
    bool killed = c.exitCode >= killedBy(0);
    if (c.exitCode == 0 || killed || !reportIsCaptured(c))
        EXPECT_EQ(run.standardError, "");
    else
        expectReport(run.standardError, c.exitCode);
}

// A case of a program's table, in one of the forms.
struct FormCase {
    ProgramCase programCase;
    Form form;
};

// Cases print as their names in test listings.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.programCase.name;
}

class ProgramCaseTest : public testing::TestWithParam<FormCase> {};

TEST_P(ProgramCaseTest, LeavesExactResult) {
    const ProgramCase& c = GetParam().programCase;
    Form form = GetParam().form;
    if (form == Form::streams && noStreamsCounterpart(c.setup) != nullptr)
        GTEST_SKIP() << noStreamsCounterpart(c.setup);
    ScratchDir dir;
    RunOptions options = optionsFor(c, form, dir);
    std::string missing = missingFacility(c, options);
    if (!missing.empty())
        GTEST_SKIP() << missing;
    std::string reason;
    bool prepared =
        form == Form::file ? prepareFile(c, dir, reason) : prepareStreams(c, dir, reason);
    if (!prepared)
        GTEST_SKIP() << reason;
    std::optional<std::string> untouched;
    if (c.oldOutput)
        untouched = oldResult;
    if (form == Form::file) {
        ProgramRun run = runFileCase(c, dir, options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.standardOutput, "");
        expectReportOf(c, run);
        std::optional<std::string> expected = untouched;
        if (c.output != nullptr)
            expected = c.output;
        EXPECT_EQ(run.resultFile, expected);
        return;
    }
    std::vector<std::string> before = directoryEntries(dir);
    ProgramRun run = runProgram(stdioProgramPath(c.program), {}, dir, options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput, c.output != nullptr ? c.output : "");
    expectReportOf(c, run);
    EXPECT_EQ(readFileBytes(resultFile(dir)), untouched);
    EXPECT_EQ(directoryEntries(dir), before) << "the program changed its directory";
}

std::string caseName(const testing::TestParamInfo<FormCase>& info) {
    return info.param.programCase.name;
}

// The cases of `program`'s table that hold for `form`.
std::vector<FormCase> inForm(const char* program, const ProgramTable& table, Form form) {
    std::vector<FormCase> chosen;
    for (ProgramCase c : table.cases) {
        c.program = program;
        if (holdsFor(c, form))
            chosen.push_back({c, form});
    }
    return chosen;
}

// The table of each program, in both forms: the suites NAME and NAME_stdio.
#define GEOMBATCH_INSTANTIATE_TABLE(name)                                                          \
    INSTANTIATE_TEST_SUITE_P(name, ProgramCaseTest,                                                \
                             testing::ValuesIn(inForm(#name, name##Cases(), Form::file)),          \
                             caseName);                                                            \
    INSTANTIATE_TEST_SUITE_P(name##_stdio, ProgramCaseTest,                                        \
                             testing::ValuesIn(inForm(#name, name##Cases(), Form::streams)),       \
                             caseName);
GEOMBATCH_EACH_PROGRAM(GEOMBATCH_INSTANTIATE_TABLE)

// The standard-streams form reads a pipe and a terminal as it reads a file,
// whatever sizes of pieces they hand over (a terminal a line at a time), and
// writes to a terminal as to a file. Each case that its table names so is
// run so, with its expectation from the table.
struct KindCase {
    ProgramCase programCase;
    StandardInput input;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.programCase.name;
}

// The case `name` of `program`'s table.
ProgramCase tableCase(const char* program, const ProgramTable& table, const std::string& name) {
    for (ProgramCase c : table.cases) {
        c.program = program;
        if (c.name == name)
            return c;
    }
    std::fprintf(stderr, "no case %s of %s\n", name.c_str(), program);
    std::abort();
}

class StandardStreamKinds : public testing::TestWithParam<KindCase> {};

TEST_P(StandardStreamKinds, ReadAlike) {
    const ProgramCase& c = GetParam().programCase;
    RunOptions options;
    options.command.standardInput = GetParam().input;
    options.command.inputBytes = c.input;
    bool terminal = GetParam().input == StandardInput::terminal;
    if (terminal)
        options.command.standardOutput = StandardOutput::terminal;
    if (!commandOptionsSupported(options.command))
        GTEST_SKIP() << "the test cannot give the program a " << (terminal ? "terminal" : "pipe")
                     << " here";
    ScratchDir dir;
    ProgramRun run = runProgram(stdioProgramPath(c.program), {}, dir, options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput, c.output != nullptr ? c.output : "");
    expectReportOf(c, run);
}

std::vector<KindCase> kindCases() {
    std::vector<KindCase> cases;
    for (StandardInput input : {StandardInput::pipe, StandardInput::terminal}) {
        for (const ProgramTableOf& of : programTables) {
            for (const std::string& chosen : of.table().readAlike)
                cases.push_back({tableCase(of.program, of.table(), chosen), input});
        }
    }
    return cases;
}

std::string kindName(const testing::TestParamInfo<KindCase>& info) {
    std::string kind = info.param.input == StandardInput::pipe ? "pipe" : "terminal";
    const ProgramCase& c = info.param.programCase;
    return std::string(c.program) + "_" + c.name + "_" + kind;
}

INSTANTIATE_TEST_SUITE_P(stdio, StandardStreamKinds, testing::ValuesIn(kindCases()), kindName);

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
