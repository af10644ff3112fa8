// Fuzz target: the number reader over arbitrary bytes as an in-memory input
// file. The first byte chooses the sequence of reads (two bits a read:
// readInteger, readReal, skipLine, readReal); the rest is the file. Rules
// held on every input:
//   - the only code a read sets is 106 (the file cannot fail here);
//   - a real read is never a NaN;
//   - every byte is fetched from the system at most once, 128 at a time;
//   - a token's acceptance by parseInteger and parseReal matches the
//     grammar below, written independently, and a mantissa of at most 19
//     digits without point or exponent reads as exactly that integer.
#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/textfile.h"
#include "common/textfile_read.h"
#include "fuzz/in_process_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string fileBytes;
uint8_t readPattern;

[[noreturn]] void broken(const char* rule) {
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool isHexDigit(char ch) {
    return isDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The integer grammar and range: sign, then "$", "x", "X", "0x" or "0X"
// and at most eight significant hexadecimal digits, or decimal digits with
// a magnitude up to 2147483647 (2147483648 after "-").
bool integerAccepted(std::string_view token) {
    bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '+' || token[0] == '-'))
        token.remove_prefix(1);
    bool hex = false;
    if (token.substr(0, 2) == "0x" || token.substr(0, 2) == "0X") {
        token.remove_prefix(2);
        hex = true;
    } else if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X')) {
        token.remove_prefix(1);
        hex = true;
    }
    if (token.empty())
        return false;
    uint64_t value = 0;
    for (char ch : token) {
        if (hex ? !isHexDigit(ch) : !isDigit(ch))
            return false;
        if (value <= 0xFFFFFFFFull)
            value = value * (hex ? 16 : 10) +
                    static_cast<uint64_t>(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
    }
    if (hex)
        return value <= 0xFFFFFFFFull;
    return value <= (negative ? 2147483648ull : 2147483647ull);
}

// The real grammar: sign followed by something, digits, optional point and
// digits, optional exponent letter, sign and at least one digit.
bool realAccepted(std::string_view token) {
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        token.remove_prefix(1);
        if (token.empty())
            return false;
    }
    size_t i = 0;
    while (i < token.size() && isDigit(token[i]))
        ++i;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && isDigit(token[i]))
            ++i;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        size_t digits = i;
        while (i < token.size() && isDigit(token[i]))
            ++i;
        if (i == digits)
            return false;
    }
    return i == token.size();
}

// The extended value of a whole number below 2^64, built from its bits.
Extended exactInteger(uint64_t magnitude, bool negative) {
    constexpr uint16_t signBit = 0x8000;
    constexpr int exponentBias = 16383;
    ExtendedBits bits{static_cast<uint16_t>(negative ? signBit : 0), 0};
    if (magnitude != 0) {
        int shift = __builtin_clzll(magnitude);
        bits.significand = magnitude << shift;
        bits.signExponent = static_cast<uint16_t>(bits.signExponent | (exponentBias + 63 - shift));
    }
    return extFromBits(bits);
}

void checkToken(std::string_view token) {
    Integer integer = 0;
    if (parseInteger(token, integer) != integerAccepted(token))
        broken("parseInteger disagrees with the grammar");
    Extended real{};
    bool accepted = parseReal(token, real);
    if (accepted != realAccepted(token))
        broken("parseReal disagrees with the grammar");
    if (accepted && extIsNan(real))
        broken("parseReal gave a NaN");
    std::string_view digits = token;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    bool plainInteger = !digits.empty() && digits.size() <= 19;
    for (char ch : digits)
        plainInteger = plainInteger && isDigit(ch);
    if (plainInteger) {
        uint64_t exact = std::strtoull(std::string(digits).c_str(), nullptr, 10);
        ExtendedBits got = extToBits(real);
        ExtendedBits expected = extToBits(exactInteger(exact, token[0] == '-'));
        if (got.signExponent != expected.signExponent || got.significand != expected.significand)
            broken("a plain integer of at most 19 digits did not read exactly");
    }
}

TextFile file;

void readAll() {
    assignFile(file, "input.dat");
    resetFile(file);
    // Each pass of the pattern reads at least once; the input ends after at
    // most one read per byte, and then every read stays at the end.
    size_t reads = 4 * (fileBytes.size() + 2);
    for (size_t i = 0; i < reads; ++i) {
        switch ((readPattern >> (2 * (i % 4))) & 3) {
        case 0:
            readInteger(file);
            break;
        case 1:
        case 3:
            if (extIsNan(readReal(file)))
                broken("readReal gave a NaN");
            break;
        default:
            skipLine(file);
            break;
        }
        if (IoResult != 0 && IoResult != 106)
            broken("a read set a code other than 106");
    }
    closeFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    readPattern = data[0];
    fileBytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    MemoryPlatform memory;
    memory.files["input.dat"] = fileBytes;
    InProcessRun run = runInProcess(memory, readAll);
    if (run.reports != 0)
        broken("a read stopped the program");
    if (memory.bytesRead > fileBytes.size())
        broken("a byte was fetched twice");
    if (static_cast<size_t>(memory.readCalls) > fileBytes.size() / 128 + 2)
        broken("more reads of the system than blocks of the file");

    size_t end = 0;
    while (end < fileBytes.size() && end < 64 && static_cast<uint8_t>(fileBytes[end]) > 32)
        ++end;
    if (end > 0)
        checkToken(std::string_view(fileBytes).substr(0, end));
    return 0;
}
