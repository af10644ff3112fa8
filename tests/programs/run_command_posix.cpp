// Runs a command with fork and exec.
#include "tests/programs/run_command.h"

#include "tests/programs/read_to_end.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the child, before exec: descriptors 0 to 2 and the limits.
void prepareChild(const std::string& dir, const std::string& outPath, const std::string& errPath,
                  const CommandOptions& options, int errorPipe) {
    setpgid(0, 0);
    int devNull = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (devNull < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
    dup2(devNull, 0);
    dup2(out, 1);
    dup2(errorPipe >= 0 ? errorPipe : err, 2);
    if (options.standardError == StandardError::closed) {
        close(2);
    } else if (options.standardError == StandardError::brokenPipe) {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(126);
        close(ends[0]);
        dup2(ends[1], 2);
        close(ends[1]);
    }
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

} // namespace

bool commandOptionsSupported() {
    return true;
}

int runCommand(std::vector<std::string>& words, const std::string& dir, const std::string& outPath,
               const std::string& errPath, const CommandOptions& options, std::string& pipedError) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // The report of a run under a file-size limit fits the pipe's buffer.
    int errorPipe[2] = {-1, -1};
    if (options.fileSizeLimit >= 0 && pipe(errorPipe) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        prepareChild(dir, outPath, errPath, options, errorPipe[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (errorPipe[1] >= 0)
        close(errorPipe[1]);
    int code = waitBounded(child, options.timeoutSeconds);
    if (errorPipe[0] >= 0) {
        pipedError = readToEnd(errorPipe[0]);
        close(errorPipe[0]);
    }
    return code;
}
