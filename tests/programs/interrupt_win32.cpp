// On Windows a Control-C that no console handler takes ends the process
// with the status STATUS_CONTROL_C_EXIT, raised as an exception.
#include "tests/programs/interrupt.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void raiseInterrupt() {
    RaiseException(STATUS_CONTROL_C_EXIT, 0, 0, nullptr);
}
