// The run-time stop and the program exit. A stop records the error number
// and the address of the failing spot, shows the one-line report and leaves
// the process with the number as exit code; the normal end leaves with 0.
#pragma once

#include "common/types.h"

#include <cstdint>

extern Integer exitCode;
extern uint32_t errorAddress;

// The start-up floating-point control word: 64-bit significand, round to
// nearest; invalid operation, division by zero and overflow trap.
constexpr uint16_t startupControlWord = 0x1332;

// Start-up, before a main procedure's first statement: installs the fault
// handler and sets the floating-point mode.
void startProgram();
// The control word start-up sets on this machine: `startupControlWord`, or
// with its six exception masks taken from the machine-wide "FPUMaskValue"
// (only on a keyboard of type 7 with subtype 0x0D or 0x04 in bits 8-15).
uint16_t machineControlWord();
void initFloatingPoint();

[[noreturn]] void runError(Integer code, uint32_t address);
[[noreturn]] void haltProgram();

// The 29-character report for `exitCode` and `errorAddress`, with a
// terminating zero.
void buildReport(char (&text)[30]);

// The report as one line of a text stream, for systems without a message
// box or beside it: "Error: Runtime error 106 at 0000A1B2" and a line end.
// Returns its length. Uses no library call, so a fault handler may use it.
constexpr int reportLineSize = 64;
int reportLine(const char* caption, const char* text, char (&line)[reportLineSize]);

// A stop whose address is the spot just after this call in the caller: for
// checks the programs make themselves.
[[noreturn]] void runErrorAtCaller(Integer code);
// A stop at `codeAddress` in the program, reported as the platform shows
// code addresses: for arithmetic conditions that the software model of the
// extended format detects at the call of an operation.
[[noreturn]] void runErrorAt(Integer code, const void* codeAddress);
// The fault handler's way into the stop, once the platform has mapped the
// fault to its number and found its address.
[[noreturn]] void faultStop(Integer code, uint32_t address);
