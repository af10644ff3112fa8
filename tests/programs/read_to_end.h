// Reading a descriptor to its end, for the harness's POSIX half.
#pragma once

#include <string>

// All that is left to read from `fd`, up to its end or a failure; a read
// that a signal interrupted is made again.
std::string readToEnd(int fd);
