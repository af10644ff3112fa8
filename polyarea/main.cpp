// polyarea: the area of a polygon from "input.dat" by the shoelace formula,
// written with two decimals to "output.sol".
#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/output.h"
#include "common/program_files.h"
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_read.h"
#include "common/types.h"

namespace {

// Slots 1 to 99 hold the vertices, the slot after the last one a copy of
// vertex 1; slot 0 is unused.
constexpr Integer maxVertices = 99;

Integer vertexCount;
Real vertexX[maxVertices + 2];
Real vertexY[maxVertices + 2];
Real areaSum;
TextFile file;

void readPolygon() {
    assignFile(file, inputFileName);
    resetFile(file);
    checkIo();
    vertexCount = readInteger(file);
    skipLine(file);
    checkIo();
    // The arrays have no room for more vertices (or for fewer than none).
    if (vertexCount < 0 || vertexCount > maxVertices)
        runErrorAtCaller(errorRangeCheck);
    for (Integer i = 1; i <= vertexCount; ++i) {
        vertexX[i] = extToReal(readReal(file));
        vertexY[i] = extToReal(readReal(file));
        skipLine(file);
        checkIo();
    }
    vertexX[vertexCount + 1] = vertexX[1];
    vertexY[vertexCount + 1] = vertexY[1];
    closeFile(file);
    checkIo();
}

// Each term is formed in the extended format; only the running sum is
// rounded to a `Real`, once per vertex.
void sumArea() {
    for (Integer i = 1; i <= vertexCount; ++i) {
        Extended p = extMul(extFromReal(vertexX[i]), extFromReal(vertexY[i + 1]));
        Extended q = extMul(extFromReal(vertexX[i + 1]), extFromReal(vertexY[i]));
        Extended t = extSub(p, q);
        areaSum = extToReal(extAdd(t, extFromReal(areaSum)));
    }
    areaSum = extToReal(extDiv(extAbs(extFromReal(areaSum)), extFromInteger(2)));
}

void writeArea() {
    assignFile(file, resultFileName);
    rewriteFile(file);
    checkIo();
    sumArea();
    writeReal(file, areaSum, 0, 2);
    flushFile(file);
    checkIo();
    closeFile(file);
    checkIo();
}

} // namespace

int main() {
    startProgram();
    readPolygon();
    writeArea();
    haltProgram();
}
