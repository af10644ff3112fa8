// The software model of the x87 extended format:
// each operation unpacks its operands, settles the special cases (NaNs,
// infinities, zeros) and forms the exact result, or an exact significand with
// a sticky tail, and hands it to the one rounding routine `roundPack`, which
// rounds to nearest even at the precision of the destination format (64 bits
// for the extended format, 53 for a double), denormalises below its exponent
// range and overflows above it. The conversion to an integer rounds with the
// same primitive, `roundShifted`.
//
// x87 conventions taken over: underflow is reported only for a tiny and
// inexact result (the unit's rule with underflow masked), tininess being
// judged after rounding; an overflow gives infinity with overflow and
// inexact; a denormal operand of an arithmetic operation, a comparison or
// the load of a double raises the denormal flag unless a NaN operand, an
// invalid encoding or a division by zero takes precedence, while the stores
// (to a double, to an integer) raise none.
#include "common/softfloat80.h"

#include "common/wide_integer.h"

namespace {

constexpr int32_t exponentBias = 16383;
constexpr uint16_t exponentMask = 0x7FFF;
constexpr uint16_t signMask = 0x8000;
constexpr uint64_t integerBit = 0x8000000000000000u;
constexpr uint64_t quietBit = 0x4000000000000000u;

enum Kind : uint8_t { kindZero, kindDenormal, kindNormal, kindInfinity, kindNan, kindUnsupported };

// An operand taken apart. For a finite non-zero value the significand is
// normalised (integer bit set) and `exponent` is the biased exponent that
// goes with it, below 1 for a denormal: the value is
// significand * 2^(exponent - 16383 - 63).
struct Operand {
    bool sign;
    Kind kind;
    int32_t exponent;
    uint64_t significand;
};

inline Operand unpack(ExtendedBits a) {
    Operand op;
    op.sign = (a.signExponent & signMask) != 0;
    int32_t exponent = a.signExponent & exponentMask;
    uint64_t significand = a.significand;
    if (exponent == 0) {
        if (significand == 0) {
            op.kind = kindZero;
            op.exponent = 0;
            op.significand = 0;
        } else {
            // Denormals and pseudo-denormals alike: exponent 0 weighs as 1.
            int shift = __builtin_clzll(significand);
            op.kind = kindDenormal;
            op.exponent = 1 - shift;
            op.significand = significand << shift;
        }
        return op;
    }
    op.exponent = exponent;
    op.significand = significand;
    if ((significand & integerBit) == 0)
        op.kind = kindUnsupported;
    else if (exponent == exponentMask)
        op.kind = (significand << 1) == 0 ? kindInfinity : kindNan;
    else
        op.kind = kindNormal;
    return op;
}

inline bool isNanBits(ExtendedBits a) {
    return (a.signExponent & exponentMask) == exponentMask && (a.significand & integerBit) != 0 &&
           (a.significand << 1) != 0;
}

inline bool isSignalingBits(ExtendedBits a) {
    return isNanBits(a) && (a.significand & quietBit) == 0;
}

inline ExtendedBits zeroBits(bool sign) {
    return {static_cast<uint16_t>(sign ? signMask : 0), 0};
}

inline ExtendedBits infinityBits(bool sign) {
    return {static_cast<uint16_t>((sign ? signMask : 0) | exponentMask), integerBit};
}

// The result of an operation with at least one NaN operand. A signalling
// NaN raises invalid; the result is quiet. Of two NaNs of the same kind the
// one with the larger significand wins; a quiet one wins over a signalling
// one; on equal significands the operand with the clear sign wins.
ExtendedBits propagateNan(ExtendedBits a, ExtendedBits b, uint8_t& flags) {
    bool nanA = isNanBits(a);
    bool nanB = isNanBits(b);
    bool signalingA = nanA && (a.significand & quietBit) == 0;
    bool signalingB = nanB && (b.significand & quietBit) == 0;
    if (signalingA || signalingB)
        flags |= sf80FlagInvalid;
    ExtendedBits winner;
    if (nanA && nanB) {
        if (signalingA != signalingB)
            winner = signalingA ? b : a;
        else if (a.significand != b.significand)
            winner = a.significand > b.significand ? a : b;
        else
            winner = a.signExponent < b.signExponent ? a : b;
    } else {
        winner = nanA ? a : b;
    }
    winner.significand |= quietBit;
    return winner;
}

// A destination format of the rounding: its precision in bits and the
// biased (extended bias) exponents of its smallest and largest binade of
// normal numbers. The exponent field of the format is the extended-biased
// exponent minus `minExponent - 1`. Each is a type, so that the rounding
// is made for it at compile time.
struct ExtendedFormat {
    static constexpr int precision = 64;
    static constexpr int32_t minExponent = 1;
    static constexpr int32_t maxExponent = 0x7FFE;
};

struct DoubleFormat {
    static constexpr int precision = 53;
    static constexpr int32_t minExponent = exponentBias - 1022;
    static constexpr int32_t maxExponent = exponentBias + 1023;
};

// A rounded value in the terms of its format: the exponent field (0 for
// subnormals and zero, all ones for infinity) and the `precision`-bit
// significand with its integer bit at bit precision - 1.
struct Rounded {
    bool sign;
    uint32_t field;
    uint64_t significand;
};

// Rounds (sig + extra / 2^64) / 2^shift to an integer, to nearest with ties
// to even. `carry` tells that the result is 2^64 (then `quotient` is 0).
inline void roundShifted(uint64_t sig, uint64_t extra, uint32_t shift, uint64_t& quotient,
                         bool& carry, bool& inexact) {
    uint64_t q;
    bool roundBit;
    bool sticky;
    if (shift == 0) {
        q = sig;
        roundBit = (extra >> 63) != 0;
        sticky = (extra << 1) != 0;
    } else if (shift < 64) {
        q = sig >> shift;
        uint64_t dropped = sig << (64 - shift);
        roundBit = (dropped >> 63) != 0;
        sticky = (dropped << 1) != 0 || extra != 0;
    } else if (shift == 64) {
        q = 0;
        roundBit = (sig >> 63) != 0;
        sticky = (sig << 1) != 0 || extra != 0;
    } else {
        q = 0;
        roundBit = false;
        sticky = (sig | extra) != 0;
    }
    inexact = roundBit || sticky;
    bool increment = roundBit && (sticky || (q & 1) != 0);
    q += increment ? 1 : 0;
    carry = increment && q == 0;
    quotient = q;
}

// The one rounding and packing step. The exact value is
// (sig + extra / 2^64) * 2^(exponent - 16383 - 63) with the integer bit of
// sig set (or sig and extra both 0 for a zero); `exponent` is unbounded.
template <typename F>
inline Rounded roundPack(bool sign, int32_t exponent, uint64_t sig, uint64_t extra,
                         uint8_t& flags) {
    constexpr int32_t fieldOffset = F::minExponent - 1;
    constexpr uint32_t fieldInfinity = static_cast<uint32_t>(F::maxExponent - fieldOffset + 1);
    constexpr uint64_t hiddenBit = uint64_t{1} << (F::precision - 1);
    if ((sig | extra) == 0)
        return {sign, 0, 0};
    uint32_t shift = 64 - F::precision;
    uint64_t q;
    bool carry;
    bool inexact;
    if (exponent < F::minExponent) {
        // Tiny unless rounding to the full precision with an unbounded
        // exponent reaches the smallest normal number.
        bool tiny = true;
        if (exponent == F::minExponent - 1) {
            roundShifted(sig, extra, shift, q, carry, inexact);
            if (F::precision == 64 ? carry : (q >> (F::precision & 63)) != 0)
                tiny = false;
        }
        int32_t denormalShift = F::minExponent - exponent;
        shift += static_cast<uint32_t>(denormalShift > 66 ? 66 : denormalShift);
        roundShifted(sig, extra, shift, q, carry, inexact);
        if (inexact) {
            flags |= sf80FlagInexact;
            if (tiny)
                flags |= sf80FlagUnderflow;
        }
        // Rounding up may have reached the smallest normal number.
        return {sign, (q & hiddenBit) != 0 ? 1u : 0u, q};
    }
    roundShifted(sig, extra, shift, q, carry, inexact);
    if (inexact)
        flags |= sf80FlagInexact;
    uint32_t field = static_cast<uint32_t>(exponent - fieldOffset);
    if (F::precision == 64 ? carry : (q >> (F::precision & 63)) != 0) {
        q = hiddenBit;
        ++field;
    }
    if (field >= fieldInfinity) {
        flags |= sf80FlagOverflow | sf80FlagInexact;
        return {sign, fieldInfinity, hiddenBit};
    }
    return {sign, field, q};
}

inline ExtendedBits packExtended(Rounded r) {
    return {static_cast<uint16_t>((r.sign ? signMask : 0) | r.field), r.significand};
}

inline uint64_t packDouble(Rounded r) {
    return (r.sign ? uint64_t{1} << 63 : 0) | (uint64_t{r.field} << 52) |
           (r.significand & ((uint64_t{1} << 52) - 1));
}

inline ExtendedBits roundPackExtended(bool sign, int32_t exponent, uint64_t sig, uint64_t extra,
                                      uint8_t& flags) {
    return packExtended(roundPack<ExtendedFormat>(sign, exponent, sig, extra, flags));
}

// Raises denormal for denormal operands; the callers have dealt with NaNs
// and invalid encodings first.
inline void noteDenormals(const Operand& a, const Operand& b, uint8_t& flags) {
    if (a.kind == kindDenormal || b.kind == kindDenormal)
        flags |= sf80FlagDenormal;
}

ExtendedBits addSigned(ExtendedBits aBits, ExtendedBits bBits, bool negateB, uint8_t& flags) {
    Operand a = unpack(aBits);
    Operand b = unpack(bBits);
    if (a.kind == kindUnsupported || b.kind == kindUnsupported) {
        flags |= sf80FlagInvalid;
        return sf80DefaultNan;
    }
    if (a.kind == kindNan || b.kind == kindNan)
        return propagateNan(aBits, bBits, flags);
    b.sign = b.sign != negateB;
    noteDenormals(a, b, flags);
    if (a.kind == kindInfinity) {
        if (b.kind == kindInfinity && a.sign != b.sign) {
            flags |= sf80FlagInvalid;
            return sf80DefaultNan;
        }
        return infinityBits(a.sign);
    }
    if (b.kind == kindInfinity)
        return infinityBits(b.sign);
    // With a zero the other operand is the result, exact; packing it anew
    // gives a pseudo-denormal its normal form, as the unit does.
    if (a.kind == kindZero) {
        if (b.kind == kindZero)
            return zeroBits(a.sign && b.sign);
        return roundPackExtended(b.sign, b.exponent, b.significand, 0, flags);
    }
    if (b.kind == kindZero)
        return roundPackExtended(a.sign, a.exponent, a.significand, 0, flags);
    // |a| >= |b| from here on.
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        Operand t = a;
        a = b;
        b = t;
    }
    // The larger significand at bits 126..63, leaving bit 127 for the carry.
    Uint128 x = {a.significand >> 1, a.significand << 63};
    Uint128 y =
        wideShiftRightJam({b.significand >> 1, b.significand << 63}, a.exponent - b.exponent);
    Uint128 z;
    if (a.sign == b.sign) {
        z = wideAdd(x, y);
    } else {
        z = wideSubtract(x, y);
        if (wideIsZero(z))
            return zeroBits(false);
    }
    int shift = wideLeadingZeros(z);
    z = wideShiftLeft(z, shift);
    return roundPackExtended(a.sign, a.exponent + 1 - shift, z.high, z.low, flags);
}

} // namespace

