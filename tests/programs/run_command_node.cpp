// Runs a command from a test that itself runs under Node.js (the
// WebAssembly build), through Node's child processes: WebAssembly has no
// fork and exec.
#include "tests/programs/run_command.h"

#include <emscripten.h>

namespace {

// `words` separated by byte 31, which no path or argument of the tests has.
// clang-format off
EM_JS(int, spawnAndWait,
      (const char* words, const char* dir, const char* outPath, const char* errPath), {
    const childProcess = require("child_process");
    const fs = require("fs");
    const argv = UTF8ToString(words).split(String.fromCharCode(31));
    const result = childProcess.spawnSync(argv[0], argv.slice(1), {
        cwd: UTF8ToString(dir),
        stdio: ["ignore", "pipe", "pipe"],
        timeout: 120000,
    });
    fs.writeFileSync(UTF8ToString(outPath), result.stdout || "");
    fs.writeFileSync(UTF8ToString(errPath), result.stderr || "");
    if (result.status !== null)
        return result.status;
    return 1000 + (require("os").constants.signals[result.signal] || 0);
});
// clang-format on

} // namespace

// Node's child processes take none of the options but the defaults.
bool commandOptionsSupported() {
    return false;
}

int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions&, std::string&) {
    std::string joined;
    for (const std::string& w : words) {
        if (!joined.empty())
            joined += '\x1f';
        joined += w;
    }
    return spawnAndWait(joined.c_str(), dir.c_str(), outPath.c_str(), errPath.c_str());
}
