// The platform layer in WebAssembly (emscripten). Files are those of the
// module's file system: under Node.js the real files of the working
// directory, in the page an in-memory folder that the page fills before a
// run and reads afterwards. Failures are reported in the error numbering the
// programs document, so the same fault gives the same exit code as on every
// other system: errno values are numbered as on the POSIX systems
// (platform_posix_errors.h). Reads, writes, file types and the code of the
// last failure are those of the POSIX layer (platform_posix_common.h), but
// that Node.js tells the types of the standard streams.
//
// There are no signals: the software model of the extended format raises
// every arithmetic stop itself, and a trap of the engine becomes a stop
// through platform_wasm.js. Node.js has no locks between processes, so
// files are opened without a sharing mode.
//
// The report's address is the byte offset of the spot in the module's code,
// as the engine's stack trace gives it: fixed for a given build of a
// program, whatever the run.
#include "common/platform.h"

#include "common/error_numbers.h"
#include "common/platform_posix_common.h"
#include "common/platform_posix_errors.h"
#include "common/runtime.h"

// Compiled to nothing on the other systems.
#if defined(__EMSCRIPTEN__)

#include <cerrno>
#include <cstring>
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens `name` and refuses a directory.
PlatformHandle openChecked(const char* name, int flags, struct stat& info) {
    int fd = open(name, flags, 0666);
    if (fd < 0) {
        failWithErrno();
        return invalidHandle;
    }
    // The type is known only when the status call worked.
    bool known = fstat(fd, &info) == 0;
    if (!known || S_ISDIR(info.st_mode)) {
        failWithCode(known ? systemAccessDenied : codeForErrno(errno));
        close(fd);
        return invalidHandle;
    }
    return static_cast<PlatformHandle>(fd);
}

PlatformHandle wasmOpenForReading(const char* name) {
    struct stat info;
    return openChecked(name, O_RDONLY, info);
}

// Under Node.js the files are the host's, and the module's open cannot ask
// not to wait: a FIFO that nobody reads would hold it for ever. Such a FIFO
// is first opened by the host without waiting, which fails at once when no
// one reads it; otherwise that end is kept open while the module opens the
// FIFO, so that a reader never meets the end of the data in between.
// Returns the host's descriptor of that end, -1 when none is needed, or
// `fifoWithoutReader`.
constexpr int fifoWithoutReader = -2;

