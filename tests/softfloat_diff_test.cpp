// The software model of the extended format against the x87 unit, bit for
// bit: every operation of softfloat80 is run on the same operands by the
// hardware (inline assembly, all exceptions masked, precision 64 bits, round
// to nearest) and the results and all six exception flags (invalid,
// denormal, division by zero, overflow, underflow, inexact) must agree.
//
// Operands are drawn by a deterministic generator that favours the edges:
// zeros of both signs, extended and double subnormals, the largest finite
// values, infinities, quiet and signalling NaNs, ties in the last bit,
// exponent differences of 0 to 70, all-ones and short significands, results
// at the borders of underflow, overflow and the next binade, and plain random
// bit patterns; only valid x87 encodings.
//
// Environment:
//   GEOMBATCH_SOFTFLOAT_DIFF_COUNT   cases per operation (default 100000)
//   GEOMBATCH_SOFTFLOAT_DIFF_THREADS worker threads (default: 1 up to a
//                                    million cases, else all cores)
//   GEOMBATCH_SOFTFLOAT_DIFF_SEED    seed (default 20240601); the cases do
//                                    not depend on the number of threads.
#include "common/softfloat80.h"
#include "tests/softfloat_cases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sfcases;

// ---------------------------------------------------------------------------
// The x87 side.

struct Raw80 {
    // The layout of the 80-bit memory operand: the significand in the first eight bytes, sign and
    // exponent in the next two. The unit reads and writes these ten bytes; the padding brings the
    // struct to sixteen.
    uint64_t significand;
    uint16_t signExponent;
    uint16_t padding[3];
};

Raw80 raw(ExtendedBits bits) {
    return Raw80{bits.significand, bits.signExponent, {0, 0, 0}};
}
ExtendedBits bitsOf(const Raw80& r) {
    return ExtendedBits{r.signExponent, r.significand};
}

// All exceptions masked, precision 64 bits, round to nearest: the start-up
// word 0x1332 with the six mask bits set.
constexpr uint16_t maskedControlWord = 0x133F;
// The low six bits of the status word, from bit 0: invalid, denormal, division by zero, overflow,
// underflow, inexact. The soft flags are compared with them directly, so they must use the same
// bit positions.
constexpr uint16_t flagMask = 0x3F;
// Set when an instruction finds the register stack full or empty. The comparisons count it as a
// mismatch even if value and flags agree.
constexpr uint16_t stackFault = 0x40;

// The control word belongs to the thread, so each worker calls this before its first case. fninit
// also empties the register stack, which the assembly below relies on for its pushes.
void x87Setup() {
    uint16_t cw = maskedControlWord;
    asm volatile("fninit\n\tfldcw %0" : : "m"(cw));
}

struct X87Value {
    ExtendedBits value;
    uint16_t status;
};

// fnclex clears the flags of the previous case. b is pushed first and a second, which puts a in
// st(0). Loading and storing the 80-bit form raises no flag, even for a signalling NaN, so the
// status read at the end comes from the arithmetic alone. The store and the extra pop leave the
// stack empty for the next case.
X87Value x87Binary(BinaryOp op, ExtendedBits a, ExtendedBits b) {
    Raw80 ra = raw(a);
    Raw80 rb = raw(b);
    Raw80 rr{};
    uint16_t sw = 0;
    // st(0) = a, st(1) = b; the result replaces st(0).
    switch (op) {
    case opAdd:
        asm volatile("fnclex\n\tfldt %2\n\tfldt %3\n\tfadd %%st(1), %%st\n\tfstpt %0\n\t"
                     "fstp %%st(0)\n\tfnstsw %1"
                     : "=m"(rr), "=m"(sw)
                     : "m"(rb), "m"(ra)
                     : "st", "st(1)");
        break;
    case opSub:
        // In this operand order the instruction computes st(0) - st(1), that is a - b; for a = 3
        // and b = 1 it gives 2.
        asm volatile("fnclex\n\tfldt %2\n\tfldt %3\n\tfsub %%st(1), %%st\n\tfstpt %0\n\t"
                     "fstp %%st(0)\n\tfnstsw %1"
                     : "=m"(rr), "=m"(sw)
                     : "m"(rb), "m"(ra)
                     : "st", "st(1)");
        break;
    case opMul:
        asm volatile("fnclex\n\tfldt %2\n\tfldt %3\n\tfmul %%st(1), %%st\n\tfstpt %0\n\t"
                     "fstp %%st(0)\n\tfnstsw %1"
                     : "=m"(rr), "=m"(sw)
                     : "m"(rb), "m"(ra)
                     : "st", "st(1)");
        break;
    case opDiv:
        asm volatile("fnclex\n\tfldt %2\n\tfldt %3\n\tfdiv %%st(1), %%st\n\tfstpt %0\n\t"
                     "fstp %%st(0)\n\tfnstsw %1"
                     : "=m"(rr), "=m"(sw)
                     : "m"(rb), "m"(ra)
                     : "st", "st(1)");
        break;
    }
    return {bitsOf(rr), sw};
}

