// The names of a program's input and result files. The build gives each
// program both names from its one list of programs (cmake/Programs.cmake);
// include this only in a program's own source.
#pragma once

constexpr char inputFileName[] = GEOMBATCH_INPUT_FILE;
constexpr char resultFileName[] = GEOMBATCH_RESULT_FILE;
