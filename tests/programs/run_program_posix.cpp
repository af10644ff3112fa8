// The harness on POSIX systems (and under Node.js): files and folders of
// the system, programs started through runCommand under the emulator of a
// cross build if there is one; holds are advisory locks, as the platform
// layer takes them.
#include "tests/programs/run_program.h"

#include "tests/programs/read_to_end.h"
#include "tests/programs/run_command.h"

#include "built_programs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs programs in scratch directories through runCommand and sets up the special files that tests
// put in a program's way. runProgram builds the command line, waits for the command to end, lets
// collectRun read the files it left, and then replaces the texts that came through a pipe or
// terminal instead. A FIFO reader must be opened before the run and drained after it. Scratch
// directories and holds are released by their destructors.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

// Splits at semicolons and drops empty words: "emu;-L;;/x" gives "emu", "-L" and "/x". An empty
// setting gives no words, which means there is no emulator.
std::vector<std::string> emulatorPrefix() {
    std::vector<std::string> words;
    std::istringstream in(programEmulator);
    std::string word;
    while (std::getline(in, word, ';')) {
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

} // namespace

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/geombatch-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        std::abort();
    path = name.data();
}

ScratchDir::~ScratchDir() {
    // FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is
    // not empty. FTW_PHYS removes links themselves and does not follow them, so their targets stay
    // untouched.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// O_NONBLOCK keeps the open from waiting for a writer when a FIFO is at `path`. The type check
// uses the opened descriptor, so a link to a device is judged by the device.
std::optional<std::string> readFileBytes(const std::string& path) {
    // Only a regular file has content to compare; a device or directory in
    // its place counts as no result file.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string bytes = readToEnd(fd);
    close(fd);
    return bytes;
}

std::string systemPath(const std::string& path) {
    return path;
}

bool runsUnderEmulator() {
    return !emulatorPrefix().empty();
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ScratchDir& dir, const RunOptions& options) {
    // The order is wrapper, emulator, program, arguments: with "trace", "emu", "/b/p" and "x" the
    // command is "trace emu /b/p x", so the wrapper starts the emulator.
    std::vector<std::string> words = options.wrapper;
    std::vector<std::string> emulator = emulatorPrefix();
    words.insert(words.end(), emulator.begin(), emulator.end());
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    ProgramRun run;
    CommandStreams streams;
    run.exitCode = runCommand(words, dir.path, standardOutputFile(dir), standardErrorFile(dir),
                              options.command, streams);
    collectRun(dir, run);
    // These two replacements must follow collectRun, which sets both texts from files that such a
    // run need not have written. For a closed or broken output, streams.output stays empty.
    if (options.command.standardOutput != StandardOutput::file)
        run.standardOutput = streams.output;
    // Under a file-size limit standard error goes through a pipe, which the limit does not cut
    // short.
    if (options.command.fileSizeLimit >= 0)
        run.standardError = streams.error;
    return run;
}

std::vector<std::string> directoryEntries(const ScratchDir& dir) {
    std::vector<std::string> names;
    DIR* listing = opendir(dir.path.c_str());
    if (listing == nullptr)
        return names;
    while (const struct dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && !isHarnessFile(name))
            names.push_back(name);
    }
    closedir(listing);
    // readdir promises no order; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

void makeDirectory(const std::string& path) {
    mkdir(path.c_str(), 0755);
}

bool linkToFullDevice(const std::string& path, std::string& reason) {
    if (symlink("/dev/full", path.c_str()) == 0)
        return true;
    reason = std::string("no link to /dev/full: ") + std::strerror(errno);
    return false;
}

bool makeInputFolderMissing(const ScratchDir& dir, const std::string& inputName,
                            std::string& reason) {
    writeFileBytes(dir.file("not-a-folder"), "");
    // A relative link target is resolved from the link's own folder, so opening the input goes
    // through "not-a-folder", a plain file, and fails. That file remains in `dir` and shows up in
    // directoryEntries.
    if (symlink(("not-a-folder/" + inputName).c_str(), dir.file(inputName).c_str()) == 0)
        return true;
    reason = std::string("no link through a plain file: ") + std::strerror(errno);
    return false;
}

bool makeFifo(const std::string& path, std::string& reason) {
    if (mkfifo(path.c_str(), 0644) != 0) {
        reason = std::string("no FIFO: ") + std::strerror(errno);
        return false;
    }
    // Under Node.js the FIFO is made in the test's own file system only,
    // where the program never meets it.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        return true;
    reason = "no FIFO among the files the program sees";
    return false;
}

// POSIX lets a folder be opened read-only, so making it is enough; it is reading from it that
// fails.
bool openFolderForReading(const std::string& path, std::string&) {
    makeDirectory(path);
    return true;
}

intptr_t openFifoReader(const std::string& path) {
    // Without O_NONBLOCK this open would wait for a writer that starts only later. O_CLOEXEC keeps
    // the started program from holding a reading end itself.
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::string drainFifoReader(intptr_t reader) {
    std::string arrived;
    char chunk[256];
    ssize_t got;
    // Ends at 0, when no writer is left, or at -1, when a writer remains but nothing is waiting.
    // Nobody reads during the run, so the program's output must fit in the FIFO's buffer.
    while ((got = read(static_cast<int>(reader), chunk, sizeof chunk)) > 0)
        arrived.append(chunk, static_cast<size_t>(got));
    // The reader is used up here and must not be drained again.
    close(static_cast<int>(reader));
    return arrived;
}

HeldFile::HeldFile(const std::string& path, Hold hold) {
    // The file must exist already, as nothing is created; if the open fails, the handle is -1 and
    // nothing is held. O_CLOEXEC keeps started programs from inheriting the descriptor and, with
    // it, the lock.
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        flock(fd, hold == Hold::writing ? LOCK_EX : LOCK_SH);
    handle = fd;
}

HeldFile::~HeldFile() {
    // Closing the descriptor also releases the lock.
    if (handle >= 0)
        close(static_cast<int>(handle));
}