ExtendedBits sf80Add(ExtendedBits a, ExtendedBits b, uint8_t& flags) {
    return addSigned(a, b, false, flags);
}

ExtendedBits sf80Sub(ExtendedBits a, ExtendedBits b, uint8_t& flags) {
    return addSigned(a, b, true, flags);
}

ExtendedBits sf80Mul(ExtendedBits aBits, ExtendedBits bBits, uint8_t& flags) {
    Operand a = unpack(aBits);
    Operand b = unpack(bBits);
    if (a.kind == kindUnsupported || b.kind == kindUnsupported) {
        flags |= sf80FlagInvalid;
        return sf80DefaultNan;
    }
    if (a.kind == kindNan || b.kind == kindNan)
        return propagateNan(aBits, bBits, flags);
    noteDenormals(a, b, flags);
    bool sign = a.sign != b.sign;
    if (a.kind == kindInfinity || b.kind == kindInfinity) {
        if (a.kind == kindZero || b.kind == kindZero) {
            flags |= sf80FlagInvalid;
            return sf80DefaultNan;
        }
        return infinityBits(sign);
    }
    if (a.kind == kindZero || b.kind == kindZero)
        return zeroBits(sign);
    Uint128 product = wideMultiply(a.significand, b.significand);
    int32_t exponent = a.exponent + b.exponent - exponentBias + 1;
    if ((product.high >> 63) == 0) {
        product = wideShiftLeft(product, 1);
        --exponent;
    }
    return roundPackExtended(sign, exponent, product.high, product.low, flags);
}

