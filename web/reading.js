"use strict";
// What the reading of an input says, in words: where each number came
// from (line and column), why a token was refused (the 106), and what a
// result that comes out of zeros or skipped text rests on. Everything here
// is taken from the steps of the library's own reading (figure.cpp, run by
// the worker): the offsets before and after each read, line skip and
// statement, the code each set, and for a refused token the length of its
// front that could still become a number, by the library's own syntax.
// Nothing here decides what is a number.
//
//   geombatchReading.explain(programName, bytes, reading)
//     returns { refused, warnings, stop }
//     refused   the tokens that stopped the reading with 106, each
//               { start, end, line, column, token, bad, reason }: byte
//               offsets, where it stands, its text, the offending part
//               ({ start, end } in bytes, or null) and the reason in words
//     warnings  sentences: numbers missing at the end (read as 0), text
//               skipped with the rest of a line, an empty input, a byte 26
//               that ended the input, a vertex count that does not match
//               the lines, text after the last number read
//     stop      a sentence on a value the program cannot store, or null
//   geombatchReading.stopNote(programName, exitCode, bytes, reading, inputFile)
//     why a run stopped, the same for one run and for a batch's row (below)
//   geombatchReading.position(bytes, offset) -> { line, column }
const geombatchReading = (() => {
    const lineFeed = 10;
    const endMarker = 26;
    // What a program's file (web/programs/NAME.js) says of its reading:
    // numberName(k), the name of the k-th number (from 0) it reads, and
    // where the words below say too little of its input, optionally:
    // skippedLine, unread and missing (a warning, or null for the general
    // one) and rangeCheck (the read that a range check stop is blamed on,
    // and why).
    function readingOf(programName) {
        const programs = globalThis.geombatchPagePrograms || {};
        if (!Object.prototype.hasOwnProperty.call(programs, programName) || !programs[programName].reading)
            throw new Error(`the page's reading has no names for the numbers of ${programName} (web/programs/${programName}.js)`);
        return programs[programName].reading;
    }

    function numberName(programName, k) {
        return readingOf(programName).numberName(k);
    }

    // A program's own words for a case, or null for the general ones.
    function ownWords(programName, hook, ...args) {
        const words = readingOf(programName)[hook];
        return words === undefined ? null : words(...args);
    }

    function isUtf8(bytes) {
        try {
            new TextDecoder("utf-8", { fatal: true }).decode(bytes);
            return true;
        } catch (e) {
            return false;
        }
    }

    // Line and column (from 1) of a byte offset: the column in characters,
    // of UTF-8 text, or in bytes where the input is not UTF-8, as the page
    // shows it then.
    function position(bytes, offset) {
        const utf8 = isUtf8(bytes);
        let line = 1;
        let column = 1;
        for (let i = 0; i < offset && i < bytes.length; i++) {
            if (bytes[i] === lineFeed) {
                line++;
                column = 1;
            } else if (!utf8 || (bytes[i] & 0xc0) !== 0x80) {
                column++;
            }
        }
        return { line, column };
    }

    function where(bytes, offset) {
        const p = position(bytes, offset);
        return `line ${p.line}, column ${p.column}`;
    }

    // Bytes as text: UTF-8, or a byte a character where they are not; a
    // byte-order mark is kept, since in a token it is what went wrong.
    function decode(bytes) {
        return new TextDecoder(isUtf8(bytes) ? "utf-8" : "latin1", { ignoreBOM: true }).decode(bytes);
    }

    // A short text of some bytes, with its separators made one blank.
    function excerpt(bytes, limit = 40) {
        const text = decode(bytes).replace(/[\u0000-\u0020]+/g, " ").trim();
        return text.length > limit ? text.slice(0, limit - 1) + "\u2026" : text;
    }

    function startsWith(bytes, at, prefix) {
        return prefix.every((b, i) => bytes[at + i] === b);
    }

    // Characters that look like a part of a number, or like a separator,
    // and are neither: each with its bytes and words.
    const lookalikes = [
        [[0xe2, 0x88, 0x92], "a Unicode minus sign (\u2212, as copied from a PDF or a word processor) in place of the ASCII hyphen-minus -"],
        [[0xe2, 0x80, 0x93], "a dash (\u2013) in place of the minus sign -"],
        [[0xe2, 0x80, 0x94], "a dash (\u2014) in place of the minus sign -"],
        [[0xc2, 0xa0], "a no-break space, which does not separate numbers: only blanks, tabs and line ends (bytes up to 32) do"],
        [[0xe2, 0x80, 0xaf], "a narrow no-break space, which does not separate numbers: only blanks, tabs and line ends do"],
        [[0xe2, 0x80, 0x89], "a thin space, which does not separate numbers: only blanks, tabs and line ends do"],
        [[0xe3, 0x80, 0x80], "an ideographic space, which does not separate numbers: only blanks, tabs and line ends do"],
        [[0xef, 0xbc, 0x8c], "a full-width comma"],
    ];

    function utf8Length(first) {
        return first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
    }

    // Why the token [start, end) was refused, from the byte at `at`, where
    // the front that could still become a number ended.
    function reason(bytes, start, end, at, integer) {
        const kind = integer ? "a whole number (an Integer)" : "a number";
        if (at >= end) {
            const last = bytes[end - 1];
            if (last === 0x2b || last === 0x2d)
                return { bad: null, words: "a sign with no digits after it" };
            if (last === 0x24 || last === 0x78 || last === 0x58)
                return { bad: null, words: "a hexadecimal prefix with no digits after it" };
            return { bad: null, words: "an exponent letter with no digits after it (write 1e3, or leave the e out)" };
        }
        if (at === 0 && startsWith(bytes, 0, [0xef, 0xbb, 0xbf])) {
            return { bad: { start: 0, end: 3 },
                     words: "a byte-order mark: the three bytes EF BB BF that some editors put at the start of a file (save the file as UTF-8 without a byte-order mark, or as plain ASCII)" };
        }
        for (const [prefix, words] of lookalikes) {
            if (startsWith(bytes, at, prefix))
                return { bad: { start: at, end: at + prefix.length }, words };
        }
        const b = bytes[at];
        const one = { start: at, end: at + 1 };
        const character = String.fromCharCode(b);
        if (b === 0x2c) {
            return { bad: one, words: integer
                ? "a comma: this program reads whole numbers, separated by blanks or line ends"
                : "a decimal comma: the decimal separator is the point (4.5, not 4,5)" };
        }
        if (b === 0x2e)
            return { bad: one, words: integer ? "a point: this program reads whole numbers only" : "a second point" };
        if (b >= 0x30 && b <= 0x39) {
            return { bad: null, words: integer
                ? "too large for an Integer, which holds \u22122147483648 to 2147483647 (or eight hexadecimal digits)"
                : "more digits than a number may have" };
        }
        if (b === 0x2b || b === 0x2d)
            return { bad: one, words: "a sign in the middle of the number" };
        if (integer && (b === 0x65 || b === 0x45))
            return { bad: one, words: "an exponent: this program reads whole numbers only" };
        if (!integer && (b === 0x24 || b === 0x78 || b === 0x58))
            return { bad: one, words: "a hexadecimal prefix: only whole numbers may be written in hexadecimal" };
        if ((b >= 0x41 && b <= 0x5a) || (b >= 0x61 && b <= 0x7a))
            return { bad: one, words: `a letter (\u201c${character}\u201d), which is no part of ${kind} here` };
        if (b >= 0x80) {
            const length = Math.min(utf8Length(b), end - at);
            if (!isUtf8(bytes.subarray(at, at + length))) {
                return { bad: one, words: `the byte 0x${b.toString(16).toUpperCase()}, which is not part of ` +
                                          `a UTF-8 character (“${character}” in Latin-1) and no part of ${kind}` };
            }
            const shown = decode(bytes.subarray(at, at + length));
            const code = shown.length === 1 || shown.codePointAt(0) > 0xffff
                ? " (U+" + shown.codePointAt(0).toString(16).toUpperCase().padStart(4, "0") + ")" : "";
            return { bad: { start: at, end: at + length },
                     words: `the character \u201c${shown}\u201d${code}, which is no part of ${kind}` };
        }
        return { bad: one, words: `the character \u201c${character}\u201d, which is no part of ${kind}` };
    }

    function tokenStart(bytes, step) {
        let start = step.from;
        while (start < step.to && bytes[start] <= 32)
            start++;
        return start;
    }

    function isRead(step) {
        return step.kind === "integer" || step.kind === "real";
    }

    function refusedTokens(programName, bytes, steps) {
        const refused = [];
        let k = 0;
        for (const step of steps) {
            if (!isRead(step))
                continue;
            const index = k++;
            if (step.code !== errorNumbers.errorInvalidNumber || step.to < 0)
                continue;
            const start = tokenStart(bytes, step);
            const front = step.front === undefined ? -1 : step.front;
            const why = front < 0 ? { bad: null, words: "not a number in the syntax the program reads" }
                                  : reason(bytes, start, step.to, start + front, step.kind === "integer");
            const p = position(bytes, start);
            refused.push({ start, end: step.to, line: p.line, column: p.column, name: numberName(programName, index),
                           token: decode(bytes.subarray(start, step.to)), bad: why.bad, reason: why.words });
        }
        return refused;
    }

    function names(list) {
        if (list.length <= 4)
            return list.length === 1 ? list[0] : list.slice(0, -1).join(", ") + " and " + list[list.length - 1];
        return `${list.slice(0, 3).join(", ")} and ${list.length - 3} more`;
    }

    // The warnings of a reading that ended as the program's would.
    function readingWarnings(programName, bytes, steps) {
        const warnings = [];
        const marker = bytes.indexOf(endMarker);
        const inputEnd = marker < 0 ? bytes.length : marker;
        const hasText = (from, to) => bytes.subarray(from, to).some((b) => b > 32);
        if (!hasText(0, inputEnd)) {
            warnings.push((bytes.length === 0 ? "The input is empty" : "The input holds no number") +
                          ": every number reads as 0.");
        }
        const missing = [];
        const values = [];
        let lastRead = null;
        for (const step of steps) {
            if (step.to < 0)
                break;
            if (isRead(step)) {
                const name = numberName(programName, values.length);
                if (!hasText(step.from, step.to) && step.code === 0)
                    missing.push(name);
                values.push(step.value);
                lastRead = name;
            } else if (step.kind === "line" && hasText(step.from, step.to)) {
                const skipped = excerpt(bytes.subarray(step.from, step.to));
                const at = where(bytes, tokenStart(bytes, step));
                warnings.push(ownWords(programName, "skippedLine", values, skipped) ||
                              `At ${at}: the text after ${lastRead}, \u201c${skipped}\u201d, was skipped with the rest of the line.`);
            }
        }
        if (missing.length > 0 && hasText(0, inputEnd)) {
            warnings.push(`The input ends before ${names(missing)}: ${missing.length === 1 ? "it reads" : "they read"} as 0.`);
        }
        const reached = steps.length > 0 ? Math.max(...steps.map((s) => s.to)) : 0;
        if (marker >= 0 && reached >= marker && hasText(marker + 1, bytes.length)) {
            warnings.push(`A byte 26 (Ctrl-Z) at ${where(bytes, marker)} ends the input: the ` +
                          `${bytes.length - marker - 1} bytes after it are never read.`);
        }
        if (reached >= 0 && reached < inputEnd && hasText(reached, inputEnd)) {
            const from = position(bytes, reached + (bytes[reached] === lineFeed ? 1 : 0)).line;
            // The lines after the first that hold text.
            const lines = () => decode(bytes.subarray(0, inputEnd)).split("\n").slice(1)
                .filter((l) => /[^\u0000-\u0020]/.test(l)).length;
            warnings.push(ownWords(programName, "unread", values, from, lines) ||
                          `Everything from line ${from} on comes after the last number the program reads: it is never read.`);
        } else if (missing.length > 0 && hasText(0, inputEnd)) {
            const words = ownWords(programName, "missing", values);
            if (words !== null)
                warnings.push(words);
        }
        return warnings;
    }

    // A value that the program cannot store: the reading stopped in it.
    function stopOf(programName, bytes, steps) {
        let k = 0;
        for (const step of steps) {
            if (!isRead(step))
                continue;
            const name = numberName(programName, k++);
            if (step.to < 0) {
                return `At ${where(bytes, tokenStart(bytes, { from: step.from, to: bytes.length }))}, ${name} ` +
                       `lies beyond the range of the extended format: the program stops there (${errorNumbers.errorFloatOverflow}).`;
            }
            if (!step.stored) {
                const start = tokenStart(bytes, step);
                return `At ${where(bytes, start)}, ${name}, \u201c${excerpt(bytes.subarray(start, step.to))}\u201d, ` +
                       `is beyond the largest Real (about 1.8e308): storing it stops the program (${errorNumbers.errorFloatOverflow}).`;
            }
        }
        return null;
    }

    // What each stop's number means, in the words of its report's family.
    const stopMeanings = {
        [errorNumbers.systemFileNotFound]: "file not found",
        [errorNumbers.errorInvalidNumber]: "invalid number",
        [errorNumbers.errorRangeCheck]: "range check error",
        [errorNumbers.errorDivisionByZero]: "division by zero",
        [errorNumbers.errorFloatOverflow]: "floating-point overflow",
        [errorNumbers.errorInvalidOperation]: "invalid floating-point operation",
    };

    function readSteps(steps) {
        return steps.filter(isRead);
    }

    // The token of a read step as { start, end, line, column }.
    function tokenAt(bytes, step) {
        const start = tokenStart(bytes, { from: step.from, to: step.to < 0 ? bytes.length : step.to });
        let end = start;
        while (end < bytes.length && bytes[end] > 32)
            end++;
        const p = position(bytes, start);
        return { start, end: step.to < 0 ? end : step.to, line: p.line, column: p.column };
    }

    // Why a run stopped, in one form for every stop: { code, meaning,
    // token, bad, line, column, cause, text }, where token and bad are byte
    // ranges of the input that caused it (or null) and line and column
    // where that stands (0 when no token is to blame); text is the whole
    // explanation in one sentence. null after a normal end.
    //   inputFile: the program's input file, named when it is missing.
    function stopNote(programName, exitCode, bytes, reading, inputFile) {
        if (exitCode === 0)
            return null;
        const meaning = stopMeanings[exitCode] || "a run-time error";
        const steps = reading === null ? [] : reading.steps;
        const reads = readSteps(steps);
        let token = null;
        let bad = null;
        let cause;
        const refused = reading === null ? [] : refusedTokens(programName, bytes, steps);
        const beyond = reads.findIndex((s) => s.to < 0 || !s.stored);
        const rangeStop = exitCode === errorNumbers.errorRangeCheck ? ownWords(programName, "rangeCheck", reads) : null;
        if (bytes === null && exitCode === errorNumbers.systemFileNotFound) {
            cause = `there is no ${inputFile}, so the program cannot open its input`;
        } else if (exitCode === errorNumbers.errorInvalidNumber && refused.length > 0) {
            const r = refused[0];
            token = { start: r.start, end: r.end };
            bad = r.bad;
            cause = `${r.name}, \u201c${r.token}\u201d, is not a number: ${r.reason}`;
        } else if (rangeStop !== null) {
            token = tokenAt(bytes, reads[rangeStop.read]);
            cause = rangeStop.cause;
        } else if (exitCode === errorNumbers.errorFloatOverflow && beyond >= 0) {
            token = tokenAt(bytes, reads[beyond]);
            cause = `${numberName(programName, beyond)}, \u201c${excerpt(bytes.subarray(token.start, token.end))}\u201d, ` +
                    (reads[beyond].to < 0 ? "lies beyond the range of the extended format"
                                          : "is beyond the largest Real (about 1.8e308), so storing it overflows");
        } else if (exitCode === errorNumbers.errorFloatOverflow) {
            cause = "a value computed from the numbers grows beyond the largest Real (about 1.8e308)";
        } else if (exitCode === errorNumbers.errorInvalidOperation) {
            const infinite = reads.findIndex((s) => !Number.isFinite(s.value));
            if (infinite >= 0) {
                token = tokenAt(bytes, reads[infinite]);
                cause = `${numberName(programName, infinite)}, \u201c${excerpt(bytes.subarray(token.start, token.end))}\u201d, ` +
                        "reads as infinity, and a step computed with it has no value (such as infinity minus infinity)";
            } else {
                cause = "a step of the computation has no value (such as zero divided by zero)";
            }
        } else {
            cause = "the report's number is the code the program stopped with";
        }
        const p = token === null ? { line: 0, column: 0 } : position(bytes, token.start);
        const at = token === null ? cause.charAt(0).toUpperCase() + cause.slice(1)
                                  : `At line ${p.line}, column ${p.column}: ${cause}`;
        const text = `Run-time error ${exitCode} (${meaning}). ${at}.`;
        return { code: exitCode, meaning, token, bad, line: p.line, column: p.column, cause, text };
    }

    function explain(programName, bytes, reading) {
        const steps = reading.steps;
        const refused = refusedTokens(programName, bytes, steps);
        const stop = stopOf(programName, bytes, steps);
        const failed = steps.some((s) => s.kind === "statement" && s.code !== 0);
        const warnings = failed || stop !== null ? [] : readingWarnings(programName, bytes, steps);
        return { refused, warnings, stop };
    }

    return { explain, position, stopNote };
})();

if (typeof module === "object" && module.exports)
    module.exports = geombatchReading;
