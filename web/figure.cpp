// The page's drawing reads its numbers here, with the library's own reading
// of numbers and in the order and layout each program reads its input file,
// so that the figure shows the values as the program read them. Reading ends
// at the first failed statement (with `IoResult` left as it was), or where
// a program would stop: a vertex count outside 0 to 99. Each value is stored
// as the program stores it: a `Real` rounded from the extended value, or an
// `Integer`.
#include "common/extended.h"
#include "common/textfile.h"
#include "common/textfile_read.h"
#include "common/types.h"

#include <emscripten.h>

namespace {

constexpr Integer maxVertices = 99;
// The vertex count and two coordinates a vertex at most.
constexpr Integer maxValues = 1 + 2 * maxVertices;

TextFile file;
Real values[maxValues];
Integer valueCount;

void keep(Real value) {
    values[valueCount++] = value;
}

bool opened(const char* inputFile) {
    valueCount = 0;
    assignFile(file, inputFile);
    resetFile(file);
    return IoResult == 0;
}

// Reads `points` lines of two reals each, as polyarea and segcross do.
void readPointLines(Integer points) {
    for (Integer i = 0; i < points; ++i) {
        Real x = extToReal(readReal(file));
        Real y = extToReal(readReal(file));
        skipLine(file);
        if (IoResult != 0)
            return;
        keep(x);
        keep(y);
    }
}

} // namespace

// The values read, `figureCount()` of them, from `figureValues()` on.
extern "C" EMSCRIPTEN_KEEPALIVE const Real* figureValues() {
    return values;
}

extern "C" EMSCRIPTEN_KEEPALIVE Integer figureCount() {
    return valueCount;
}

// The code of the statement that ended the reading, 0 if none did.
extern "C" EMSCRIPTEN_KEEPALIVE Integer figureIoResult() {
    return IoResult;
}

// polyarea: the vertex count, then that many vertex lines.
extern "C" EMSCRIPTEN_KEEPALIVE void figureReadPolygon(const char* inputFile) {
    if (!opened(inputFile))
        return;
    Integer count = readInteger(file);
    skipLine(file);
    if (IoResult != 0)
        return;
    keep(count);
    if (count >= 0 && count <= maxVertices)
        readPointLines(count);
}

// segcross: four end points, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE void figureReadSegments(const char* inputFile) {
    if (opened(inputFile))
        readPointLines(4);
}

// crossarea: six integers, then the rest of the line.
extern "C" EMSCRIPTEN_KEEPALIVE void figureReadIntegerPoints(const char* inputFile) {
    if (!opened(inputFile))
        return;
    Integer read[6];
    for (Integer& value : read)
        value = readInteger(file);
    skipLine(file);
    if (IoResult != 0)
        return;
    for (Integer value : read)
        keep(value);
}
