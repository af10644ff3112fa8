// segcross: whether two segments from "Input.dat" meet, and where; the point
// with two decimals per coordinate, or the message that they do not meet,
// written to "output.sol".
#include "common/extended.h"
#include "common/output.h"
#include "common/program_files.h"
#include "common/runtime.h"
#include "common/textfile.h"
#include "common/textfile_read.h"
#include "common/types.h"

namespace {

// Entries 1 to 4 hold the end points: P1, P2 bound the first segment, P3,
// P4 the second. Entry k of the line arrays holds a, b, c of the line
// a*x + b*y + c = 0 through segment k.
Real pointX[100], pointY[100];
Real lineA[100], lineB[100], lineC[100];
Real crossingX, crossingY;
Integer hitCount;
TextFile file;

constexpr char meetText[] = "Tochka peretynu x=";
constexpr char meetSeparator[] = " y=";
constexpr char apartText[] = "Vidrizki ne peretynayutsia";

Extended ext(Real value) {
    return extFromReal(value);
}

void readPoints() {
    assignFile(file, inputFileName);
    resetFile(file);
    checkIo();
    for (int i = 1; i <= 4; ++i) {
        pointX[i] = extToReal(readReal(file));
        pointY[i] = extToReal(readReal(file));
        skipLine(file);
        checkIo();
    }
    closeFile(file);
    checkIo();
}

// The difference of two products, l1 * r1 - l2 * r2, formed left to right.
Extended productDifference(Real l1, Real r1, Real l2, Real r2) {
    Extended left = extMul(ext(l1), ext(r1));
    Extended right = extMul(ext(l2), ext(r2));
    return extSub(left, right);
}

// The line through points `from` and `to`, each coefficient stored as it is
// computed; c uses the stored a and b.
void storeLine(int k, int from, int to) {
    lineA[k] = extToReal(extSub(ext(pointY[to]), ext(pointY[from])));
    lineB[k] = extToReal(extSub(ext(pointX[from]), ext(pointX[to])));
    Extended ax = extMul(ext(lineA[k]), ext(pointX[from]));
    Extended by = extMul(ext(lineB[k]), ext(pointY[from]));
    lineC[k] = extToReal(extNeg(extAdd(ax, by)));
}

// D = a1*b2 - a2*b1, formed afresh for each use.
Extended denominator() {
    return productDifference(lineA[1], lineB[2], lineA[2], lineB[1]);
}

// Cramer's rule; false (nothing stored) when the lines are parallel or
// coincide, or a segment is a single point: D is zero.
bool intersectLines() {
    Extended numeratorX = productDifference(lineB[1], lineC[2], lineB[2], lineC[1]);
    Extended d = denominator();
    if (extIsZero(d))
        return false;
    crossingX = extToReal(extDiv(numeratorX, d));
    Extended numeratorY = extNeg(productDifference(lineA[1], lineC[2], lineA[2], lineC[1]));
    d = denominator();
    crossingY = extToReal(extDiv(numeratorY, d));
    return true;
}

// A negative zero is written "0.00", never "-0.00".
Real withoutNegativeZero(Real value) {
    return value == 0 ? 0.0 : value;
}

void countInBox(Integer& counter, Real ex1, Real ey1, Real ex2, Real ey2, Real qx, Real qy) {
    if (ex1 >= ex2 && ey1 >= ey2) {
        if (ex2 <= qx && qx <= ex1 && ey2 <= qy && qy <= ey1)
            ++counter;
    } else if (ex1 >= ex2 && ey1 < ey2) {
        if (ex2 <= qx && qx <= ex1 && ey1 <= qy && qy <= ey2)
            ++counter;
    } else if (ex1 < ex2 && ey1 < ey2) {
        if (ex1 <= qx && qx <= ex2 && ey1 <= qy && qy <= ey2)
            ++counter;
    } else if (ex1 < ex2 && ey1 >= ey2) {
        if (ex1 <= qx && qx <= ex2 && ey2 <= qy && qy <= ey1)
            ++counter;
    }
}

// Whether point i lies on segment k (end points `from`, `to`): in its closed
// bounding box and exactly on its line.
bool liesOnSegment(int i, int k, int from, int to) {
    Integer inBox = 0;
    countInBox(inBox, pointX[from], pointY[from], pointX[to], pointY[to], pointX[i], pointY[i]);
    if (inBox == 0)
        return false;
    Extended ax = extMul(ext(lineA[k]), ext(pointX[i]));
    Extended by = extMul(ext(lineB[k]), ext(pointY[i]));
    return extIsZero(extAdd(extAdd(ax, by), ext(lineC[k])));
}

// Whether point i is one of the end points `from`, `to` of the other
// segment: the stored values compared exactly, +0 equal to -0.
bool isEndPointOf(int i, int from, int to) {
    return (pointX[i] == pointX[from] && pointY[i] == pointY[from]) ||
           (pointX[i] == pointX[to] && pointY[i] == pointY[to]);
}

// With D zero no single crossing exists: the segments meet where an end
// point of one lies on the other, or is an end point of the other too (the
// line test, on rounded coefficients, can put a shared end point just off
// the line). Of the common end points the one of smallest x, then smallest
// y, is taken.
bool commonEndPoint() {
    struct Candidate {
        int point, segment, from, to;
    };
    const Candidate candidates[] = {{1, 2, 3, 4}, {2, 2, 3, 4}, {3, 1, 1, 2}, {4, 1, 1, 2}};
    bool found = false;
    for (const Candidate& c : candidates) {
        if (!isEndPointOf(c.point, c.from, c.to) &&
            !liesOnSegment(c.point, c.segment, c.from, c.to))
            continue;
        Real x = withoutNegativeZero(pointX[c.point]);
        Real y = withoutNegativeZero(pointY[c.point]);
        if (!found || x < crossingX || (x == crossingX && y < crossingY)) {
            crossingX = x;
            crossingY = y;
            found = true;
        }
    }
    return found;
}

bool segmentsMeet() {
    storeLine(1, 1, 2);
    storeLine(2, 3, 4);
    if (!intersectLines())
        return commonEndPoint();
    crossingX = withoutNegativeZero(crossingX);
    crossingY = withoutNegativeZero(crossingY);
    countInBox(hitCount, pointX[1], pointY[1], pointX[2], pointY[2], crossingX, crossingY);
    countInBox(hitCount, pointX[3], pointY[3], pointX[4], pointY[4], crossingX, crossingY);
    return hitCount == 2;
}

void writeResult() {
    assignFile(file, resultFileName);
    rewriteFile(file);
    checkIo();
    if (segmentsMeet()) {
        writeText(file, meetText, 0);
        writeReal(file, crossingX, 0, 2);
        writeText(file, meetSeparator, 0);
        writeReal(file, crossingY, 0, 2);
    } else {
        writeText(file, apartText, 0);
    }
    flushFile(file);
    checkIo();
    closeFile(file);
    checkIo();
}

} // namespace

int main() {
    startProgram();
    readPoints();
    writeResult();
    haltProgram();
}
