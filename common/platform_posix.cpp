// The platform layer on POSIX systems: files, their sharing, the report,
// the stop requests and the handler of processor faults, whose reading of a
// fault is each system's own (platform_posix_fault.h). Failures are
// reported in the error numbering the programs document (the one their exit
// codes carry), so the same fault gives the same exit code on every system.
// Sharing among processes is emulated with advisory locks: a reader takes a
// shared lock, a writer an exclusive one, neither waits.
#include "common/platform.h"

#include "common/error_numbers.h"
#include "common/platform_posix_common.h"
#include "common/platform_posix_errors.h"
#include "common/platform_posix_fault.h"
#include "common/runtime.h"
#include "common/types.h"

// Compiled to nothing on the other systems.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openRetrying(const char* name, int flags) {
    return retryingInterrupted([&] { return open(name, flags | O_CLOEXEC, 0666); });
}

bool lockRetrying(int fd, int operation) {
    return retryingInterrupted([&] { return flock(fd, operation | LOCK_NB); }) == 0;
}

bool truncateRetrying(int fd) {
    return retryingInterrupted([&] { return ftruncate(fd, 0); }) == 0;
}

// Each file created for writing keeps a second descriptor of the same open
// file beside the first: when the close of the first fails (data that could
// not be written back), the file can still be emptied through the second,
// and its lock is still held. The close of the second is then the last. One
// record per such file, with room for a few at once.
struct SpareDescriptor {
    int owner; // the descriptor the spare stands beside
    int spare;
    bool used;
    bool ownerClosed;
};

constexpr int spareRecords = 8;
SpareDescriptor spares[spareRecords];

// The record of the file whose first descriptor is (or was) `owner`.
SpareDescriptor* spareOf(int owner) {
    for (SpareDescriptor& record : spares) {
        if (record.used && record.owner == owner)
            return &record;
    }
    return nullptr;
}

SpareDescriptor* freeSpareRecord() {
    for (SpareDescriptor& record : spares) {
        if (!record.used)
            return &record;
    }
    return nullptr;
}

void releaseSpare(SpareDescriptor& record) {
    close(record.spare);
    record = SpareDescriptor{};
}

PlatformHandle closeAndFail(int fd, Integer code) {
    close(fd);
    failWithCode(code);
    return invalidHandle;
}

// Opens `name`, refuses a directory and takes the lock that stands for the
// sharing mode; only a regular file is locked.
PlatformHandle openLocked(const char* name, int flags, int lockOperation, struct stat& info) {
    int fd = openRetrying(name, flags);
    if (fd < 0) {
        failWithErrno();
        return invalidHandle;
    }
    if (!statRetrying(fd, info))
        return closeAndFail(fd, codeForErrno(errno));
    if (S_ISDIR(info.st_mode))
        return closeAndFail(fd, systemAccessDenied);
    if (S_ISREG(info.st_mode) && !lockRetrying(fd, lockOperation))
        return closeAndFail(fd, codeForErrno(errno));
    return static_cast<PlatformHandle>(fd);
}

PlatformHandle posixOpenForReading(const char* name) {
    struct stat info;
    return openLocked(name, O_RDONLY, LOCK_SH, info);
}

PlatformHandle posixCreateForWriting(const char* name) {
    // Not O_TRUNC: the file is emptied only once the lock is held and the
    // spare descriptor taken, so a refused or failed writer leaves it
    // intact; a device or pipe is never emptied. Opened without waiting: a
    // FIFO that nobody reads is refused at once (a device that is not
    // ready) instead of blocking until a reader comes; the descriptor then
    // waits again as every other does.
    struct stat info;
    PlatformHandle handle = openLocked(name, O_WRONLY | O_CREAT | O_NONBLOCK, LOCK_EX, info);
    if (handle == invalidHandle)
        return handle;
    int fd = static_cast<int>(handle);
    if (retryingInterrupted([&] { return fcntl(fd, F_SETFL, 0); }) != 0)
        return closeAndFail(fd, codeForErrno(errno));
    if (!S_ISREG(info.st_mode))
        return handle;
    // A record left by an earlier file under the same descriptor, whose
    // close failed, ends here.
    if (SpareDescriptor* stale = spareOf(fd))
        releaseSpare(*stale);
    int spare = retryingInterrupted([&] { return fcntl(fd, F_DUPFD_CLOEXEC, 0); });
    if (spare < 0)
        return closeAndFail(fd, codeForErrno(errno));
    SpareDescriptor* record = freeSpareRecord();
    if (record == nullptr) {
        close(spare);
        return closeAndFail(fd, systemTooManyOpenFiles);
    }
    if (!truncateRetrying(fd)) {
        Integer code = codeForErrno(errno);
        close(spare);
        return closeAndFail(fd, code);
    }
    *record = SpareDescriptor{fd, spare, true, false};
    return handle;
}

