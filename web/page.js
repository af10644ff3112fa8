"use strict";
// Runs a program of the page on the text area's input in a fresh, empty
// in-memory folder, and shows what the run left there: the bytes of the
// result file, the exit code and, after a stop, the report in a modal
// dialog. A run ends, as the program does, only when the dialog has been
// dismissed; only then are the results shown.

// The inputs to choose from besides each program's example.
function vertexLines(count) {
    let text = count + "\n";
    for (let i = 0; i < count; i++) {
        const angle = (2 * Math.PI * i) / count;
        text += (10 * Math.cos(angle)).toFixed(2) + " " + (10 * Math.sin(angle)).toFixed(2) + "\n";
    }
    return text;
}

const moreInputs = {
    polyarea: [
        ["a malformed number", "3\n0 0\n4,5 0\n0 3\n"],
        ["a vertex count of 100", vertexLines(100)],
        ["a vertex count of 99", vertexLines(99)],
        ["an area too large for a Real", "3\n0 0\n1e200 0\n0 1e200\n"],
    ],
    segcross: [
        ["a malformed number", "0 0\n1 2\n0 1\n1 0x\n"],
        ["parallel segments", "0 0\n4 0\n0 1\n4 1\n"],
        ["segments that do not reach each other", "0 0\n1 1\n3 0\n4 -1\n"],
    ],
    crossarea: [
        ["a malformed number", "1 1 4 1.5 1 5\n"],
        ["points with negative coordinates", "-3 -2 4 -1 1 5\n"],
    ],
};

const elements = {};
for (const id of ["program", "example", "run", "input", "input-label", "output-bytes", "output-end",
                  "output-note", "exit-code", "figure", "figure-note", "report",
                  "report-caption", "report-text"])
    elements[id] = document.getElementById(id);

function currentProgram() {
    return programList.find((p) => p.name === elements.program.value);
}

function inputsOf(program) {
    return [["the example", program.example]].concat(moreInputs[program.name] || []);
}

function fillInputChoices() {
    const program = currentProgram();
    elements.example.replaceChildren();
    inputsOf(program).forEach(([label], index) => {
        elements.example.add(new Option(label, String(index)));
    });
    elements["input-label"].textContent = program.inputFile;
    chooseInput();
}

function chooseInput() {
    const program = currentProgram();
    elements.input.value = inputsOf(program)[Number(elements.example.value)][1];
}

function inputBytes() {
    return new TextEncoder().encode(elements.input.value);
}

// Shows the report as a modal dialog and waits until it is dismissed.
function showReportDialog(caption, text) {
    elements["report-caption"].textContent = caption;
    elements["report-text"].textContent = text;
    return new Promise((resolve) => {
        elements.report.addEventListener("close", resolve, { once: true });
        elements.report.showModal();
    });
}

// Runs `program` on `bytes` in a fresh module instance: what the run left.
async function runProgram(program, bytes) {
    let report = null;
    const module = await window["create_" + program.name]({
        print: () => {},
        printErr: () => {},
        showReport: (caption, text) => {
            report = { caption, text };
        },
    });
    module.FS.writeFile(program.inputFile, bytes);
    let exitCode;
    try {
        exitCode = module.callMain([]);
    } catch (e) {
        // The exit of a stop that a trap of the engine started arrives
        // thrown.
        if (e === null || typeof e !== "object" || e.name !== "ExitStatus")
            throw e;
        exitCode = e.status;
    }
    const path = module.FS.analyzePath(resultFileName);
    const output = path.exists ? module.FS.readFile(resultFileName) : null;
    return { exitCode, output, report };
}

// The result file's bytes, as they are: printable bytes as text, others
// as \xNN, a line end as a visible mark; a mark after the last byte when
// the text ends without a line end.
function showOutput(output) {
    const bytes = elements["output-bytes"];
    bytes.replaceChildren();
    elements["output-end"].textContent = "";
    elements["output-end"].title = "";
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
        mark.textContent = b === 10 ? "\u21b5\n" : "\\x" + b.toString(16).toUpperCase().padStart(2, "0");
        bytes.append(mark);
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
    return output === null ? "" : new TextDecoder("latin1").decode(output);
}

let firstResultShown = false;

async function run() {
    elements.run.disabled = true;
    const program = currentProgram();
    const bytes = inputBytes();
    const figure = await readFigure(program.name, program.inputFile, bytes);
    const result = await runProgram(program, bytes);
    if (result.report !== null)
        await showReportDialog(result.report.caption, result.report.text);
    showOutput(result.output);
    elements["exit-code"].textContent = String(result.exitCode);
    drawFigure(program.name, figure, outputText(result.output), result.exitCode, elements.figure,
               elements["figure-note"]);
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    if (!firstResultShown) {
        firstResultShown = true;
        document.body.dataset.firstResultMs = String(Math.round(performance.now()));
    }
    elements.run.disabled = false;
}

function start() {
    for (const p of programList)
        elements.program.add(new Option(p.name, p.name));
    elements.program.addEventListener("change", fillInputChoices);
    elements.example.addEventListener("change", chooseInput);
    elements.run.addEventListener("click", run);
    fillInputChoices();
    run();
}

start();
