// Every number a program can stop with, and so exit with, in two groups:
// the run-time errors of the system itself, and the operating-system codes
// that the platform layers report. A failed file statement stops with its
// pending code (modulo 256), which is either kind; a processor fault with
// the run-time error of its kind. The Python models read this table too.
//
// 206 stands in both groups: as a run-time error it is the floating-point
// underflow (or denormal operand) fault, as an operating-system code a file
// name too long.
#pragma once

#include "common/types.h"

// ---- run-time errors of the system -------------------------------------

// The file variable's own conditions, set by its operations.
constexpr Integer errorNotAssigned = 102;
constexpr Integer errorNotOpen = 103;
constexpr Integer errorNotOpenForInput = 104;
constexpr Integer errorNotOpenForOutput = 105;
constexpr Integer errorInvalidNumber = 106;

// Processor faults, by kind; 201 is also the programs' own range check.
constexpr Integer errorDivisionByZero = 200;
constexpr Integer errorRangeCheck = 201;
constexpr Integer errorStackOverflow = 202;
constexpr Integer errorFloatOverflow = 205;
constexpr Integer errorFloatUnderflow = 206;
constexpr Integer errorInvalidOperation = 207;
constexpr Integer errorIntegerOverflow = 215;
constexpr Integer errorAccessViolation = 216;
constexpr Integer errorControlC = 217;
constexpr Integer errorPrivilegedInstruction = 218;
constexpr Integer errorOtherFault = 255;

// ---- operating-system codes ----------------------------------------------

// Windows gives them as they are; the POSIX layers number errno values so
// (platform_posix_errors.h), so that a fault gives the same exit code on
// every system.
constexpr Integer systemFileNotFound = 2;
constexpr Integer systemPathNotFound = 3;
constexpr Integer systemTooManyOpenFiles = 4;
constexpr Integer systemAccessDenied = 5;
constexpr Integer systemInvalidHandle = 6;
constexpr Integer systemNotEnoughMemory = 8;
constexpr Integer systemWriteProtect = 19;
constexpr Integer systemNotReady = 21;
constexpr Integer systemGeneralFailure = 31;
constexpr Integer systemSharingViolation = 32;
constexpr Integer systemInvalidParameter = 87;
// The writing end of a pipe was closed: read as the end of the file.
constexpr Integer systemBrokenPipe = 109;
constexpr Integer systemDiskFull = 112;
constexpr Integer systemNameTooLong = 206;
constexpr Integer systemFileTooLarge = 223;
constexpr Integer systemNoDataInPipe = 232;
