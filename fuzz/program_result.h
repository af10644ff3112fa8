// The rule of a program's well-formed results, for its fuzz target
// (program_target.cpp): each program defines it in fuzz/NAME_result.cpp.
#pragma once

#include <string_view>

// Whether `text` is a result that the program can write after a normal end.
bool isWellFormedResult(std::string_view text);
