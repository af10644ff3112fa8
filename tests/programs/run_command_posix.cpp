// Runs a command with fork and exec.
#include "tests/programs/run_command.h"

#include "tests/programs/read_to_end.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The descriptors the parent makes for the child before the fork; -1 where
// there is none.
struct ChildStreams {
    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    int terminal = -1; // the terminal's controlling side; the child gets `terminalDevice`
    int terminalDevice = -1;
};

void closeIfOpen(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Writes all of `bytes` at once, without waiting: they must fit what the
// pipe or terminal holds (the tests' inputs are far smaller).
void writeWithoutWaiting(int fd, const std::string& bytes) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    fcntl(fd, F_SETFL, flags);
}

// A terminal in line mode that passes every byte as it is: no echo, no
// signals from keys, no translation of line ends either way. Its end of
// input is Ctrl-D (byte 4) at the start of a line; a last line without a
// line end needs a first Ctrl-D to hand it over.
bool openTerminal(ChildStreams& streams, const std::string& typed) {
    int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
        return false;
    const char* name = ptsname(controller);
    int device = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    struct termios mode;
    if (device < 0 || tcgetattr(device, &mode) != 0)
        return false;
    mode.c_iflag = 0;
    mode.c_oflag = 0;
    mode.c_lflag = ICANON;
    mode.c_cc[VEOF] = 4;
    if (tcsetattr(device, TCSANOW, &mode) != 0)
        return false;
    std::string keys = typed;
    if (!keys.empty() && keys.back() != '\n')
        keys += '\x04';
    keys += '\x04';
    writeWithoutWaiting(controller, keys);
    streams.terminal = controller;
    streams.terminalDevice = device;
    return true;
}

bool prepareStreams(const CommandOptions& options, ChildStreams& streams) {
    if (options.standardInput == StandardInput::pipe) {
        if (pipe2(streams.inputPipe, O_CLOEXEC) != 0)
            return false;
        writeWithoutWaiting(streams.inputPipe[1], options.inputBytes);
        closeIfOpen(streams.inputPipe[1]);
    }
    if (options.standardInput == StandardInput::terminal ||
        options.standardOutput == StandardOutput::terminal) {
        std::string typed =
            options.standardInput == StandardInput::terminal ? options.inputBytes : "";
        if (!openTerminal(streams, typed))
            return false;
    }
    if (options.standardOutput == StandardOutput::pipe && pipe2(streams.outputPipe, O_CLOEXEC) != 0)
        return false;
    // The report of a run under a file-size limit fits the pipe's buffer.
    if (options.fileSizeLimit >= 0 && pipe2(streams.errorPipe, O_CLOEXEC) != 0)
        return false;
    return true;
}

// A pipe whose reading end is closed already, as descriptor `fd`.
void brokenPipeAt(int fd) {
    int ends[2];
    if (pipe(ends) != 0)
        _exit(126);
    close(ends[0]);
    dup2(ends[1], fd);
    close(ends[1]);
}

// In the child, before exec: descriptors 0 to 2 and the limits. The
// descriptors made by the parent are closed at exec; dup2 gives copies that
// stay.
void prepareChild(const std::string& dir, const std::string& outPath, const std::string& errPath,
                  const CommandOptions& options, const ChildStreams& streams) {
    setpgid(0, 0);
    int input = -1;
    switch (options.standardInput) {
    case StandardInput::nullDevice:
    case StandardInput::closed:
        input = open("/dev/null", O_RDONLY);
        break;
    case StandardInput::file:
        input = open(options.inputPath.c_str(), O_RDONLY);
        break;
    case StandardInput::pipe:
        input = streams.inputPipe[0];
        break;
    case StandardInput::terminal:
        input = streams.terminalDevice;
        break;
    }
    int output = -1;
    switch (options.standardOutput) {
    case StandardOutput::file: {
        const std::string& path = options.outputPath.empty() ? outPath : options.outputPath;
        output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    }
    case StandardOutput::closed:
    case StandardOutput::brokenPipe:
        output = open("/dev/null", O_WRONLY);
        break;
    case StandardOutput::pipe:
        output = streams.outputPipe[1];
        break;
    case StandardOutput::terminal:
        output = streams.terminalDevice;
        break;
    }
    int error = streams.errorPipe[1];
    if (error < 0)
        error = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
    dup2(input, 0);
    dup2(output, 1);
    dup2(error, 2);
    if (options.standardInput == StandardInput::closed)
        close(0);
    if (options.standardOutput == StandardOutput::closed)
        close(1);
    else if (options.standardOutput == StandardOutput::brokenPipe)
        brokenPipeAt(1);
    if (options.standardError == StandardError::closed)
        close(2);
    else if (options.standardError == StandardError::brokenPipe)
        brokenPipeAt(2);
    if (options.fileSizeLimit >= 0) {
        struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
    }
    for (int fd = 3; fd < 64; ++fd)
        close(fd);
}

// Waits for the child; after the time-out its whole process group is killed.
int waitBounded(pid_t child, int timeoutSeconds) {
    int status = 0;
    time_t deadline = time(nullptr) + timeoutSeconds;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        if (done < 0 && errno != EINTR)
            return -1;
        if (time(nullptr) > deadline) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return 2000;
        }
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
}

// What is waiting on `fd` once the command has ended, without waiting for
// more: a terminal has no end of its own.
std::string takeWaiting(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return readToEnd(fd);
}

} // namespace

bool commandOptionsSupported(const CommandOptions&) {
    return true;
}

bool commandWrappersSupported() {
    return true;
}

int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions& options, CommandStreams& streams) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ChildStreams child;
    if (!prepareStreams(options, child))
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        prepareChild(dir, outPath, errPath, options, child);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    closeIfOpen(child.inputPipe[0]);
    closeIfOpen(child.outputPipe[1]);
    closeIfOpen(child.errorPipe[1]);
    closeIfOpen(child.terminalDevice);
    int code = waitBounded(pid, options.timeoutSeconds);
    if (child.outputPipe[0] >= 0)
        streams.output = takeWaiting(child.outputPipe[0]);
    if (child.terminal >= 0 && options.standardOutput == StandardOutput::terminal)
        streams.output = takeWaiting(child.terminal);
    if (child.errorPipe[0] >= 0)
        streams.error = takeWaiting(child.errorPipe[0]);
    closeIfOpen(child.outputPipe[0]);
    closeIfOpen(child.errorPipe[0]);
    closeIfOpen(child.terminal);
    return code;
}
