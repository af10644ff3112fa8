"use strict";
// One run at a time: a program of the page on the text box's input, in a
// worker (runner.js) with a fresh, empty in-memory folder; then what the
// run left there: the bytes of the result file, the exit code and, after a
// stop, the report in a modal dialog. A run ends, as the program does,
// only when the dialog has been dismissed; only then are the results
// shown, with the figure and what is worth knowing about the result.
//
// Each program keeps its own input while another is chosen. An input is
// its exact bytes, and the text shown for them: a file that is not UTF-8
// is shown a byte a character, and its line ends as the text box shows
// them; until the text is edited, runs use the file's own bytes. The link
// of an input carries the program and those bytes in the URL's fragment,
// which no browser sends anywhere.

// What the page knows of each program, by its name: its file
// web/programs/NAME.js (its words, its inputs to choose besides its
// example, its reading in words and its drawing).
function pageProgram(name) {
    const programs = globalThis.geombatchPagePrograms || {};
    if (!Object.prototype.hasOwnProperty.call(programs, name))
        throw new Error(`the page knows nothing of the program ${name} (web/programs/${name}.js)`);
    return programs[name];
}

const elements = {};
for (const id of ["program", "example", "open-file", "file-input", "input", "input-label",
                  "input-source", "input-backdrop", "run", "run-state", "token-note", "output-bytes",
                  "output-end", "output-note", "exit-code", "download-output", "copy-output",
                  "copy-state", "warnings-panel", "warnings", "share", "share-link", "figure",
                  "figure-note", "report", "report-caption", "report-text", "stale-note", "program-about",
                  "input-keys", "download-figure", "print-case", "print-title"])
    elements[id] = document.getElementById(id);

// ---- the runs: here, and in a worker for many at once ----

// One run in the page itself: quicker to the first result than a worker.
const localRunner = geombatchRunner();

// [{ path, bytes }] of the worker's answer to an unzip, each file's bytes
// a view into the one buffer.
function unpackFiles(answer) {
    return answer.paths.map((path, k) => ({
        path, bytes: answer.bytes.subarray(k === 0 ? 0 : answer.ends[k - 1], answer.ends[k]) }));
}

// The address of the worker's code, made once for every worker.
let workerAddress = null;

// Starts the worker from the text of the function in runner.js, so that
// nothing is fetched: a page opened from disk may fetch nothing.
function startWorkerRunner() {
    if (workerAddress === null) {
        const source = "(" + geombatchRunner.toString() + ")();";
        workerAddress = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    }
    const worker = new Worker(workerAddress);
    const pending = new Map();
    let nextId = 1;
    let retired = false;
    const endIfDone = () => {
        if (retired && pending.size === 0)
            worker.terminate();
    };
    worker.onmessage = (event) => {
        const answer = event.data;
        const waiting = pending.get(answer.id);
        if (waiting === undefined)
            return;
        pending.delete(answer.id);
        endIfDone();
        if (answer.error !== undefined)
            waiting.reject(new Error(answer.error));
        else
            waiting.resolve(answer);
    };
    worker.onerror = (event) => {
        for (const waiting of pending.values())
            waiting.reject(new Error(event.message));
        pending.clear();
    };
    const ask = (request, transfer) => {
        if (retired)
            return Promise.reject(new Error("the page's worker was ended: ask the one that followed it"));
        const id = nextId++;
        return new Promise((resolve, reject) => {
            pending.set(id, { resolve, reject });
            worker.postMessage(Object.assign({ id }, request), transfer || []);
        });
    };
    return {
        // Runs { program, inputFile, input, read }; the answer as runner.js
        // gives it.
        run: (request) => ask(request),
        // Runs [{ program, inputFile, input, expected }]; the answer in
        // compact arrays, as runner.js gives it.
        cases: (list) => ask({ kind: "cases", cases: list }),
        // The files of a zip's bytes (handed over to the worker), or its
        // refusal.
        unzip: (bytes) => ask({ kind: "unzip", bytes }, [bytes.buffer]).then(unpackFiles),
        // Takes no more requests, and ends the worker once it has answered
        // those it has.
        retire: () => {
            retired = true;
            endIfDone();
        },
    };
}

