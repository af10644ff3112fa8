// Output through a `TextFile` with an in-memory file behind the platform
// table: buffering, hand-over to the system, and the error codes.
#include "common/output.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "tests/support/memory_file_test.h"

#include <gtest/gtest.h>

namespace {

class OutputTest : public MemoryFileTest {
  protected:
    void openOutput() {
        assignFile(file, resultName);
        rewriteFile(file);
        ASSERT_EQ(IoResult, 0);
    }
    const std::string& result() { return memory.files[resultName]; }
};

TEST_F(OutputTest, WritesTextWithoutLineEnd) {
    openOutput();
    writeText(file, "Vidrizki ne peretynayutsia", 0);
    flushFile(file);
    EXPECT_EQ(result(), ""); // nothing before the close on a disk file
    closeFile(file);
    EXPECT_EQ(IoResult, 0);
    EXPECT_EQ(result(), "Vidrizki ne peretynayutsia");
    EXPECT_EQ(memory.writes.size(), 1u);
}

TEST_F(OutputTest, OneWriteStatement) {
    openOutput();
    writeText(file, "Tochka peretynu x=", 0);
    writeReal(file, 1.5, 0, 2);
    writeText(file, " y=", 0);
    writeReal(file, -0.0, 0, 2);
    flushFile(file);
    closeFile(file);
    EXPECT_EQ(result(), "Tochka peretynu x=1.50 y=-0.00");
}

TEST_F(OutputTest, WidthPadsOnTheLeft) {
    openOutput();
    writeText(file, "", 3);
    writeText(file, "", 0);
    writeText(file, "ab", 4);
    writeText(file, "abc", 2);
    writeReal(file, 12.5, 300, 2);
    closeFile(file);
    EXPECT_EQ(result(), "     ab"
                        "abc" +
                            std::string(295, ' ') + "12.50");
}

TEST_F(OutputTest, FullBufferGoesOutAtOnce) {
    openOutput();
    writeText(file, std::string(127, 'a'), 0);
    EXPECT_TRUE(memory.writes.empty());
    writeText(file, "b", 0);
    ASSERT_EQ(memory.writes.size(), 1u);
    EXPECT_EQ(memory.writes[0], std::string(127, 'a') + "b");
    EXPECT_EQ(file.bufferPos, 0u);
    writeText(file, std::string(300, 'c'), 0);
    EXPECT_EQ(memory.writes.size(), 3u);
    closeFile(file);
    ASSERT_EQ(memory.writes.size(), 4u);
    EXPECT_EQ(memory.writes[3], std::string(300 - 256, 'c'));
    EXPECT_EQ(result().size(), 428u);
}

TEST_F(OutputTest, CloseWithEmptyBufferWritesNothing) {
    openOutput();
    closeFile(file);
    EXPECT_TRUE(memory.writes.empty());
    EXPECT_EQ(file.mode, modeClosed);
}

TEST_F(OutputTest, CharacterDeviceFlushesEveryStatement) {
    memory.outputType = fileTypeChar;
    openOutput();
    writeText(file, "abc", 0);
    EXPECT_TRUE(memory.writes.empty());
    flushFile(file);
    ASSERT_EQ(memory.writes.size(), 1u);
    EXPECT_EQ(memory.writes[0], "abc");
}

TEST_F(OutputTest, UnknownFileTypeIsRefused) {
    memory.outputType = fileTypeUnknown;
    assignFile(file, resultName);
    rewriteFile(file);
    EXPECT_EQ(IoResult, 105);
    EXPECT_EQ(file.mode, modeClosed);
}

TEST_F(OutputTest, WritingWhenNotOpenForOutput) {
    openOutput();
    closeFile(file);
    writeText(file, "x", 0);
    EXPECT_EQ(IoResult, 105);
    IoResult = 0;
    writeReal(file, 1, 0, 2);
    EXPECT_EQ(IoResult, 105);
    IoResult = 0;
    flushFile(file);
    EXPECT_EQ(IoResult, 103);

    IoResult = 0;
    memory.files["input.dat"] = "1";
    assignFile(file, "input.dat");
    resetFile(file);
    flushFile(file);
    EXPECT_EQ(IoResult, 0);
    writeText(file, "x", 0);
    EXPECT_EQ(IoResult, 105);
}

// A failed hand-over while appending loses the block and the rest of that
// call; later items of the statement still go into the empty buffer, and
// reach the system, but with a failure pending the file is emptied after
// each write-out.
TEST_F(OutputTest, FailedWriteDropsRestOfCall) {
    memory.failWriteAt = 1;
    memory.writeFailure = 112;
    openOutput();
    writeText(file, std::string(200, 'a'), 0);
    EXPECT_EQ(IoResult, 112);
    EXPECT_EQ(file.bufferPos, 0u);
    writeText(file, "z", 0);
    closeFile(file);
    ASSERT_EQ(memory.writes.size(), 2u);
    EXPECT_EQ(memory.writes[1], "z");
    EXPECT_EQ(result(), "");
}

// The rule for a failed write-out: the result file is left empty, never
// holding part of a result. Each row fails one write or the close.
struct FailedWriteOut {
    const char* name;
    int textLength; // bytes written in the one statement
    int failWriteAt;
    int failCloseAt; // counted over input and output closes; here output only
    int32_t expectedCode;
};

void PrintTo(const FailedWriteOut& c, std::ostream* os) {
    *os << c.name;
}

class FailedWriteOutTest : public OutputTest, public testing::WithParamInterface<FailedWriteOut> {};

TEST_P(FailedWriteOutTest, LeavesFileEmpty) {
    const FailedWriteOut& c = GetParam();
    memory.failWriteAt = c.failWriteAt;
    memory.writeFailure = 112;
    memory.failCloseAt = c.failCloseAt;
    memory.closeFailure = 31;
    openOutput();
    writeText(file, std::string(static_cast<size_t>(c.textLength), 'a'), 0);
    flushFile(file);
    closeFile(file);
    EXPECT_EQ(IoResult, c.expectedCode);
    EXPECT_EQ(result(), "");
    EXPECT_FALSE(memory.truncated.empty());
}

const FailedWriteOut failedWriteOuts[] = {
    {"only_write_at_close", 5, 1, 0, 112},      {"first_of_three_blocks", 300, 1, 0, 112},
    {"second_of_three_blocks", 300, 2, 0, 112}, {"last_block_at_close", 300, 3, 0, 112},
    {"close_after_one_block", 5, 0, 1, 31},     {"close_after_three_blocks", 300, 0, 1, 31},
};

INSTANTIATE_TEST_SUITE_P(rule, FailedWriteOutTest, testing::ValuesIn(failedWriteOuts),
                         [](const testing::TestParamInfo<FailedWriteOut>& info) {
                             return std::string(info.param.name);
                         });

// A successful write-out and close never empties the file.
TEST_F(OutputTest, SuccessfulCloseKeepsResult) {
    openOutput();
    writeText(file, std::string(300, 'a'), 0);
    closeFile(file);
    EXPECT_EQ(IoResult, 0);
    EXPECT_EQ(result(), std::string(300, 'a'));
    EXPECT_TRUE(memory.truncated.empty());
}

// The input file is never emptied, whatever its close does.
TEST_F(OutputTest, FailedCloseOfInputKeepsIt) {
    memory.files["input.dat"] = "1 2";
    memory.failCloseAt = 1;
    memory.closeFailure = 31;
    assignFile(file, "input.dat");
    resetFile(file);
    closeFile(file);
    EXPECT_EQ(IoResult, 31);
    EXPECT_EQ(memory.files["input.dat"], "1 2");
    EXPECT_TRUE(memory.truncated.empty());
}

// Stop requests from outside are held from just before the first byte goes
// to the system: none can then stop the run with its result written.
TEST_F(OutputTest, HoldsStopRequestsBeforeFirstWrite) {
    openOutput();
    writeText(file, "12.00", 0);
    flushFile(file);
    EXPECT_EQ(memory.stopHolds, 0);
    closeFile(file);
    ASSERT_EQ(memory.writes.size(), 1u);
    EXPECT_GE(memory.stopHolds, 1);
    EXPECT_EQ(memory.writesBeforeHold, 0u);
}

// A failed write-out at close leaves the file open for writing.
TEST_F(OutputTest, FailedCloseKeepsFileOpen) {
    memory.failWriteAt = 1;
    memory.writeFailure = 112;
    openOutput();
    writeText(file, "12.00", 0);
    closeFile(file);
    EXPECT_EQ(IoResult, 112);
    EXPECT_EQ(file.mode, modeOutput);
    EXPECT_EQ(file.bufferPos, 0u);
    EXPECT_EQ(result(), "");
}

} // namespace
