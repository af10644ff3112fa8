// crossarea: half the absolute sum of the cross products P1 x P2 and
// P2 x P3 of three integer points from "input.dat", written with two
// decimals to "output.sol".
#include "common/extended.h"
#include "common/output.h"
#include "common/program_files.h"
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_read.h"
#include "common/types.h"

namespace {

Integer x1, y1, x2, y2, x3, y3;
Real result;
TextFile file;

// `Integer` arithmetic wraps modulo 2^32; it is done on unsigned values so
// that the wrap is defined.
Integer wrapping(uint32_t value) {
    return static_cast<Integer>(value);
}
Integer times(Integer a, Integer b) {
    return wrapping(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
Integer plus(Integer a, Integer b) {
    return wrapping(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
Integer minus(Integer a, Integer b) {
    return wrapping(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// -2147483648 has no positive counterpart and stays as it is.
Integer magnitude(Integer value) {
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
    Integer a = times(x1, y2);
    Integer b = times(x2, y1);
    Integer d1 = minus(a, b);
    Integer c = times(x2, y3);
    Integer e = times(x3, y2);
    Integer d2 = minus(c, e);
    Integer s = plus(d1, d2);
    Integer m = magnitude(s);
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
