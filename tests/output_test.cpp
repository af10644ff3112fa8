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
        assignFile(file, "output.sol");
        rewriteFile(file);
        ASSERT_EQ(IoResult, 0);
    }
    const std::string& result() { return memory.files["output.sol"]; }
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
    assignFile(file, "output.sol");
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
// call; later items of the statement still go into the empty buffer.
TEST_F(OutputTest, FailedWriteDropsRestOfCall) {
    memory.failWriteAt = 1;
    memory.writeFailure = 112;
    openOutput();
    writeText(file, std::string(200, 'a'), 0);
    EXPECT_EQ(IoResult, 112);
    EXPECT_EQ(file.bufferPos, 0u);
    writeText(file, "z", 0);
    closeFile(file);
    EXPECT_EQ(result(), "z");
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
