// The scanners that read through the buffer (separators, tokens, line ends)
// at the edges of the 128-byte blocks and of the pieces a pipe delivers:
// a table of cases with the values, the read calls made after each
// operation and the code left pending; and a randomized run against the
// same readers written byte by byte over `nextChar`, which must agree on
// every value, every position in the buffer and every read call.
#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/textfile_read.h"
#include "tests/support/memory_file_test.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string spaces(size_t count) {
    return std::string(count, ' ');
}

// Operations: 'i' readInteger, 'r' readReal (stored into a Real), 'l'
// skipLine. After each one: its value (readInteger, readReal only) and the
// number of read calls made so far.
struct BoundaryCase {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> pipeChunks;
    const char* operations;
    std::vector<double> values;
    std::vector<int> readCalls;
    int32_t ioResult;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundaryTest : public MemoryFileTest, public testing::WithParamInterface<BoundaryCase> {};

TEST_P(BoundaryTest, GivesValuesAndReadCalls) {
    const BoundaryCase& c = GetParam();
    memory.files["input.dat"] = c.bytes;
    memory.pipeChunks = c.pipeChunks;
    assignFile(file, "input.dat");
    resetFile(file);
    ASSERT_EQ(IoResult, 0);
    std::vector<double> values;
    std::vector<int> readCalls;
    for (const char* op = c.operations; *op != '\0'; ++op) {
        if (*op == 'i')
            values.push_back(readInteger(file));
        else if (*op == 'r')
            values.push_back(extToReal(readReal(file)));
        else
            skipLine(file);
        readCalls.push_back(memory.readCalls);
    }
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(bitsOf(values[i]), bitsOf(c.values[i])) << "value " << i << ": " << values[i];
    EXPECT_EQ(readCalls, c.readCalls);
    EXPECT_EQ(IoResult, c.ioResult);
}

const std::string digits64 = std::string(63, '0') + "1";

const BoundaryCase boundaryCases[] = {
    // A token that straddles two blocks is read whole, once the second
    // block has come.
    {"integer_straddles_blocks", spaces(126) + "12345\n", {}, "ii", {12345, 0}, {2, 3}, 0},
    {"real_straddles_blocks", spaces(125) + "-1.25e2 7", {}, "rr", {-125, 7}, {2, 3}, 0},
    {"token_ends_at_block_end", spaces(125) + "123\n4", {}, "ii", {123, 4}, {2, 3}, 0},
    // The cap reached on the last byte of a block: no read for this token;
    // the next block begins the next token.
    {"cap_at_block_end", spaces(64) + digits64 + "5", {}, "rr", {1, 5}, {1, 3}, 0},
    {"integer_cap_straddles",
     spaces(120) + std::string(32, '0') + "7",
     {},
     "ii",
     {0, 7},
     {2, 3},
     0},
    // A byte 26 ends the input where it lies, also as the first or last
    // byte of a block; no block after it is asked for.
    {"ctrl_z_first_in_block", spaces(127) + "7\x1a" + "8", {}, "iii", {7, 0, 0}, {2, 2, 2}, 0},
    {"ctrl_z_last_in_block", spaces(127) + "\x1a" + "5", {}, "ili", {0, 0}, {1, 1, 1}, 0},
    {"ctrl_z_ends_separators", spaces(200) + "\x1a" + "5", {}, "r", {0}, {2}, 0},
    // A line feed as the last byte of a block ends the line there; the
    // next block is read only for the next number.
    {"line_feed_last_in_block",
     "1 " + std::string(125, 'x') + "\n2",
     {},
     "ili",
     {1, 2},
     {1, 1, 3},
     0},
    {"skip_line_across_blocks",
     "1 " + std::string(300, 'x') + "\r\n2",
     {},
     "ili",
     {1, 2},
     {1, 3, 4},
     0},
    {"skip_line_stops_at_ctrl_z",
     "1 " + std::string(200, 'x') + "\x1a\n2",
     {},
     "ili",
     {1, 0},
     {1, 2, 2},
     0},
    {"separators_across_blocks",
     std::string(150, '\n') + std::string(150, '\t') + "9",
     {},
     "ii",
     {9, 0},
     {4, 4},
     0},
    // A pipe delivers fewer bytes than asked for: a read of fewer than 128
    // bytes is no end of the input, and tokens and lines go on across the
    // pieces.
    {"pipe_bytes_one_by_one", "123 4.5\n6", {1}, "irli", {123, 4.5, 6}, {4, 8, 8, 10}, 0},
    {"pipe_pieces",
     "-12.5e1 77 x\n\n8\x1a" + std::string("9"),
     {3, 1, 2},
     "rili",
     {-125, 77, 8},
     {4, 6, 7, 8},
     0},
};

std::string boundaryName(const testing::TestParamInfo<BoundaryCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Blocks, BoundaryTest, testing::ValuesIn(boundaryCases), boundaryName);

// The readers byte by byte over `nextChar`, with the one-byte put-back:
// the plain form of the scanners.
bool plainSkipSeparators(TextFile& file) {
    uint8_t byte;
    while (nextChar(file, byte)) {
        if (byte > 32) {
            --file.bufferPos;
            return true;
        }
    }
    return false;
}

std::string plainToken(TextFile& file, size_t cap) {
    std::string token;
    uint8_t byte;
    while (token.size() < cap && nextChar(file, byte)) {
        if (byte <= 32) {
            --file.bufferPos;
            break;
        }
        token += static_cast<char>(byte);
    }
    return token;
}

int32_t plainReadInteger(TextFile& file) {
    if (!plainSkipSeparators(file))
        return 0;
    int32_t value = 0;
    if (!parseInteger(plainToken(file, 32), value)) {
        setIoResult(errorInvalidNumber);
        return 0;
    }
    return value;
}

Extended plainReadReal(TextFile& file) {
    Extended zero = extFromInteger(0);
    if (!plainSkipSeparators(file))
        return zero;
    Extended value;
    if (!parseReal(plainToken(file, 64), value)) {
        setIoResult(errorInvalidNumber);
        return zero;
    }
    return value;
}

void plainSkipLine(TextFile& file) {
    uint8_t byte;
    while (nextChar(file, byte)) {
        if (byte == 10)
            return;
    }
}

// A random input: runs of separators (blanks, tabs, CR, LF, NUL, other
// control bytes) and of token bytes (digits, points, signs, hexadecimal
// prefixes and junk; no exponents, so that no value leaves the range), long
// and short, so that tokens, separator runs and lines cross the block edges
// in every way; now and then a byte 26.
std::string randomInput(std::mt19937_64& random) {
    static const char separators[] = {' ', ' ', ' ', '\t', '\r', '\n', '\n', '\0', '\x01', '\x1f'};
    static const char tokenBytes[] = "0123456789000999..--++x$aF,\x7f\xe9";
    std::string bytes;
    size_t target = random() % 700;
    while (bytes.size() < target) {
        int kind = static_cast<int>(random() % 16);
        size_t run = random() % 4 == 0 ? random() % 140 : 1 + random() % 8;
        if (kind == 0) {
            bytes += '\x1a';
        } else if (kind < 8) {
            for (size_t i = 0; i < run; ++i)
                bytes += separators[random() % sizeof separators];
        } else {
            for (size_t i = 0; i < run; ++i)
                bytes += tokenBytes[random() % (sizeof tokenBytes - 1)];
        }
    }
    return bytes;
}

// Up to nine random digits.
void appendDigits(std::mt19937_64& random, std::string& bytes) {
    size_t count = random() % 10;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>('0' + random() % 10);
}

// A random input of plain decimals, as most inputs are: an optional sign,
// up to nine digits, a point, up to nine more, sometimes an exponent, one
// or two separators apart, so that the short forms meet every edge of the
// words and the blocks.
std::string randomPlainInput(std::mt19937_64& random) {
    static const char* separators[] = {" ", " ", " ", "\n", "  ", "\r\n", "\t"};
    std::string bytes;
    size_t target = random() % 700;
    while (bytes.size() < target) {
        if (random() % 4 == 0)
            bytes += random() % 2 != 0 ? "-" : "+";
        appendDigits(random, bytes);
        if (random() % 3 != 0)
            bytes += '.';
        appendDigits(random, bytes);
        // Now and then an exponent, well within the range, or a broken one.
        if (random() % 5 == 0) {
            static const char* exponents[] = {"e5", "E-7", "e+12", "e", "e-", "E99", "e1x", "e3.5"};
            bytes += exponents[random() % (sizeof exponents / sizeof exponents[0])];
        }
        bytes += separators[random() % (sizeof separators / sizeof separators[0])];
    }
    return bytes;
}

// What one reader did in one operation.
struct Step {
    uint64_t value;
    uint16_t signExponent;
    int32_t ioResult;
    uint32_t bufferPos;
    uint32_t bufferEnd;
    int readCalls;
    bool operator==(const Step& other) const {
        return value == other.value && signExponent == other.signExponent &&
               ioResult == other.ioResult && bufferPos == other.bufferPos &&
               bufferEnd == other.bufferEnd && readCalls == other.readCalls;
    }
};

struct Scenario {
    std::string bytes;
    std::vector<uint32_t> pipeChunks;
    int failReadAt;
    std::string operations;
};

std::vector<Step> runScenario(const Scenario& s, bool plain) {
    MemoryPlatform memory;
    memory.files["input.dat"] = s.bytes;
    memory.pipeChunks = s.pipeChunks;
    memory.failReadAt = s.failReadAt;
    memory.readFailure = 23;
    installMemoryPlatform(memory);
    IoResult = 0;
    static TextFile file;
    assignFile(file, "input.dat");
    resetFile(file);
    std::vector<Step> steps;
    for (char op : s.operations) {
        ExtendedBits value{0, 0};
        if (op == 'i')
            value.significand =
                static_cast<uint32_t>(plain ? plainReadInteger(file) : readInteger(file));
        else if (op == 'r')
            value = extToBits(plain ? plainReadReal(file) : readReal(file));
        else if (op == 'l')
            plain ? plainSkipLine(file) : skipLine(file);
        else if (op == 'c')
            closeFile(file);
        steps.push_back({value.significand, value.signExponent, IoResult, file.bufferPos,
                         file.bufferEnd, memory.readCalls});
    }
    restorePlatform();
    IoResult = 0;
    return steps;
}

// Runs the scenario through both readers, which must agree on every step.
void expectAgreement(const Scenario& s, const std::string& label) {
    std::vector<Step> plain = runScenario(s, true);
    std::vector<Step> scanned = runScenario(s, false);
    ASSERT_EQ(plain.size(), scanned.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(plain[i] == scanned[i])
            << label << ", operation " << i << " ('" << s.operations[i] << "'): value "
            << scanned[i].value << " vs " << plain[i].value << ", code " << scanned[i].ioResult
            << " vs " << plain[i].ioResult << ", position " << scanned[i].bufferPos << " vs "
            << plain[i].bufferPos << ", end " << scanned[i].bufferEnd << " vs "
            << plain[i].bufferEnd << ", reads " << scanned[i].readCalls << " vs "
            << plain[i].readCalls;
    }
}

TEST(BufferScan, AgreesWithReadingByteByByte) {
    std::mt19937_64 random(20261222);
    for (int round = 0; round < 10000; ++round) {
        Scenario s;
        s.bytes = round % 3 == 0 ? randomPlainInput(random) : randomInput(random);
        if (random() % 3 == 0) {
            size_t pieces = 1 + random() % 4;
            for (size_t i = 0; i < pieces; ++i)
                s.pipeChunks.push_back(1 + static_cast<uint32_t>(random() % 130));
        }
        s.failReadAt = random() % 8 == 0 ? 1 + static_cast<int>(random() % 5) : 0;
        size_t count = 1 + random() % 40;
        for (size_t i = 0; i < count; ++i)
            s.operations += "iirrrrll"[random() % 8];
        // Now and then a read from a closed file.
        if (random() % 16 == 0)
            s.operations += "cirl";
        expectAgreement(s, "round " + std::to_string(round));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// The shapes of real tokens that the reading tells apart (a short plain
// real, a longer one, one of more than nineteen digits, digits followed by
// an exponent or by other bytes, no digits, the cap of 64 bytes and more),
// each ended by every kind of separator, with the end of the buffer at
// every byte of the token, of its separator and of what follows: after a
// nearby token, in pieces from a pipe; after a long run of blanks, at the
// end of the first block.
TEST(BufferScan, RealShapesAtBufferEndsAgreeWithReadingByteByByte) {
    const std::string tokens[] = {
        "7",
        "-0.5",
        "12.345",
        "+1234567.8",
        "12345678",
        "1234567.89",
        "0.123456789012345",
        "3.141592653589793",
        "-123456789.123456789",
        "1234567890123456789",
        "12345678901234567890",
        "0000000000000000000001.5",
        "1e5",
        "-2.5E-3",
        "12345678.5e+2",
        "1.5x",
        "1.2.3",
        "7,5",
        "+",
        ".",
        "-.5",
        "5.",
        "e7",
        "$10",
        std::string(64, '9'),
        std::string(63, '0') + "1.",
        "1" + std::string(69, '0'),
    };
    const std::string separators[] = {" ", "\n", "\r\n", "\x1a", std::string(1, '\0') + "\t"};
    for (const std::string& token : tokens) {
        for (const std::string& separator : separators) {
            std::string text = token + separator + "2.5\n8";
            Scenario nearby{"1 " + text, {}, 0, "rrrlrr"};
            for (uint32_t piece = 1; piece <= nearby.bytes.size(); ++piece) {
                nearby.pipeChunks = {piece, 128};
                expectAgreement(nearby, "\"" + token + "\" in pieces of " + std::to_string(piece));
                if (testing::Test::HasFatalFailure())
                    return;
            }
            for (size_t blanks = 128 - text.size(); blanks <= 128; ++blanks) {
                Scenario far{spaces(blanks) + text, {}, 0, "rrlrr"};
                expectAgreement(far, "\"" + token + "\" after " + std::to_string(blanks));
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

} // namespace