X87Value x87Neg(ExtendedBits a) {
    Raw80 ra = raw(a);
    Raw80 rr{};
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfldt %2\n\tfchs\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(rr), "=m"(sw)
                 : "m"(ra)
                 : "st");
    return {bitsOf(rr), sw};
}

X87Value x87Abs(ExtendedBits a) {
    Raw80 ra = raw(a);
    Raw80 rr{};
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfldt %2\n\tfabs\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(rr), "=m"(sw)
                 : "m"(ra)
                 : "st");
    return {bitsOf(rr), sw};
}

struct X87Order {
    Sf80Order order;
    uint16_t status;
};

// fucomip sets ZF, PF and CF from a against b and pops a; the fstp drops b. A quiet NaN gives
// unordered without a flag, while a signalling one raises invalid. Neither fstp nor fnstsw changes
// the CPU flags, so the three outputs still hold the comparison.
X87Order x87Compare(ExtendedBits a, ExtendedBits b) {
    Raw80 ra = raw(a);
    Raw80 rb = raw(b);
    uint16_t sw = 0;
    bool zf;
    bool pf;
    bool cf;
    asm volatile("fnclex\n\tfldt %4\n\tfldt %5\n\tfucomip %%st(1), %%st\n\tfstp %%st(0)\n\t"
                 "fnstsw %3"
                 : "=@ccz"(zf), "=@ccp"(pf), "=@ccc"(cf), "=m"(sw)
                 : "m"(rb), "m"(ra)
                 : "st", "st(1)");
    Sf80Order order;
    // Unordered sets all three flags, so parity must be tested first; testing ZF first would
    // report a NaN as equal.
    if (pf)
        order = sf80Unordered;
    else if (zf)
        order = sf80Equal;
    else if (cf)
        order = sf80Less;
    else
        order = sf80Greater;
    return {order, sw};
}

X87Value x87FromInt32(int32_t v) {
    Raw80 rr{};
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfildl %2\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(rr), "=m"(sw)
                 : "m"(v)
                 : "st");
    return {bitsOf(rr), sw};
}

X87Value x87FromInt64(int64_t v) {
    Raw80 rr{};
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfildll %2\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(rr), "=m"(sw)
                 : "m"(v)
                 : "st");
    return {bitsOf(rr), sw};
}

// Takes the bits as an integer, so that the unit loads the very pattern drawn. Widening is exact,
// yet the load raises denormal for a subnormal double and invalid for a signalling NaN.
X87Value x87FromDouble(uint64_t d) {
    Raw80 rr{};
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfldl %2\n\tfstpt %0\n\tfnstsw %1" : "=m"(rr), "=m"(sw) : "m"(d) : "st");
    return {bitsOf(rr), sw};
}

struct X87Word {
    uint64_t word;
    uint16_t status;
};

