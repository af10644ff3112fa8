// Fuzz target: the checker's judgement of a contestant's output against an
// answer, both arbitrary bytes. The first byte chooses the mode (0: exact,
// N: hundredths N - 1), the second the length of the answer, which follows;
// the rest is the output. The checker's one source file is compiled into
// the target, its main renamed. Rules held on every input whose answer is a
// result:
//   - the message is one line of printable ASCII, "KIND: DETAIL", of a known
//     kind, and the verdict is that kind's;
//   - the answer's text around numbers of the same values and signs, however
//     written, is no wrong answer;
//   - the same bytes as the answer (a final line end aside) are accepted, and
//     in the exact mode nothing else is; an accepted output has the answer's
//     text around its numbers, and a wider tolerance accepts it too;
//   - the message as testlib's XML character data holds no markup.
#define main checkerMain
#include "tools/geombatch_check.cpp"
#undef main

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Kind {
    std::string_view name;
    Verdict verdict;
};

constexpr Kind knownKinds[] = {
    {"accepted", Verdict::accepted},
    {"twice the area", Verdict::wrongAnswer},
    {"the sign kept", Verdict::wrongAnswer},
    {"one hundredth below", Verdict::wrongAnswer},
    {"one hundredth above", Verdict::wrongAnswer},
    {"other value", Verdict::wrongAnswer},
    {"other sign", Verdict::wrongAnswer},
    {"x and y swapped", Verdict::wrongAnswer},
    {"other result text", Verdict::wrongAnswer},
    {"result where the reference stops", Verdict::wrongAnswer},
    {"no result", Verdict::wrongAnswer},
    {"letter case", Verdict::wrongFormat},
    {"blanks around =", Verdict::wrongFormat},
    {"blanks", Verdict::wrongFormat},
    {"line end", Verdict::wrongFormat},
    {"number of decimals", Verdict::wrongFormat},
    {"number form", Verdict::wrongFormat},
    {"other text", Verdict::wrongFormat},
};

[[noreturn]] void broken(const char* rule, std::string_view answer, std::string_view output,
                         const std::string& message) {
    std::fprintf(stderr, "rule broken: %s; answer %s, output %s, message %s\n", rule,
                 quoted(answer).c_str(), quoted(output).c_str(), quoted(message).c_str());
    std::abort();
}

// The verdict that goes with a kind; false for an unknown kind.
bool verdictOfKind(std::string_view kind, Verdict& verdict) {
    for (const Kind& known : knownKinds)
        if (kind == known.name) {
            verdict = known.verdict;
            return true;
        }
    return false;
}

// Whether the output holds the answer's text around numbers of the same
// values and signs, each in the same place, however written.
bool sameValues(const Answer& answer, std::string_view output) {
    Shape o = shapeOf(withoutFinalLineEnd(output));
    Shape a = shapeOf(answer.text);
    if (!sameTexts(o, a))
        return false;
    for (size_t i = 0; i < a.numbers.size(); ++i)
        if (o.numbers[i].negative != a.numbers[i].negative ||
            !sameMagnitude(magnitudeOf(o.numbers[i]), magnitudeOf(a.numbers[i])))
            return false;
    return true;
}

bool isPrintableLine(std::string_view text) {
    for (char c : text)
        if (c < 32 || c > 126)
            return false;
    return !text.empty();
}

bool holdsMarkup(std::string_view xml) {
    for (size_t i = 0; i < xml.size(); ++i) {
        char c = xml[i];
        if (c == '<' || c == '>' || c == '"' || static_cast<unsigned char>(c) < 32)
            return true;
        if (c == '&') {
            size_t end = xml.find(';', i);
            if (end == std::string_view::npos)
                return true;
            std::string_view entity = xml.substr(i, end + 1 - i);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;")
                return true;
        }
    }
    return false;
}

// Whether `output` is what the reference wrote, a final line end aside:
// nothing where it stopped, otherwise the answer's result.
bool sameResult(const Answer& answer, std::string_view output) {
    std::string_view result = withoutFinalLineEnd(output);
    return answer.kind == ResultKind::stop ? result.empty()
                                           : result == std::string_view(answer.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    long tolerance = data[0] == 0 ? exactMode : data[0] - 1;
    size_t answerLength = std::min<size_t>(data[1], size - 2);
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string_view answerText = bytes.substr(0, answerLength);
    std::string_view output = bytes.substr(answerLength);
    Answer answer;
    if (!readAnswer(withoutFinalLineEnd(answerText), answer))
        return 0;
    Judgement judgement = judge(answer, output, tolerance);
    const std::string& message = judgement.message;
    size_t colon = message.find(": ");
    if (!isPrintableLine(message) || colon == std::string::npos)
        broken("the message is one printable line, KIND: DETAIL", answerText, output, message);
    std::string_view kind = std::string_view(message).substr(0, colon);
    Verdict verdict = Verdict::accepted;
    if (!verdictOfKind(kind, verdict))
        broken("a known kind", answerText, output, message);
    if (verdict != judgement.verdict)
        broken("the verdict that goes with the kind", answerText, output, message);
    bool same = sameResult(answer, output);
    if (same && judgement.verdict != Verdict::accepted)
        broken("the answer's own result is accepted", answerText, output, message);
    if (tolerance == exactMode && !same && judgement.verdict == Verdict::accepted)
        broken("in the exact mode only the answer's own result is accepted", answerText, output,
               message);
    if (judgement.verdict == Verdict::accepted && answer.kind != ResultKind::stop &&
        !sameTexts(shapeOf(withoutFinalLineEnd(output)), shapeOf(answer.text)))
        broken("an accepted output has the answer's text around its numbers", answerText, output,
               message);
    if (judgement.verdict == Verdict::accepted && tolerance != exactMode &&
        judge(answer, output, tolerance + 1).verdict != Verdict::accepted)
        broken("what one tolerance accepts, a wider one accepts", answerText, output, message);
    if (judgement.verdict == Verdict::wrongAnswer && answer.kind != ResultKind::stop &&
        sameValues(answer, output))
        broken("the same values in the same text are no wrong answer", answerText, output, message);
    if (holdsMarkup(xmlText(message)))
        broken("the message as XML character data holds no markup", answerText, output, message);
    return 0;
}
