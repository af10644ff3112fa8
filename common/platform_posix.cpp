// The platform layer on POSIX systems. Failures are reported in the error
// numbering the programs document (the one their exit codes carry), so the
// same fault gives the same exit code on every system. Sharing among
// processes is emulated with advisory locks: a reader takes a shared lock, a
// writer an exclusive one, neither waits.
#include "common/error_numbers.h"
#include "common/platform.h"

#include "common/platform_posix_common.h"
#include "common/platform_posix_errors.h"
#include "common/runtime.h"

// Compiled to nothing on the other systems.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

extern "C" char __executable_start;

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

// The file created for writing keeps a second descriptor of the same open
// file beside the first: when the close of the first fails (data that could
// not be written back), the file can still be emptied through the second,
// and its lock is still held. The close of the second is then the last.
int spareDescriptor = -1;
int spareOwner = -1; // the descriptor the spare stands beside
bool ownerClosed = false;

void releaseSpare() {
    if (spareDescriptor >= 0)
        close(spareDescriptor);
    spareDescriptor = -1;
    spareOwner = -1;
    ownerClosed = false;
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
    int spare = retryingInterrupted([&] { return fcntl(fd, F_DUPFD_CLOEXEC, 0); });
    if (spare < 0)
        return closeAndFail(fd, codeForErrno(errno));
    if (!truncateRetrying(fd)) {
        Integer code = codeForErrno(errno);
        close(spare);
        return closeAndFail(fd, code);
    }
    releaseSpare();
    spareDescriptor = spare;
    spareOwner = fd;
    return handle;
}

bool posixCloseHandle(PlatformHandle handle) {
    int fd = static_cast<int>(handle);
    // After EINTR the descriptor is closed all the same on this system.
    if (close(fd) != 0 && errno != EINTR) {
        Integer code = codeForErrno(errno);
        if (fd == spareOwner)
            ownerClosed = true; // the spare still holds the file
        return failWithCode(code);
    }
    // The data went to the system with the first close; the spare's close
    // has nothing left to report.
    if (fd == spareOwner)
        releaseSpare();
    return true;
}

// A failed emptying is tried once more, through the first descriptor while
// it is open: one failed call must not leave part of a result behind.
bool posixTruncateFile(PlatformHandle handle) {
    int fd = static_cast<int>(handle);
    if (fd != spareOwner || spareDescriptor < 0)
        return true; // not a regular file: nothing to empty
    int second = ownerClosed ? spareDescriptor : fd;
    bool emptied = truncateRetrying(spareDescriptor) || truncateRetrying(second);
    int code = errno;
    if (ownerClosed)
        releaseSpare();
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

uint32_t posixReportAddress(const void* codeAddress) {
    // Offset from the start of the image, so that address randomisation
    // does not change the report.
    uintptr_t offset =
        reinterpret_cast<uintptr_t>(codeAddress) - reinterpret_cast<uintptr_t>(&__executable_start);
#if defined(__arm__)
    // A return address into Thumb code carries the instruction set in bit 0;
    // the instruction itself lies at the even address.
    offset &= ~uintptr_t{1};
#endif
    return static_cast<uint32_t>(offset);
}

// ---- processor faults -------------------------------------------------

constexpr int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGINT};

alignas(16) uint8_t alternateStack[64 * 1024];

// A fault this close to the stack pointer is taken for a stack overflow.
constexpr uintptr_t stackOverflowReach = uintptr_t{64} * 1024;

uintptr_t instructionPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#elif defined(__arm__)
    return static_cast<uintptr_t>(context->uc_mcontext.arm_pc);
#elif defined(__s390x__)
    return static_cast<uintptr_t>(context->uc_mcontext.psw.addr);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t stackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#elif defined(__arm__)
    return static_cast<uintptr_t>(context->uc_mcontext.arm_sp);
#elif defined(__s390x__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[15]);
#else
    (void)context;
    return 0;
#endif
}

// An x87 fault is delivered at the next waiting instruction; the unit
// itself keeps the address of the instruction that caused it (64 bits wide
// in the saved state of 64-bit code, a 32-bit offset in that of 32-bit
// code). On s390x the saved address already points past an instruction that
// raised an arithmetic exception; the signal carries the instruction's own.
uintptr_t faultingInstruction(int signal, const siginfo_t* info, const ucontext_t* context) {
#if defined(__x86_64__) || defined(__i386__)
    constexpr greg_t x87FloatingPointError = 16;
    if (signal == SIGFPE && context->uc_mcontext.gregs[REG_TRAPNO] == x87FloatingPointError &&
        context->uc_mcontext.fpregs != nullptr) {
#if defined(__x86_64__)
        return static_cast<uintptr_t>(context->uc_mcontext.fpregs->rip);
#else
        return static_cast<uintptr_t>(context->uc_mcontext.fpregs->ipoff);
#endif
    }
#elif defined(__s390x__)
    if ((signal == SIGFPE || signal == SIGILL) && info->si_code > 0)
        return reinterpret_cast<uintptr_t>(info->si_addr);
#endif
    (void)signal;
    (void)info;
    return instructionPointer(context);
}

Integer codeForFloatingPointSignal(int signalCode) {
    switch (signalCode) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
        return errorDivisionByZero;
    case FPE_INTOVF:
        return errorIntegerOverflow;
    case FPE_FLTOVF:
        return errorFloatOverflow;
    case FPE_FLTUND:
        return errorFloatUnderflow;
    case FPE_FLTRES:
    case FPE_FLTINV:
        return errorInvalidOperation;
    case FPE_FLTSUB:
        return errorRangeCheck;
    default:
        return errorOtherFault;
    }
}

Integer codeForSignal(int signal, const siginfo_t* info, const ucontext_t* context) {
    switch (signal) {
    case SIGFPE:
        // Where no division instruction faults (32-bit ARM), the run-time
        // library's division routine raises SIGFPE itself on a zero divisor.
        if (info->si_code == SI_TKILL && info->si_pid == getpid())
            return errorDivisionByZero;
        return codeForFloatingPointSignal(info->si_code);
    case SIGSEGV: {
        if (info->si_code == SI_KERNEL)
            return errorPrivilegedInstruction; // a general protection fault
        uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        uintptr_t stack = stackPointer(context);
        uintptr_t distance = address > stack ? address - stack : stack - address;
        return distance < stackOverflowReach ? errorStackOverflow : errorAccessViolation;
    }
    case SIGBUS:
        return errorAccessViolation;
    case SIGILL:
        return info->si_code == ILL_PRVOPC ? errorPrivilegedInstruction : errorOtherFault;
    case SIGINT:
        return errorControlC;
    default:
        return errorOtherFault;
    }
}

void onFault(int signal, siginfo_t* info, void* rawContext) {
    const ucontext_t* context = static_cast<const ucontext_t*>(rawContext);
    Integer code = codeForSignal(signal, info, context);
    uintptr_t address = faultingInstruction(signal, info, context);
    faultStop(code, posixReportAddress(reinterpret_cast<const void*>(address)));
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
    action.sa_sigaction = onFault;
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
    .reportAddress = posixReportAddress,
    .keyboardType = posixKeyboardType,
    .readMachineValue = posixReadMachineValue,
};

PlatformCalls platform = nativePlatform;

#endif