// The rounding to 53 bits happens in the fstpl, so overflow, underflow and inexact arise there and
// the status must be read after it.
X87Word x87ToDouble(ExtendedBits a) {
    Raw80 ra = raw(a);
    uint64_t d = 0;
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfldt %2\n\tfstpl %0\n\tfnstsw %1" : "=m"(d), "=m"(sw) : "m"(ra) : "st");
    return {d, sw};
}

// fistpll rounds by the control word, to nearest with ties to even. For a NaN or a value outside
// int64_t the masked response stores 0x8000000000000000 and raises invalid.
X87Word x87RoundToInt64(ExtendedBits a) {
    Raw80 ra = raw(a);
    int64_t i = 0;
    uint16_t sw = 0;
    asm volatile("fnclex\n\tfldt %2\n\tfistpll %0\n\tfnstsw %1"
                 : "=m"(i), "=m"(sw)
                 : "m"(ra)
                 : "st");
    return {static_cast<uint64_t>(i), sw};
}

// ---------------------------------------------------------------------------
// The driver.

uint64_t environmentNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    // Base 0 accepts hexadecimal with 0x and reads a leading 0 as octal: 0x10 gives 16 and 010
    // gives 8. Text without a number gives 0, not the fallback.
    return std::strtoull(text, nullptr, 0);
}

std::string hex(ExtendedBits x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent, x.significand);
    return text;
}

std::string hex64(uint64_t x) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIX64, x);
    return text;
}

// What one case found: empty when both sides agree.
using CaseFn = std::string (*)(Rng& rng);

struct Tally {
    uint64_t cases = 0;
    uint64_t mismatches = 0;
    uint64_t flagCounts[6] = {};
    std::vector<std::string> examples;
};

// How often the x87 raised each flag, for the summary: a check on the reach
// of the operands.
thread_local uint64_t hardFlagCounts[6];

void countFlags(uint16_t status) {
    for (int bit = 0; bit < 6; ++bit)
        hardFlagCounts[bit] += (status >> bit) & 1;
}

// Both the unit of work and of seeding, so another size changes the cases of a run longer than one
// chunk. The digest test's 20000 cases must fit in the first chunk.
constexpr uint64_t chunkSize = 1 << 16;
constexpr size_t exampleLimit = 12;