ExtendedBits sf80Div(ExtendedBits aBits, ExtendedBits bBits, uint8_t& flags) {
    Operand a = unpack(aBits);
    Operand b = unpack(bBits);
    if (a.kind == kindUnsupported || b.kind == kindUnsupported) {
        flags |= sf80FlagInvalid;
        return sf80DefaultNan;
    }
    if (a.kind == kindNan || b.kind == kindNan)
        return propagateNan(aBits, bBits, flags);
    bool sign = a.sign != b.sign;
    if (a.kind == kindInfinity) {
        if (b.kind == kindInfinity) {
            flags |= sf80FlagInvalid;
            return sf80DefaultNan;
        }
        noteDenormals(a, b, flags);
        return infinityBits(sign);
    }
    if (b.kind == kindInfinity) {
        noteDenormals(a, b, flags);
        return zeroBits(sign);
    }
    if (b.kind == kindZero) {
        if (a.kind == kindZero) {
            flags |= sf80FlagInvalid;
            return sf80DefaultNan;
        }
        // Division by zero takes precedence over a denormal dividend.
        flags |= sf80FlagDivideByZero;
        return infinityBits(sign);
    }
    noteDenormals(a, b, flags);
    if (a.kind == kindZero)
        return zeroBits(sign);
    int32_t exponent = a.exponent - b.exponent + exponentBias;
    Uint128 numerator;
    if (a.significand < b.significand) {
        numerator = {a.significand, 0};
        --exponent;
    } else {
        numerator = {a.significand >> 1, a.significand << 63};
    }
    uint64_t remainder;
    uint64_t quotient = wideDivide(numerator, b.significand, remainder);
    // Only the position of the remainder against half the divisor matters
    // to the rounding, and whether it is zero.
    uint64_t extra = 0;
    if (remainder != 0) {
        uint64_t rest = b.significand - remainder;
        extra = remainder > rest    ? 0xC000000000000000u
                : remainder == rest ? 0x8000000000000000u
                                    : 0x4000000000000000u;
    }
    return roundPackExtended(sign, exponent, quotient, extra, flags);
}

