// Runs a command from a test that itself runs under Node.js (the
// WebAssembly build), through Node's child processes: WebAssembly has no
// fork and exec.
#include "tests/programs/run_command.h"

#include "tests/programs/read_to_end.h"

#include <cstdint>
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// `words` separated by byte 31, which no path or argument of the tests has.
// Standard input: 0 the null device, 1 the file `inputPath`, 2 a pipe that
// holds the `inputLength` bytes at `inputBytes`. Standard output goes to
// the file `outputPath`, or (`outputThroughPipe`) through a pipe into the
// file `outPath`.
// clang-format off
EM_JS(int, spawnAndWait,
      (const char* words, const char* dir, const char* outPath, const char* errPath,
       int inputKind, const char* inputPath, const uint8_t* inputBytes, int inputLength,
       int outputThroughPipe, const char* outputPath), {
    const childProcess = require("child_process");
    const fs = require("fs");
    const argv = UTF8ToString(words).split(String.fromCharCode(31));
    const opened = [];
    const open = (path, flags) => { const fd = fs.openSync(UTF8ToString(path), flags); opened.push(fd); return fd; };
    const input = inputKind == 1 ? open(inputPath, "r") : inputKind == 2 ? "pipe" : "ignore";
    const output = outputThroughPipe ? "pipe" : open(outputPath, "w");
    const result = childProcess.spawnSync(argv[0], argv.slice(1), {
        cwd: UTF8ToString(dir),
        stdio: [input, output, "pipe"],
        input: inputKind == 2 ? Buffer.from(HEAPU8.subarray(inputBytes, inputBytes + inputLength)) : undefined,
        timeout: 120000,
    });
    opened.forEach(fd => fs.closeSync(fd));
    if (outputThroughPipe)
        fs.writeFileSync(UTF8ToString(outPath), result.stdout || "");
    fs.writeFileSync(UTF8ToString(errPath), result.stderr || "");
    if (result.status !== null)
        return result.status;
    return 1000 + (require("os").constants.signals[result.signal] || 0);
});
// clang-format on

std::string fileBytes(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "";
    std::string bytes = readToEnd(fd);
    close(fd);
    return bytes;
}

} // namespace

// Node's child processes give no more.
bool commandOptionsSupported(const CommandOptions& options) {
    return onlyFilesAndPipes(options);
}

// The words would start the tracer on Node.js, not on the program.
bool commandWrappersSupported() {
    return false;
}

int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions& options, CommandStreams& streams) {
    std::string joined;
    for (const std::string& w : words) {
        if (!joined.empty())
            joined += '\x1f';
        joined += w;
    }
    int inputKind = 0;
    if (options.standardInput == StandardInput::file)
        inputKind = 1;
    else if (options.standardInput == StandardInput::pipe)
        inputKind = 2;
    bool throughPipe = options.standardOutput == StandardOutput::pipe;
    const std::string& outputPath = options.outputPath.empty() ? outPath : options.outputPath;
    int code = spawnAndWait(
        joined.c_str(), dir.c_str(), outPath.c_str(), errPath.c_str(), inputKind,
        options.inputPath.c_str(), reinterpret_cast<const uint8_t*>(options.inputBytes.data()),
        static_cast<int>(options.inputBytes.size()), throughPipe ? 1 : 0, outputPath.c_str());
    if (throughPipe)
        streams.output = fileBytes(outPath);
    return code;
}
