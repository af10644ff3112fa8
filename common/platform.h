// The operating-system calls of the shared conventions. Every call goes
// through the one table `platform`, so that a test can replace a slot (fail
// the n-th read, put an in-memory file behind a handle, catch the exit). One
// source file per operating system fills the table.
//
// Failures follow one convention on every system: a call returns false (or
// `invalidHandle`) and `lastError` then gives a code in the numbering the
// programs report (2 file not found, 5 access denied, 32 sharing violation,
// 112 disk full, ...).
#pragma once

#include <cstdint>

using PlatformHandle = uint32_t;

constexpr PlatformHandle invalidHandle = 0xFFFFFFFFu;

enum FileType : uint32_t {
    fileTypeUnknown = 0,
    fileTypeDisk = 1,
    fileTypeChar = 2,
    fileTypePipe = 3,
};

enum StandardStream : int32_t {
    standardInput = -10,
    standardOutput = -11,
};

struct PlatformCalls {
    // Opens an existing file for reading; others may still read it.
    PlatformHandle (*openForReading)(const char* name);
    // Creates a file, or empties an existing one, for writing; others may
    // still read it.
    PlatformHandle (*createForWriting)(const char* name);
    // Reads up to `size` bytes; a count of 0 is the end of the file.
    bool (*readBytes)(PlatformHandle handle, uint8_t* buffer, uint32_t size, uint32_t* count);
    bool (*writeBytes)(PlatformHandle handle, const uint8_t* bytes, uint32_t count);
    bool (*closeHandle)(PlatformHandle handle);
    // Empties a file created for writing, so that a failed write-out leaves
    // no partial result; a device or pipe is left alone. Also works after
    // the handle failed to close: the platform keeps its own hold on every
    // such file (and its sharing lock) until the handle is closed, or until
    // this call after a failed close, whose end of that hold is the file's
    // last close.
    bool (*truncateFile)(PlatformHandle handle);
    FileType (*fileType)(PlatformHandle handle);
    PlatformHandle (*standardHandle)(StandardStream stream);
    uint32_t (*lastError)();

    // Shows the run-time error report; returns once it has been shown.
    void (*showReport)(const char* caption, const char* text);
    // Ends the process. A test may replace it with one that jumps back into
    // the harness; the real one never returns.
    void (*exitProcess)(int32_t code);
    // Holds the requests to stop from outside (the interrupt, termination
    // and hang-up signals; on Windows a Control-C) until the process ends,
    // so that one arriving later is never delivered. Taken before a result
    // goes to the system and at a stop: a run then either ends by such a
    // request before its result was written, or not at all.
    void (*holdStopRequests)();
    // Installs and removes the handler that turns processor faults into
    // run-time stops.
    void (*installFaultHandler)();
    void (*removeFaultHandler)();
    // The code address of a spot in the program as the report shows it:
    // reduced to 32 bits and independent of where the image was loaded.
    uint32_t (*reportAddress)(const void* codeAddress);

    // The start-up override of the floating-point exception masks: the
    // keyboard's type (`which` 0) or subtype (1), and a 32-bit value of the
    // machine-wide settings; false when it is missing or not such a value.
    int32_t (*keyboardType)(int32_t which);
    bool (*readMachineValue)(const char* key, const char* name, uint32_t* value);
};

extern PlatformCalls platform;

// The table as this system's source file fills it, for restoring after a
// test replaced slots.
extern const PlatformCalls nativePlatform;