ExtendedBits sf80Neg(ExtendedBits a) {
    a.signExponent ^= signMask;
    return a;
}

ExtendedBits sf80Abs(ExtendedBits a) {
    a.signExponent &= exponentMask;
    return a;
}

Sf80Order sf80Compare(ExtendedBits aBits, ExtendedBits bBits, uint8_t& flags) {
    Operand a = unpack(aBits);
    Operand b = unpack(bBits);
    if (a.kind == kindUnsupported || b.kind == kindUnsupported) {
        flags |= sf80FlagInvalid;
        return sf80Unordered;
    }
    if (a.kind == kindNan || b.kind == kindNan) {
        if (isSignalingBits(aBits) || isSignalingBits(bBits))
            flags |= sf80FlagInvalid;
        return sf80Unordered;
    }
    noteDenormals(a, b, flags);
    if (a.kind == kindZero && b.kind == kindZero)
        return sf80Equal;
    // Sign-magnitude order; zero sits between the signs.
    auto key = [](const Operand& op) -> int { return op.kind == kindZero ? 0 : op.sign ? -1 : 1; };
    int signA = key(a);
    int signB = key(b);
    if (signA != signB)
        return signA < signB ? sf80Less : sf80Greater;
    int32_t exponentA = a.kind == kindInfinity ? 0x10000 : a.exponent;
    int32_t exponentB = b.kind == kindInfinity ? 0x10000 : b.exponent;
    int magnitude;
    if (exponentA != exponentB)
        magnitude = exponentA < exponentB ? -1 : 1;
    else if (a.significand != b.significand)
        magnitude = a.significand < b.significand ? -1 : 1;
    else
        return sf80Equal;
    if (signA < 0)
        magnitude = -magnitude;
    return magnitude < 0 ? sf80Less : sf80Greater;
}