let workerRunner = null;

// The worker, started when it is first needed.
function batchRunner() {
    if (workerRunner === null)
        workerRunner = startWorkerRunner();
    return workerRunner;
}

// The files of a zip's bytes, unpacked in a worker of its own that ends
// with it: the inflaters of many small entries leave much memory to the
// worker's engine, which it would hold through the runs that follow.
async function unzipApart(bytes) {
    const unzipper = startWorkerRunner();
    try {
        return await unzipper.unzip(bytes);
    } finally {
        unzipper.retire();
    }
}

// A fresh worker for the requests that follow; the one before ends once it
// has answered. A worker keeps the memory that its runs' instances took
// until its engine collects them, late; an ended worker gives it all back.
function renewBatchRunner() {
    if (workerRunner !== null)
        workerRunner.retire();
    workerRunner = startWorkerRunner();
    return workerRunner;
}

// ---- inputs: exact bytes and the text shown for them ----

function utf8Length(first) {
    return first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
}

// The text a text box shows for `bytes` (UTF-8 where they are, otherwise a
// byte a character; CR LF and a lone CR as one line end), and for each
// byte offset the index in that text.
function shownText(bytes) {
    // A byte-order mark is kept as a character: it is part of the input.
    let utf8 = true;
    try {
        new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch (e) {
        utf8 = false;
    }
    const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
    const map = new Int32Array(bytes.length + 1);
    let text = "";
    for (let i = 0; i < bytes.length;) {
        map[i] = text.length;
        const b = bytes[i];
        if (b === 13) {
            text += "\n";
            i += bytes[i + 1] === 10 ? 2 : 1;
            map[i - 1] = text.length - 1;
            continue;
        }
        const length = utf8 ? utf8Length(b) : 1;
        text += utf8 ? decoder.decode(bytes.subarray(i, i + length)) : String.fromCharCode(b);
        for (let k = 1; k < length; k++)
            map[i + k] = map[i];
        i += length;
    }
    map[bytes.length] = text.length;
    return { text, map, utf8 };
}

// An input larger than this is not put in the text box: the runs take
// it from the file, and the box shows its first lines, read-only.
const largeInput = 1 << 20;
const previewLines = 40;

function inputFromBytes(bytes, label, source) {
    if (bytes.length > largeInput)
        return largeInputFrom(bytes, label, source);
    const shown = shownText(bytes);
    return { bytes, text: shown.text, map: shown.map, label, source: source || "",
             notUtf8: !shown.utf8, large: false };
}

function largeInputFrom(bytes, label, source) {
    let end = 0;
    for (let lines = 0; end < bytes.length && lines < previewLines; end++) {
        if (bytes[end] === 10)
            lines++;
    }
    const preview = shownText(bytes.subarray(0, Math.min(end, 64 * 1024)));
    const words = `${source || ""} ${bytes.length} bytes: too large to edit here. The runs use the whole file; ` +
        `its first ${previewLines} lines are shown, read-only. Choose another input to type again.`;
    return { bytes, text: preview.text, map: null, label, source: words.trim(), notUtf8: !preview.utf8, large: true };
}

// The text box's own text as UTF-8: the text is known, so only the map
// from bytes to characters is made, a code point at a time (this runs on
// every keystroke, so it must stay quick on a large text).
function inputFromText(text, label) {
    const bytes = new TextEncoder().encode(text);
    if (bytes.length > largeInput || text.includes("\r"))
        return inputFromBytes(bytes, label, "");
    const map = new Int32Array(bytes.length + 1);
    let at = 0;
    for (let i = 0; i < text.length;) {
        const code = text.codePointAt(i);
        const length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        for (let k = 0; k < length; k++)
            map[at + k] = i;
        at += length;
        i += code > 0xffff ? 2 : 1;
    }
    map[bytes.length] = text.length;
    return { bytes, text, map, label, source: "", notUtf8: false, large: false };
}

// Each program's input, and which choice of the list it is (its index, or
// -1 for one of its own: edited, opened or from a link).
const kept = {};

function currentProgram() {
    return programList.find((p) => p.name === elements.program.value);
}

function programByName(name) {
    return programList.find((p) => p.name === name);
}

function presetsOf(program) {
    return [["the example", program.example]].concat(pageProgram(program.name).inputs);
}

function keptOf(program) {
    if (kept[program.name] === undefined)
        kept[program.name] = { choice: 0, input: inputFromText(program.example, "the example") };
    return kept[program.name];
}

function showInputSource(input) {
    let words = input.source;
    if (input.notUtf8)
        words += (words ? " " : "") + "Not UTF-8 text: each byte is shown as one character.";
    elements["input-source"].textContent = words;
}

// The list of inputs to choose from, with the kept one chosen.
function showChoices(program, entry) {
    elements.example.replaceChildren();
    presetsOf(program).forEach(([label], index) => elements.example.add(new Option(label, String(index))));
    if (entry.choice < 0)
        elements.example.add(new Option(entry.input.label, "own"), 0);
    elements.example.value = entry.choice < 0 ? "own" : String(entry.choice);
}

// Shows the kept input of the current program, with its choice.
function showKeptInput() {
    const program = currentProgram();
    const entry = keptOf(program);
    showChoices(program, entry);
    elements["input-label"].textContent = program.inputFile;
    elements["program-about"].textContent = pageProgram(program.name).about;
    elements.input.value = entry.input.text;
    elements.input.readOnly = entry.input.large;
    showInputSource(entry.input);
    clearHighlight();
    inputChanged();
}

function keepInput(input, choice) {
    kept[currentProgram().name] = { input, choice };
    showKeptInput();
}

// A case of the batch, opened here: its program and its exact bytes, run.
function openCase(program, bytes, name) {
    elements.program.value = program.name;
    keepInput(inputFromBytes(bytes, "the case " + name, `The case ${name} of the batch, ${bytes.length} bytes;` +
                             " runs use its exact bytes until you edit it."), -1);
    document.getElementById("run-panel").scrollIntoView();
    elements.input.focus();
    run();
}

function chooseInput() {
    if (elements.example.value === "own")
        return;
    const index = Number(elements.example.value);
    const [label, text] = presetsOf(currentProgram())[index];
    keepInput(inputFromText(text, label), index);
}

// An edit makes the text box's text the input, as UTF-8.
function inputEdited() {
    const program = currentProgram();
    const entry = keptOf(program);
    const edited = inputFromText(elements.input.value, "your own input");
    kept[program.name] = { input: edited, choice: -1 };
    if (entry.choice >= 0 || entry.input.label !== edited.label)
        showChoices(program, kept[program.name]);
    showInputSource(edited);
    clearHighlight();
    inputChanged();
}

async function openFile() {
    const file = elements["file-input"].files[0];
    if (file === undefined)
        return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    elements["file-input"].value = "";
    keepInput(inputFromBytes(bytes, "the file " + file.name,
                             `Opened from ${file.name}, ${bytes.length} bytes; runs use its exact bytes until you edit it.`), -1);
    elements.input.focus();
}

// ---- kept across reloads ----

// Each program's input in this browser's local storage (nothing leaves
// the machine), written a moment after the last change.
const storagePrefix = "geombatch.input.";
let saveTimer = null;

function saveInputsSoon() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(saveInputs, 300);
}

