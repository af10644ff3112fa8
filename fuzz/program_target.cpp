// Fuzz target: one program's main procedure over an arbitrary input file.
// The first byte of the fuzz input chooses a platform failure to inject
// (none, a failed read, write or close); the rest is the input file. Every
// run is held to these rules:
//   - it ends through the platform's exit, either with 0, no report and a
//     well-formed result, or with a non-zero code, one well-formed report
//     and the result file untouched (the old content) or empty;
//   - an injected failure that happened never ends in 0;
//   - the input file is unchanged.
// Built once per program, with that program's main procedure renamed
// `fuzzedProgramMain`, its name in FUZZED_PROGRAM, the names of its files
// in GEOMBATCH_INPUT_FILE and GEOMBATCH_RESULT_FILE, and the rule of its
// well-formed results from fuzz/NAME_result.cpp.
#include "fuzz/in_process_run.h"
#include "fuzz/program_result.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

int fuzzedProgramMain();

namespace {

constexpr char programName[] = FUZZED_PROGRAM;
constexpr char inputName[] = GEOMBATCH_INPUT_FILE;
constexpr char resultName[] = GEOMBATCH_RESULT_FILE;
constexpr char oldResult[] = "an older result, longer than any new one";

void runMain() {
    fuzzedProgramMain();
}

// The failure chosen by the first byte: its kind in the low three bits,
// the code in the others.
void chooseFailure(uint8_t selector, MemoryPlatform& memory) {
    constexpr uint32_t codes[] = {5, 31, 32, 112, 2, 6, 19, 223};
    uint32_t code = codes[(selector >> 3) % 8];
    switch (selector % 8) {
    case 4:
    case 5:
        memory.failReadAt = selector % 8 - 3;
        memory.readFailure = code;
        break;
    case 6:
        memory.failWriteAt = 1;
        memory.writeFailure = code;
        break;
    case 7:
        memory.failCloseAt = 2; // the close of the result file
        memory.closeFailure = code;
        break;
    default:
        break;
    }
}

bool failureHappened(const MemoryPlatform& memory) {
    return (memory.failReadAt != 0 && memory.readCalls >= memory.failReadAt) ||
           (memory.failWriteAt != 0 &&
            static_cast<int>(memory.writes.size()) >= memory.failWriteAt) ||
           (memory.failCloseAt != 0 && memory.closeCalls >= memory.failCloseAt);
}

[[noreturn]] void broken(const char* rule, const InProcessRun& run, const std::string& result) {
    std::fprintf(stderr, "rule broken: %s: %s; exit %d, %d reports, last \"%s\", result \"%s\"\n",
                 programName, rule, run.exitCode, run.reports, run.report.c_str(), result.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    MemoryPlatform memory;
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    memory.files[inputName] = input;
    memory.files[resultName] = oldResult;
    chooseFailure(data[0], memory);

    InProcessRun run = runInProcess(memory, runMain);
    const std::string& result = memory.files[resultName];
    if (memory.files[inputName] != input)
        broken("the input file changed", run, result);
    if (run.exitCode == 0) {
        if (run.reports != 0)
            broken("a report at a normal end", run, result);
        if (failureHappened(memory))
            broken("a failure that happened ended in 0", run, result);
        if (!isWellFormedResult(result))
            broken("a malformed result", run, result);
        return 0;
    }
    if (run.exitCode < 0 || run.exitCode > 255)
        broken("no exit, or an exit code beyond 8 bits", run, result);
    if (run.reports != 1 || !isWellFormedReport(run.report, run.exitCode))
        broken("not one well-formed report", run, result);
    if (result != oldResult && !result.empty())
        broken("a stop left part of a result", run, result);
    return 0;
}
