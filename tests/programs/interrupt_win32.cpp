// A Control-C reaches a Windows process on a thread of its own, which the
// system starts in it; under Wine that thread raises the debugger's
// Control-C event. The caller waits for the thread: it ends when the event
// was dropped, and otherwise the process ends with the stop it caused.
#include "tests/programs/interrupt.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

constexpr DWORD statusDebuggerControlC = 0x40010005;

DWORD WINAPI controlThread(void*) {
    RaiseException(statusDebuggerControlC, 0, 0, nullptr);
    return 0;
}

} // namespace

void raiseInterrupt() {
    HANDLE thread = CreateThread(nullptr, 0, controlThread, nullptr, 0, nullptr);
    if (thread == nullptr)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