function saveInputs() {
    for (const [name, entry] of Object.entries(kept)) {
        try {
            if (entry.input.large) {
                localStorage.removeItem(storagePrefix + name);
                continue;
            }
            localStorage.setItem(storagePrefix + name, JSON.stringify({
                choice: entry.choice, label: entry.input.label, source: entry.input.source,
                bytes: toBase64Url(entry.input.bytes) }));
        } catch (e) {
            // Storage full or refused: the input is simply not kept.
        }
    }
}

function restoreInputs() {
    for (const program of programList) {
        try {
            const saved = JSON.parse(localStorage.getItem(storagePrefix + program.name) || "null");
            if (saved === null)
                continue;
            // A choice the list no longer has is the input's own.
            const choice = Number.isInteger(saved.choice) && saved.choice < presetsOf(program).length ? saved.choice : -1;
            kept[program.name] = { choice, input: inputFromBytes(fromBase64Url(saved.bytes), String(saved.label),
                                                                 String(saved.source || "")) };
        } catch (e) {
            localStorage.removeItem(storagePrefix + program.name);
        }
    }
}

// ---- a result of an earlier input ----

// The program and input bytes of the result on show, or null.
let shownFor = null;

function sameInput(a, b) {
    return a.length === b.length && a.every((x, i) => x === b[i]);
}

