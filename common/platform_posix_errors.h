// The error numbering of the POSIX platform layer: which operating-system
// code of common/error_numbers.h each errno value is reported as (the
// numbering the programs' exit codes carry, the same on every system).
// Internal to the platform layer; open to tests.
#pragma once

#include "common/types.h"

// Every errno value without a code of its own is a general failure (31).
Integer codeForErrno(int error);
