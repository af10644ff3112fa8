// The platform layer on Windows: the calls the programs were made for.
// Error codes are GetLastError's, unchanged. Kernel handles fit in 32 bits
// (64-bit Windows keeps them so for 32-bit code), so a handle travels as its
// low half and comes back sign-extended: INVALID_HANDLE_VALUE stays
// `invalidHandle`.
#include "common/platform_win32.h"

#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/platform.h"
#include "common/runtime.h"

// Compiled to nothing on the other systems.
#if defined(_WIN32)

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef WIN32_LEAN_AND_MEAN

#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The report shows code addresses as offsets from the image base plus this
// value: 0 on x86-64 (an offset, as on Linux), the fixed link address on
// i686 (the absolute address, as a 32-bit program of this kind shows it).
// A build that sets no base (one from a one-file source) shows offsets.
#if defined(GEOMBATCH_REPORT_BASE)
constexpr uintptr_t reportBase = GEOMBATCH_REPORT_BASE;
#else
constexpr uintptr_t reportBase = 0;
#endif

HANDLE toHandle(PlatformHandle handle) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

PlatformHandle fromHandle(HANDLE handle) {
    return static_cast<PlatformHandle>(reinterpret_cast<uintptr_t>(handle));
}

// Reading and writing both let other processes read the file, and only read.
PlatformHandle win32OpenForReading(const char* name) {
    return fromHandle(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The file last created for writing, until it is closed: the only one that
// is ever emptied. A standard handle belongs to the caller, who may have
// opened it to append to what it already holds.
HANDLE createdFile = INVALID_HANDLE_VALUE;

PlatformHandle win32CreateForWriting(const char* name) {
    HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        createdFile = file;
    return fromHandle(file);
}

bool win32ReadBytes(PlatformHandle handle, uint8_t* buffer, uint32_t size, uint32_t* count) {
    DWORD got = 0;
    BOOL ok = ReadFile(toHandle(handle), buffer, size, &got, nullptr);
    *count = ok ? got : 0;
    return ok != FALSE;
}

// Writes every byte: a full disk may take part of them and still succeed.
// A success that takes none at all is a full disk too, not a reason to
// retry forever.
bool writeAll(HANDLE handle, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(handle, bytes, count, &put, nullptr))
            return false;
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes += put;
        count -= put;
    }
    return true;
}

bool win32WriteBytes(PlatformHandle handle, const uint8_t* bytes, uint32_t count) {
    return writeAll(toHandle(handle), bytes, count);
}

bool win32CloseHandle(PlatformHandle handle) {
    if (CloseHandle(toHandle(handle)) == FALSE)
        return false;
    if (toHandle(handle) == createdFile)
        createdFile = INVALID_HANDLE_VALUE;
    return true;
}

