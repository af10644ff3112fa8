// geombatch-check: compares a contestant's result of polyarea, segcross or
// crossarea with the reference's and names the cause of a difference in one
// line. One C++17 source file with no dependency beyond the standard
// library, so that a judge can compile it as it is: g++ -std=c++17 -O2 -o
// check geombatch_check.cpp. Compiled with -DGEOMBATCH_CHECK_HUNDREDTHS=N, it
// compares in `hundredths N` mode unless told otherwise (for judges that pass
// no flags to a checker).
//
// The results it knows, as the programs write them (no line end):
//   a number: "12.00", "-0.50", " 1.3E+0036", "+Inf", "-Inf", "Nan";
//   "Tochka peretynu x=NUMBER y=NUMBER";
//   "Vidrizki ne peretynayutsia".
// An answer file holds the reference's result, optionally followed by one
// LF or CR LF. An answer that is empty, or that reads "Runtime error N"
// (optionally followed by " at ADDRESS"), says that the reference stopped
// with run-time error N and wrote no result; a contestant then passes by
// writing nothing.
//
// Calling conventions (see usageText below): Kattis and DOMjudge (the third
// argument is a directory), CMS and testlib (by flag or by program name),
// testlib with its result file, plain or in its XML form (-appes).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The C++ Core Guidelines' mark of a pointer that owns what it points to (a
// stream that must be closed), without the guidelines' library.
namespace gsl {
template <class T> using owner = T;
} // namespace gsl

namespace {

// ------------------------------------------------------------ verdicts

enum class Verdict { accepted, wrongAnswer, wrongFormat };

struct Judgement {
    Verdict verdict;
    std::string message; // one line: "KIND: DETAIL"
};

// A contestant's output is read up to this length and one byte more, far
// beyond the longest result (103 bytes).
constexpr size_t readLimit = 1 << 20;

constexpr long exactMode = -1;
#ifdef GEOMBATCH_CHECK_HUNDREDTHS
constexpr long compiledTolerance = GEOMBATCH_CHECK_HUNDREDTHS;
#else
constexpr long compiledTolerance = exactMode;
#endif

// ------------------------------------------------------------ quoting

constexpr size_t quoteLimit = 60;

// `text` in double quotes, control and non-ASCII bytes as \xNN, cut after
// quoteLimit bytes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    size_t shown = 0;
    for (char c : text) {
        if (shown == quoteLimit) {
            out += "...";
            break;
        }
        auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 32 || byte > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
        ++shown;
    }
    return out + "\"";
}

// ------------------------------------------------------ decimal magnitudes
// Whole counts of hundredths as decimal digit strings without leading
// zeros ("0" for zero): a result may have 37 integer digits.