// clang-format off
EM_JS(int, openFifoEnd, (const char* name), {
    if (typeof process != "object" || typeof require != "function")
        return -1;
    const fs = require("fs");
    const path = UTF8ToString(name);
    try {
        if (!fs.statSync(path).isFIFO())
            return -1;
        return fs.openSync(path, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
    } catch (e) {
        return e.code === "ENXIO" ? -2 : -1;
    }
});

EM_JS(void, closeFifoEnd, (int fd), {
    if (fd >= 0)
        require("fs").closeSync(fd);
});

// The module's streams on the host's files write at their own position,
// which a FIFO refuses (ESPIPE): a FIFO's stream writes where it stands.
EM_JS(void, writeWithoutPosition, (int fd), {
    const stream = FS.getStream(fd);
    if (stream)
        stream.seekable = false;
});
// clang-format on

PlatformHandle wasmCreateForWriting(const char* name) {
    int fifoEnd = openFifoEnd(name);
    if (fifoEnd == fifoWithoutReader) {
        failWithCode(systemNotReady);
        return invalidHandle;
    }
    // Not O_TRUNC: a directory under the name is refused before anything is
    // emptied, and a device is never emptied.
    struct stat info;
    PlatformHandle handle = openChecked(name, O_WRONLY | O_CREAT, info);
    closeFifoEnd(fifoEnd);
    if (handle != invalidHandle && S_ISFIFO(info.st_mode))
        writeWithoutPosition(static_cast<int>(handle));
    if (handle == invalidHandle || !S_ISREG(info.st_mode))
        return handle;
    if (ftruncate(static_cast<int>(handle), 0) != 0) {
        failWithErrno();
        close(static_cast<int>(handle));
        return invalidHandle;
    }
    return handle;
}

bool wasmCloseHandle(PlatformHandle handle) {
    if (close(static_cast<int>(handle)) != 0)
        return failWithErrno();
    return true;
}

// The in-memory and host file systems report no failure at a close, so the
// handle is still there to empty the file through.
bool wasmTruncateFile(PlatformHandle handle) {
    struct stat info;
    if (fstat(static_cast<int>(handle), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    if (ftruncate(static_cast<int>(handle), 0) != 0)
        return failWithErrno();
    return true;
}

// The type of a standard stream as Node.js sees it: this runtime's own
// status call knows the standard streams by no path and fails on them.
// 0 where it cannot tell (in the page there are none).
// clang-format off
EM_JS(int, nodeStreamType, (int fd), {
    if (typeof process !== "object" || typeof require !== "function")
        return 0;
    try {
        const status = require("fs").fstatSync(fd);
        return status.isCharacterDevice() ? 2 : status.isFIFO() || status.isSocket() ? 3 : 1;
    } catch (error) {
        return 0;
    }
});
// clang-format on

FileType wasmFileType(PlatformHandle handle) {
    FileType type = posixFileType(handle);
    if (type == fileTypeUnknown && handle <= STDERR_FILENO)
        return static_cast<FileType>(nodeStreamType(static_cast<int>(handle)));
    return type;
}

// The page shows the report in its modal dialog; it sets Module.showReport.
EM_JS(void, showReportInPage, (const char* caption, const char* text), {
    if (Module["showReport"])
        Module["showReport"](UTF8ToString(caption), UTF8ToString(text));
});

// The report also goes to standard error as one line,
// "Error: Runtime error 106 at 00000A1B", as on every system without
// message boxes.
void wasmShowReport(const char* caption, const char* text) {
    char line[reportLineSize];
    int length = reportLine(caption, text, line);
    ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
    (void)written; // nothing to be done when standard error is gone
    showReportInPage(caption, text);
}

// The stack pointer of the main procedure, to which a trap unwinds.
EM_JS(void, wasmInstallFaultHandler, (), { Module["faultStack"] = stackSave(); });

EM_JS(void, wasmRemoveFaultHandler, (), { delete Module["faultStack"]; });

// Under Node.js a signal ends the process at once unless a listener takes
// it; a listener is only called once the program has returned to the event
// loop, which it never does: the signal is held until the exit. The page
// has no signals.
// clang-format off
EM_JS(void, wasmHoldStopRequests, (), {
    if (typeof process != "object" || typeof process.on != "function" || Module["stopRequestsHeld"])
        return;
    Module["stopRequestsHeld"] = true;
    for (const name of ["SIGINT", "SIGTERM", "SIGHUP"])
        process.on(name, () => {});
});
// clang-format on

uint32_t wasmReportAddress(const void* codeAddress) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(codeAddress));
}

// The kinds of trap that the engine raises, each known by words of its
// message (where several match, the last counts), and their run-time errors.
struct TrapKind {
    const char* words;
    bool anyCase;
    Integer error;
};

constexpr TrapKind trapKinds[] = {
    {"divide by zero", false, errorDivisionByZero},
    {"integer overflow", false, errorIntegerOverflow},
    {"unrepresentable", false, errorInvalidOperation},
    {"out of bounds", false, errorAccessViolation},
    {"call stack", true, errorStackOverflow},
    {"stack overflow", true, errorStackOverflow},
};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameAt(const char* text, const char* words, bool anyCase) {
    for (; *words != '\0'; ++text, ++words) {
        char c = anyCase ? lowerAscii(*text) : *text;
        if (c != *words)
            return false;
    }
    return true;
}

bool holdsWords(const char* text, const char* words, bool anyCase) {
    for (; *text != '\0'; ++text) {
        if (sameAt(text, words, anyCase))
            return true;
    }
    return false;
}

Integer trapError(const char* message) {
    Integer error = errorOtherFault;
    for (const TrapKind& kind : trapKinds) {
        if (holdsWords(message, kind.words, kind.anyCase))
            error = kind.error;
    }
    return error;
}

} // namespace

// The way into the stop for a trap, called by platform_wasm.js with the
// engine's message, which tells the kind of the trap.
extern "C" EMSCRIPTEN_KEEPALIVE void geombatchTrapStop(const char* message, uint32_t address) {
    faultStop(trapError(message), address);
}

const PlatformCalls nativePlatform = {
    .openForReading = wasmOpenForReading,
    .createForWriting = wasmCreateForWriting,
    .readBytes = posixReadBytes,
    .writeBytes = posixWriteBytes,
    .closeHandle = wasmCloseHandle,
    .truncateFile = wasmTruncateFile,
    .fileType = wasmFileType,
    .standardHandle = posixStandardHandle,
    .lastError = posixLastError,
    .showReport = wasmShowReport,
    .exitProcess = posixExitProcess,
    .holdStopRequests = wasmHoldStopRequests,
    .installFaultHandler = wasmInstallFaultHandler,
    .removeFaultHandler = wasmRemoveFaultHandler,
    .reportAddress = wasmReportAddress,
    .keyboardType = posixKeyboardType,
    .readMachineValue = posixReadMachineValue,
};

PlatformCalls platform = nativePlatform;

#endif
