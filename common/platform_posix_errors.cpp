// The number each errno value is reported as.
#include "common/platform_posix_errors.h"

#include "common/error_numbers.h"

// Compiled to nothing on Windows, whose errors keep their own numbers.
#if !defined(_WIN32)

#include <cerrno>

Integer codeForErrno(int error) {
    switch (error) {
    case ENOENT:
        return systemFileNotFound;
    case ENOTDIR:
        return systemPathNotFound;
    case EMFILE:
    case ENFILE:
        return systemTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return systemAccessDenied;
    case EBADF:
        return systemInvalidHandle;
    case ENOMEM:
        return systemNotEnoughMemory;
    case EROFS:
        return systemWriteProtect;
    case ENXIO: // among others, a FIFO without a reader, opened without waiting
        return systemNotReady;
    case EWOULDBLOCK:
        return systemSharingViolation;
    case EINVAL:
        return systemInvalidParameter;
    case ENOSPC:
    case EDQUOT:
        return systemDiskFull;
    case ENAMETOOLONG:
        return systemNameTooLong;
    case EFBIG:
        return systemFileTooLarge;
    case EPIPE:
        return systemNoDataInPipe;
    default:
        return systemGeneralFailure;
    }
}

#endif
