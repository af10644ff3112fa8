// The error numbering of the POSIX platform layer: every errno value that
// has a number of its own, against the number the programs document.
#include "common/platform_posix_errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct MappedErrno {
    int error;
    const char* name;
    uint32_t code;
};

const MappedErrno mappedErrnos[] = {
    {ENOENT, "ENOENT", 2},
    {ENOTDIR, "ENOTDIR", 3},
    {EMFILE, "EMFILE", 4},
    {ENFILE, "ENFILE", 4},
    {EACCES, "EACCES", 5},
    {EPERM, "EPERM", 5},
    {EISDIR, "EISDIR", 5},
    {ETXTBSY, "ETXTBSY", 5},
    {EBADF, "EBADF", 6},
    {ENOMEM, "ENOMEM", 8},
    {EROFS, "EROFS", 19},
    {ENXIO, "ENXIO", 21},
    {EWOULDBLOCK, "EWOULDBLOCK", 32},
    {EAGAIN, "EAGAIN", 32},
    {EINVAL, "EINVAL", 87},
    {ENOSPC, "ENOSPC", 112},
    {EDQUOT, "EDQUOT", 112},
    {ENAMETOOLONG, "ENAMETOOLONG", 206},
    {EFBIG, "EFBIG", 223},
    {EPIPE, "EPIPE", 232},
};

TEST(PosixErrorNumbers, EachMappedErrnoHasItsNumber) {
    for (const MappedErrno& m : mappedErrnos)
        EXPECT_EQ(codeForErrno(m.error), m.code) << m.name;
}

// Everything else, including the errors of a lost device or connection, is
// a general failure.
TEST(PosixErrorNumbers, OthersAreGeneralFailures) {
    for (int error : {EIO, ENODEV, EINTR, ESTALE, ENOLCK, EXDEV, 0, 100000})
        EXPECT_EQ(codeForErrno(error), 31u) << error;
}

} // namespace