std::string withoutLeadingZeros(const std::string& digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

int compareMagnitudes(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    if (c == 0)
        return 0;
    return c < 0 ? -1 : 1;
}

// The digits are made from the last one up, then turned round: a
// contestant's number may be a megabyte long.
std::string fromLowestDigits(std::string digits) {
    std::reverse(digits.begin(), digits.end());
    return withoutLeadingZeros(digits);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    for (size_t i = 0; i < a.size() || i < b.size() || carry != 0; ++i) {
        int digit = carry;
        if (i < a.size())
            digit += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            digit += b[b.size() - 1 - i] - '0';
        sum += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    return fromLowestDigits(sum);
}

// |a - b|.
std::string magnitudeDistance(const std::string& a, const std::string& b) {
    const std::string& big = compareMagnitudes(a, b) >= 0 ? a : b;
    const std::string& small = &big == &a ? b : a;
    std::string difference;
    int borrow = 0;
    for (size_t i = 0; i < big.size(); ++i) {
        int digit = big[big.size() - 1 - i] - '0' - borrow;
        if (i < small.size())
            digit -= small[small.size() - 1 - i] - '0';
        borrow = digit < 0 ? 1 : 0;
        difference += static_cast<char>('0' + digit + 10 * borrow);
    }
    return fromLowestDigits(difference);
}

// ------------------------------------------------------------ numbers

enum class NumberForm { fixed, exponent };

// A number as it stands in a result, read leniently so that a contestant's
// other ways of writing one can be named.
struct Number {
    std::string text;
    NumberForm form;
    bool negative;
    bool plusSign;
    std::string integerDigits;
    std::string decimalDigits;
    bool hasPoint;
    long long exponent; // the power of ten of the exponent form, 0 in the fixed form
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The length of a number token at `at` (0 if none): an optional sign,
// digits with an optional point, and an optional exponent; a blank right
// before an exponent form belongs to it, as the rendering writes it.
size_t numberLength(std::string_view text, size_t at) {
    size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digitsStart = i;
    i = skipDigits(text, i);
    size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        size_t after = skipDigits(text, i + 1);
        digits += after - i - 1;
        i = after;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        size_t end = skipDigits(text, j);
        if (end > j)
            i = end;
    }
    return i - at;
}

// Exponents beyond this are all read as this: no answer comes near it, and
// the scale of a megabyte of digits stays far from the range of long long.
constexpr long long exponentLimit = 1000000000000LL;

// The exponent of an exponent form after its "E": an optional sign, digits.
long long readExponent(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    long long value = 0;
    for (char c : text) {
        if (!isDigit(c))
            break;
        value = std::min(exponentLimit, value * 10 + (c - '0'));
    }
    return negative ? -value : value;
}

Number readNumber(std::string_view text) {
    Number n{std::string(text), NumberForm::fixed, false, false, "", "", false, 0};
    size_t i = 0;
    if (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        n.plusSign = text[i] == '+';
        ++i;
    }
    size_t end = skipDigits(text, i);
    n.integerDigits = std::string(text.substr(i, end - i));
    i = end;
    if (i < text.size() && text[i] == '.') {
        n.hasPoint = true;
        end = skipDigits(text, i + 1);
        n.decimalDigits = std::string(text.substr(i + 1, end - i - 1));
        i = end;
    }
    if (i < text.size()) {
        n.form = NumberForm::exponent;
        n.exponent = readExponent(text.substr(i + 1));
    }
    return n;
}

// The magnitude of a number as significant digits (no leading or trailing
// zeros, none for zero) times ten to `scale`: two numbers have the same
// magnitude, however written, when these agree.
struct Magnitude {
    std::string digits;
    long long scale;
};

bool sameMagnitude(const Magnitude& a, const Magnitude& b) {
    return a.digits == b.digits && a.scale == b.scale;
}

Magnitude magnitudeOf(const Number& n) {
    std::string digits = n.integerDigits + n.decimalDigits;
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {"", 0};
    size_t last = digits.find_last_not_of('0');
    long long trailingZeros = static_cast<long long>(digits.size() - 1 - last);
    long long scale = n.exponent - static_cast<long long>(n.decimalDigits.size()) + trailingZeros;
    return {digits.substr(first, last + 1 - first), scale};
}

// The value in whole hundredths, when the number is in the fixed form with
// two decimals.
bool hundredths(const Number& n, std::string& magnitude) {
    if (n.form != NumberForm::fixed || n.decimalDigits.size() != 2)
        return false;
    magnitude = withoutLeadingZeros(n.integerDigits + n.decimalDigits);
    return true;
}

// Whether the number is written as the rendering writes it (width 0, two
// decimals): "-" or nothing, the integer digits without leading zeros, "."
// and two digits; or the exponent form " d.dE+dddd" / "-d.dE+dddd".
bool renderedForm(const Number& n) {
    if (n.plusSign)
        return false;
    if (n.form == NumberForm::exponent) {
        std::string_view t = n.text;
        return t.size() == 10 && (t[0] == ' ' || t[0] == '-') && isDigit(t[1]) && t[2] == '.' &&
               isDigit(t[3]) && t[4] == 'E' && (t[5] == '+' || t[5] == '-') &&
               skipDigits(t, 6) == 10;
    }
    const std::string& digits = n.integerDigits;
    return n.text[0] != ' ' && !digits.empty() && (digits.size() == 1 || digits[0] != '0') &&
           n.hasPoint && n.decimalDigits.size() == 2;
}

// ------------------------------------------------------------ results

enum class ResultKind { number, point, noCrossing, stop };

constexpr std::string_view pointText = "Tochka peretynu x=";
constexpr std::string_view pointYText = " y=";
constexpr std::string_view noCrossingText = "Vidrizki ne peretynayutsia";
constexpr std::string_view stopText = "Runtime error";

// A result split into its fixed text and its numbers, kept apart so that no
// byte of the text can pass for a number: texts[k] stands before numbers[k],
// and the last text after the last number (one text more than numbers).
struct Shape {
    std::vector<std::string> texts{std::string()};
    std::vector<Number> numbers;
};

Shape shapeOf(std::string_view text) {
    Shape shape;
    size_t i = 0;
    while (i < text.size()) {
        size_t length = numberLength(text, i);
        if (text[i] == ' ') {
            size_t after = numberLength(text, i + 1);
            if (after > 0 && readNumber(text.substr(i + 1, after)).form == NumberForm::exponent)
                length = after + 1;
        }
        if (length == 0) {
            shape.texts.back() += text[i];
            ++i;
            continue;
        }
        shape.numbers.push_back(readNumber(text.substr(i, length)));
        shape.texts.emplace_back();
        i += length;
    }
    return shape;
}

// The same text around the same count of numbers.
bool sameTexts(const Shape& a, const Shape& b) {
    return a.texts == b.texts && a.numbers.size() == b.numbers.size();
}

// A number and nothing else.
bool isOneNumber(const Shape& shape) {
    return shape.numbers.size() == 1 && shape.texts.size() == 2 && shape.texts[0].empty() &&
           shape.texts[1].empty();
}

struct Answer {
    ResultKind kind;
    std::string text;
    int stopCode; // 0 when unknown
};

bool isRenderedNumber(std::string_view text) {
    if (text == "+Inf" || text == "-Inf" || text == "Nan")
        return true;
    Shape shape = shapeOf(text);
    return isOneNumber(shape) && renderedForm(shape.numbers[0]);
}

bool isPointResult(std::string_view text) {
    if (text.substr(0, pointText.size()) != pointText)
        return false;
    std::string_view rest = text.substr(pointText.size());
    size_t y = rest.find(pointYText);
    return y != std::string_view::npos && isRenderedNumber(rest.substr(0, y)) &&
           isRenderedNumber(rest.substr(y + pointYText.size()));
}

// "Runtime error N" with N from 1 to 255, optionally " at " and more.
bool readStop(std::string_view text, int& code) {
    if (text.substr(0, stopText.size()) != stopText)
        return false;
    size_t i = stopText.size();
    while (i < text.size() && text[i] == ' ')
        ++i;
    size_t end = skipDigits(text, i);
    if (end == i || end - i > 3)
        return false;
    code = std::atoi(std::string(text.substr(i, end - i)).c_str());
    std::string_view rest = text.substr(end);
    return code >= 1 && code <= 255 && (rest.empty() || rest.substr(0, 4) == " at ");
}

bool readAnswer(std::string_view text, Answer& answer) {
    answer = {ResultKind::number, std::string(text), 0};
    if (text.empty()) {
        answer.kind = ResultKind::stop;
        return true;
    }
    if (readStop(text, answer.stopCode)) {
        answer.kind = ResultKind::stop;
        return true;
    }
    if (text == noCrossingText) {
        answer.kind = ResultKind::noCrossing;
        return true;
    }
    if (isPointResult(text)) {
        answer.kind = ResultKind::point;
        return true;
    }
    return isRenderedNumber(text);
}

// ------------------------------------------------------------ text helpers

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without blanks next to '='.
std::string withoutBlanksAroundEquals(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!isBlank(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && isBlank(text[end]))
            ++end;
        bool nextToEquals =
            (end < text.size() && text[end] == '=') || (!out.empty() && out.back() == '=');
        if (!nextToEquals)
            out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// The text with each run of blanks made one space, and none at the ends.
std::string collapsedBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (isBlank(c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A final LF or CR LF taken off.
std::string_view withoutFinalLineEnd(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
    }
    return text;
}

// ------------------------------------------------------------ diagnosis

Judgement wrong(std::string_view kind, const std::string& detail) {
    return {Verdict::wrongAnswer, std::string(kind) + ": " + detail};
}

Judgement badFormat(std::string_view kind, const std::string& detail) {
    return {Verdict::wrongFormat, std::string(kind) + ": " + detail};
}

std::string whereReference(std::string_view output, std::string_view reference) {
    return quoted(output) + " where the reference writes " + quoted(reference);
}

// The contestant's text against the reference's when they differ in more
// than their numbers: letter case or blanks, or an empty message.
Judgement diagnoseText(std::string_view answer, std::string_view output) {
    std::string where = whereReference(output, answer);
    if (lowerCase(output) == lowerCase(answer))
        return badFormat("letter case", "the result text in other letter case: " + where);
    if (withoutBlanksAroundEquals(output) == withoutBlanksAroundEquals(answer))
        return badFormat("blanks around =", where);
    if (collapsedBlanks(output) == collapsedBlanks(answer))
        return badFormat("blanks", "other blanks: " + where);
    std::string looseOutput = lowerCase(collapsedBlanks(withoutBlanksAroundEquals(output)));
    std::string looseAnswer = lowerCase(collapsedBlanks(withoutBlanksAroundEquals(answer)));
    if (looseOutput == looseAnswer)
        return badFormat("letter case",
                         "the result text in other letter case and blanks: " + where);
    return {Verdict::wrongFormat, ""};
}

// A segcross result against the other of its two texts, in any letter case.
Judgement diagnoseOtherResultText(ResultKind reference, std::string_view output,
                                  std::string_view answer) {
    std::string loose = lowerCase(collapsedBlanks(output));
    std::string where = whereReference(output, answer);
    if (reference == ResultKind::point && loose == lowerCase(noCrossingText))
        return wrong("other result text",
                     "the segments do not meet, where the reference finds the crossing: " + where);
    if (reference == ResultKind::noCrossing &&
        loose.substr(0, 15) == lowerCase(pointText.substr(0, 15)))
        return wrong("other result text",
                     "a crossing point where the reference finds that the segments do not meet: " +
                         where);
    return {Verdict::accepted, ""};
}

// How a diagnosis names the number at `index` of `count`: nothing for the
// one number of a result, x or y in a crossing point.
std::string numberName(size_t index, size_t count) {
    if (count == 1)
        return "";
    return index == 0 ? "x " : "y ";
}

std::string decimalsCount(size_t count) {
    return std::to_string(count) + (count == 1 ? " decimal" : " decimals");
}

std::string_view withoutLeadingBlank(std::string_view text) {
    if (!text.empty() && text[0] == ' ')
        text.remove_prefix(1);
    return text;
}

// Two numbers that are not both in the fixed form with two decimals (one at
// least in the exponent form), told apart by their values: another value,
// another sign, or the same value written otherwise (the blank in the
// place of the exponent form's plus sign is a blank).
Judgement diagnoseByValue(const Number& o, const Number& a, const std::string& where, bool area) {
    if (!sameMagnitude(magnitudeOf(o), magnitudeOf(a)))
        return wrong("other value", where);
    if (o.negative != a.negative) {
        if (area && o.negative)
            return wrong("the sign kept",
                         "a negative area, the absolute value not taken: " + where);
        return wrong("other sign", where);
    }
    if (o.text == a.text)
        return {Verdict::accepted, ""};
    if (withoutLeadingBlank(o.text) == withoutLeadingBlank(a.text)) {
        const char* blank = o.text[0] == ' ' ? "a blank before the number"
                                             : "no blank in the place of the plus sign";
        return badFormat("blanks", std::string(blank) + ": " + where);
    }
    return badFormat("number form", "another form of the number: " + where);
}

std::string zeros(size_t count) {
    return std::string(count, '0');
}

// Whether a fixed-form number with other than two decimals may be the
// reference's two-decimal value at its own precision: within half a unit
// of its last decimal and half a hundredth of each other, and the
// tolerance's hundredths in the hundredths mode.
bool sameAtOtherDecimals(const Number& o, const Number& a, long tolerance) {
    size_t decimals = o.decimalDigits.size();
    size_t scale = std::max<size_t>(3, decimals + 1); // in units of 10^-scale
    std::string om =
        withoutLeadingZeros(o.integerDigits + o.decimalDigits + zeros(scale - decimals));
    std::string am = withoutLeadingZeros(a.integerDigits + a.decimalDigits +
                                         zeros(scale - a.decimalDigits.size()));
    std::string distance = o.negative == a.negative || om == "0" || am == "0"
                               ? magnitudeDistance(om, am)
                               : addMagnitudes(om, am);
    std::string bound = addMagnitudes("5" + zeros(scale - 3), "5" + zeros(scale - decimals - 1));
    if (tolerance != exactMode)
        bound = addMagnitudes(bound, std::to_string(tolerance) + zeros(scale - 2));
    return compareMagnitudes(distance, bound) <= 0;
}

// Two numbers in the same place of the same text, the contestant's `o`
// and the reference's `a`; `area` for the one number of polyarea and
// crossarea; the tolerance of the hundredths mode, or exactMode. Accepted
// when they agree.
Judgement diagnoseNumber(const Number& o, const Number& a, const std::string& name, bool area,
                         long tolerance) {
    std::string where = name + whereReference(o.text, a.text);
    if (o.form != a.form || o.form == NumberForm::exponent || a.decimalDigits.size() != 2)
        return diagnoseByValue(o, a, where, area);
    if (!o.hasPoint || o.decimalDigits.size() != 2) {
        if (!sameAtOtherDecimals(o, a, tolerance))
            return wrong("other value", where);
        return badFormat("number of decimals", decimalsCount(o.decimalDigits.size()) +
                                                   " where the reference writes 2: " + where);
    }
    std::string om;
    std::string am;
    hundredths(o, om);
    hundredths(a, am);
    bool sameSign = o.negative == a.negative;
    // Twice a non-negative area, within the hundredth that each rounding
    // may add, and not within a hundredth of the area itself.
    if (area && !a.negative && compareMagnitudes(magnitudeDistance(om, am), "1") > 0 &&
        compareMagnitudes(magnitudeDistance(om, addMagnitudes(am, am)), "1") <= 0)
        return wrong("twice the area", std::string("the sum not halved") +
                                           (sameSign ? "" : ", and the sign kept") + ": " + where);
    if (om == am && !sameSign) {
        if (area && o.negative)
            return wrong("the sign kept",
                         "a negative area, the absolute value not taken: " + where);
        return wrong("other sign", where);
    }
    if (om == am)
        return o.text == a.text ? Judgement{Verdict::accepted, ""}
                                : badFormat("number form", "another way of writing it: " + where);
    if (sameSign && magnitudeDistance(om, am) == "1") {
        if (compareMagnitudes(om, am) < 0)
            return wrong("one hundredth below",
                         where + "; at an exact half (as 0.125) the reference rounds away from "
                                 "zero (0.13), binary64 printf(\"%.2f\") to even (0.12)");
        return wrong("one hundredth above", where);
    }
    return wrong("other value", where);
}

bool withinTolerance(const Number& o, const Number& a, long tolerance) {
    std::string om;
    std::string am;
    if (!hundredths(o, om) || !hundredths(a, am) || !renderedForm(o))
        return o.text == a.text;
    std::string distance = o.negative == a.negative || om == "0" || am == "0"
                               ? magnitudeDistance(om, am)
                               : addMagnitudes(om, am);
    return compareMagnitudes(distance, std::to_string(tolerance)) <= 0;
}

// Compares numbers in the same text; the first difference is the diagnosis.
Judgement diagnoseNumbers(const Shape& o, const Shape& a, bool area, long tolerance) {
    size_t count = a.numbers.size();
    if (o.numbers.size() != count)
        return badFormat("other text", "another count of numbers than the reference's");
    if (tolerance != exactMode) {
        bool close = true;
        for (size_t i = 0; i < count; ++i)
            close = close && withinTolerance(o.numbers[i], a.numbers[i], tolerance);
        if (close)
            return {Verdict::accepted, "accepted: within " + std::to_string(tolerance) +
                                           (tolerance == 1 ? " hundredth" : " hundredths") +
                                           " of the reference's result"};
    }
    if (count == 2 && o.numbers[0].text == a.numbers[1].text &&
        o.numbers[1].text == a.numbers[0].text && a.numbers[0].text != a.numbers[1].text)
        return wrong("x and y swapped", "x=" + o.numbers[0].text + " y=" + o.numbers[1].text +
                                            " where the reference writes x=" + a.numbers[0].text +
                                            " y=" + a.numbers[1].text);
    for (size_t i = 0; i < count; ++i) {
        Judgement j =
            diagnoseNumber(o.numbers[i], a.numbers[i], numberName(i, count), area, tolerance);
        if (j.verdict != Verdict::accepted)
            return j;
    }
    return {Verdict::accepted, "accepted: the same bytes as the reference's result"};
}

Judgement judge(const Answer& answer, std::string_view output, long tolerance) {
    output = withoutFinalLineEnd(output);
    if (answer.kind == ResultKind::stop) {
        std::string stop =
            answer.stopCode == 0
                ? std::string("the reference stops with a run-time error")
                : "the reference stops with run-time error " + std::to_string(answer.stopCode);
        if (output.empty())
            return {Verdict::accepted, "accepted: no result, as " + stop};
        return wrong("result where the reference stops",
                     "the result " + quoted(output) + " where " + stop + " and writes nothing");
    }
    if (output.empty())
        return wrong("no result",
                     "nothing written where the reference writes " + quoted(answer.text));
    if (output.size() > readLimit)
        return badFormat("other text", "more than " + std::to_string(readLimit) +
                                           " bytes where the reference writes " +
                                           quoted(answer.text));
    if (output == answer.text)
        return {Verdict::accepted, "accepted: the same bytes as the reference's result"};
    size_t lineEnd = output.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos) {
        std::string_view before = output.substr(0, lineEnd);
        if (output.find_first_not_of("\r\n", lineEnd) == std::string_view::npos &&
            before == answer.text)
            return badFormat("line end",
                             "more than one line end after the result " + quoted(answer.text));
        return badFormat("line end", "a line end inside the result, after " + quoted(before) +
                                         "; the reference writes " + quoted(answer.text));
    }
    Judgement other = diagnoseOtherResultText(answer.kind, output, answer.text);
    if (!other.message.empty())
        return other;
    Shape o = shapeOf(output);
    Shape a = shapeOf(answer.text);
    if (a.numbers.empty() && answer.kind == ResultKind::number && isOneNumber(o))
        return wrong("other value", whereReference(output, answer.text));
    if (!sameTexts(o, a)) {
        Judgement text = diagnoseText(answer.text, output);
        if (!text.message.empty())
            return text;
        if (answer.kind == ResultKind::number && !o.numbers.empty())
            return badFormat("other text", "other text around the number: " +
                                               whereReference(output, answer.text));
        return badFormat("other text",
                         "not a result of this kind: " + whereReference(output, answer.text));
    }
    return diagnoseNumbers(o, a, answer.kind == ResultKind::number, tolerance);
}

// ------------------------------------------------------------ files

// Reads at most readLimit bytes and one more.
bool readStream(FILE* f, std::string& text) {
    char block[4096];
    size_t n;
    text.clear();
    while (text.size() <= readLimit && (n = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    bool ok = std::ferror(f) == 0;
    if (text.size() > readLimit + 1)
        text.resize(readLimit + 1);
    return ok;
}

bool readFile(const char* path, std::string& text) {
    gsl::owner<FILE*> f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    bool ok = readStream(f, text);
    std::fclose(f);
    return ok;
}

// Whether no file of that name exists at all.
bool isMissing(const char* path) {
    struct stat info {};
    return stat(path, &info) != 0 && errno == ENOENT;
}

bool isDirectory(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeFile(const std::string& path, const std::string& text) {
    gsl::owner<FILE*> f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// ------------------------------------------------------------ conventions

enum class Convention { none, kattis, cms, testlib };

constexpr int kattisAccepted = 42;
constexpr int kattisWrong = 43;
constexpr int kattisJudgeError = 1;
constexpr int cmsJudgeError = 1;
constexpr int testlibAccepted = 0;
constexpr int testlibWrong = 1;
constexpr int testlibFormat = 2;
constexpr int testlibFail = 3;
constexpr int usageError = 2;

constexpr const char* usageText =
    "usage:\n"
    "  geombatch-check INPUT ANSWER FEEDBACK_DIR [FLAGS...] < OUTPUT\n"
    "      Kattis and DOMjudge: exit 42 accepted, 43 wrong; the diagnosis in\n"
    "      FEEDBACK_DIR/judgemessage.txt (and teammessage.txt with the flag\n"
    "      teammessage). Flags: hundredths N, teammessage; case_sensitive and\n"
    "      space_change_sensitive are accepted and change nothing.\n"
    "  geombatch-check --cms [--hundredths N] INPUT CORRECT CONTESTANT\n"
    "      CMS: the score (1.0 or 0.0) on standard output, the message on\n"
    "      standard error. Chosen too when the program is named checker or\n"
    "      correttore.\n"
    "  geombatch-check --testlib [--hundredths N] INPUT OUTPUT ANSWER [RESULT [-appes]]\n"
    "      testlib: exit 0 ok, 1 wrong answer, 2 wrong output format, 3 failure;\n"
    "      the message on standard error, and in the file RESULT when given\n"
    "      (with -appes as testlib's XML result); --testset NAME and --group NAME\n"
    "      are ignored. Chosen too when the program is named check.\n"
    "Compares exactly (a final LF or CR LF ignored) or, with hundredths N, every\n"
    "number as a whole count of hundredths within N. An answer that is empty or\n"
    "reads \"Runtime error N\" means that the reference stopped and wrote nothing.\n"
    "A judge's misuse (a missing file, an unreadable answer, a bad flag, a wrong\n"
    "number of files) is that convention's judge error, never a verdict.\n";

// The convention that the program's own name asks for.
Convention conventionOfName(const char* argv0) {
    std::string_view name = argv0;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.size() > 4 && lowerCase(name.substr(name.size() - 4)) == ".exe")
        name.remove_suffix(4);
    if (name == "checker" || name == "correttore")
        return Convention::cms;
    if (name == "check")
        return Convention::testlib;
    return Convention::none;
}

bool readTolerance(const char* text, long& tolerance) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000000L)
        return false;
    tolerance = value;
    return true;
}

struct Call {
    Convention convention = Convention::none;
    long tolerance = compiledTolerance;
    bool teamMessage = false;
    std::vector<const char*> files;   // the three paths in the convention's order
    const char* resultPath = nullptr; // testlib's result file
    bool appes = false;               // ... in testlib's XML form
    std::string misuse;               // why the call cannot be served
    bool wrongCount = false;          // the misuse is the number of files
};

// Kattis flags: words after the feedback directory.
void readKattisFlags(int argc, char** argv, int first, Call& call) {
    for (int i = first; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (flag == "hundredths" && i + 1 < argc && readTolerance(argv[i + 1], call.tolerance))
            ++i;
        else if (flag == "teammessage")
            call.teamMessage = true;
        else if (flag != "case_sensitive" && flag != "space_change_sensitive")
            call.misuse = "unknown flag " + quoted(flag) + " (flags: hundredths N, teammessage)";
    }
}

// testlib's files: three, a result file, and its flag -appes.
void readTestlibFiles(int count, char** files, Call& call) {
    bool appes = count == 5 &&
                 (std::strcmp(files[4], "-appes") == 0 || std::strcmp(files[4], "-APPES") == 0);
    if (count == 5 && !appes) {
        call.wrongCount = true;
        call.misuse = "expected -appes after the result file, got " + quoted(files[4]);
        return;
    }
    if (count < 3 || count > 5) {
        call.wrongCount = true;
        call.misuse = "expected INPUT OUTPUT ANSWER [RESULT [-appes]], got " +
                      std::to_string(count) + (count == 1 ? " argument" : " arguments");
        return;
    }
    call.appes = appes;
    if (count >= 4)
        call.resultPath = files[3];
}

// The call without testlib's --testset NAME and --group NAME, which Polygon
// may put anywhere in a checker's call: they name the test's group, which
// the comparison does not need (testlib takes them out alike).
std::vector<char*> withoutTestGroup(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        bool named =
            i > 0 && i + 1 < argc &&
            (std::strcmp(argv[i], "--testset") == 0 || std::strcmp(argv[i], "--group") == 0);
        if (named)
            ++i;
        else
            args.push_back(argv[i]);
    }
    return args;
}

Call readCall(int argc, char** argv) {
    Call call;
    // A program may be started with no name at all (argc 0).
    call.convention = conventionOfName(argc > 0 ? argv[0] : "");
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        std::string_view option = argv[i];
        if (option == "--cms")
            call.convention = Convention::cms;
        else if (option == "--testlib")
            call.convention = Convention::testlib;
        else if (option == "--hundredths" && i + 1 < argc &&
                 readTolerance(argv[i + 1], call.tolerance))
            ++i;
        else
            call.misuse = "unknown option " + quoted(option);
    }
    int count = std::max(0, argc - i);
    for (int j = i; j < argc && j < i + 3; ++j)
        call.files.push_back(argv[j]);
    if (count >= 3 && isDirectory(call.files[2])) {
        call.convention = Convention::kattis;
        readKattisFlags(argc, argv, i + 3, call);
    } else if (call.convention == Convention::testlib) {
        readTestlibFiles(count, argv + i, call);
    } else if (count != 3) {
        call.wrongCount = true;
        call.misuse = std::string("expected three files") +
                      (call.convention == Convention::cms ? " (INPUT CORRECT CONTESTANT)" : "") +
                      ", got " + std::to_string(count);
    }
    return call;
}

// Runs the comparison of `call`; false with `call.misuse` set when a file
// cannot be read or the answer is not a result.
bool compareFiles(Call& call, const char* answerPath, FILE* outputStream, const char* outputPath,
                  Judgement& judgement) {
    std::string input;
    std::string answerText;
    std::string output;
    if (!readFile(call.files[0], input)) {
        call.misuse = "cannot read the input file " + quoted(call.files[0]);
        return false;
    }
    if (!readFile(answerPath, answerText)) {
        call.misuse = "cannot read the answer file " + quoted(answerPath);
        return false;
    }
    bool outputRead =
        outputStream != nullptr ? readStream(outputStream, output) : readFile(outputPath, output);
    if (!outputRead && call.convention == Convention::testlib && isMissing(outputPath)) {
        // A testlib judge hands over the path of a file that the contestant
        // did not create: no result, a verdict on the contestant (as with
        // testlib's own checkers), not a failure of the judge.
        output.clear();
        outputRead = true;
    }
    if (!outputRead) {
        call.misuse = "cannot read the contestant's output " +
                      quoted(outputPath != nullptr ? outputPath : "(standard input)");
        return false;
    }
    Answer answer;
    if (!readAnswer(withoutFinalLineEnd(answerText), answer)) {
        call.misuse = "the answer file " + quoted(answerPath) +
                      " holds no result of polyarea, segcross or crossarea: " + quoted(answerText);
        return false;
    }
    judgement = judge(answer, output, call.tolerance);
    return true;
}

int runKattis(Call& call) {
    std::string directory = call.files[2];
    Judgement judgement;
    if (call.misuse.empty() && compareFiles(call, call.files[1], stdin, nullptr, judgement)) {
        std::string message = judgement.message + "\n";
        bool written = writeFile(directory + "/judgemessage.txt", message);
        if (call.teamMessage)
            written = writeFile(directory + "/teammessage.txt", message) && written;
        if (written)
            return judgement.verdict == Verdict::accepted ? kattisAccepted : kattisWrong;
        call.misuse = "cannot write into the feedback directory " + quoted(directory);
    }
    std::fprintf(stderr, "geombatch-check: %s\n", call.misuse.c_str());
    writeFile(directory + "/judgeerror.txt", call.misuse + "\n");
    return kattisJudgeError;
}

int runCms(Call& call) {
    Judgement judgement;
    if (!call.misuse.empty() ||
        !compareFiles(call, call.files[1], nullptr, call.files[2], judgement)) {
        std::fprintf(stderr, "geombatch-check: %s\n", call.misuse.c_str());
        return cmsJudgeError;
    }
    bool accepted = judgement.verdict == Verdict::accepted;
    std::printf("%s\n", accepted ? "1.0" : "0.0");
    std::fprintf(stderr, "%s\n", accepted ? "translate:success" : judgement.message.c_str());
    return std::fflush(stdout) == 0 ? 0 : cmsJudgeError;
}

// By testlib's exit codes.
static_assert(testlibAccepted == 0 && testlibWrong == 1 && testlibFormat == 2 && testlibFail == 3,
              "the tables below are indexed by the exit code");
constexpr std::string_view testlibNames[] = {"ok ", "wrong answer ", "wrong output format ",
                                             "FAIL "};
constexpr std::string_view appesOutcomes[] = {"accepted", "wrong-answer", "presentation-error",
                                              "fail"};

// The message as XML character data, as testlib writes it: &, <, > and "
// as references (the apostrophe as it is), control bytes as ".".
std::string xmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (static_cast<unsigned char>(c) < 32)
            out += '.';
        else
            out += c;
    }
    return out;
}

