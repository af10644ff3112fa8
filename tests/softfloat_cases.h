// The operands of the tests of the software model of the extended format:
// a deterministic generator that favours the edges (zeros of both signs,
// extended and double subnormals, the largest finite values, infinities,
// quiet and signalling NaNs, ties in the last bit, exponent differences of 0
// to 70, all-ones and short significands, results at the borders of
// underflow, overflow and the next binade) besides plain random bit
// patterns. Shared by the differential test against the x87 unit and the
// digest test that holds every platform to the same results.
#pragma once

#include "common/extended.h"
#include "common/softfloat80.h"
#include "common/wide_integer.h"

#include <cstdint>

namespace sfcases {

enum BinaryOp { opAdd, opSub, opMul, opDiv };

// The software model's operation `op` on a and b.
inline ExtendedBits softBinary(BinaryOp op, ExtendedBits a, ExtendedBits b, uint8_t& flags) {
    switch (op) {
    case opAdd:
        return sf80Add(a, b, flags);
    case opSub:
        return sf80Sub(a, b, flags);
    case opMul:
        return sf80Mul(a, b, flags);
    default:
        return sf80Div(a, b, flags);
    }
}

inline uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// xoshiro256**.
struct Rng {
    uint64_t s[4];
    explicit Rng(uint64_t seed) {
        for (uint64_t& word : s)
            word = splitMix(seed);
    }
    uint64_t next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // 0 .. n-1
    uint64_t below(uint64_t n) { return wideMultiply(next(), n).high; }
    int64_t range(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(below(static_cast<uint64_t>(high - low + 1)));
    }
    bool chance(unsigned percent) { return below(100) < percent; }
    // Random bits shifted right by low to high places. (Every draw is a
    // statement of its own or sequenced: the order in which a compiler
    // evaluates function arguments or operands differs between platforms.)
    uint64_t shiftedBits(int low, int high) {
        int shift = static_cast<int>(range(low, high));
        return next() >> shift;
    }
    uint64_t bit(int below63) { return uint64_t{1} << below(static_cast<uint64_t>(below63)); }
};

inline constexpr uint64_t integerBit = 0x8000000000000000u;
inline constexpr uint64_t quietBit = 0x4000000000000000u;
inline constexpr int32_t bias = 16383;

// A significand with the integer bit set, from a mix of shapes.
inline uint64_t randomSignificand(Rng& rng) {
    switch (rng.below(10)) {
    case 0:
        return ~uint64_t{0};
    case 1:
        return integerBit;
    case 2: // all ones with a few bits cleared
    {
        uint64_t first = rng.bit(63);
        uint64_t second = rng.chance(50) ? rng.bit(63) : 0;
        return ~uint64_t{0} ^ first ^ second;
    }
    case 3: // the integer bit and a few low bits
        return integerBit | rng.shiftedBits(40, 63);
    case 4: { // a short significand: k leading bits, the rest zero
        int k = static_cast<int>(rng.range(1, 40));
        return (integerBit | (rng.next() >> 1)) & (~uint64_t{0} << (64 - k));
    }
    case 5: // a few random bits
    {
        uint64_t first = rng.bit(63);
        return integerBit | first | rng.bit(63);
    }
    case 6: // a tie-prone tail: random top, the last bits 1000...
    {
        int k = static_cast<int>(rng.range(1, 12));
        return ((integerBit | rng.next()) & (~uint64_t{0} << k)) | (uint64_t{1} << (k - 1));
    }
    default:
        return integerBit | rng.next();
    }
}

inline ExtendedBits finite(bool sign, int32_t exponent, uint64_t significand) {
    // exponent < 1: a denormal (or zero) holding significand * 2^(exponent - 1).
    if (exponent < 1) {
        int shift = 1 - exponent;
        significand = shift >= 64 ? 0 : significand >> shift;
        if (significand == 0)
            significand = 1;
        exponent = 0;
    }
    if (exponent > 0x7FFE)
        exponent = 0x7FFE;
    return ExtendedBits{static_cast<uint16_t>((sign ? 0x8000 : 0) | exponent), significand};
}

inline ExtendedBits nanValue(Rng& rng, bool signaling) {
    uint64_t payload = rng.chance(30) ? rng.next() & 0x3F : rng.next() & (quietBit - 1);
    if (rng.chance(20))
        payload = 0;
    if (signaling && payload == 0)
        payload = 1;
    return ExtendedBits{static_cast<uint16_t>((rng.chance(50) ? 0x8000 : 0) | 0x7FFF),
                        integerBit | (signaling ? 0 : quietBit) | payload};
}

inline ExtendedBits specialValue(Rng& rng) {
    bool sign = rng.chance(50);
    uint16_t s = sign ? 0x8000 : 0;
    switch (rng.below(12)) {
    case 0:
        return {s, 0};
    case 1:
        return {static_cast<uint16_t>(s | 0x7FFF), integerBit};
    case 2:
        return nanValue(rng, false);
    case 3:
        return nanValue(rng, true);
    case 4:
        return {0xFFFF, 0xC000000000000000u};
    case 5:
        return {static_cast<uint16_t>(s | 0x7FFE), ~uint64_t{0}};
    case 6:
        return {static_cast<uint16_t>(s | 1), integerBit};
    case 7:
        return {s, integerBit - 1};
    case 8:
        return {s, 1};
    case 9:
        return {static_cast<uint16_t>(s | bias), integerBit};
    case 10: { // the double range edges
        uint16_t exponent = rng.chance(50) ? bias + 1023 : bias - 1022 - 52;
        return {static_cast<uint16_t>(s | exponent), rng.chance(50) ? integerBit : ~uint64_t{0}};
    }
    default:
        return {s, rng.next() >> 1}; // a random denormal
    }
}

// Set by the tests of invalid encodings: random bit patterns then keep
// unnormals, pseudo-denormals, pseudo-infinities and pseudo-NaNs.
inline thread_local bool rawEncodings = false;

// A valid encoding from random bits.
inline ExtendedBits randomBits(Rng& rng) {
    uint64_t significand = rng.next();
    uint16_t signExponent = static_cast<uint16_t>(rng.next());
    if (rng.chance(30))
        signExponent =
            static_cast<uint16_t>((signExponent & 0x8000) | (rng.chance(50) ? 0 : 0x7FFF));
    if (rawEncodings)
        return {signExponent, significand};
    if ((signExponent & 0x7FFF) == 0)
        significand &= ~integerBit;
    else
        significand |= integerBit;
    return {signExponent, significand};
}

inline int32_t randomExponent(Rng& rng) {
    switch (rng.below(6)) {
    case 0:
        return static_cast<int32_t>(rng.range(-70, 70)); // denormal range and just above
    case 1:
        return static_cast<int32_t>(rng.range(0x7FFE - 70, 0x7FFE));
    case 2:
        return static_cast<int32_t>(rng.range(1, 0x7FFE));
    case 3: // about the double range edges
        return static_cast<int32_t>(rng.chance(50) ? rng.range(bias + 1020, bias + 1025)
                                                   : rng.range(bias - 1022 - 70, bias - 1020));
    default:
        return static_cast<int32_t>(rng.range(bias - 80, bias + 80));
    }
}

inline ExtendedBits randomOperand(Rng& rng) {
    unsigned pick = static_cast<unsigned>(rng.below(100));
    if (pick < 12)
        return specialValue(rng);
    if (pick < (rawEncodings ? 60u : 22u))
        return randomBits(rng);
    bool sign = rng.chance(50);
    int32_t exponent = randomExponent(rng);
    return finite(sign, exponent, randomSignificand(rng));
}

inline int32_t exponentOf(ExtendedBits x) {
    int32_t e = x.signExponent & 0x7FFF;
    if (e == 0 && x.significand != 0)
        return 1 - __builtin_clzll(x.significand);
    return e;
}

inline bool isFiniteNonZero(ExtendedBits x) {
    return (x.signExponent & 0x7FFF) != 0x7FFF &&
           ((x.signExponent & 0x7FFF) != 0 || x.significand != 0);
}

// An odd number of `bits` bits at the top of a significand.
inline uint64_t oddTop(Rng& rng, int bits) {
    uint64_t m = (rng.next() >> (64 - bits)) | (uint64_t{1} << (bits - 1)) | 1;
    return m << (64 - bits);
}

struct Pair {
    ExtendedBits a;
    ExtendedBits b;
};

inline Pair operandsFor(BinaryOp op, Rng& rng) {
    if (rng.chance(3)) { // two NaNs, often with equal significands
        ExtendedBits a = nanValue(rng, rng.chance(50));
        ExtendedBits b = rng.chance(50) ? nanValue(rng, rng.chance(50)) : a;
        if (rng.chance(50))
            b.significand = (a.significand & ~quietBit) | (b.significand & quietBit);
        if (rng.chance(50))
            b.signExponent ^= 0x8000;
        return {a, b};
    }
    ExtendedBits a = randomOperand(rng);
    if (rng.chance(12) || !isFiniteNonZero(a))
        return {a, randomOperand(rng)};
    bool sign = rng.chance(50);
    int32_t ea = exponentOf(a);
    switch (op) {
    case opAdd:
    case opSub: {
        unsigned pick = static_cast<unsigned>(rng.below(100));
        if (pick < 6) { // exact or near cancellation
            ExtendedBits b = a;
            if (rng.chance(50))
                b.significand += static_cast<uint64_t>(rng.range(-2, 2));
            if ((b.signExponent & 0x7FFF) != 0)
                b.significand |= integerBit;
            else
                b.significand &= ~integerBit;
            if (rng.chance(50))
                b.signExponent ^= 0x8000;
            return {a, b};
        }
        if (pick < 12) { // half an ulp of a, or just around it
            int32_t eb = ea - 64 + static_cast<int32_t>(rng.range(-1, 1));
            return {a, finite(sign, eb, rng.chance(50) ? integerBit : randomSignificand(rng))};
        }
        int32_t d = static_cast<int32_t>(rng.range(0, 70));
        if (rng.chance(5))
            d = static_cast<int32_t>(rng.range(71, 200));
        int32_t eb = rng.chance(50) ? ea - d : ea + d;
        return {a, finite(sign, eb, randomSignificand(rng))};
    }
    case opMul:
    case opDiv: {
        int32_t target; // the exponent of the result
        switch (rng.below(5)) {
        case 0:
            target = static_cast<int32_t>(rng.range(-70, 3)); // underflow
            break;
        case 1:
            target = static_cast<int32_t>(rng.range(0x7FFE - 2, 0x7FFE + 2)); // overflow
            break;
        case 2:
            target = static_cast<int32_t>(rng.range(bias - 1022 - 60, bias - 1020)); // double edge
            break;
        default:
            target = static_cast<int32_t>(rng.range(1, 0x7FFE));
            break;
        }
        uint64_t sb = randomSignificand(rng);
        if (op == opMul && rng.chance(10)) {
            // A product just below a power of two, with the exponent of
            // the result at the edges: rounding up reaches the next binade,
            // the smallest normal number (tininess after rounding) or
            // overflow.
            static const int32_t edges[] = {-1, 0, 1, 2, 0x7FFD, 0x7FFE, 0x7FFF};
            target = rng.chance(70) ? edges[rng.below(7)] : target;
            uint64_t sa =
                rng.chance(50) ? integerBit | rng.shiftedBits(40, 63) : randomSignificand(rng);
            Uint128 goal = wideSubtract({integerBit, 0}, {0, rng.shiftedBits(0, 63)});
            uint64_t plusOne = rng.chance(50) ? 1 : 0;
            // goal <= 2^127 and sa > 2^63: the quotient fits in 64 bits.
            uint64_t remainder;
            uint64_t quotient = sa != integerBit ? wideDivide(goal, sa, remainder) + plusOne : 0;
            bool wrapped = plusOne != 0 && quotient == 0;
            if (quotient >= integerBit && !wrapped) {
                a = finite(a.signExponent >> 15, ea, sa);
                sb = quotient;
            }
        } else if (op == opMul && rng.chance(20)) { // products of 65 or 66 bits: ties
            int ka = static_cast<int>(rng.range(2, 63));
            a = finite(a.signExponent >> 15, ea, oddTop(rng, ka));
            int kb = 65 - ka + static_cast<int>(rng.range(0, 1));
            sb = oddTop(rng, kb > 64 ? 64 : kb);
        }
        if (op == opDiv && rng.chance(15)) { // exact quotients
            int ka = static_cast<int>(rng.range(1, 32));
            int kb = static_cast<int>(rng.range(1, 32));
            uint64_t qa = oddTop(rng, ka) >> (64 - ka);
            uint64_t qb = oddTop(rng, kb) >> (64 - kb);
            uint64_t product = qa * qb; // below 2^64
            int lz = __builtin_clzll(product);
            uint64_t sa = product << lz;
            a = finite(a.signExponent >> 15, ea, sa);
            sb = qb << __builtin_clzll(qb);
        }
        int32_t eb = op == opMul ? target - ea + bias : ea - target + bias;
        if (eb > 0x7FFE || eb < -80)
            return {a, randomOperand(rng)};
        return {a, finite(sign, eb, sb)};
    }
    }
    return {a, randomOperand(rng)};
}

inline Pair operandsForCompare(Rng& rng) {
    ExtendedBits a = randomOperand(rng);
    switch (rng.below(6)) {
    case 0:
        return {a, a};
    case 1:
        return {a, ExtendedBits{static_cast<uint16_t>(a.signExponent ^ 0x8000), a.significand}};
    case 2: {
        ExtendedBits b = a;
        if ((b.signExponent & 0x7FFF) != 0x7FFF) {
            b.significand += rng.chance(50) ? 1 : -1;
            if ((b.signExponent & 0x7FFF) != 0)
                b.significand |= integerBit;
            else
                b.significand &= ~integerBit;
        }
        return {a, b};
    }
    case 3: {
        bool sign = rng.chance(50);
        int32_t exponent = exponentOf(a) + static_cast<int32_t>(rng.range(-1, 1));
        return {a, finite(sign, exponent, randomSignificand(rng))};
    }
    default:
        return {a, randomOperand(rng)};
    }
}

// Values for the store to a double: around the double range and its
// rounding position.
inline ExtendedBits operandForDouble(Rng& rng) {
    if (rng.chance(25))
        return randomOperand(rng);
    bool sign = rng.chance(50);
    int32_t exponent;
    switch (rng.below(4)) {
    case 0:
        exponent = static_cast<int32_t>(rng.range(bias + 1020, bias + 1024)); // overflow edge
        break;
    case 1:
        exponent = static_cast<int32_t>(rng.range(bias - 1022 - 56, bias - 1020)); // subnormals
        break;
    case 2:
        exponent = static_cast<int32_t>(rng.range(bias - 1100, bias - 1070)); // to zero
        break;
    default:
        exponent = static_cast<int32_t>(rng.range(bias - 1022, bias + 1023));
        break;
    }
    uint64_t significand = randomSignificand(rng);
    if (rng.chance(30)) {
        // A tie at the precision the result will have.
        int keep = 53;
        if (exponent < bias - 1022)
            keep = 53 - (bias - 1022 - exponent);
        if (keep >= 1 && keep <= 63) {
            significand &= ~uint64_t{0} << (64 - keep);
            significand |= uint64_t{1} << (63 - keep);
            significand |= integerBit;
        }
    }
    return finite(sign, exponent, significand);
}

inline ExtendedBits operandForInteger(Rng& rng) {
    if (rng.chance(20))
        return randomOperand(rng);
    bool sign = rng.chance(50);
    int32_t unbiased = static_cast<int32_t>(rng.range(-3, 64));
    uint64_t significand = randomSignificand(rng);
    if (rng.chance(40) && unbiased >= -1 && unbiased <= 62) {
        // Exactly half way between two integers.
        int fractionBits = 63 - unbiased;
        if (fractionBits == 64) {
            significand = integerBit; // one half
        } else {
            significand &= ~uint64_t{0} << fractionBits;
            significand |= uint64_t{1} << (fractionBits - 1);
            significand |= integerBit;
        }
    }
    return finite(sign, unbiased + bias, significand);
}

inline uint64_t doubleOperand(Rng& rng) {
    uint64_t bits = rng.next();
    switch (rng.below(6)) {
    case 0:
        return (bits & 0x8000000000000000u) |
               ((bits & 0x000FFFFFFFFFFFFFu) >> (rng.chance(50) ? rng.below(52) : 0)); // subnormal
    case 1:
        return bits | 0x7FF0000000000000u; // NaN or infinity
    case 2:
        return (bits & 0x8000000000000000u) | 0x7FF0000000000000u |
               (rng.chance(50) ? 0 : (bits & 0xF)); // infinity or a small payload
    case 3:
        return bits & 0x8000000000000000u; // zero
    default:
        return bits;
    }
}

inline int64_t integerOperand(Rng& rng) {
    switch (rng.below(5)) {
    case 0:
        return INT64_MIN;
    case 1:
        return rng.chance(50) ? INT64_MAX : 0;
    case 2: {
        int64_t bits = static_cast<int64_t>(rng.next());
        return bits >> rng.below(64);
    }
    default:
        return static_cast<int64_t>(rng.next());
    }
}

// The generator of one chunk of cases of one operation.
inline uint64_t chunkSeed(uint64_t seed, uint64_t opIndex, uint64_t chunk) {
    uint64_t state = seed ^ (opIndex << 56);
    return splitMix(state) ^ chunk * 0xD1B54A32D192ED03u;
}

inline int32_t int32Operand(Rng& rng) {
    int64_t wide = integerOperand(rng);
    int32_t v = static_cast<int32_t>(wide >> (rng.chance(50) ? 32 : 0));
    if (rng.chance(10))
        v = rng.chance(50) ? INT32_MIN : INT32_MAX;
    return v;
}

} // namespace sfcases
