// The parts of the Windows platform layer that its tests look at directly:
// the table from a fault's status to its run-time error number.
#pragma once

#include "common/types.h"

#include <cstdint>

// The run-time error number of a processor fault with this status; 255 for
// any status the table does not name.
Integer codeForStatus(uint32_t status);