// testlib's result file: the message alone, or with -appes the XML result.
std::string testlibResult(int exitCode, const std::string& message, bool appes) {
    if (!appes)
        return message;
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"" +
           std::string(appesOutcomes[exitCode]) + "\">" + xmlText(message) + "</result>\n";
}

// Ends a testlib call with its exit code and message: on standard error,
// and in the result file when there is one.
int testlibEnd(const Call& call, int exitCode, const std::string& message) {
    if (call.resultPath != nullptr &&
        !writeFile(call.resultPath, testlibResult(exitCode, message, call.appes))) {
        std::fprintf(stderr, "FAIL cannot write the result file %s\n",
                     quoted(call.resultPath).c_str());
        return testlibFail;
    }
    std::fprintf(stderr, "%s%s\n", std::string(testlibNames[exitCode]).c_str(), message.c_str());
    return exitCode;
}

int runTestlib(Call& call) {
    Judgement judgement;
    if (!call.misuse.empty() ||
        !compareFiles(call, call.files[2], nullptr, call.files[1], judgement))
        return testlibEnd(call, testlibFail, call.misuse);
    switch (judgement.verdict) {
    case Verdict::accepted:
        return testlibEnd(call, testlibAccepted, judgement.message);
    case Verdict::wrongAnswer:
        return testlibEnd(call, testlibWrong, judgement.message);
    case Verdict::wrongFormat:
        break;
    }
    return testlibEnd(call, testlibFormat, judgement.message);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usageText, stdout);
        return 0;
    }
    std::vector<char*> args = withoutTestGroup(argc, argv);
    Call call = readCall(static_cast<int>(args.size()), args.data());
    if (call.wrongCount) {
        // The convention's judge error, with the usage: a wrong number of
        // files is the judge's mistake, never the contestant's.
        switch (call.convention) {
        case Convention::cms:
            std::fprintf(stderr, "geombatch-check: %s\n%s", call.misuse.c_str(), usageText);
            return cmsJudgeError;
        case Convention::testlib:
            std::fprintf(stderr, "FAIL %s\n%s", call.misuse.c_str(), usageText);
            return testlibFail;
        case Convention::kattis:
        case Convention::none:
            break;
        }
    } else {
        switch (call.convention) {
        case Convention::kattis:
            return runKattis(call);
        case Convention::cms:
            return runCms(call);
        case Convention::testlib:
            return runTestlib(call);
        case Convention::none:
            break;
        }
    }
    std::fprintf(stderr, "geombatch-check: %s\n%s",
                 call.misuse.empty() ? "which judge calls? The third argument is no feedback "
                                       "directory (Kattis, DOMjudge), and neither --cms nor "
                                       "--testlib is given"
                                     : call.misuse.c_str(),
                 usageText);
    return usageError;
}
