// The plain-real scanner, which takes the common shape of a real token eight
// bytes at a time, against the same syntax read byte by byte: where the
// plain real ends, its digits as an integer, its fraction digits and its
// sign, for the shapes at the word edges and for random text at every
// offset before the end of the readable memory. The memory handed to the
// scanner is a heap block of exactly the readable bytes, so that a sanitized
// build catches any read outside them.
#include "common/extended.h"
#include "common/plain_real.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

struct Scan {
    // Bytes from the start to where the plain real ends.
    size_t length;
    uint64_t mantissa;
    int32_t fractionDigits;
    bool negative;
    bool operator==(const Scan& other) const {
        return length == other.length && mantissa == other.mantissa &&
               fractionDigits == other.fractionDigits && negative == other.negative;
    }
};

// The syntax byte by byte: an optional sign, then digits and at most one
// point, at least one digit and at most nineteen.
std::optional<Scan> referenceScan(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 19)
                return std::nullopt;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return Scan{i, mantissa, fraction, negative};
}

// The readable memory: `before` bytes of other text, then the text; the
// scan starts after the other text and may read it.
struct Readable {
    std::unique_ptr<char[]> bytes;
    const char* valid;
    const char* from;
    const char* end;
};

Readable readable(const std::string& before, const std::string& text) {
    Readable r;
    size_t size = before.size() + text.size();
    r.bytes = std::make_unique<char[]>(size == 0 ? 1 : size);
    std::memcpy(r.bytes.get(), before.data(), before.size());
    std::memcpy(r.bytes.get() + before.size(), text.data(), text.size());
    r.valid = r.bytes.get();
    r.from = r.valid + before.size();
    r.end = r.from + text.size();
    return r;
}

std::optional<Scan> resultOf(const char* from, const char* stop, const PlainReal& real) {
    if (stop == nullptr)
        return std::nullopt;
    return Scan{static_cast<size_t>(stop - from), real.mantissa, real.fractionDigits,
                real.negative};
}

std::optional<Scan> fullScan(const std::string& before, const std::string& text) {
    Readable r = readable(before, text);
    PlainReal real{};
    return resultOf(r.from, scanPlainReal(r.from, r.end, real), real);
}

std::optional<Scan> shortScan(const std::string& before, const std::string& text) {
    Readable r = readable(before, text);
    PlainReal real{};
    return resultOf(r.from, scanShortPlainReal(r.from, r.end, r.valid, real), real);
}

// The shapes at the edges of the two words, each with room to read (eight
// bytes of other text before it, and text after it) and without.
TEST(PlainReal, ShapesAtTheWordEdges) {
    const char* shapes[] = {
        "7",
        "-0",
        "+12",
        "64.391",
        "1032.758",
        "-1013.196",
        "1234567.8",
        "1234567.12345678",
        "1234567.123456789",
        ".5",
        "5.",
        ".",
        "-",
        "+.",
        "-.25",
        "12345678",
        "123456789012.5",
        "1234567890123456789",
        "12345678901234567890",
        "1.234567890123456789",
        "1.2345678901234567890",
        "0000000000000000000000001",
        "1.2.3",
        "1e5",
        "2.5E-3",
        "x1",
        "1,5",
        "\xe9",
        "",
    };
    const char* afters[] = {"", " ", "\n", "\x1a", " 3.25 \n", "e7", "..", "9999999999"};
    for (const char* shape : shapes) {
        for (const char* after : afters) {
            std::string text = std::string(shape) + after;
            std::optional<Scan> expected = referenceScan(text);
            for (const std::string& before : {std::string(), std::string(8, ' ')}) {
                SCOPED_TRACE("text \"" + text + "\", " + std::to_string(before.size()) +
                             " bytes before");
                EXPECT_EQ(fullScan(before, text), expected);
                std::optional<Scan> quick = shortScan(before, text);
                if (quick.has_value()) {
                    EXPECT_EQ(quick, expected);
                }
            }
        }
    }
}

// The common shapes are taken by the short scan wherever the memory lets it
// read a word: a plain real of up to seven digits before the point and
// fifteen bytes in all, ending at a separator or at the end of the memory.
TEST(PlainReal, ShortScanTakesTheCommonShapes) {
    const char* shapes[] = {"7",  "-0", "64.391", "1032.758", "-1013.196", "1234567.1234567",
                            ".5", "5.", "+99.25"};
    for (const char* shape : shapes) {
        for (const char* after : {"", " ", "\n 12"}) {
            std::string text = std::string(shape) + after;
            SCOPED_TRACE("text \"" + text + "\"");
            EXPECT_EQ(shortScan(std::string(16, '\t'), text), referenceScan(text));
        }
    }
}

char randomByte(std::mt19937_64& random) {
    // With bytes of 128 and above, whose lanes carry in the word tests.
    static const char bytes[] =
        "0123456789012345678901234567890123456789....--++eE \n\x1a,x\x89\x8a\xe9\xff";
    return bytes[random() % (sizeof bytes - 1)];
}

// Random text at every offset: the full scan always agrees with the
// reference, and the short scan whenever it answers.
TEST(PlainReal, AgreesWithTheSyntaxByteByByte) {
    std::mt19937_64 random(20261222);
    for (int round = 0; round < 200000; ++round) {
        std::string before(random() % 12, ' ');
        std::string text;
        size_t length = random() % 4 == 0 ? random() % 40 : random() % 18;
        for (size_t i = 0; i < length; ++i)
            text += randomByte(random);
        std::optional<Scan> expected = referenceScan(text);
        ASSERT_EQ(fullScan(before, text), expected) << "round " << round << ": \"" << text << "\"";
        std::optional<Scan> quick = shortScan(before, text);
        if (quick.has_value()) {
            ASSERT_EQ(quick, expected) << "round " << round << ": \"" << text << "\"";
        }
    }
}

// Every 64-bit integer is exact in the extended format; built here from
// three exact parts instead.
TEST(PlainReal, UnsignedIntegersAreExact) {
    std::mt19937_64 random(11);
    const Extended part = extFromInteger(1 << 22);
    const uint64_t edges[] = {0, 1, uint64_t{1} << 63, UINT64_MAX};
    for (int round = 0; round < 10000; ++round) {
        uint64_t n = round < 4 ? edges[round] : random() >> (random() % 64);
        Extended built = extFromInteger(static_cast<int32_t>(n >> 44));
        built =
            extAdd(extMul(built, part), extFromInteger(static_cast<int32_t>((n >> 22) & 0x3FFFFF)));
        built = extAdd(extMul(built, part), extFromInteger(static_cast<int32_t>(n & 0x3FFFFF)));
        ExtendedBits a = extToBits(extFromUnsigned64(n));
        ExtendedBits b = extToBits(built);
        ASSERT_EQ(a.signExponent, b.signExponent) << n;
        ASSERT_EQ(a.significand, b.significand) << n;
    }
}

} // namespace