function resultIsStale() {
    if (shownFor === null)
        return false;
    const program = currentProgram();
    return shownFor.program !== program.name || !sameInput(shownFor.bytes, keptOf(program).input.bytes);
}

// After any change of program, input or text: the result on show is
// marked as one of the earlier input, and what acts on it waits for a run.
function inputChanged() {
    const stale = resultIsStale();
    document.body.classList.toggle("stale", stale);
    elements["stale-note"].hidden = !stale;
    if (stale) {
        elements["stale-note"].textContent = `This result is of an earlier input (${shownFor.program}, ` +
            `${shownFor.label}), not of the text as it is now: Run to see its own.`;
    }
    const usable = shownFor !== null && !stale;
    const entry = keptOf(currentProgram());
    elements["print-title"].textContent = `${currentProgram().name}, ${entry.input.label} ` +
        `(${entry.input.bytes.length} bytes of ${currentProgram().inputFile})`;
    elements["download-output"].disabled = !usable || lastOutput === null;
    elements["copy-output"].disabled = !usable || lastOutput === null || lastOutput.length === 0;
    elements["download-figure"].disabled = !usable;
    saveInputsSoon();
    linkEdited();
}

// ---- the link ----

function toBase64Url(bytes) {
    let binary = "";
    for (const b of bytes)
        binary += String.fromCharCode(b);
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

function linkFragment(programName, bytes) {
    return `#program=${encodeURIComponent(programName)}&input=${toBase64Url(bytes)}`;
}

// The program and input of a fragment made by linkFragment, or null.
function fromFragment(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    const program = programByName(fields.get("program") || "");
    const input = fields.get("input");
    if (program === undefined || input === null)
        return null;
    try {
        return { program, bytes: fromBase64Url(input) };
    } catch (e) {
        return null;
    }
}

async function copyText(text) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch (e) {
        return false;
    }
}

// Links longer than this are refused: browsers and mail cut them.
const longestLink = 1 << 20;

async function shareLink() {
    const fragment = linkFragment(currentProgram().name, keptOf(currentProgram()).input.bytes);
    if (fragment.length > longestLink) {
        elements["share-link"].value = "";
        elements["copy-state"].textContent = "The input is too large for a link: share the file instead.";
        return;
    }
    history.replaceState(null, "", fragment);
    linkedBytes = keptOf(currentProgram()).input.bytes;
    const link = location.href;
    elements["share-link"].value = link;
    elements["share-link"].select();
    const copied = await copyText(link);
    // An edit while the link was copied has dropped it, and said so.
    if (linkedBytes === null)
        return;
    elements["copy-state"].textContent = copied ? "The link is copied." : "The link is in the box: copy it from there.";
}

// A link's input replaced by later edits: the address loses its fragment
// (so that a reload keeps the edits), and the note says so.
let linkedBytes = null;

function linkEdited() {
    if (linkedBytes === null || sameInput(linkedBytes, keptOf(currentProgram()).input.bytes))
        return;
    linkedBytes = null;
    history.replaceState(null, "", location.pathname + location.search);
    elements["share-link"].value = "";
    elements["copy-state"].textContent = "The input was edited after the link was made: the link holds the " +
        "earlier input. Make a new link for this one.";
}