bool posixCloseHandle(PlatformHandle handle) {
    int fd = static_cast<int>(handle);
    SpareDescriptor* record = spareOf(fd);
    // After EINTR the descriptor is closed all the same on this system.
    if (close(fd) != 0 && errno != EINTR) {
        Integer code = codeForErrno(errno);
        if (record != nullptr)
            record->ownerClosed = true; // the spare still holds the file
        return failWithCode(code);
    }
    // The data went to the system with the first close; the spare's close
    // has nothing left to report.
    if (record != nullptr)
        releaseSpare(*record);
    return true;
}

// A failed emptying is tried once more, through the first descriptor while
// it is open: one failed call must not leave part of a result behind.
bool posixTruncateFile(PlatformHandle handle) {
    int fd = static_cast<int>(handle);
    SpareDescriptor* record = spareOf(fd);
    if (record == nullptr)
        return true; // not a regular file: nothing to empty
    int second = record->ownerClosed ? record->spare : fd;
    bool emptied = truncateRetrying(record->spare) || truncateRetrying(second);
    int code = errno;
    if (record->ownerClosed)
        releaseSpare(*record);
    if (!emptied)
        return failWithCode(codeForErrno(code));
    return true;
}

void writeAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t put = write(fd, text, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        text += put;
        length -= static_cast<size_t>(put);
    }
}

// There is no message box: the report goes to standard error as one line,
// "Error: Runtime error 106 at 0000A1B2". Only write() is used, so this is
// safe inside a signal handler.
void posixShowReport(const char* caption, const char* text) {
    char line[reportLineSize];
    int length = reportLine(caption, text, line);
    writeAll(STDERR_FILENO, line, static_cast<size_t>(length));
}

// A closed standard descriptor would be taken by the next file opened (the
// result file as standard error would receive the report): each one that is
// closed gets the null device, as careful daemons do.
void occupyClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (retryingInterrupted([&] { return fcntl(fd, F_GETFD); }) >= 0 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one.
        int null = openRetrying("/dev/null", O_RDWR);
        if (null >= 0 && null != fd)
            close(null);
    }
}

// ---- processor faults -------------------------------------------------

constexpr int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGINT};

alignas(16) uint8_t alternateStack[64 * 1024];

// A set-up call that failed is tried again, a few times: without it a
// processor fault would end the process without its report.
template <typename Call> void settingUp(Call call) {
    constexpr int attempts = 4;
    for (int i = 0; i < attempts && call() != 0; ++i) {
    }
}

void setAction(int signal, const struct sigaction& action) {
    settingUp([&] { return sigaction(signal, &action, nullptr); });
}

void posixInstallFaultHandler() {
    occupyClosedStandardDescriptors();

    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    settingUp([&] { return sigaltstack(&stack, nullptr); });

    struct sigaction action = {};
    action.sa_sigaction = onFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (int signal : faultSignals)
        setAction(signal, action);

    // A write to a closed pipe, or beyond the file-size limit, must fail
    // with its code, not end the process.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    setAction(SIGPIPE, ignore);
    setAction(SIGXFSZ, ignore);
}

// The signals by which a user or a supervisor asks the process to stop.
// Held once, they stay held: the process ends without taking them.
constexpr int stopRequestSignals[] = {SIGINT, SIGTERM, SIGHUP};
bool stopRequestsHeld = false;

void posixHoldStopRequests() {
    if (stopRequestsHeld)
        return;
    sigset_t held;
    sigemptyset(&held);
    for (int signal : stopRequestSignals)
        sigaddset(&held, signal);
    settingUp([&] { return sigprocmask(SIG_BLOCK, &held, nullptr); });
    stopRequestsHeld = true;
}

void posixRemoveFaultHandler() {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    for (int signal : faultSignals)
        sigaction(signal, &fallback, nullptr);
}

} // namespace

const PlatformCalls nativePlatform = {
    .openForReading = posixOpenForReading,
    .createForWriting = posixCreateForWriting,
    .readBytes = posixReadBytes,
    .writeBytes = posixWriteBytes,
    .closeHandle = posixCloseHandle,
    .truncateFile = posixTruncateFile,
    .fileType = posixFileType,
    .standardHandle = posixStandardHandle,
    .lastError = posixLastError,
    .showReport = posixShowReport,
    .exitProcess = posixExitProcess,
    .holdStopRequests = posixHoldStopRequests,
    .installFaultHandler = posixInstallFaultHandler,
    .removeFaultHandler = posixRemoveFaultHandler,
    .reportAddress = imageReportAddress,
    .keyboardType = posixKeyboardType,
    .readMachineValue = posixReadMachineValue,
};

PlatformCalls platform = nativePlatform;

#endif
