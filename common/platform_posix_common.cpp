// The calls the POSIX and the WebAssembly platform layers share.
#include "common/platform_posix_common.h"

#include "common/error_numbers.h"
#include "common/platform_posix_errors.h"

// Compiled to nothing on Windows.
#if !defined(_WIN32)

#include <unistd.h>

namespace {

uint32_t lastErrorCode = 0;

// A read that failed, or was interrupted and is made again.
[[gnu::noinline]] bool readAfterFailure(PlatformHandle handle, uint8_t* buffer, uint32_t size,
                                        uint32_t* count) {
    ssize_t got = -1;
    if (errno == EINTR)
        got = retryingInterrupted([&] { return read(static_cast<int>(handle), buffer, size); });
    if (got < 0) {
        *count = 0;
        return failWithErrno();
    }
    *count = static_cast<uint32_t>(got);
    return true;
}

} // namespace

bool failWithCode(Integer code) {
    lastErrorCode = static_cast<uint32_t>(code);
    return false;
}

bool failWithErrno() {
    return failWithCode(codeForErrno(errno));
}

bool statRetrying(int fd, struct stat& info) {
    return retryingInterrupted([&] { return fstat(fd, &info); }) == 0;
}

// Called once for every block of the input: the first try is kept short.
bool posixReadBytes(PlatformHandle handle, uint8_t* buffer, uint32_t size, uint32_t* count) {
    ssize_t got = read(static_cast<int>(handle), buffer, size);
    if (got < 0)
        return readAfterFailure(handle, buffer, size, count);
    *count = static_cast<uint32_t>(got);
    return true;
}

// Writes every byte: a short write of the system goes on with the rest. A
// write that makes no progress would never end; it counts as a full disk.
bool posixWriteBytes(PlatformHandle handle, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        ssize_t put =
            retryingInterrupted([&] { return write(static_cast<int>(handle), bytes, count); });
        if (put < 0)
            return failWithErrno();
        if (put == 0)
            return failWithCode(systemDiskFull);
        bytes += put;
        count -= static_cast<uint32_t>(put);
    }
    return true;
}

FileType posixFileType(PlatformHandle handle) {
    struct stat info;
    if (!statRetrying(static_cast<int>(handle), info))
        return fileTypeUnknown;
    if (S_ISCHR(info.st_mode))
        return fileTypeChar;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return fileTypePipe;
    return fileTypeDisk;
}

PlatformHandle posixStandardHandle(StandardStream stream) {
    return stream == standardInput ? STDIN_FILENO : STDOUT_FILENO;
}

uint32_t posixLastError() {
    return lastErrorCode;
}

void posixExitProcess(int32_t code) {
    _exit(code);
}

// There is no keyboard type and no machine-wide registry: the start-up
// override of the exception masks is never offered.
int32_t posixKeyboardType(int32_t /*which*/) {
    return 0;
}

bool posixReadMachineValue(const char* /*key*/, const char* /*name*/, uint32_t* /*value*/) {
    return false;
}

#endif
