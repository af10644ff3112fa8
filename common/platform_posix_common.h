// The calls the POSIX platform layer and the WebAssembly one make alike: the
// code of the last failure, the retry of a system call that a signal
// interrupted, and the slots that read, write, tell a file's type and give
// the standard handles in the same way on both. Internal to the platform
// layer.
#pragma once

#include "common/platform.h"
#include "common/types.h"

// Declared only where the POSIX calls are there.
#if !defined(_WIN32)

#include <cerrno>
#include <sys/stat.h>

// Keeps `code` as the code of the last failure; returns false.
bool failWithCode(Integer code);
// The same with the code of the errno value.
bool failWithErrno();

// Runs a system call again for as long as a signal interrupts it; the call
// returns a negative value on failure.
template <typename Call> auto retryingInterrupted(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

bool statRetrying(int fd, struct stat& info);

bool posixReadBytes(PlatformHandle handle, uint8_t* buffer, uint32_t size, uint32_t* count);
bool posixWriteBytes(PlatformHandle handle, const uint8_t* bytes, uint32_t count);
FileType posixFileType(PlatformHandle handle);
PlatformHandle posixStandardHandle(StandardStream stream);
uint32_t posixLastError();
void posixExitProcess(int32_t code);
int32_t posixKeyboardType(int32_t which);
bool posixReadMachineValue(const char* key, const char* name, uint32_t* value);

#endif