// Workers take chunk numbers from a shared counter until none are left. Each chunk has its own
// generator, seeded from the seed, the operation's index and the chunk number, so its cases are
// the same whichever thread runs it.
Tally runCases(uint64_t opIndex, CaseFn one, bool raw) {
    uint64_t count = environmentNumber("GEOMBATCH_SOFTFLOAT_DIFF_COUNT", 100000);
    uint64_t seed = environmentNumber("GEOMBATCH_SOFTFLOAT_DIFF_SEED", 20240601);
    unsigned cores = std::thread::hardware_concurrency();
    uint64_t threads = environmentNumber("GEOMBATCH_SOFTFLOAT_DIFF_THREADS",
                                         count > 1000000 ? (cores ? cores : 1) : 1);
    // Rounds up: 100000 cases make 2 chunks, the first of 65536 and the last of the remaining
    // 34464.
    uint64_t chunks = (count + chunkSize - 1) / chunkSize;
    std::atomic<uint64_t> nextChunk{0};
    std::mutex lock;
    Tally total;
    auto work = [&] {
        x87Setup();
        // The calling thread works in run after run, so this setting and the flag counters may
        // still hold what an earlier test left and must be set anew.
        rawEncodings = raw;
        Tally mine;
        for (uint64_t& c : hardFlagCounts)
            c = 0;
        for (;;) {
            uint64_t chunk = nextChunk.fetch_add(1);
            if (chunk >= chunks)
                break;
            Rng rng(chunkSeed(seed, opIndex, chunk));
            uint64_t n = chunk + 1 == chunks ? count - chunk * chunkSize : chunkSize;
            for (uint64_t i = 0; i < n; ++i) {
                std::string found = one(rng);
                ++mine.cases;
                if (!found.empty()) {
                    ++mine.mismatches;
                    if (mine.examples.size() < exampleLimit)
                        mine.examples.push_back(found);
                }
            }
        }
        // hardFlagCounts is thread-local, so the worker has to add its own counts before it ends.
        // The sums do not depend on the order of merging, but the choice of examples can.
        std::lock_guard<std::mutex> guard(lock);
        total.cases += mine.cases;
        total.mismatches += mine.mismatches;
        for (int bit = 0; bit < 6; ++bit)
            total.flagCounts[bit] += hardFlagCounts[bit];
        for (auto& e : mine.examples)
            if (total.examples.size() < exampleLimit)
                total.examples.push_back(e);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; a thread count of 0 or 1 starts no others.
    for (uint64_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The workers hold references to the locals of this function, so they must have ended before
    // it returns.
    for (auto& t : pool)
        t.join();
    return total;
}

// opIndex picks the random cases. The digest test repeats these indices, so changing one here
// means other cases than those behind its recorded digests.
void check(const char* name, uint64_t opIndex, CaseFn one, bool raw = false) {
    Tally tally = runCases(opIndex, one, raw);
    std::printf("softfloat_diff %s: %" PRIu64 " cases, %" PRIu64 " mismatches (x87 raised:"
                " invalid %" PRIu64 ", denormal %" PRIu64 ", zero-divide %" PRIu64
                ", overflow %" PRIu64 ", underflow %" PRIu64 ", inexact %" PRIu64 ")\n",
                name, tally.cases, tally.mismatches, tally.flagCounts[0], tally.flagCounts[1],
                tally.flagCounts[2], tally.flagCounts[3], tally.flagCounts[4], tally.flagCounts[5]);
    std::fflush(stdout);
    for (const std::string& e : tally.examples)
        std::printf("  %s\n", e.c_str());
    EXPECT_EQ(tally.mismatches, 0u) << name;
}

// Both compare a soft result with the x87 one; `operands` describes the
// case and is called only for a mismatch.
template <typename Describe>
std::string compareValues(const char* what, Describe operands, ExtendedBits soft, uint8_t softFlags,
                          X87Value hard) {
    countFlags(hard.status);
    uint8_t hardFlags = static_cast<uint8_t>(hard.status & flagMask);
    // Comparing bits rather than values tells -0 from +0 and checks the sign and payload of NaNs,
    // which as numbers equal nothing.
    if (soft.signExponent == hard.value.signExponent &&
        soft.significand == hard.value.significand && softFlags == hardFlags &&
        (hard.status & stackFault) == 0)
        return {};
    char flags[64];
    std::snprintf(flags, sizeof flags, " flags x87 %02X soft %02X%s", hardFlags, softFlags,
                  (hard.status & stackFault) != 0 ? " x87 stack fault" : "");
    return std::string(what) + " " + operands() + ": x87 " + hex(hard.value) + " soft " +
           hex(soft) + flags;
}

template <typename Describe>
std::string compareWords(const char* what, Describe operands, uint64_t soft, uint8_t softFlags,
                         X87Word hard) {
    countFlags(hard.status);
    uint8_t hardFlags = static_cast<uint8_t>(hard.status & flagMask);
    if (soft == hard.word && softFlags == hardFlags && (hard.status & stackFault) == 0)
        return {};
    char flags[64];
    std::snprintf(flags, sizeof flags, " flags x87 %02X soft %02X%s", hardFlags, softFlags,
                  (hard.status & stackFault) != 0 ? " x87 stack fault" : "");
    return std::string(what) + " " + operands() + ": x87 " + hex64(hard.word) + " soft " +
           hex64(soft) + flags;
}

template <BinaryOp Op> std::string binaryCase(Rng& rng) {
    // Indexed by the enumerator, so the order must follow the values of BinaryOp.
    static const char* names[] = {"add", "sub", "mul", "div"};
    Pair p = operandsFor(Op, rng);
    uint8_t flags = 0;
    ExtendedBits soft = softBinary(Op, p.a, p.b, flags);
    return compareValues(
        names[Op], [&] { return hex(p.a) + " " + hex(p.b); }, soft, flags, x87Binary(Op, p.a, p.b));
}

std::string negCase(Rng& rng) {
    ExtendedBits a = randomOperand(rng);
    // sf80Neg has no flags argument; passing 0 demands that the x87 raises none, not even for a
    // signalling NaN.
    return compareValues(
        "neg", [&] { return hex(a); }, sf80Neg(a), 0, x87Neg(a));
}

std::string absCase(Rng& rng) {
    ExtendedBits a = randomOperand(rng);
    return compareValues(
        "abs", [&] { return hex(a); }, sf80Abs(a), 0, x87Abs(a));
}

// The result is an order, not a bit pattern, so this case compares and reports by itself instead
// of through compareValues, and has to call countFlags too.
std::string compareCase(Rng& rng) {
    Pair p = operandsForCompare(rng);
    uint8_t flags = 0;
    Sf80Order soft = sf80Compare(p.a, p.b, flags);
    X87Order hard = x87Compare(p.a, p.b);
    countFlags(hard.status);
    uint8_t hardFlags = static_cast<uint8_t>(hard.status & flagMask);
    if (soft == hard.order && flags == hardFlags && (hard.status & stackFault) == 0)
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "compare %s %s: x87 %d soft %d flags x87 %02X soft %02X",
                  hex(p.a).c_str(), hex(p.b).c_str(), hard.order, soft, hardFlags, flags);
    return text;
}

std::string fromInt32Case(Rng& rng) {
    int32_t v = int32Operand(rng);
    return compareValues(
        "fromInt32", [&] { return std::to_string(v); }, sf80FromInt32(v), 0, x87FromInt32(v));
}

std::string fromInt64Case(Rng& rng) {
    int64_t v = integerOperand(rng);
    return compareValues(
        "fromInt64", [&] { return std::to_string(v); }, sf80FromInt64(v), 0, x87FromInt64(v));
}

std::string fromDoubleCase(Rng& rng) {
    uint64_t d = doubleOperand(rng);
    uint8_t flags = 0;
    ExtendedBits soft = sf80FromDoubleBits(d, flags);
    return compareValues(
        "fromDouble", [&] { return hex64(d); }, soft, flags, x87FromDouble(d));
}

std::string toDoubleCase(Rng& rng) {
    ExtendedBits a = operandForDouble(rng);
    uint8_t flags = 0;
    uint64_t soft = sf80ToDoubleBits(a, flags);
    return compareWords(
        "toDouble", [&] { return hex(a); }, soft, flags, x87ToDouble(a));
}

std::string roundToInt64Case(Rng& rng) {
    ExtendedBits a = operandForInteger(rng);
    uint8_t flags = 0;
    uint64_t soft = static_cast<uint64_t>(sf80RoundToInt64(a, flags));
    return compareWords(
        "roundToInt64", [&] { return hex(a); }, soft, flags, x87RoundToInt64(a));
}

// A few fixed cases first, so that a gross fault shows with plain values.
TEST(SoftFloatDiff, FixedCases) {
    x87Setup();
    ExtendedBits one = {0x3FFF, integerBit};
    ExtendedBits three = {0x4000, 0xC000000000000000u};
    uint8_t flags = 0;
    ExtendedBits third = sf80Div(one, three, flags);
    X87Value hard = x87Binary(opDiv, one, three);
    EXPECT_EQ(hex(third), hex(hard.value));
    EXPECT_EQ(flags, hard.status & flagMask);
    // The quotient's bits repeat 10 without end; the part cut off after 64 bits begins 1010, more
    // than half a unit, so the last digit A rounds up to B.
    EXPECT_EQ(hex(third), "3FFD:AAAAAAAAAAAAAAAB");
    flags = 0;
    EXPECT_EQ(hex(sf80Sub(three, one, flags)), "4000:8000000000000000");
    EXPECT_EQ(flags, 0);
    ExtendedBits zero = {0, 0};
    flags = 0;
    // 0 / 0 raises invalid, not division by zero, and gives the default NaN, which has its sign
    // bit set.
    EXPECT_EQ(hex(sf80Div(zero, zero, flags)), "FFFF:C000000000000000");
    EXPECT_EQ(flags, sf80FlagInvalid);
    flags = 0;
    EXPECT_EQ(sf80ToDoubleBits({0x7FFE, ~uint64_t{0}}, flags), 0x7FF0000000000000u);
    EXPECT_EQ(flags, sf80FlagOverflow | sf80FlagInexact);
    flags = 0;
    EXPECT_EQ(sf80RoundToInt64({0x3FFF, 0xC000000000000000u}, flags), 2); // 1.5
    // A tie goes to the even neighbour, so 2.5 gives 2 just as 1.5 does; rounding halves up would
    // give 3.
    EXPECT_EQ(sf80RoundToInt64({0x4000, 0xA000000000000000u}, flags), 2); // 2.5
    EXPECT_EQ(flags, sf80FlagInexact);
}

TEST(SoftFloatDiff, Add) {
    check("add", 1, binaryCase<opAdd>);
}
TEST(SoftFloatDiff, Sub) {
    check("sub", 2, binaryCase<opSub>);
}
TEST(SoftFloatDiff, Mul) {
    check("mul", 3, binaryCase<opMul>);
}
TEST(SoftFloatDiff, Div) {
    check("div", 4, binaryCase<opDiv>);
}
TEST(SoftFloatDiff, Neg) {
    check("neg", 5, negCase);
}
TEST(SoftFloatDiff, Abs) {
    check("abs", 6, absCase);
}
TEST(SoftFloatDiff, Compare) {
    check("compare", 7, compareCase);
}
TEST(SoftFloatDiff, FromInt32) {
    check("fromInt32", 8, fromInt32Case);
}
TEST(SoftFloatDiff, FromInt64) {
    check("fromInt64", 9, fromInt64Case);
}
TEST(SoftFloatDiff, FromDouble) {
    check("fromDouble", 10, fromDoubleCase);
}
TEST(SoftFloatDiff, ToDouble) {
    check("toDouble", 11, toDoubleCase);
}
TEST(SoftFloatDiff, RoundToInt64) {
    check("roundToInt64", 12, roundToInt64Case);
}

// Beyond the brief of the model: the encodings that no operation produces
// (an exponent other than 0 with the integer bit clear, or exponent 0 with
// it set) behave as on the x87 as well.
TEST(SoftFloatDiff, InvalidEncodingsAdd) {
    // The raw runs use the plain run's index plus 20, here 21 for add's 1, to draw from another
    // seed. For a nonzero exponent with the integer bit clear the unit raises invalid and gives
    // the default NaN; exponent 0 with the bit set it computes as a number.
    check("raw add", 21, binaryCase<opAdd>, true);
}
TEST(SoftFloatDiff, InvalidEncodingsSub) {
    check("raw sub", 22, binaryCase<opSub>, true);
}
TEST(SoftFloatDiff, InvalidEncodingsMul) {
    check("raw mul", 23, binaryCase<opMul>, true);
}
TEST(SoftFloatDiff, InvalidEncodingsDiv) {
    check("raw div", 24, binaryCase<opDiv>, true);
}
TEST(SoftFloatDiff, InvalidEncodingsCompare) {
    // An operand with a nonzero exponent and the integer bit clear compares as unordered and,
    // unlike a quiet NaN, raises invalid.
    check("raw compare", 27, compareCase, true);
}
TEST(SoftFloatDiff, InvalidEncodingsToDouble) {
    check("raw toDouble", 31, toDoubleCase, true);
}
TEST(SoftFloatDiff, InvalidEncodingsRoundToInt64) {
    // For a nonzero exponent with the integer bit clear, the unit stores 0x8000000000000000 and
    // raises invalid, as it does for a NaN.
    check("raw roundToInt64", 32, roundToInt64Case, true);
}

} // namespace
