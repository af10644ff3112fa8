// The number each errno value is reported as.
#include "common/platform_posix_errors.h"

// Compiled to nothing on Windows, whose errors keep their own numbers.
#if !defined(_WIN32)

#include <cerrno>

uint32_t codeForErrno(int error) {
    switch (error) {
    case ENOENT:
        return codeFileNotFound;
    case ENOTDIR:
        return codePathNotFound;
    case EMFILE:
    case ENFILE:
        return codeTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return codeAccessDenied;
    case EBADF:
        return codeInvalidHandle;
    case ENOMEM:
        return codeNotEnoughMemory;
    case EROFS:
        return codeWriteProtect;
    case ENXIO: // among others, a FIFO without a reader, opened without waiting
        return codeNotReady;
    case EWOULDBLOCK:
        return codeSharingViolation;
    case EINVAL:
        return codeInvalidParameter;
    case ENOSPC:
    case EDQUOT:
        return codeDiskFull;
    case ENAMETOOLONG:
        return codeNameTooLong;
    case EFBIG:
        return codeFileTooLarge;
    case EPIPE:
        return codeNoDataInPipe;
    default:
        return codeGeneralFailure;
    }
}

#endif