function loadFragment() {
    // A link to a set of cases is the batch's (batch.js).
    if (location.hash === "" || location.hash === "#" || location.hash.startsWith("#cases="))
        return false;
    const linked = fromFragment(location.hash);
    if (linked === null) {
        elements["copy-state"].textContent = "The link's input could not be read (the address is cut short or " +
            "changed): the input shown is the one kept on this machine.";
        return false;
    }
    elements.program.value = linked.program.name;
    keepInput(inputFromBytes(linked.bytes, "the input from the link",
                             `From the link: ${linked.bytes.length} bytes.`), -1);
    linkedBytes = linked.bytes;
    return true;
}

// ---- the result ----

// Shows the report as a modal dialog and waits until it is dismissed;
// then the focus goes back to Run.
function showReportDialog(caption, text) {
    elements["report-caption"].textContent = caption;
    elements["report-text"].textContent = text;
    return new Promise((resolve) => {
        elements.report.addEventListener("close", () => {
            elements.run.focus();
            resolve();
        }, { once: true });
        elements.report.showModal();
        document.getElementById("report-ok").focus();
    });
}

let lastOutput = null;

// The result file's bytes, as they are: printable bytes as text, others
// as \xNN, a line end as a visible mark; a mark after the last byte when
// the text ends without a line end. The marks are not part of a selection.
function showOutput(output) {
    const bytes = elements["output-bytes"];
    bytes.replaceChildren();
    elements["output-end"].textContent = "";
    elements["output-end"].title = "";
    lastOutput = output;
    elements["download-output"].disabled = output === null;
    elements["copy-output"].disabled = output === null || output.length === 0;
    elements["copy-state"].textContent = "";
    if (output === null) {
        elements["output-note"].textContent = "not created";
        return;
    }
    if (output.length === 0) {
        elements["output-note"].textContent = "left empty";
        return;
    }
    let text = "";
    const flush = () => {
        if (text !== "")
            bytes.append(text);
        text = "";
    };
    for (const b of output) {
        if (b >= 32 && b < 127) {
            text += String.fromCharCode(b);
            continue;
        }
        flush();
        const mark = document.createElement("span");
        mark.className = "byte";
        mark.textContent = b === 10 ? "\u21b5" : "\\x" + b.toString(16).toUpperCase().padStart(2, "0");
        bytes.append(mark);
        if (b === 10)
            bytes.append("\n");
    }
    flush();
    elements["output-note"].textContent = output.length + (output.length === 1 ? " byte" : " bytes");
    if (output[output.length - 1] !== 10) {
        elements["output-end"].textContent = "\u2298";
        elements["output-end"].title = "the text ends without a line end";
        elements["output-note"].textContent += ", no line end at the end (\u2298)";
    }
}

function outputText(output) {
    return output === null ? null : new TextDecoder("latin1").decode(output);
}

