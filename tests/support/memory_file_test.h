// A test fixture with an in-memory platform behind the table, a zero-filled
// `TextFile` and no pending error code; `resultName` is the result file's
// name, which the build gives the tests as it gives the programs.
#pragma once

#include "common/textfile.h"
#include "tests/support/memory_platform.h"

#include <gtest/gtest.h>

class MemoryFileTest : public testing::Test {
  protected:
    static constexpr const char* resultName = GEOMBATCH_RESULT_FILE;
    MemoryPlatform memory;
    TextFile file{};
    void SetUp() override {
        installMemoryPlatform(memory);
        IoResult = 0;
    }
    void TearDown() override {
        restorePlatform();
        IoResult = 0;
    }
};
