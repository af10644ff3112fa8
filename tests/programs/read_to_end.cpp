/*
 * Drains a descriptor into one string, piece by piece.
 */
#include "tests/programs/read_to_end.h"

#include <cerrno>
#include <unistd.h>

std::string readToEnd(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t got;
    // errno counts only when got is negative, so a stale EINTR cannot prolong the loop at the end.
    while ((got = read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}