function downloadBytes(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function copyOutput() {
    if (lastOutput === null || resultIsStale())
        return;
    const copied = await copyText(outputText(lastOutput));
    elements["copy-state"].textContent = copied
        ? `Copied ${lastOutput.length} bytes, with no line end added.`
        : "The browser refused to copy: select the text instead.";
}

// ---- the refused token, marked in the text box ----

function clearHighlight() {
    elements["input-backdrop"].replaceChildren();
    elements["token-note"].hidden = true;
    elements["token-note"].replaceChildren();
}

function syncBackdrop() {
    elements["input-backdrop"].scrollTop = elements.input.scrollTop;
    elements["input-backdrop"].scrollLeft = elements.input.scrollLeft;
}

// Marks each refused token behind the text box's text, with its bad part
// marked more strongly, scrolls to the first and selects it.
function highlightTokens(input, refused) {
    const backdrop = elements["input-backdrop"];
    backdrop.replaceChildren();
    const text = input.text;
    let at = 0;
    let first = null;
    for (const token of refused) {
        const start = input.map[token.start];
        const end = input.map[token.end];
        backdrop.append(text.slice(at, start));
        const mark = document.createElement("mark");
        const bad = token.bad === null ? null : [input.map[token.bad.start], input.map[token.bad.end]];
        if (bad !== null && bad[1] > bad[0]) {
            mark.append(text.slice(start, bad[0]));
            const strong = document.createElement("mark");
            strong.className = "bad";
            strong.textContent = text.slice(bad[0], bad[1]);
            mark.append(strong, text.slice(bad[1], end));
        } else {
            mark.textContent = text.slice(start, end);
        }
        backdrop.append(mark);
        first = first || { mark, start, end };
        at = end;
    }
    backdrop.append(text.slice(at) + "\n");
    if (first !== null) {
        elements.input.setSelectionRange(first.start, first.end);
        elements.input.scrollTop = Math.max(0, first.mark.offsetTop - elements.input.clientHeight / 3);
        syncBackdrop();
    }
}

// A visible form of a token: no-break and other odd spaces shown as a
// mark, so that "1 5" with a no-break space does not look like two numbers.
function visibleToken(token) {
    return token.replace(/[\u00a0\u2009\u202f\u3000]/g, "\u2423").replace(/\ufeff/g, "\u2060[BOM]\u2060");
}

// Why the run stopped, in one place and one form for every stop (the
// number, its meaning, the token or record that caused it, marked in the
// text box), and the other refused tokens after the first.
function showStop(stop, refused) {
    const note = elements["token-note"];
    note.replaceChildren();
    if (stop !== null) {
        const line = document.createElement("p");
        line.textContent = stop.text;
        note.append(line);
    }
    for (const token of refused.slice(stop !== null && stop.code === errorNumbers.errorInvalidNumber ? 1 : 0)) {
        const line = document.createElement("p");
        const code = document.createElement("code");
        code.textContent = visibleToken(token.token);
        line.append(`Also at line ${token.line}, column ${token.column}: ${token.name}, `, code,
                    `, is not a number: ${token.reason}.`);
        note.append(line);
    }
    note.hidden = note.childElementCount === 0;
}

// The tokens to mark for a stop: every refused one after a 106, else the
// one that caused the stop.
function stopMarks(stop, refused) {
    if (stop === null)
        return [];
    if (stop.code === errorNumbers.errorInvalidNumber)
        return refused;
    return stop.token === null ? [] : [{ start: stop.token.start, end: stop.token.end, bad: stop.bad }];
}

function showWarnings(sentences) {
    elements.warnings.replaceChildren();
    for (const sentence of sentences) {
        const item = document.createElement("li");
        item.textContent = sentence;
        elements.warnings.append(item);
    }
    elements["warnings-panel"].hidden = sentences.length === 0;
}

// ---- a run ----

let running = false;
let firstResultShown = false;

let lastFigure = null;

// The drawing is 480 units wide: shown narrower (a phone), its text is
// drawn larger, so that it is at least 12.5 pixels high on the screen.
function figureTextScale() {
    const shown = elements.figure.clientWidth || 480;
    return Math.max(1, (12.5 * 480) / (13 * Math.min(shown, 34 * 16)));
}

async function run() {
    if (running)
        return;
    running = true;
    elements.run.classList.add("busy");
    elements["run-state"].textContent = "Running\u2026";
    const program = currentProgram();
    const input = keptOf(program).input;
    try {
        const result = await localRunner.answer({ program: program.name, inputFile: program.inputFile,
                                                  input: input.bytes, read: true });
        if (result.report !== null)
            await showReportDialog(result.report.caption, result.report.text);
        showOutput(result.output);
        elements["exit-code"].textContent = String(result.exitCode);
        const explained = geombatchReading.explain(program.name, input.bytes, result.reading);
        const stop = geombatchReading.stopNote(program.name, result.exitCode, input.bytes, result.reading,
                                               program.inputFile);
        const drawing = geombatchDrawing.draw(program.name, result.reading.values,
                                              { text: outputText(result.output), exitCode: result.exitCode },
                                              { textScale: figureTextScale() });
        elements.figure.innerHTML = drawing.svg;
        lastFigure = { svg: drawing.svg, program: program.name };
        elements["figure-note"].textContent = drawing.note;
        const marks = stopMarks(stop, explained.refused);
        if (elements.input.value === input.text && !input.large && marks.length > 0)
            highlightTokens(input, marks);
        else
            clearHighlight();
        showStop(stop, explained.refused);
        // Warnings go with a result; after a stop, its note says why.
        showWarnings(result.exitCode === 0 ? explained.warnings.concat(drawing.findings) : []);
        elements["run-state"].textContent = "";
        shownFor = { program: program.name, bytes: input.bytes, label: input.label };
        inputChanged();
    } catch (error) {
        elements["run-state"].textContent = "The run failed in the page: " + error.message;
    }
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    if (!firstResultShown) {
        firstResultShown = true;
        document.body.dataset.firstResultMs = String(Math.round(performance.now()));
    }
    elements.run.classList.remove("busy");
    running = false;
}

// Whether the browser has WebAssembly's vector instructions, which the
// library is built with: a module of one vector operation must validate.
function hasVectorInstructions() {
    const module = Uint8Array.of(0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
                                 0, 65, 0, 253, 15, 253, 98, 11);
    return typeof WebAssembly === "object" && WebAssembly.validate(module);
}

function start() {
    if (!hasVectorInstructions()) {
        elements["run-state"].textContent = "This browser lacks WebAssembly's vector instructions, which the " +
            "programs need: Chrome or Edge 91, Firefox 89, Safari 16.4 or later have them.";
        return;
    }
    for (const p of programList)
        elements.program.add(new Option(p.name, p.name));
    elements.program.addEventListener("change", showKeptInput);
    // The key that runs, as this device names it; none on a touch screen.
    const apple = /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);
    const touch = window.matchMedia("(pointer: coarse)").matches && !window.matchMedia("(pointer: fine)").matches;
    elements["input-keys"].textContent = touch ? "Run runs the program on the text as it is."
        : `${apple ? "\u2318 Command" : "Ctrl"}+Enter runs the program.`;
    elements.example.addEventListener("change", chooseInput);
    elements.input.addEventListener("input", inputEdited);
    elements.input.addEventListener("scroll", syncBackdrop);
    elements.run.addEventListener("click", run);
    elements["open-file"].addEventListener("click", () => elements["file-input"].click());
    elements["file-input"].addEventListener("change", openFile);
    elements["download-output"].addEventListener("click", () => {
        if (lastOutput !== null && !resultIsStale())
            downloadBytes(lastOutput, resultFileName);
    });
    elements["download-figure"].addEventListener("click", () => {
        if (lastFigure !== null && !resultIsStale())
            downloadBytes(new TextEncoder().encode(lastFigure.svg), lastFigure.program + ".svg");
    });
    // A print shows the whole input: the text box as tall as its text.
    window.addEventListener("beforeprint", () => {
        inputChanged();
        elements.input.style.height = `${elements.input.scrollHeight + 8}px`;
    });
    window.addEventListener("afterprint", () => {
        elements.input.style.height = "";
    });
    elements["print-case"].addEventListener("click", () => window.print());
    elements["copy-output"].addEventListener("click", copyOutput);
    elements.share.addEventListener("click", shareLink);
    document.addEventListener("keydown", (event) => {
        if (event.key === "Enter" && (event.ctrlKey || event.metaKey) && !elements.report.open) {
            event.preventDefault();
            run();
        }
    });
    window.addEventListener("hashchange", () => {
        if (loadFragment())
            run();
    });
    restoreInputs();
    if (!loadFragment())
        showKeptInput();
    run();
}

start();

// What batch.js takes from here.
const geombatchPage = { batchRunner, renewBatchRunner, unzipApart, currentProgram, programByName, downloadBytes,
                        outputText, openCase, toBase64Url, fromBase64Url, copyText };
