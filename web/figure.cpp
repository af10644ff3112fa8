// The page's reading of an input: with the library's own reading of
// numbers, in the order and layout each program reads its input file (its
// reading, web/programs/NAME.cpp, made of the steps below), so that the
// page shows the values as the program read them and where each came
// from. Reading ends at the first failed statement (the code that its
// `checkIo` would find is kept), or where a program would stop. Each value
// is stored as the program stores it: a `Real` rounded from the extended
// value, or an `Integer`.
//
// Besides the values, every step of the reading is recorded: a number
// read, a rest of a line skipped, a statement's end, each with the offsets
// in the file before and after it and the code it set. The offsets come
// from the file variable itself: its fill routine is wrapped so that the
// offset of the block in the buffer is known, and a step's offset is that
// plus `bufferPos`. Nothing of the library is changed for it.
#include "web/figure.h"

#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/textfile_read.h"
#include "common/types.h"

#include <cstdint>
#include <cstring>
#include <emscripten.h>
#include <generated/figure_readers.h>
#include <string_view>

namespace {

// Room for the values and steps of the longest reading; a reading longer
// than that keeps its first ones (figureCount() and figureStepCount() say
// how many).
constexpr Integer maxValues = 1024;

enum StepKind : int32_t { stepInteger, stepReal, stepLineSkip, stepStatementEnd };

// One step of the reading. `to` is -1 while the step runs, so a step that
// stopped the module (a real beyond the extended format's range) shows as
// such; `stored` tells whether its value was stored (a value beyond the
// largest `Real` stops at the store).
struct ReadStep {
    int32_t kind;
    int32_t from;
    int32_t to;
    int32_t code;
    int32_t stored;
    int32_t padding;
    Real value;
};

constexpr Integer maxSteps = 2048;

TextFile file;
Real values[maxValues];
Integer valueCount;
ReadStep steps[maxSteps];
Integer stepCount;
// The file offset of the block in the buffer, and of the end of all that
// was fetched.
uint32_t blockStart;
uint32_t fetchedEnd;
// The code the last statement's `checkIo` would find.
Integer statementCode;

// Where a step beyond the room goes: it runs as any other, but is not
// recorded.
ReadStep spareStep;

Integer countingFill(TextFile& f) {
    blockStart = fetchedEnd;
    Integer code = fillBuffer(f);
    fetchedEnd += f.bufferEnd;
    return code;
}

int32_t offset() {
    return static_cast<int32_t>(blockStart + file.bufferPos);
}

bool opened(const char* inputFile) {
    valueCount = 0;
    stepCount = 0;
    blockStart = 0;
    fetchedEnd = 0;
    statementCode = 0;
    IoResult = 0;
    assignFile(file, inputFile);
    resetFile(file);
    if (IoResult != 0)
        return false;
    file.inOutRoutine = countingFill;
    return true;
}

// Begins a step; each step sees only its own code in `IoResult`, which no
// reading operation looks at, and the statement keeps the last one set.
ReadStep& begin(StepKind kind) {
    ReadStep& step = stepCount < maxSteps ? steps[stepCount++] : spareStep;
    step = ReadStep{kind, offset(), -1, 0, 0, 0, 0};
    IoResult = 0;
    return step;
}

void end(ReadStep& step) {
    step.to = offset();
    step.code = IoResult;
    if (IoResult != 0)
        statementCode = IoResult;
}

} // namespace

void keep(Real value) {
    if (valueCount < maxValues)
        values[valueCount++] = value;
}

Integer readIntegerStep() {
    ReadStep& step = begin(stepInteger);
    Integer value = readInteger(file);
    end(step);
    step.value = value;
    step.stored = 1;
    return value;
}

Real readRealStep() {
    ReadStep& step = begin(stepReal);
    Extended value = readReal(file);
    end(step);
    step.value = extToReal(value);
    step.stored = 1;
    return step.value;
}

void skipLineStep() {
    ReadStep& step = begin(stepLineSkip);
    skipLine(file);
    end(step);
}

// The statement's end, as its `checkIo`: true when the reading goes on.
bool statementEnds() {
    ReadStep& step = begin(stepStatementEnd);
    step.to = step.from;
    step.code = statementCode;
    IoResult = statementCode;
    return statementCode == 0;
}

// Reads `points` lines of two reals each.
void readPointLines(Integer points) {
    for (Integer i = 0; i < points; ++i) {
        Real x = readRealStep();
        Real y = readRealStep();
        skipLineStep();
        if (!statementEnds())
            return;
        keep(x);
        keep(y);
    }
}

namespace {

bool parsesAsNumber(std::string_view text, bool integer) {
    if (integer) {
        Integer value = 0;
        return parseInteger(text, value);
    }
    Extended value;
    return parseReal(text, value);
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

// The steps of the reading, `figureStepCount()` of them, from
// `figureSteps()` on, each a `ReadStep` of `figureStepSize()` bytes.
extern "C" EMSCRIPTEN_KEEPALIVE const ReadStep* figureSteps() {
    return steps;
}

extern "C" EMSCRIPTEN_KEEPALIVE Integer figureStepCount() {
    return stepCount;
}

extern "C" EMSCRIPTEN_KEEPALIVE Integer figureStepSize() {
    return sizeof(ReadStep);
}

// Reads `inputFile` as the program `program` reads its input; false for a
// program that the page has no reading of.
extern "C" EMSCRIPTEN_KEEPALIVE Integer figureRead(const char* program, const char* inputFile) {
    for (const FigureReader& reader : figureReaders) {
        if (std::strcmp(reader.program, program) != 0)
            continue;
        if (opened(inputFile))
            reader.read();
        return 1;
    }
    return 0;
}

// For a token that the reader refused: the length of its longest front
// from which a number could still be made, by the library's own syntax: a
// front that is a number, or becomes one with a digit after it. The byte
// after that front is where the token went wrong; a front as long as the
// token means that the token ended too early (a sign or an exponent
// without digits).
extern "C" EMSCRIPTEN_KEEPALIVE Integer figureNumberFront(const char* token, Integer length,
                                                          Integer integer) {
    // Room for the longest token, a real of 64 bytes, and the added digit.
    char front[65];
    if (length < 0 || length >= static_cast<Integer>(sizeof front))
        return 0;
    for (Integer n = length; n > 0; --n) {
        std::memcpy(front, token, static_cast<size_t>(n));
        front[n] = '0';
        std::string_view asIs(front, static_cast<size_t>(n));
        std::string_view withDigit(front, static_cast<size_t>(n) + 1);
        if (parsesAsNumber(asIs, integer != 0) || parsesAsNumber(withDigit, integer != 0))
            return n;
    }
    return 0;
}
