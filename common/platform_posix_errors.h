// The error numbering of the POSIX platform layer: which number each errno
// value is reported as (the numbering the programs' exit codes carry, the
// same on every system). Internal to the platform layer; open to tests.
#pragma once

#include <cstdint>

constexpr uint32_t codeFileNotFound = 2;
constexpr uint32_t codePathNotFound = 3;
constexpr uint32_t codeTooManyOpenFiles = 4;
constexpr uint32_t codeAccessDenied = 5;
constexpr uint32_t codeInvalidHandle = 6;
constexpr uint32_t codeNotEnoughMemory = 8;
constexpr uint32_t codeWriteProtect = 19;
constexpr uint32_t codeNotReady = 21;
constexpr uint32_t codeGeneralFailure = 31;
constexpr uint32_t codeSharingViolation = 32;
constexpr uint32_t codeInvalidParameter = 87;
constexpr uint32_t codeDiskFull = 112;
constexpr uint32_t codeNameTooLong = 206;
constexpr uint32_t codeFileTooLarge = 223;
constexpr uint32_t codeNoDataInPipe = 232;

// Every errno value without a number of its own is a general failure (31).
uint32_t codeForErrno(int error);
