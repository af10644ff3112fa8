// The steps of the page's reading (web/figure.cpp), of which each
// program's reading of its input is made (web/programs/NAME.cpp, a
// function `NAME::readInput()` that reads the file already opened, as the
// program's main.cpp does). Each step is recorded with its offsets and
// its code; a value goes to the page only when it is kept.
#pragma once

#include "common/types.h"

Integer readIntegerStep();
Real readRealStep();
void skipLineStep();
// The statement's end, as its `checkIo`: true when the reading goes on.
bool statementEnds();
// Hands a value read to the page, in the order the program reads them.
void keep(Real value);
// Reads `points` lines of two reals each, each line a statement, and
// keeps the coordinates of the lines read.
void readPointLines(Integer points);
