// Reading through a `TextFile` with an in-memory file behind the platform
// table: read statements (separators, line ends, the end of the input), the
// file life cycle and the error codes. The tokens' syntax on its own is in
// number_syntax_test.cpp.
#include "common/extended.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/textfile_read.h"
#include "tests/support/memory_file_test.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

int allocations = 0;

} // namespace

// Counts the allocations made while reading. The replacement pairs malloc
// with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++allocations;
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        std::abort();
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class TextFileTest : public MemoryFileTest {
  protected:
    void openInput(const std::string& bytes) {
        memory.files["input.dat"] = bytes;
        assignFile(file, "input.dat");
        resetFile(file);
        ASSERT_EQ(IoResult, 0);
    }
};

// A read statement: 'i' readInteger, 'r' readReal (stored into a Real), 'l'
// skipLine; the values the reads give, in order, and the code left pending.
struct ReadCase {
    const char* name;
    std::string bytes;
    const char* operations;
    std::vector<double> values;
    int32_t ioResult;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadStatementTest : public TextFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStatementTest, GivesValuesAndCode) {
    const ReadCase& c = GetParam();
    openInput(c.bytes);
    std::vector<double> got;
    for (const char* op = c.operations; *op != '\0'; ++op) {
        if (*op == 'i')
            got.push_back(readInteger(file));
        else if (*op == 'r')
            got.push_back(extToReal(readReal(file)));
        else if (*op == 'l')
            skipLine(file);
    }
    ASSERT_EQ(got.size(), c.values.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(bitsOf(got[i]), bitsOf(c.values[i])) << "value " << i << ": " << got[i];
    EXPECT_EQ(IoResult, c.ioResult);
}

const ReadCase readCases[] = {
    {"empty_file", "", "irl", {0, 0.0}, 0},
    {"no_line_end_after_last", "12\n13", "ilil", {12, 13}, 0},
    {"lf_and_crlf", "1\r\n2\n3", "ililil", {1, 2, 3}, 0},
    {"lone_cr_is_no_line_end", "3\r4\n5", "ili", {3, 5}, 0},
    {"control_bytes_separate",
     std::string("1\t2\0"
                 "3\x01\x1f"
                 "4",
                 8),
     "iiii",
     {1, 2, 3, 4},
     0},
    {"ctrl_z_ends_input", "1 \x1a 2\n3", "iili", {1, 0, 0}, 0},
    {"ctrl_z_ends_token",
     "12\x1a"
     "34",
     "ii",
     {12, 0},
     0},
    {"byte_order_mark",
     "\xEF\xBB\xBF"
     "5 6",
     "ii",
     {0, 6},
     106},
    {"integer_token_cap", std::string(32, '0') + "7", "ii", {0, 7}, 0},
    {"real_token_cap", std::string(64, '0') + "123456", "rr", {0, 123456}, 0},
    {"bad_token_then_next", "1,5 2\n3", "rrli", {0, 2, 3}, 106},
    {"last_code_wins", "1,5 x\n", "ri", {0, 0}, 106},
    {"skip_line_discards_rest", "7 8 9\n10", "ili", {7, 10}, 0},
    {"reals_and_integers", "4\n-1.5 2e2 junk\n", "ilrrl", {4, -1.5, 200}, 0},
    {"bytes_above_127_are_printable", "\xE9 1", "ii", {0, 1}, 106},
    {"missing_numbers_read_as_zero", "1.5", "rrr", {1.5, 0, 0}, 0},
};

std::string readName(const testing::TestParamInfo<ReadCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Reading, ReadStatementTest, testing::ValuesIn(readCases), readName);

TEST_F(TextFileTest, ReadingOutputOrClosedFileGives104) {
    assignFile(file, resultName);
    rewriteFile(file);
    EXPECT_EQ(readInteger(file), 0);
    EXPECT_EQ(IoResult, 104);
    IoResult = 0;
    closeFile(file);
    EXPECT_EQ(bitsOf(extToReal(readReal(file))), bitsOf(0.0));
    EXPECT_EQ(IoResult, 104);
}

TEST_F(TextFileTest, MissingFileLeavesVariableClosed) {
    assignFile(file, "input.dat");
    resetFile(file);
    EXPECT_EQ(IoResult, 2);
    EXPECT_EQ(file.mode, modeClosed);
    closeFile(file);
    EXPECT_EQ(IoResult, 103);
}

TEST_F(TextFileTest, NeverAssignedVariable) {
    resetFile(file);
    EXPECT_EQ(IoResult, 102);
    IoResult = 0;
    rewriteFile(file);
    EXPECT_EQ(IoResult, 102);
    IoResult = 0;
    closeFile(file);
    EXPECT_EQ(IoResult, 103);
}

TEST_F(TextFileTest, RewriteEmptiesAtOnce) {
    memory.files[resultName] = "old content";
    assignFile(file, resultName);
    rewriteFile(file);
    EXPECT_EQ(IoResult, 0);
    EXPECT_EQ(memory.files[resultName], "");
    EXPECT_EQ(file.mode, modeOutput);
}

TEST_F(TextFileTest, ReopeningClosesFirst) {
    memory.files["input.dat"] = "5";
    assignFile(file, "input.dat");
    resetFile(file);
    EXPECT_EQ(readInteger(file), 5);
    resetFile(file);
    EXPECT_EQ(readInteger(file), 5);
    EXPECT_EQ(IoResult, 0);
}

TEST_F(TextFileTest, NameLengthLimit) {
    std::string longest(maxNameLength, 'n');
    memory.files[longest] = "1";
    assignFile(file, longest);
    resetFile(file);
    EXPECT_EQ(IoResult, 0);
    EXPECT_EQ(readInteger(file), 1);
    closeFile(file);

    assignFile(file, longest + "n");
    resetFile(file);
    EXPECT_EQ(IoResult, 206);
    EXPECT_EQ(file.mode, modeClosed);
}

TEST_F(TextFileTest, FetchesEachByteOnceWithoutAllocating) {
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
    openInput(bytes);
    int before = allocations;
    int64_t sum = 0;
    for (int i = 0; i < 300; ++i)
        sum += readInteger(file);
    EXPECT_EQ(readInteger(file), 0);
    EXPECT_EQ(readInteger(file), 0);
    EXPECT_EQ(allocations, before);
    EXPECT_EQ(sum, 299 * 300 / 2);
    EXPECT_EQ(memory.bytesRead, bytes.size());
    // Full 128-byte blocks, the rest, then one call that meets the end.
    EXPECT_EQ(memory.readCalls, static_cast<int>((bytes.size() + 127) / 128 + 1));
}

// A read failure ends the input where it happens: a token already begun is
// converted as collected; the next call asks the system again.
TEST_F(TextFileTest, ReadFailureEndsTokenThere) {
    memory.failReadAt = 2;
    memory.readFailure = 23;
    openInput(std::string(126, ' ') + "12345");
    EXPECT_EQ(readInteger(file), 12);
    EXPECT_EQ(IoResult, 23);
    IoResult = 0;
    EXPECT_EQ(readInteger(file), 345);
    EXPECT_EQ(IoResult, 0);
}

// The writing end of a pipe was closed: the end of the input, no error.
TEST_F(TextFileTest, BrokenPipeIsEndOfInput) {
    memory.failReadAt = 1;
    memory.readFailure = 109;
    openInput("7");
    EXPECT_EQ(readInteger(file), 0);
    EXPECT_EQ(IoResult, 0);
}

} // namespace
