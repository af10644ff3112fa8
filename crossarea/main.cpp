// crossarea: half the absolute sum of the cross products P1 x P2 and
// P2 x P3 of three integer points from "input.dat", written with two
// decimals to "output.sol".
#include "common/output.h"
#include "common/program_files.h"
#include "common/runtime.h"
#include "common/textfile.h"

namespace {

int32_t x1, y1, x2, y2, x3, y3;
double result;
TextFile file;

// `Integer` arithmetic wraps modulo 2^32; it is done on unsigned values so
// that the wrap is defined.
int32_t wrapping(uint32_t value) {
    return static_cast<int32_t>(value);
}
int32_t times(int32_t a, int32_t b) {
    return wrapping(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t plus(int32_t a, int32_t b) {
    return wrapping(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t minus(int32_t a, int32_t b) {
    return wrapping(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// -2147483648 has no positive counterpart and stays as it is.
int32_t magnitude(int32_t value) {
    return value >= 0 ? value : minus(0, value);
}

void readPoints() {
    assignFile(file, inputFileName);
    resetFile(file);
    checkIo();
    x1 = readInteger(file);
    y1 = readInteger(file);
    x2 = readInteger(file);
    y2 = readInteger(file);
    x3 = readInteger(file);
    y3 = readInteger(file);
    skipLine(file);
    checkIo();
    closeFile(file);
    checkIo();
}

void computeArea() {
    int32_t a = times(x1, y2);
    int32_t b = times(x2, y1);
    int32_t d1 = minus(a, b);
    int32_t c = times(x2, y3);
    int32_t e = times(x3, y2);
    int32_t d2 = minus(c, e);
    int32_t s = plus(d1, d2);
    int32_t m = magnitude(s);
    result = extToReal(extDiv(extFromInteger(m), extFromInteger(2)));
}

void writeArea() {
    assignFile(file, resultFileName);
    rewriteFile(file);
    checkIo();
    computeArea();
    writeReal(file, result, 0, 2);
    flushFile(file);
    checkIo();
    closeFile(file);
    checkIo();
}

} // namespace

int main() {
    startProgram();
    readPoints();
    writeArea();
    haltProgram();
}
