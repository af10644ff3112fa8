// A Control-C on POSIX systems is the interrupt signal.
#include "tests/programs/interrupt.h"

#include <csignal>

void raiseInterrupt() {
    raise(SIGINT);
}