// Empties the file created for writing, on disk, from its start; a device,
// a pipe or a handle the program did not create is left alone. Windows keeps
// no spare hold: after a failed close (which a valid handle does not meet)
// there is nothing left to empty.
bool win32TruncateFile(PlatformHandle handle) {
    HANDLE file = toHandle(handle);
    if (file != createdFile || GetFileType(file) != FILE_TYPE_DISK)
        return true;
    LARGE_INTEGER start = {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

FileType win32FileType(PlatformHandle handle) {
    return static_cast<FileType>(GetFileType(toHandle(handle)));
}

PlatformHandle win32StandardHandle(StandardStream stream) {
    return fromHandle(GetStdHandle(static_cast<DWORD>(stream)));
}

uint32_t win32LastError() {
    return GetLastError();
}

// A judging system that gave the process a standard error handle gets the
// report there too, as the line "Error: Runtime error 106 at 0040A1B2",
// before any box; without one a window program shows only the box.
void reportOnStandardError(const char* caption, const char* text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return;
    char line[reportLineSize];
    int length = reportLine(caption, text, line);
    writeAll(error, reinterpret_cast<const uint8_t*>(line), static_cast<uint32_t>(length));
}

// Whether the program is a console program, as the subsystem in its own
// image header says: the build links the standard-streams forms so, and a
// program compiled from its one-file source without -mwindows is one too.
bool isConsoleProgram() {
    // Through an address: the image is larger than the one header it
    // starts with, the only part of it that the compiler knows.
    uintptr_t image = reinterpret_cast<uintptr_t>(&__ImageBase);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + __ImageBase.e_lfanew);
    return headers->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// No owner, one OK button, no icon; blocks until dismissed (and returns at
// once where no display can show it). Its result is of no use. A console
// program shows no box: it runs unattended, under a judging system, whose
// run a modal box would hold until its time limit; its report goes to
// standard error alone.
void win32ShowReport(const char* caption, const char* text) {
    restoreSystemFloatingPoint();
    reportOnStandardError(caption, text);
    if (!isConsoleProgram())
        MessageBoxA(nullptr, text, caption, 0);
}

void win32ExitProcess(int32_t code) {
    restoreSystemFloatingPoint();
    ExitProcess(static_cast<UINT>(code));
}

uint32_t win32ReportAddress(const void* codeAddress) {
    uintptr_t offset =
        reinterpret_cast<uintptr_t>(codeAddress) - reinterpret_cast<uintptr_t>(&__ImageBase);
    return static_cast<uint32_t>(offset + reportBase);
}

int32_t win32KeyboardType(int32_t which) {
    return GetKeyboardType(which);
}

// Both builds read the 64-bit view, so that one value serves both.
bool win32ReadMachineValue(const char* key, const char* name, uint32_t* value) {
    HKEY opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    LSTATUS status =
        RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data)
        return false;
    *value = data;
    return true;
}

// ---- processor faults -------------------------------------------------

// The x87 unit keeps the address of the instruction that faulted; the
// exception address on x86-64 is that of the next waiting instruction, on
// i686 it is the faulting instruction itself. Only the low 32 bits of the
// saved x87 address are used: the report keeps 32 bits of the offset.
const void* faultingInstruction(const EXCEPTION_POINTERS* fault) {
#if defined(_WIN64)
    const XMM_SAVE_AREA32& x87 = fault->ContextRecord->FltSave;
    bool x87Pending = (x87.StatusWord & ~x87.ControlWord & 0x3F) != 0;
    if (x87Pending) {
        uintptr_t high = reinterpret_cast<uintptr_t>(&__ImageBase) & ~uintptr_t{0xFFFFFFFF};
        return reinterpret_cast<const void*>(high | x87.ErrorOffset);
    }
#endif
    return fault->ExceptionRecord->ExceptionAddress;
}

// The unhandled-fault filter: the platform offers a fault here once nothing
// else took it (and not at all when a debugger takes it).
LONG WINAPI onUnhandledFault(EXCEPTION_POINTERS* fault) {
    Integer code = codeForStatus(fault->ExceptionRecord->ExceptionCode);
    faultStop(code, win32ReportAddress(faultingInstruction(fault)));
}

// A stack overflow leaves too little stack for the report, and under Wine a
// Control-C (and on x86-64 a stack overflow) never reaches the filter. The
// vectored handler takes just those two, notes the stop and resumes the
// thread on a stack of its own, where the stop runs as from any other fault.
alignas(16) uint8_t stopStack[256 * 1024];
Integer pendingCode = 0;
uint32_t pendingAddress = 0;
PVOID vectoredHandler = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// Wine delivers a Control-C as the debugger's event.
constexpr DWORD statusDebuggerControlC = 0x40010005;

// The thread's information block, which records the bounds of its stack.
NT_TIB* threadBlock() {
    NT_TIB* tib;
#if defined(_WIN64)
    asm("movq %%gs:0x30, %0" : "=r"(tib));
#else
    asm("movl %%fs:0x18, %0" : "=r"(tib));
#endif
    return tib;
}

// A Control-C comes on a thread of its own, beside the main thread. The
// first thread to take the way out of the process (by a stop, or before a
// result goes to the system) keeps it: a later Control-C is dropped, and
// another thread that would take it waits for the owner to end the process.
volatile LONG wayOutOwner = 0;

LONG thisThread() {
    return static_cast<LONG>(GetCurrentThreadId());
}

// Takes the way out if it is free; returns the owner it had (0: none).
LONG takeWayOut() {
    return InterlockedCompareExchange(&wayOutOwner, thisThread(), 0);
}

void win32HoldStopRequests() {
    LONG owner = takeWayOut();
    if (owner != 0 && owner != thisThread())
        Sleep(INFINITE);
    // Where a console's Control-C goes to the handlers (outside a debugger),
    // it is ignored from now on.
    SetConsoleCtrlHandler(nullptr, TRUE);
}

bool isControlC(DWORD status) {
    return status == STATUS_CONTROL_C_EXIT || status == statusDebuggerControlC;
}

[[noreturn]] void stopOnOwnStack() {
    NT_TIB* tib = threadBlock();
    tib->StackBase = stopStack + sizeof stopStack;
    tib->StackLimit = stopStack;
    faultStop(pendingCode, pendingAddress);
}

LONG WINAPI onFirstChanceFault(EXCEPTION_POINTERS* fault) {
    DWORD status = fault->ExceptionRecord->ExceptionCode;
    if (status != STATUS_STACK_OVERFLOW && !isControlC(status))
        return EXCEPTION_CONTINUE_SEARCH;
    // A Control-C once the way out is taken is dropped: the raise returns.
    bool continuable = (fault->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
    if (isControlC(status) && continuable && takeWayOut() != 0)
        return EXCEPTION_CONTINUE_EXECUTION;
    pendingCode = codeForStatus(status);
    pendingAddress = win32ReportAddress(faultingInstruction(fault));
    // Resume as if stopOnOwnStack had just been called from a 16-byte
    // aligned spot near the top of its stack (with the 32-byte home area
    // that x86-64 code may use above the return address).
    uintptr_t top = reinterpret_cast<uintptr_t>(stopStack + sizeof stopStack);
    CONTEXT* context = fault->ContextRecord;
#if defined(_WIN64)
    context->Rsp = top - 64 + 8;
    context->Rip = reinterpret_cast<DWORD64>(&stopOnOwnStack);
#else
    context->Esp = top - 16 - 4;
    context->Eip = reinterpret_cast<DWORD>(&stopOnOwnStack);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

void win32InstallFaultHandler() {
    previousFilter = SetUnhandledExceptionFilter(onUnhandledFault);
    vectoredHandler = AddVectoredExceptionHandler(1, onFirstChanceFault);
}

void win32RemoveFaultHandler() {
    if (vectoredHandler != nullptr)
        RemoveVectoredExceptionHandler(vectoredHandler);
    vectoredHandler = nullptr;
    SetUnhandledExceptionFilter(previousFilter);
}

} // namespace

Integer codeForStatus(uint32_t status) {
    switch (status) {
    case STATUS_ACCESS_VIOLATION:
        return errorAccessViolation;
    case STATUS_ARRAY_BOUNDS_EXCEEDED:
        return errorRangeCheck;
    case STATUS_FLOAT_DENORMAL_OPERAND:
    case STATUS_FLOAT_UNDERFLOW:
        return errorFloatUnderflow;
    case STATUS_FLOAT_DIVIDE_BY_ZERO:
    case STATUS_INTEGER_DIVIDE_BY_ZERO:
        return errorDivisionByZero;
    case STATUS_FLOAT_INEXACT_RESULT:
    case STATUS_FLOAT_INVALID_OPERATION:
    case STATUS_FLOAT_STACK_CHECK:
        return errorInvalidOperation;
    case STATUS_FLOAT_OVERFLOW:
        return errorFloatOverflow;
    case STATUS_INTEGER_OVERFLOW:
        return errorIntegerOverflow;
    case STATUS_PRIVILEGED_INSTRUCTION:
        return errorPrivilegedInstruction;
    case STATUS_STACK_OVERFLOW:
        return errorStackOverflow;
    case STATUS_CONTROL_C_EXIT:
    case statusDebuggerControlC:
        return errorControlC;
    default:
        return errorOtherFault;
    }
}

const PlatformCalls nativePlatform = {
    .openForReading = win32OpenForReading,
    .createForWriting = win32CreateForWriting,
    .readBytes = win32ReadBytes,
    .writeBytes = win32WriteBytes,
    .closeHandle = win32CloseHandle,
    .truncateFile = win32TruncateFile,
    .fileType = win32FileType,
    .standardHandle = win32StandardHandle,
    .lastError = win32LastError,
    .showReport = win32ShowReport,
    .exitProcess = win32ExitProcess,
    .holdStopRequests = win32HoldStopRequests,
    .installFaultHandler = win32InstallFaultHandler,
    .removeFaultHandler = win32RemoveFaultHandler,
    .reportAddress = win32ReportAddress,
    .keyboardType = win32KeyboardType,
    .readMachineValue = win32ReadMachineValue,
};

PlatformCalls platform = nativePlatform;

#endif