ExtendedBits sf80FromInt64(int64_t value) {
    if (value == 0)
        return zeroBits(false);
    bool sign = value < 0;
    uint64_t magnitude = sign ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int shift = __builtin_clzll(magnitude);
    uint8_t flags = 0;
    return roundPackExtended(sign, exponentBias + 63 - shift, magnitude << shift, 0, flags);
}

ExtendedBits sf80FromInt32(int32_t value) {
    return sf80FromInt64(value);
}

ExtendedBits sf80FromDoubleBits(uint64_t bits, uint8_t& flags) {
    bool sign = (bits >> 63) != 0;
    int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        if (fraction == 0)
            return infinityBits(sign);
        if ((fraction & (uint64_t{1} << 51)) == 0)
            flags |= sf80FlagInvalid;
        return {static_cast<uint16_t>((sign ? signMask : 0) | exponentMask),
                integerBit | quietBit | (fraction << 11)};
    }
    if (exponent == 0) {
        if (fraction == 0)
            return zeroBits(sign);
        flags |= sf80FlagDenormal;
        int shift = __builtin_clzll(fraction);
        // fraction * 2^-1074, normalised.
        return roundPackExtended(sign, exponentBias - 1074 + 63 - shift, fraction << shift, 0,
                                 flags);
    }
    return roundPackExtended(sign, exponent - 1023 + exponentBias, integerBit | (fraction << 11), 0,
                             flags);
}

uint64_t sf80ToDoubleBits(ExtendedBits aBits, uint8_t& flags) {
    Operand a = unpack(aBits);
    uint64_t signBit = a.sign ? uint64_t{1} << 63 : 0;
    switch (a.kind) {
    case kindUnsupported:
        flags |= sf80FlagInvalid;
        return 0xFFF8000000000000u;
    case kindNan:
        if ((aBits.significand & quietBit) == 0)
            flags |= sf80FlagInvalid;
        return signBit | 0x7FF8000000000000u |
               ((aBits.significand >> 11) & ((uint64_t{1} << 52) - 1));
    case kindInfinity:
        return signBit | 0x7FF0000000000000u;
    case kindZero:
        return signBit;
    case kindDenormal: // a store raises no denormal flag
    case kindNormal:
        break;
    }
    return packDouble(roundPack<DoubleFormat>(a.sign, a.exponent, a.significand, 0, flags));
}

int64_t sf80RoundToInt64(ExtendedBits aBits, uint8_t& flags) {
    constexpr int64_t indefinite = INT64_MIN;
    Operand a = unpack(aBits);
    switch (a.kind) {
    case kindUnsupported:
    case kindNan:
    case kindInfinity:
        flags |= sf80FlagInvalid;
        return indefinite;
    case kindZero:
        return 0;
    case kindDenormal: // a store raises no denormal flag
    case kindNormal:
        break;
    }
    int32_t unbiased = a.exponent - exponentBias;
    if (unbiased >= 63) {
        if (a.sign && unbiased == 63 && a.significand == integerBit)
            return indefinite; // exactly -2^63
        flags |= sf80FlagInvalid;
        return indefinite;
    }
    int32_t shift = 63 - unbiased;
    uint64_t q;
    bool carry;
    bool inexact;
    roundShifted(a.significand, 0, static_cast<uint32_t>(shift > 66 ? 66 : shift), q, carry,
                 inexact);
    if (q > (a.sign ? integerBit : integerBit - 1)) {
        flags |= sf80FlagInvalid;
        return indefinite;
    }
    if (inexact)
        flags |= sf80FlagInexact;
    return a.sign ? static_cast<int64_t>(0 - q) : static_cast<int64_t>(q);
}
