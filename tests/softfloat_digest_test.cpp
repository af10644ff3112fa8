// The software model of the extended format gives the same bits on every
// platform: the results and flags of the first cases of each operation of
// the differential test (tests/softfloat_diff_test.cpp, same generator, same
// seed) are hashed and compared with digests recorded on x86-64, where the
// differential test holds those very cases to the x87 unit. On a platform
// without the unit (aarch64) this is what ties the model to the hardware.
//
// After a deliberate change of the generator, the failing test prints the
// new digests; take them only from an x86-64 build whose differential test
// passes.
#include "common/softfloat80.h"
#include "tests/softfloat_cases.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

using namespace sfcases;

constexpr uint64_t seed = 20240601; // the differential test's default
constexpr int caseCount = 20000;    // within its first chunk of cases

struct Digest {
    uint64_t hash = 0xCBF29CE484222325u; // FNV-1a
    void add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3u;
        }
    }
    void add(ExtendedBits value, uint8_t flags) {
        add(value.significand);
        add(uint64_t{value.signExponent} | uint64_t{flags} << 16);
    }
};

using CaseFn = void (*)(Rng& rng, Digest& digest);

template <BinaryOp Op> void binaryCase(Rng& rng, Digest& digest) {
    Pair p = operandsFor(Op, rng);
    uint8_t flags = 0;
    ExtendedBits r = softBinary(Op, p.a, p.b, flags);
    digest.add(r, flags);
}

void negCase(Rng& rng, Digest& digest) {
    digest.add(sf80Neg(randomOperand(rng)), 0);
}
void absCase(Rng& rng, Digest& digest) {
    digest.add(sf80Abs(randomOperand(rng)), 0);
}

void compareCase(Rng& rng, Digest& digest) {
    Pair p = operandsForCompare(rng);
    uint8_t flags = 0;
    Sf80Order order = sf80Compare(p.a, p.b, flags);
    digest.add(uint64_t{order} | uint64_t{flags} << 8);
}

void fromInt32Case(Rng& rng, Digest& digest) {
    digest.add(sf80FromInt32(int32Operand(rng)), 0);
}
void fromInt64Case(Rng& rng, Digest& digest) {
    digest.add(sf80FromInt64(integerOperand(rng)), 0);
}

void fromDoubleCase(Rng& rng, Digest& digest) {
    uint8_t flags = 0;
    ExtendedBits r = sf80FromDoubleBits(doubleOperand(rng), flags);
    digest.add(r, flags);
}

void toDoubleCase(Rng& rng, Digest& digest) {
    uint8_t flags = 0;
    uint64_t r = sf80ToDoubleBits(operandForDouble(rng), flags);
    digest.add(r);
    digest.add(flags);
}

void roundToInt64Case(Rng& rng, Digest& digest) {
    uint8_t flags = 0;
    int64_t r = sf80RoundToInt64(operandForInteger(rng), flags);
    digest.add(static_cast<uint64_t>(r));
    digest.add(flags);
}

struct Operation {
    const char* name;
    uint64_t index; // as in the differential test
    CaseFn one;
    bool raw;
    uint64_t digest;
};

const Operation operations[] = {
    {"add", 1, binaryCase<opAdd>, false, 0x171BD37314AF4F0Cu},
    {"sub", 2, binaryCase<opSub>, false, 0xA29A35D1377D8214u},
    {"mul", 3, binaryCase<opMul>, false, 0x96B4A35B898A04C5u},
    {"div", 4, binaryCase<opDiv>, false, 0xCF7B89A76760C65Bu},
    {"neg", 5, negCase, false, 0xAA057A2FB9AC0B7Bu},
    {"abs", 6, absCase, false, 0x8FACE10277AE47E0u},
    {"compare", 7, compareCase, false, 0x2BA802536E592423u},
    {"fromInt32", 8, fromInt32Case, false, 0xC7ED0EC85CC722BFu},
    {"fromInt64", 9, fromInt64Case, false, 0x40EE3E33C79B6DF1u},
    {"fromDouble", 10, fromDoubleCase, false, 0x6D0C91DC68F6411Eu},
    {"toDouble", 11, toDoubleCase, false, 0x8D3FCC05B4502471u},
    {"roundToInt64", 12, roundToInt64Case, false, 0x23809D8487FC1BBDu},
    {"raw add", 21, binaryCase<opAdd>, true, 0x200A85F0116AA0FEu},
    {"raw sub", 22, binaryCase<opSub>, true, 0xBFA79D22EB009CF0u},
    {"raw mul", 23, binaryCase<opMul>, true, 0x05BD7BAEA3F2D3C6u},
    {"raw div", 24, binaryCase<opDiv>, true, 0xF7C35C67125F347Eu},
    {"raw compare", 27, compareCase, true, 0x16FDC51E11333465u},
    {"raw toDouble", 31, toDoubleCase, true, 0x35D943CD520B87C5u},
    {"raw roundToInt64", 32, roundToInt64Case, true, 0xF2F5062A0F4E3EACu},
};

uint64_t digestOf(const Operation& op) {
    rawEncodings = op.raw;
    Rng rng(chunkSeed(seed, op.index, 0));
    Digest digest;
    for (int i = 0; i < caseCount; ++i)
        op.one(rng, digest);
    rawEncodings = false;
    return digest.hash;
}

TEST(SoftFloatDigest, SameResultsAsOnTheX87) {
    bool allMatch = true;
    for (const Operation& op : operations) {
        uint64_t digest = digestOf(op);
        EXPECT_EQ(digest, op.digest) << op.name;
        allMatch = allMatch && digest == op.digest;
    }
    if (!allMatch) {
        std::printf("digests of this build:\n");
        for (const Operation& op : operations)
            std::printf("    {\"%s\", %" PRIu64 ", ..., 0x%016" PRIX64 "u},\n", op.name, op.index,
                        digestOf(op));
    }
}

} // namespace
