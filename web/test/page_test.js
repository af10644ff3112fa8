"use strict";
// Opens the built page from disk in headless Chromium (as a user opens the
// file: no flag that widens what a file page may do) and drives it through
// its own controls. Every run must show what the same program's
// command-line build leaves in a fresh folder under Node.js: the bytes of
// "output.sol" (or that it was not created or left empty), the exit code
// and the report, here in the page's dialog with the caption "Error".
// Then, one check a part of the page, each with a screenshot:
//   - many cases at once: a zip of the examples with their expected
//     results, one of them changed, gives one "different" row, and the
//     results zip holds every result in the same layout; loose files
//     dropped, a folder chosen; then 1000 small cases, timed, while the
//     page stays responsive;
//   - a refused token marked in the text box with line, column and reason
//     (a decimal comma, a Unicode minus, a no-break space, a byte-order
//     mark), the report dialog as it was;
//   - warnings beside the result (an empty input, vertices skipped with the
//     count's line, crossarea's wrap, a self-intersecting polygon, parallel
//     segments, a byte 26);
//   - the drawing: tick labels, a point's coordinates on hover and on
//     focus, coinciding points labelled once;
//   - files and links: a file opened from disk (its exact bytes), the
//     download of "output.sol", the exact bytes copied, the input kept per
//     program, the link in the fragment and back, an edit while the link
//     is copied;
//   - a phone's width without sideways scrolling; the keyboard path
//     program -> input -> Run, Ctrl+Enter, the focus back on Run after the
//     dialog;
//   - axe-core (pinned in package-lock.json) with no serious or critical
//     finding, on the page in several states, also at a phone's width.
// Then opens the page once more from a local HTTP server.
//
//   node page_test.js BUILD_DIR OUT_DIR
//
// BUILD_DIR is a WebAssembly build (its page/ and programs.txt); OUT_DIR
// receives the screenshots. The browser is the one on PATH (chromium), or
// GEOMBATCH_CHROMIUM.
const { browserMemory, launchBrowser, writeZip } = require("./browser_support.js");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
    console.error("usage: node page_test.js BUILD_DIR OUT_DIR");
    process.exit(2);
}
// The source tree, for its examples: run.sh names it (this file runs from
// a copy in the build directory, beside its npm packages).
const sourceDir = process.env.GEOMBATCH_SOURCE_DIR || path.resolve(__dirname, "..", "..");
const examplesDir = path.join(sourceDir, "examples");
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "geombatch-page-test-"));

const reportPattern = /^Runtime error[ 0-9]{3}[0-9] at [0-9A-F]{8}$/;

// The cases: each example (with its known result and the labels of its
// drawing), a malformed number, and a few more of the page's inputs.
const cases = [
    { program: "polyarea", choice: "the example", expect: "12.00",
      labels: ["1", "2", "3", "4"], caption: "area 12.00" },
    { program: "polyarea", choice: "a malformed number" },
    { program: "polyarea", choice: "a vertex count of 100", note: /vertex count 100 is outside/ },
    { program: "polyarea", choice: "an area too large for a Real" },
    { program: "segcross", choice: "the example", expect: "Tochka peretynu x=0.33 y=0.67",
      labels: ["P1", "P2", "P3", "P4", "crossing"], caption: "they meet at x=0.33 y=0.67" },
    { program: "segcross", choice: "a malformed number" },
    { program: "segcross", choice: "parallel segments",
      labels: ["P1", "P2", "P3", "P4"], caption: "the segments do not meet" },
    { program: "crossarea", choice: "the example", expect: "8.00",
      labels: ["P1 \u00d7 P2 (\u2212)", "P2 \u00d7 P3 (+)", "O", "P1", "P2", "P3"],
      caption: "half the absolute sum: 8.00 (the triangle's area: 6.00)" },
    { program: "crossarea", choice: "a malformed number" },
];

function manifest() {
    const programs = {};
    let emulator = [];
    let result = null;
    for (const line of fs.readFileSync(path.join(buildDir, "programs.txt"), "utf8").split("\n")) {
        const words = line.split(" ").filter((w) => w !== "");
        if (words[0] === "emulator")
            emulator = words.slice(1);
        if (words[0] === "result")
            result = words[1];
        if (words[0] === "program")
            programs[words[1]] = { inputFile: words[2], path: words[3] };
    }
    return { programs, emulator, result };
}

const built = manifest();

// What the command-line build leaves for `input` (bytes, or null for no
// input file) in a fresh folder.
function commandLineRun(program, input) {
    const dir = fs.mkdtempSync(path.join(scratch, "run-"));
    try {
        const p = built.programs[program];
        if (input !== null)
            fs.writeFileSync(path.join(dir, p.inputFile), input);
        const words = built.emulator.length > 0 ? built.emulator : [process.execPath];
        const run = childProcess.spawnSync(words[0], words.slice(1).concat([p.path]), {
            cwd: dir, timeout: 30000, encoding: "latin1" });
        const result = path.join(dir, built.result);
        const output = fs.existsSync(result) ? fs.readFileSync(result, "latin1") : null;
        const report = /^Error: (.*)\n$/.exec(run.stderr);
        return { exitCode: run.status, output, report: report ? report[1] : null };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

const failures = [];
function check(label, actual, expected) {
    if (JSON.stringify(actual) !== JSON.stringify(expected))
        failures.push(`${label}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

function checkMatch(label, text, pattern) {
    if (!pattern.test(text))
        failures.push(`${label}: ${JSON.stringify(text)} does not match ${pattern}`);
}

const screenshots = [];
async function screenshot(target, name, options = {}) {
    const file = path.join(outDir, name + ".png");
    await target.screenshot(Object.assign({ path: file }, options));
    screenshots.push(file);
}

async function runsSoFar(page) {
    return Number((await page.getAttribute("body", "data-runs")) || 0);
}

// Clicks Run (or presses `key`), dismisses the dialog if one comes and
// waits for the results; returns the report shown, or null.
async function runAndWait(page, options = {}) {
    const before = await runsSoFar(page);
    if (options.key)
        await page.keyboard.press(options.key);
    else
        await page.click("#run");
    let report = null;
    const opened = await Promise.race([
        page.waitForSelector("#report[open]", { timeout: 20000 }).then(() => true),
        page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, before,
                             { timeout: 20000 }).then(() => false),
    ]);
    if (opened) {
        report = { caption: await page.textContent("#report-caption"),
                   text: await page.textContent("#report-text") };
        // Nothing is shown before the dialog has been dismissed.
        check("runs finished while the dialog is open", await runsSoFar(page), before);
        if (options.dismiss)
            await options.dismiss();
        else
            await page.click("#report-ok");
    }
    await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, before, { timeout: 20000 });
    return report;
}

async function shownResult(page) {
    return {
        exitCode: Number(await page.textContent("#exit-code")),
        bytes: await page.textContent("#output-bytes"),
        end: await page.textContent("#output-end"),
        note: await page.textContent("#output-note"),
    };
}

// The page's result, against the command line's for the same input.
function checkAgainstCommandLine(label, shown, report, expected) {
    check(`${label}: exit code`, shown.exitCode, expected.exitCode);
    if (expected.output === null) {
        check(`${label}: note`, shown.note, "not created");
    } else if (expected.output === "") {
        check(`${label}: note`, shown.note, "left empty");
    } else {
        check(`${label}: bytes`, shown.bytes, expected.output.replace(/\n/g, "\u21b5\n"));
        check(`${label}: end mark`, shown.end, expected.output.endsWith("\n") ? "" : "\u2298");
    }
    if (expected.report === null) {
        check(`${label}: dialog`, report, null);
    } else if (report === null) {
        failures.push(`${label}: no dialog, expected "${expected.report}"`);
    } else {
        check(`${label}: caption`, report.caption, "Error");
        check(`${label}: report form`, reportPattern.test(report.text), true);
        check(`${label}: report`, report.text, expected.report);
    }
}

async function setInput(page, program, text) {
    await page.selectOption("#program", program);
    await page.fill("#input", text);
}

async function runCase(page, c) {
    const label = `${c.program}, ${c.choice}`;
    await page.selectOption("#program", c.program);
    await page.selectOption("#example", { label: c.choice });
    const input = await page.inputValue("#input");
    const report = await runAndWait(page);
    const shown = await shownResult(page);
    checkAgainstCommandLine(label, shown, report, commandLineRun(c.program, Buffer.from(input)));
    if (c.expect !== undefined)
        check(`${label}: result`, shown.bytes, c.expect);
    if (c.labels !== undefined) {
        const labels = await page.$$eval("#figure svg .gb-label", (ts) => ts.map((t) => t.textContent));
        check(`${label}: drawing's labels`, labels.sort(), c.labels.slice().sort());
        const captions = await page.$$eval("#figure svg .gb-caption", (ts) => ts.map((t) => t.textContent));
        check(`${label}: drawing's caption`, captions.includes(c.caption), true);
    }
    if (c.note !== undefined)
        check(`${label}: figure note`, c.note.test(await page.textContent("#figure-note")), true);
    console.log(`ran ${label}: exit ${shown.exitCode}, ` +
                (report ? `report "${report.text}"` : `"${shown.bytes}"${shown.note ? " (" + shown.note + ")" : ""}`));
}

// ---- many cases at once ----

// { path: bytes } of a zip, read with Python's zipfile.
function readZip(file) {
    const out = childProcess.execFileSync("python3", ["-c", `
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad: sys.exit("damaged entry " + bad)
    print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))
`, file]);
    const entries = {};
    for (const [name, data] of Object.entries(JSON.parse(out)))
        entries[name] = Buffer.from(data, "base64");
    return entries;
}

function exampleCases() {
    const entries = {};
    const expected = {};
    for (const dir of fs.readdirSync(examplesDir).sort()) {
        const full = path.join(examplesDir, dir);
        if (!fs.statSync(full).isDirectory())
            continue;
        const program = Object.keys(built.programs).find((p) => dir === p || dir.startsWith(p + "-"));
        for (const name of fs.readdirSync(full))
            entries[`examples/${dir}/${name}`] = fs.readFileSync(path.join(full, name));
        const inputPath = `examples/${dir}/${built.programs[program].inputFile}`;
        const run = commandLineRun(program, entries[inputPath] || null);
        expected[dir] = run;
        if (run.output !== null)
            entries[`examples/${dir}/${built.result}`] = Buffer.from(run.output, "latin1");
    }
    entries["examples/run.sh"] = fs.readFileSync(path.join(examplesDir, "run.sh"));
    return { entries, expected };
}

// What the batch table shows of a run's result file.
function resultCell(run) {
    if (run.output === null)
        return "not created";
    return run.output === "" ? "empty" : run.output;
}

async function waitForBatch(page, count) {
    await page.waitForFunction((n) => Number(document.body.dataset.batchRuns || -1) === n, count,
                               { timeout: 120000 });
}

async function batchRows(page) {
    return page.$$eval("#batch-rows tr:not(.spacer)", (rows) => rows.map((r) => ({
        cells: Array.from(r.cells, (c, k) => (k === 0 ? c.textContent.replace(/^Open\s*/, "") : c.textContent)),
        kind: r.className,
        marks: Array.from(r.querySelectorAll("mark"), (m) => m.textContent),
    })));
}

async function checkBatch(page) {
    const { entries, expected } = exampleCases();
    // One expected result changed: polyarea's 12.00 becomes 12.50.
    entries[`examples/polyarea/${built.result}`] = Buffer.from("12.50");
    const zip = path.join(scratch, "examples.zip");
    writeZip(zip, entries);
    await page.selectOption("#program", "polyarea");
    await page.setInputFiles("#files-input", zip);
    const dirs = Object.keys(expected);
    await waitForBatch(page, dirs.length);
    const rows = await batchRows(page);
    check("batch: one row a case", rows.map((r) => r.cells[0]), dirs.map((d) => "examples/" + d));
    rows.forEach((row, i) => {
        const run = expected[dirs[i]];
        const label = "batch: " + dirs[i];
        checkMatch(`${label}: exit code`, row.cells[2], new RegExp("^" + run.exitCode + "(\\D|$)"));
        if (run.report !== null)
            check(`${label}: report`, row.cells[2].includes(run.report), true);
        check(`${label}: result`, row.cells[3], resultCell(run));
        const changed = dirs[i] === "polyarea";
        check(`${label}: compared`, row.kind, run.output === null ? "none" : changed ? "different" : "same");
        if (changed) {
            check(`${label}: the bytes that differ marked`, row.marks, ["0", "5"]);
            checkMatch(`${label}: where, and the checker's diagnosis`, row.cells[5],
                       /^different from byte 4 checker: wrong answer .*"12\.50".*"12\.00"/);
        }
    });
    const state = await page.textContent("#batch-state");
    const created = dirs.filter((d) => expected[d].output !== null).length;
    checkMatch("batch: state", state, new RegExp(`^${dirs.length} of ${dirs.length} cases: ${created - 1} same, ` +
                                                 `1 different, ${dirs.length - created} without an expected file`));
    await screenshot(page.locator("#batch-panel"), "batch");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#batch-download")]);
    check("batch: download's name", download.suggestedFilename(), "results.zip");
    const saved = path.join(scratch, "results.zip");
    await download.saveAs(saved);
    const results = readZip(saved);
    const expectedNames = dirs.filter((d) => expected[d].output !== null).map((d) => `examples/${d}/${built.result}`);
    check("results zip: names", Object.keys(results).sort(), expectedNames.concat(["geombatch-results.tsv"]).sort());
    for (const d of dirs) {
        if (expected[d].output !== null)
            check(`results zip: ${d}`, results[`examples/${d}/${built.result}`].toString("latin1"), expected[d].output);
    }
    const summary = results["geombatch-results.tsv"].toString("utf8").trim().split("\n");
    check("results zip: summary lines", summary.length, dirs.length + 1);
    checkMatch("results zip: the changed case", summary.find((l) => l.startsWith("examples/polyarea\t")) || "",
               /\tdifferent from byte 4\twrong answer .*12\.50/);
    check("results zip: the columns", summary[0].split("\t"),
          ["case", "program", "exit code", "report", "stop", "line", "column", "reason", "result file", "compared", "checker"]);
    // A stop's number, line, column and reason, as the one-run panel has them.
    for (const d of dirs.filter((d) => expected[d].exitCode === 106)) {
        const fields = (summary.find((l) => l.startsWith(`examples/${d}\t`)) || "").split("\t");
        check(`results zip: ${d}'s stop`, fields[4], "106 invalid number");
        check(`results zip: ${d}'s place`, /^\d+$/.test(fields[5]) && /^\d+$/.test(fields[6]), true);
        checkMatch(`results zip: ${d}'s reason`, fields[7], /is not a number: /);
    }
    console.log(`batch of the examples: ${rows.length} rows, the results zip holds ${Object.keys(results).length} files`);
    await checkCasesLink(page, rows);
}

// The cases in a link: opened in another page, the same table; a link
// cut short is named.
async function checkCasesLink(page, rows) {
    await page.click("#batch-link");
    await page.waitForFunction(() => document.getElementById("batch-link-text").value !== "");
    const link = await page.inputValue("#batch-link-text");
    checkMatch("cases link: in the fragment", link, /^file:\/\/.*index\.html#cases=[A-Za-z0-9_-]+$/);
    const linked = await page.context().newPage();
    await linked.goto(link);
    await linked.waitForFunction((n) => Number(document.body.dataset.batchRuns || -1) === n, rows.length,
                                 { timeout: 60000 });
    check("cases link: the same table", await batchRows(linked), rows);
    await linked.goto(link.slice(0, link.length - 9));
    await linked.reload();
    await linked.waitForFunction(() => /^The link's cases could not be read/.test(document.getElementById("batch-state").textContent));
    await linked.close();
    console.log(`the examples' cases in a link of ${link.length} characters, the same table from it; a link cut short named`);
}

// Several loose input files dropped on the panel, each with its expected
// result beside it (".sol"), and a folder chosen: the examples as they are.
async function checkDropAndFolder(page) {
    const files = [
        ["square.dat", "4\n0 0\n1 0\n1 1\n0 1\n", "1.00"],
        ["triangle.dat", "3\n0 0\n4 0\n0 3\n", "6.00"],
        ["empty.dat", "", "0.01"],
    ];
    await page.selectOption("#program", "polyarea");
    const transfer = await page.evaluateHandle((list) => {
        const data = new DataTransfer();
        for (const [name, text, expected] of list) {
            data.items.add(new File([text], name));
            data.items.add(new File([expected], name.replace(/\.dat$/, ".sol")));
        }
        return data;
    }, files);
    await page.dispatchEvent("#batch-panel", "drop", { dataTransfer: transfer });
    await waitForBatch(page, 3);
    const rows = await batchRows(page);
    check("dropped files: the cases", rows.map((r) => r.cells[0]), ["empty.dat", "square.dat", "triangle.dat"]);
    check("dropped files: compared", rows.map((r) => r.kind), ["different", "same", "same"]);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#batch-download")]);
    const saved = path.join(scratch, "dropped.zip");
    await download.saveAs(saved);
    const results = readZip(saved);
    check("dropped files: results beside them", ["empty.sol", "square.sol", "triangle.sol"].map((n) => results[n].toString()),
          ["0.00", "1.00", "6.00"]);
    const { expected } = exampleCases();
    const dirs = Object.keys(expected);
    await page.setInputFiles("#folder-input", examplesDir);
    await waitForBatch(page, dirs.length);
    const folderRows = await batchRows(page);
    check("chosen folder: the cases", folderRows.map((r) => r.cells[0].replace(/^.*\//, "")), dirs);
    check("chosen folder: the results", folderRows.map((r) => r.cells[3]), dirs.map((d) => resultCell(expected[d])));
    console.log("dropped files and a chosen folder: each file a case, the examples' folders cases");
}

// `count` small cases as loose files in a zip, with their expected results
// beside them, every 97th expected result one hundredth off and one case
// malformed; the page stays responsive meanwhile. Reported, not asserted:
// the page's time over the worker's own time for the runs, the peak
// memory of the browser, the longest wait for a frame and for a click.
async function checkManyCases(page, count, browserPid) {
    const entries = {};
    const inputs = [];
    let off = 0;
    for (let i = 0; i < count; i++) {
        const w = 1 + (i % 17);
        const h = 1 + (i % 23);
        const input = `4\n0 0\n${w} 0\n${w} ${h / 4}\n0 ${h / 4}\n`;
        const name = `case${String(i).padStart(5, "0")}`;
        entries[`many/${name}.dat`] = Buffer.from(input);
        const shifted = i % 97 === 50;
        off += shifted ? 1 : 0;
        entries[`many/${name}.sol`] = Buffer.from((w * h / 4 + (shifted ? 0.01 : 0)).toFixed(2));
        inputs.push(input);
    }
    entries["many/malformed.dat"] = Buffer.from("3\n0 0\n4,5 0\n0 3\n");
    const total = count + 1;
    const zip = path.join(scratch, `many-${count}.zip`);
    writeZip(zip, entries);
    await page.selectOption("#program", "polyarea");
    const baseline = browserMemory(browserPid);
    let peak = baseline;
    const sampler = setInterval(() => {
        peak = Math.max(peak, browserMemory(browserPid));
    }, 250);
    const started = Date.now();
    await page.setInputFiles("#files-input", zip);
    // The page answers while the cases run: the longest wait for a frame,
    // and for a click on the filter.
    const longest = page.evaluate((n) => new Promise((resolve) => {
        let last = performance.now();
        let worst = 0;
        const frame = () => {
            const now = performance.now();
            worst = Math.max(worst, now - last);
            last = now;
            if (document.body.dataset.batchRuns === String(n))
                resolve(worst);
            else
                requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    }), total);
    let slowestClick = 0;
    const clicks = (async () => {
        for (;;) {
            const done = await page.evaluate((n) => document.body.dataset.batchRuns === String(n), total);
            if (done)
                return;
            const t = Date.now();
            await page.click("#batch-search", { timeout: 60000 });
            slowestClick = Math.max(slowestClick, Date.now() - t);
            await new Promise((r) => setTimeout(r, 500));
        }
    })();
    await waitForBatch(page, total);
    const worstFrame = await longest;
    await clicks;
    clearInterval(sampler);
    peak = Math.max(peak, browserMemory(browserPid));
    const seconds = (Date.now() - started) / 1000;
    const state = await page.textContent("#batch-state");
    checkMatch(`${count} cases: the counts`, state,
               new RegExp(`^${total} of ${total} cases: ${count - off} same, ${off} different, 1 without an expected file; ` +
                          `exit code 0: ${count}, exit code 106: 1 `));
    const rowsInDocument = await page.$$eval("#batch-rows tr:not(.spacer)", (rs) => rs.length);
    check(`${count} cases: only the rows in sight in the document (${rowsInDocument})`, rowsInDocument < 60, true);
    const pageMs = Number(await page.getAttribute("body", "data-batch-ms"));
    const workerMs = Number(await page.getAttribute("body", "data-batch-worker-ms"));
    // The same cases handed to the worker alone, in one request: no table,
    // no counts, no chunks.
    const aloneMs = await page.evaluate(async (list) => {
        const encoder = new TextEncoder();
        const requests = list.map(([input, expected]) => ({ program: "polyarea", inputFile: "input.dat",
                                                            input: encoder.encode(input),
                                                            expected: expected === null ? null : encoder.encode(expected) }));
        const started = performance.now();
        await geombatchPage.batchRunner().cases(requests);
        return performance.now() - started;
    }, Object.keys(entries).filter((n) => n.endsWith(".dat")).map((n) => {
        const sol = entries[n.replace(/\.dat$/, ".sol")];
        return [entries[n].toString("latin1"), sol === undefined ? null : sol.toString("latin1")];
    }));
    console.log(`${count} small cases: ${seconds.toFixed(1)} s in all with the unpacking; the runs ${(pageMs / 1000).toFixed(1)} s ` +
                `in the page against ${(aloneMs / 1000).toFixed(1)} s for the worker alone, ${(pageMs / aloneMs).toFixed(2)} times ` +
                `(${(workerMs / 1000).toFixed(1)} s of the worker's own during the batch); ` +
                `the browser's memory ${Math.round(baseline)} MiB before, at most ${Math.round(peak)} MiB; the longest frame ` +
                `${Math.round(worstFrame)} ms, the slowest click ${slowestClick} ms; ${rowsInDocument} rows in the document`);
    return { inputs, off };
}

// Stop during a batch: the chunks on their way end, no more are sent,
// the table holds what ran, the focus goes to the download.
async function checkStop(page) {
    // Enough cases that the batch is still running a second after its
    // first row is shown.
    const count = 50000;
    const entries = {};
    for (let i = 0; i < count; i++)
        entries[`stop/case${String(i).padStart(5, "0")}.dat`] = Buffer.from(`3\n0 0\n${i} 0\n0 1\n`);
    const zip = path.join(scratch, "stop.zip");
    writeZip(zip, entries);
    await page.setInputFiles("#files-input", zip);
    await page.waitForSelector("#batch-stop:not([hidden])");
    // A row's button keeps the focus while the table is redrawn around it.
    await page.waitForSelector("#batch-rows button.open-case");
    await page.focus("#batch-rows button.open-case");
    const before = await page.evaluate(() => document.body.dataset.batchRuns);
    const focusedRow = await page.evaluate(() => document.activeElement.closest("tr").dataset.index);
    await page.waitForTimeout(1000);
    check("while it runs: the batch still running", await page.isVisible("#batch-stop"), true);
    check("while it runs: the focus kept on the row's button", await page.evaluate(() => {
        const a = document.activeElement;
        return a.classList.contains("open-case") ? a.closest("tr").dataset.index : a.id;
    }), focusedRow);
    check("while it runs: no count of a finished batch", await page.evaluate(() => document.body.dataset.batchRuns), before);
    await page.click("#batch-stop");
    await page.waitForFunction(() => /, stopped$/.test(document.getElementById("batch-state").textContent));
    const state = await page.textContent("#batch-state");
    const done = Number(new RegExp(`^(\\d+) of ${count} cases`).exec(state)[1]);
    check(`stopped: fewer cases ran (${done})`, done > 0 && done < count, true);
    check("stopped: the focus on the download", await page.evaluate(() => document.activeElement.id), "batch-download");
    check("stopped: the table's count", await page.getAttribute("#batch-table", "aria-rowcount"), String(done + 1));
    console.log(`stopped after ${done} of ${count} cases; the focus kept on a row's button while the table was redrawn`);
}

// The filter and a row opened, on the batch of checkManyCases.
async function checkFilterAndOpen(page, many) {
    for (const i of [0, 499, many.inputs.length - 1]) {
        const name = `case${String(i).padStart(5, "0")}`;
        await page.fill("#batch-search", name + ".dat");
        const rows = await batchRows(page);
        check(`filter "${name}": one row`, rows.map((r) => r.cells[0]), [`many/${name}.dat`]);
        const run = commandLineRun("polyarea", Buffer.from(many.inputs[i]));
        check(`filter "${name}": its result`, rows[0] && rows[0].cells[3], run.output);
    }
    await page.fill("#batch-search", "");
    await page.selectOption("#batch-filter", "different");
    let rows = await batchRows(page);
    check("filter, differences only: the first rows", rows.slice(0, 3).map((r) => r.cells[0]),
          ["many/case00050.dat", "many/case00147.dat", "many/case00244.dat"]);
    checkMatch("filter, differences only: the checker's diagnosis", rows[0].cells[5],
               /^different from byte \d+ checker: wrong answer one hundredth above: /);
    checkMatch("filter, differences only: the count", await page.textContent("#batch-shown"),
               new RegExp(`^${many.off} of ${many.inputs.length + 1} shown$`));
    await screenshot(page.locator("#batch-panel"), "batch-differences");
    await page.selectOption("#batch-filter", "exit 106");
    rows = await batchRows(page);
    check("filter, exit code 106: the row", rows.map((r) => r.cells[0]), ["many/malformed.dat"]);
    checkMatch("filter, exit code 106: the stop in the row", rows[0].cells[2],
               /^106 Runtime error 106 at [0-9A-F]{8} Run-time error 106 \(invalid number\)\. At line 3, column 1: x of vertex 2, \u201c4,5\u201d, is not a number: a decimal comma/);
    // The last case, the first run of a worker that took over from others
    // (the examples' batch has later runs of one worker): the same address
    // as the command line's.
    const malformedRun = commandLineRun("polyarea", Buffer.from("3\n0 0\n4,5 0\n0 3\n"));
    check("filter, exit code 106: the report as the command line's",
          rows[0].cells[2].startsWith(`106 ${malformedRun.report} `), true);
    // The row opened: its program and exact input in the one-run panel,
    // run, the same stop marked.
    await page.click("#batch-rows tr:not(.spacer) button.open-case");
    await page.waitForSelector("#report[open]");
    const report = { caption: await page.textContent("#report-caption"), text: await page.textContent("#report-text") };
    await page.click("#report-ok");
    await page.waitForFunction(() => document.getElementById("run").classList.contains("busy") === false);
    check("opened row: its input", await page.inputValue("#input"), "3\n0 0\n4,5 0\n0 3\n");
    check("opened row: its choice", await page.$eval("#example", (s) => s.selectedOptions[0].textContent), "the case many/malformed.dat");
    checkAgainstCommandLine("opened row", await shownResult(page), report,
                            commandLineRun("polyarea", Buffer.from("3\n0 0\n4,5 0\n0 3\n")));
    check("opened row: the token marked", await page.$$eval("#input-backdrop > mark", (ms) => ms.map((m) => m.textContent)), ["4,5"]);
    await screenshot(page.locator("main"), "batch-row-opened");
    await page.selectOption("#batch-filter", "all");
    console.log("the filter (a text, the differences, an exit code) and a row opened in the one-run panel");
}

// A zip refused after a batch: the old table and its download go.
async function checkRefusedZip(page) {
    const file = path.join(scratch, "understated.zip");
    childProcess.execFileSync("python3", ["-c", `
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("cases/one/input.dat", bytes(256 << 20))
data = bytearray(open(sys.argv[1], "rb").read())
for signature, at in ((b"PK\\3\\4", 22), (b"PK\\1\\2", 24)):
    struct.pack_into("<I", data, data.find(signature) + at, 10)
open(sys.argv[1], "wb").write(data)`, file]);
    const started = Date.now();
    await page.setInputFiles("#files-input", file);
    await page.waitForFunction(() => /cannot be read/.test(document.getElementById("batch-state").textContent));
    check("refused zip: the message", await page.textContent("#batch-state"),
          "This zip archive cannot be read: the entry \"cases/one/input.dat\" unpacks to more than the 10 bytes its directory declares.");
    check("refused zip: the old table gone", await page.isHidden("#batch-table"), true);
    check("refused zip: no download", await page.isDisabled("#batch-download"), true);
    console.log(`a zip of ${fs.statSync(file).size} bytes that declares 10 bytes for 256 MiB: refused in ${Date.now() - started} ms`);
}

// ---- where a number went wrong ----

const refusedTokens = [
    { label: "a decimal comma", name: "highlight-comma", program: "polyarea", input: "3\n0 0\n4,5 0\n0 3\n",
      token: "4,5", bad: ",", at: "Line 3, column 1", reason: /a decimal comma: the decimal separator is the point/ },
    { label: "a Unicode minus", name: "highlight-minus", program: "segcross", input: "0 0\n1 2\n\u22121 1\n1 0\n",
      token: "\u22121", bad: "\u2212", at: "Line 3, column 1", reason: /a Unicode minus sign/ },
    { label: "a no-break space", program: "crossarea", input: "1 1 4\u00a01 1 5\n",
      token: "4\u00a01", bad: "\u00a0", at: "Line 1, column 5", reason: /a no-break space, which does not separate numbers/ },
    { label: "a byte-order mark", program: "polyarea", input: "\ufeff3\n0 0\n4 0\n0 3\n",
      token: "\ufeff3", bad: "\ufeff", at: "Line 1, column 1", reason: /a byte-order mark/ },
    { label: "a letter", program: "polyarea", input: "3\n0 0\n4 O\n0 3\n",
      token: "O", bad: "O", at: "Line 3, column 3", reason: /a letter \(\u201cO\u201d\)/ },
];

async function checkRefusedTokens(page) {
    for (const t of refusedTokens) {
        await setInput(page, t.program, t.input);
        const report = await runAndWait(page);
        checkAgainstCommandLine(`refused ${t.label}`, await shownResult(page), report,
                                commandLineRun(t.program, Buffer.from(t.input)));
        const marked = await page.$$eval("#input-backdrop > mark", (ms) => ms.map((m) => m.textContent));
        const bad = await page.$$eval("#input-backdrop mark.bad", (ms) => ms.map((m) => m.textContent));
        check(`refused ${t.label}: marked`, marked, [t.token]);
        check(`refused ${t.label}: its bad part`, bad, [t.bad]);
        const note = await page.textContent("#token-note");
        check(`refused ${t.label}: the stop named`, note.startsWith("Run-time error 106 (invalid number)."), true);
        check(`refused ${t.label}: where`, note.includes(`At ${t.at.toLowerCase()}: `), true);
        checkMatch(`refused ${t.label}: why`, note, t.reason);
        const selected = await page.$eval("#input", (a) => a.value.slice(a.selectionStart, a.selectionEnd));
        check(`refused ${t.label}: selected`, selected, t.token);
        if (t.name)
            await screenshot(page.locator("#run-panel"), t.name);
        console.log(`refused ${t.label}: ${note.trim()}`);
    }
}

// ---- warnings ----

const warningCases = [
    { label: "an empty input", program: "polyarea", input: "", warning: /^The input is empty: every number reads as 0\.$/ },
    { label: "vertices on the count's line", program: "polyarea", input: "3 0 0 4 0 0 3\n", name: "warnings",
      warning: /^The rest of line 1 after the vertex count, \u201c0 0 4 0 0 3\u201d, was skipped/ },
    { label: "numbers missing at the end", program: "segcross", input: "0 0\n2 2\n2 0\n",
      warning: /^The input ends before x of P4 and y of P4: they read as 0\.$/ },
    { label: "crossarea's wrap", program: "crossarea", input: "65536 0 5 65536 0 1\n",
      warning: /^The sum of the cross products, 4294967301, lies outside the 32-bit Integer range .* wraps it to 5, and writes half of its absolute value, 2\.50\.$/ },
    { label: "a bowtie", program: "polyarea", input: "4\n0 0\n2 2\n2 0\n0 2\n",
      warning: /^The polygon intersects itself .*wound once the other way and counted once negative/ },
    { label: "a pentagram", program: "polyarea", input: "5\n0 10\n-5.88 -8.09\n9.51 3.09\n-9.51 3.09\n5.88 -8.09\n",
      name: "pentagram", warning: /an area of [0-9.]+ wound twice and counted twice; \|[0-9.]+ \+ 2 \u00d7 [0-9.]+\| = 146\.95, the result/ },
    { label: "a missing last vertex", program: "polyarea", input: "4\n0 0\n4 0\n4 3\n",
      warning: /^Vertex 4 lies exactly on vertex 1, at \(0, 0\)/, not: /intersects itself/ },
    { label: "crossarea's triangle", program: "crossarea", input: "1 1 4 1 1 5\n",
      warning: /^The result is half the absolute sum .*not the area of the triangle P1 P2 P3, which is 6\.00/ },
    { label: "parallel segments", program: "segcross", input: "0 0\n4 0\n0 1\n4 1\n", warning: /^The segments are parallel/ },
    { label: "a byte 26", program: "crossarea", input: "1 1 4\u001a 1 1 5\n",
      warning: /^A byte 26 \(Ctrl-Z\) at line 1, column 6 ends the input: the 7 bytes after it are never read\.$/ },
    { label: "a count below the vertex lines", program: "polyarea", input: "3\n0 0\n4 0\n4 3\n0 3\n",
      warning: /^The vertex count 3 is less than the 4 lines after it: from line 5 on, the file is never read\.$/ },
];

async function checkWarnings(page) {
    for (const w of warningCases) {
        await setInput(page, w.program, w.input);
        const report = await runAndWait(page);
        checkAgainstCommandLine(`warning, ${w.label}`, await shownResult(page), report,
                                commandLineRun(w.program, Buffer.from(w.input)));
        const items = await page.$$eval("#warnings li", (ls) => ls.map((l) => l.textContent));
        check(`warning, ${w.label}: shown`, items.some((i) => w.warning.test(i)), true);
        if (!items.some((i) => w.warning.test(i)))
            console.log(`  warnings shown: ${JSON.stringify(items)}`);
        if (w.not)
            check(`warning, ${w.label}: none says ${w.not}`, items.some((i) => w.not.test(i)), false);
        if (w.name)
            await screenshot(page.locator("main"), w.name);
    }
    // A result with nothing to warn about shows no warnings.
    await setInput(page, "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n");
    await runAndWait(page);
    check("no warnings for the rectangle", await page.isHidden("#warnings-panel"), true);
    console.log(`warnings: ${warningCases.length} inputs, each with its warning`);
}

// ---- every stop, explained in one place ----

// Each stop: its note (number, meaning, place and cause in one sentence)
// and the token marked in the text box; all run against the command line.
const stopCases = [
    { label: "106, a decimal comma", program: "polyarea", input: "3\n0 0\n4,5 0\n0 3\n", marked: "4,5",
      note: /^Run-time error 106 \(invalid number\)\. At line 3, column 1: x of vertex 2, \u201c4,5\u201d, is not a number: a decimal comma/ },
    { label: "201, a count above 99", program: "polyarea", input: "100\n0 0\n", marked: "100", name: "stop-201",
      note: /^Run-time error 201 \(range check error\)\. At line 1, column 1: the vertex count 100 is outside 0 to 99/ },
    { label: "205, a coordinate beyond the largest Real", program: "polyarea", input: "1\n1e400 0\n", marked: "1e400",
      note: /^Run-time error 205 \(floating-point overflow\)\. At line 2, column 1: x of vertex 1, \u201c1e400\u201d, is beyond the largest Real/ },
    { label: "205, beyond the extended format", program: "polyarea", input: "1\n1e4933 0\n", marked: "1e4933",
      note: /^Run-time error 205 \(floating-point overflow\)\. At line 2, column 1: x of vertex 1, \u201c1e4933\u201d, lies beyond the range of the extended format\.$/ },
    { label: "205, an area too large", program: "polyarea", input: "3\n0 0\n1e200 0\n0 1e200\n", marked: null,
      note: /^Run-time error 205 \(floating-point overflow\)\. A value computed from the numbers grows beyond the largest Real/ },
    { label: "207, a coordinate read as infinity", program: "polyarea", input: "3\n1e5120 0\n0 1\n1 1\n", marked: "1e5120",
      note: /^Run-time error 207 \(invalid floating-point operation\)\. At line 2, column 1: x of vertex 1, \u201c1e5120\u201d, reads as infinity/ },
    { label: "106 in crossarea, a point", program: "crossarea", input: "1 1 4 1.5 1 5\n", marked: "1.5",
      note: /^Run-time error 106 \(invalid number\)\. At line 1, column 7: y of P2, \u201c1\.5\u201d, is not a number: a point/ },
];

async function checkStops(page) {
    for (const t of stopCases) {
        await setInput(page, t.program, t.input);
        const report = await runAndWait(page);
        const expected = commandLineRun(t.program, Buffer.from(t.input));
        checkAgainstCommandLine(`stop ${t.label}`, await shownResult(page), report, expected);
        const note = (await page.textContent("#token-note")).trim();
        checkMatch(`stop ${t.label}: its note`, note, t.note);
        check(`stop ${t.label}: the number in the note is the exit code`, note.startsWith(`Run-time error ${expected.exitCode} `), true);
        const marked = await page.$$eval("#input-backdrop > mark", (ms) => ms.map((m) => m.textContent));
        check(`stop ${t.label}: marked`, marked, t.marked === null ? [] : [t.marked]);
        check(`stop ${t.label}: no warnings beside it`, await page.isHidden("#warnings-panel"), true);
        if (t.name)
            await screenshot(page.locator("main"), t.name);
        console.log(`stop ${t.label}: ${note}`);
    }
}

// ---- a result of an earlier input ----

async function checkStale(page) {
    await setInput(page, "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n");
    await runAndWait(page);
    check("fresh: no stale mark", await page.isHidden("#stale-note"), true);
    check("fresh: download ready", await page.isEnabled("#download-output"), true);
    // Another program chosen: polyarea's 12.00 is not crossarea's.
    await page.selectOption("#program", "crossarea");
    check("other program: the result marked", await page.isVisible("#stale-note"), true);
    checkMatch("other program: the note", await page.textContent("#stale-note"), /earlier input \(polyarea, /);
    check("other program: no download", await page.isDisabled("#download-output"), true);
    check("other program: no copy", await page.isDisabled("#copy-output"), true);
    check("other program: no drawing download", await page.isDisabled("#download-figure"), true);
    await screenshot(page.locator("main"), "stale");
    // Back to the same program and text: the result is its own again.
    await page.selectOption("#program", "polyarea");
    check("back: the mark gone", await page.isHidden("#stale-note"), true);
    // A keystroke is a change too.
    await page.focus("#input");
    await page.keyboard.press("End");
    await page.keyboard.type("\n");
    check("edited: the result marked", await page.isVisible("#stale-note"), true);
    await page.emulateMedia({ media: "print" });
    check("edited: a print leaves the earlier result out", await page.isHidden("#result"), true);
    await page.emulateMedia({ media: "screen" });
    await runAndWait(page);
    check("run again: the mark gone", await page.isHidden("#stale-note"), true);
    console.log("stale results: marked after a change of program and of text, downloads held, gone after a run");
}

// ---- the drawing ----

async function checkDrawing(page) {
    await setInput(page, "polyarea", "4\n0 0\n4e307 0\n4e307 3e307\n0 3e307\n");
    await runAndWait(page);
    const ticks = await page.$$eval("#figure .gb-tick", (ts) => ts.map((t) => t.textContent));
    check("ticks in the data's units", ticks.includes("4e307") && ticks.includes("1e307"), true);
    await setInput(page, "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n");
    await runAndWait(page);
    const vertex = page.locator("#figure .gb-point").nth(2);
    await vertex.hover();
    const tip = vertex.locator(".gb-tip-text");
    check("hover: the coordinates", await tip.textContent(), "vertex 3: x = 4, y = 3");
    check("hover: shown", await tip.isVisible(), true);
    await screenshot(page.locator("#figure-panel"), "hover");
    // The keyboard: the first point is one stop of the Tab key, the arrow
    // keys move on.
    await page.focus("#figure .gb-point >> nth=0");
    await page.keyboard.press("ArrowRight");
    const focused = await page.evaluate(() => document.activeElement.getAttribute("aria-label"));
    check("focus: the next point", focused, "vertex 2: x = 4, y = 0");
    check("focus: its coordinates shown", await page.locator("#figure .gb-point").nth(1).locator(".gb-tip-text").isVisible(), true);
    check("focus: the tip of the point under the mouse gives way", await tip.isVisible(), false);
    // Every label inside the frame.
    const outside = await page.$$eval("#figure svg .gb-label", (labels) => {
        const frame = document.querySelector("#figure svg rect").getBoundingClientRect();
        return labels.filter((l) => {
            const b = l.getBoundingClientRect();
            return b.left < frame.left || b.right > frame.right || b.top < frame.top || b.bottom > frame.bottom;
        }).map((l) => l.textContent);
    });
    check("labels inside the frame", outside, []);
    await setInput(page, "segcross", "0 0\n2 2\n2 2\n4 0\n");
    await runAndWait(page);
    const labels = await page.$$eval("#figure svg .gb-label", (ts) => ts.map((t) => t.textContent));
    check("coinciding points labelled once", labels.filter((l) => l.startsWith("P")).sort(), ["P1", "P2 = P3", "P4"]);
    await setInput(page, "segcross", "0 0\n1 1\n3 0\n4 -1\n");
    await runAndWait(page);
    const dashed = await page.$$eval("#figure line[stroke-dasharray]", (ls) => ls.length);
    check("missed segments: the lines' extensions dashed", dashed, 2);
    await screenshot(page.locator("#figure-panel"), "lines-cross");
    await setInput(page, "crossarea", "65536 0 5 65536 0 1\n");
    await runAndWait(page);
    const captions = await page.$$eval("#figure .gb-caption", (ts) => ts.map((t) => t.textContent));
    check("the wrap noted on the drawing", captions.includes("32-bit wrap: the sum 4294967301 is taken as 5"), true);
    await screenshot(page.locator("#figure-panel"), "wrap");
    console.log("drawing: ticks, hover and focus coordinates, coinciding points, dashed lines, the wrap");
}

// ---- files and links ----

async function checkFilesAndLinks(page, context) {
    // A file with CR LF line ends and a byte that is not UTF-8: runs take
    // its exact bytes.
    const bytes = Buffer.from("1 1\r\n4 1\r\n\xe9 1 5\r\n", "latin1");
    const file = path.join(scratch, "odd.dat");
    fs.writeFileSync(file, bytes);
    await page.selectOption("#program", "crossarea");
    await page.setInputFiles("#file-input", file);
    check("opened file: its choice", await page.$eval("#example", (s) => s.selectedOptions[0].textContent), "the file odd.dat");
    let report = await runAndWait(page);
    checkAgainstCommandLine("opened file", await shownResult(page), report, commandLineRun("crossarea", bytes));
    // The link carries the program and those bytes.
    await page.click("#share");
    const link = await page.inputValue("#share-link");
    checkMatch("link: in the fragment", link, /^file:\/\/.*index\.html#program=crossarea&input=[A-Za-z0-9_-]+$/);
    const linked = await context.newPage();
    await linked.goto(link);
    await linked.waitForSelector("#report[open]");
    report = { caption: await linked.textContent("#report-caption"), text: await linked.textContent("#report-text") };
    await linked.click("#report-ok");
    await linked.waitForFunction(() => Number(document.body.dataset.runs || 0) >= 1);
    check("link: the program", await linked.inputValue("#program"), "crossarea");
    checkAgainstCommandLine("link: the run", await shownResult(linked), report, commandLineRun("crossarea", bytes));
    await screenshot(linked, "share", { fullPage: true });
    await linked.close();

    // The result downloaded and copied, exactly.
    await setInput(page, "segcross", "0 0\n1 2\n0 1\n1 0\n");
    await runAndWait(page);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-output")]);
    check("download: its name", download.suggestedFilename(), built.result);
    const saved = path.join(scratch, built.result);
    await download.saveAs(saved);
    check("download: its bytes", fs.readFileSync(saved, "latin1"), "Tochka peretynu x=0.33 y=0.67");
    await page.click("#copy-output");
    await page.waitForFunction(() => document.getElementById("copy-state").textContent !== "");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check("copy: the exact bytes, no mark", copied, "Tochka peretynu x=0.33 y=0.67");

    // Each program keeps its input.
    await setInput(page, "polyarea", "3\n0 0\n5 0\n0 5\n");
    await page.selectOption("#program", "segcross");
    check("kept: segcross's own", await page.inputValue("#input"), "0 0\n1 2\n0 1\n1 0\n");
    await page.selectOption("#program", "polyarea");
    check("kept: polyarea's edit", await page.inputValue("#input"), "3\n0 0\n5 0\n0 5\n");
    check("kept: its choice", await page.$eval("#example", (s) => s.selectedOptions[0].textContent), "your own input");
    console.log("files and links: an opened file's exact bytes, the link and back, download, copy, inputs kept");
}

// ---- a large file, reloads, a bad link, a print ----

// A 5 MB file: not put in the text box, run from the file as it is.
async function checkLargeFile(page) {
    let text = "99\n";
    for (let i = 0; i < 99; i++)
        text += `${i} ${(i * i) % 7}\n`;
    while (text.length < 5 * 1000 * 1000)
        text += "a comment line after the last vertex, never read by the program\n";
    const file = path.join(scratch, "large.dat");
    fs.writeFileSync(file, text);
    await page.selectOption("#program", "polyarea");
    const started = Date.now();
    await page.setInputFiles("#file-input", file);
    await page.waitForFunction(() => /too large to edit here/.test(document.getElementById("input-source").textContent));
    const openedMs = Date.now() - started;
    check("5 MB file: read-only", await page.$eval("#input", (a) => a.readOnly), true);
    const shownLines = (await page.inputValue("#input")).split("\n").length;
    check(`5 MB file: only its first lines in the box (${shownLines})`, shownLines <= 41, true);
    const report = await runAndWait(page);
    checkAgainstCommandLine("5 MB file", await shownResult(page), report, commandLineRun("polyarea", Buffer.from(text)));
    await screenshot(page.locator("#run-panel"), "large-file");
    // Another input: the box can be typed in again, at once.
    await page.selectOption("#example", { label: "the example" });
    check("after the large file: editable again", await page.$eval("#input", (a) => a.readOnly), false);
    // A text just under the limit stays in the box: a keystroke there is
    // handled quickly (reported, not asserted).
    // (Put in as a paste puts it: typing 900 kB key by key is the driver's
    // own slow path.)
    await page.evaluate((pasted) => {
        const box = document.getElementById("input");
        box.value = pasted;
        box.dispatchEvent(new Event("input"));
    }, text.slice(0, 900 * 1000));
    const keystrokeMs = await page.evaluate(() => {
        const box = document.getElementById("input");
        const started = performance.now();
        box.value += "\n";
        box.dispatchEvent(new Event("input"));
        return performance.now() - started;
    });
    check("900 kB typed: editable", await page.$eval("#input", (a) => a.readOnly), false);
    console.log(`a 5 MB file: opened in ${openedMs} ms, ${shownLines} lines shown read-only, run from the file; ` +
                `a keystroke in 900 kB of text handled in ${keystrokeMs.toFixed(1)} ms`);
}

// Typed input survives a reload; a link's input replaced by later edits
// is said so; a malformed link is named.
async function checkReloads(browser, url) {
    // A context of its own: its local storage starts empty.
    const context = await browser.newContext({ viewport: { width: 1200, height: 820 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    await setInput(page, "segcross", "0 0\n3 3\n0 3\n3 0\n");
    await page.waitForTimeout(600);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    await page.selectOption("#program", "segcross");
    check("reload: the typed input kept", await page.inputValue("#input"), "0 0\n3 3\n0 3\n3 0\n");
    // A link made, then an edit: the address drops the link, and says so.
    await page.click("#share");
    checkMatch("link made: the address", page.url(), /#program=segcross&input=/);
    await page.fill("#input", "0 0\n4 4\n0 4\n4 0\n");
    checkMatch("edited after the link: the note", await page.textContent("#copy-state"), /edited after the link was made/);
    check("edited after the link: the address", page.url().includes("#"), false);
    await page.waitForTimeout(600);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    await page.selectOption("#program", "segcross");
    check("reload after the link: the later edit kept", await page.inputValue("#input"), "0 0\n4 4\n0 4\n4 0\n");
    // A link cut short.
    await page.goto(url + "#program=polyarea&input=%%%");
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    checkMatch("malformed link: named", await page.textContent("#copy-state"), /^The link's input could not be read/);
    // A printed case: the input whole, the result and the figure.
    await setInput(page, "polyarea", "5\n0 10\n-5.88 -8.09\n9.51 3.09\n-9.51 3.09\n5.88 -8.09\n");
    await runAndWait(page);
    await page.emulateMedia({ media: "print" });
    check("print: the batch left out", await page.isHidden("#batch-panel"), true);
    await screenshot(page, "print", { fullPage: true });
    await page.pdf({ path: path.join(outDir, "print.pdf") }).catch(() => {});
    await page.emulateMedia({ media: "screen" });
    await context.close();
    console.log("reloads keep the input, a link's later edits noted and kept, a malformed link named, a print");
}

// ---- phones and keyboards ----

async function noSidewaysScroll(page, label) {
    const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth,
                                                        document.documentElement.clientWidth]);
    check(`${label}: no sideways scrolling (${scroll} px in ${client} px)`, scroll <= client, true);
}

async function checkPhone(browser, url) {
    // A phone of its own: a touch screen, 360 px wide.
    const context = await browser.newContext({ viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    const viewport = await page.$eval("meta[name=viewport]", (m) => m.content);
    check("phone: the viewport tag", viewport, "width=device-width, initial-scale=1");
    await noSidewaysScroll(page, "phone, the example");
    const smallest = await page.$eval("#figure svg", (svg) => {
        const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
        return Math.min(...Array.from(svg.querySelectorAll("text"), (t) => Number(t.getAttribute("font-size")) * scale));
    });
    check(`phone: the figure's text at least 12 px (${smallest.toFixed(1)} px)`, smallest >= 12, true);
    check("phone: no key named on a touch screen", await page.textContent("#input-keys"),
          "Run runs the program on the text as it is.");
    await setInput(page, "segcross", "-71932951 68559267\n87142016 50660645\n-71932951 68559267\n1 2\n");
    await runAndWait(page);
    await noSidewaysScroll(page, "phone, a long result");
    await screenshot(page, "phone", { fullPage: true });
    const { entries, expected } = exampleCases();
    const zip = path.join(scratch, "phone.zip");
    writeZip(zip, entries);
    await page.setInputFiles("#files-input", zip);
    await waitForBatch(page, Object.keys(expected).length);
    await noSidewaysScroll(page, "phone, the batch table");
    await screenshot(page.locator("#batch-panel"), "phone-batch");
    await checkAxe(page, "phone, with the batch table");
    await context.close();
}

// An edit while the link is still being copied (the clipboard held until
// after the edit): the edit's note stands, not the copy's, which comes
// later, and the address keeps no link.
async function checkEditWhileCopying(context, url) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    await page.evaluate(() => {
        const write = navigator.clipboard.writeText.bind(navigator.clipboard);
        navigator.clipboard.writeText = (text) => new Promise((resolve) => {
            window.finishCopy = () => write(text).then(resolve);
        });
    });
    await setInput(page, "segcross", "0 0\n3 3\n0 3\n3 0\n");
    await page.click("#share");
    await page.waitForFunction(() => typeof window.finishCopy === "function");
    await page.fill("#input", "0 0\n4 4\n0 4\n4 0\n");
    // The copy ends; one turn of the event loop later its continuation has run.
    await page.evaluate(() => window.finishCopy().then(() => new Promise((r) => setTimeout(r, 0))));
    checkMatch("edited while the link was copied: the note", await page.textContent("#copy-state"),
               /edited after the link was made/);
    check("edited while the link was copied: the address", page.url().includes("#"), false);
    await page.close();
}

async function checkKeyboard(context, url) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
    const order = [];
    for (let i = 0; i < 8 && order[order.length - 1] !== "run"; i++) {
        await page.keyboard.press("Tab");
        order.push(await page.evaluate(() => document.activeElement.id));
    }
    check("keyboard: the order of the first stops", order, ["program", "example", "open-file", "input", "run"]);
    // Choose a program with the keys, type an input, run it with Ctrl+Enter.
    await page.focus("#program");
    await page.keyboard.press("ArrowDown");
    check("keyboard: the program chosen", await page.inputValue("#program"), "segcross");
    await page.focus("#input");
    await page.keyboard.press("Control+a");
    await page.keyboard.type("0 0\n1 2\n0 1\n1 0,5\n");
    const report = await runAndWait(page, { key: "Control+Enter", dismiss: async () => {
        check("keyboard: the focus in the dialog", await page.evaluate(() => document.activeElement.id), "report-ok");
        await page.keyboard.press("Enter");
    } });
    check("keyboard: the dialog came", report !== null, true);
    check("keyboard: the focus back on Run", await page.evaluate(() => document.activeElement.id), "run");
    await screenshot(page, "keyboard");
    // Every control has a name.
    const unnamed = await page.$$eval("button, select, textarea, input", (cs) => cs.filter((c) => {
        const labelled = c.labels && c.labels.length > 0;
        return !labelled && !c.getAttribute("aria-label") && !c.textContent.trim() && c.type !== "hidden";
    }).map((c) => c.id));
    check("every control labelled", unnamed, []);
    await page.close();
    console.log(`keyboard: ${order.join(" -> ")}; Ctrl+Enter, the dialog, the focus back on Run`);
}

// ---- axe-core ----

const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

async function checkAxe(page, label) {
    if (!(await page.evaluate(() => typeof window.axe === "object")))
        await page.addScriptTag({ content: axeSource });
    const result = await page.evaluate(async () => {
        const r = await window.axe.run(document, { resultTypes: ["violations"] });
        return r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length,
                                          targets: v.nodes.slice(0, 3).map((n) => n.target.join(" ")) }));
    });
    const grave = result.filter((v) => v.impact === "serious" || v.impact === "critical");
    check(`axe, ${label}: serious or critical findings`, grave, []);
    const byImpact = {};
    for (const v of result)
        byImpact[v.impact] = (byImpact[v.impact] || 0) + v.nodes;
    console.log(`axe, ${label}: ${grave.length} serious or critical; all findings by impact ${JSON.stringify(byImpact)}` +
                (result.length ? " " + result.map((v) => `${v.id} (${v.targets.join("; ")})`).join(", ") : ""));
}

// ---- served over HTTP ----

function servePage(dir) {
    const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
    const server = http.createServer((request, response) => {
        const name = path.basename(new URL(request.url, "http://localhost").pathname) || "index.html";
        const file = path.join(dir, name);
        if (!fs.existsSync(file)) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The page served over HTTP shows its first result too.
async function checkServed(browser) {
    const server = await servePage(path.resolve(buildDir, "page"));
    try {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/`);
        await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined,
                                   null, { timeout: 20000 });
        const shown = await page.textContent("#output-bytes");
        check("served over HTTP: first result", shown, cases[0].expect);
        console.log(`ran the page served over HTTP: "${shown}"`);
        await page.close();
    } finally {
        server.close();
    }
}

function pageSize() {
    const dir = path.resolve(buildDir, "page");
    return fs.readdirSync(dir).reduce((n, f) => n + fs.statSync(path.join(dir, f)).size, 0);
}

async function main() {
    fs.mkdirSync(outDir, { recursive: true });
    const browser = await launchBrowser();
    try {
        const context = await browser.newContext({ viewport: { width: 1200, height: 820 } });
        await context.grantPermissions(["clipboard-read", "clipboard-write"]);
        context.setDefaultTimeout(20000);
        const errors = [];
        context.on("weberror", (e) => errors.push(String(e.error())));
        context.on("request", (r) => {
            // Opened from disk, the page asks for nothing but its own files.
            if (!/^(file|data|blob):/.test(r.url()))
                errors.push("request outside the folder: " + r.url());
        });
        const url = "file://" + path.resolve(buildDir, "page", "index.html");
        const page = await context.newPage();
        await page.goto(url);
        await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
        console.log(`first result ${await page.getAttribute("body", "data-first-result-ms")} ms after opening; ` +
                    `the page's files ${pageSize()} bytes`);
        await checkAxe(page, "the first result");
        for (const program of Object.keys(built.programs)) {
            if (!cases.some((c) => c.program === program && c.choice === "the example"))
                failures.push(`${program}: no case of its example among the cases of web/test/page_test.js`);
        }
        for (const c of cases) {
            await runCase(page, c);
            if (c.choice === "the example")
                await screenshot(page, c.program, { fullPage: true });
        }
        await checkRefusedTokens(page);
        await checkAxe(page, "a refused token marked");
        await checkWarnings(page);
        await checkStops(page);
        await checkAxe(page, "a stop explained");
        await checkStale(page);
        await setInput(page, "crossarea", "65536 0 5 65536 0 1\n");
        await runAndWait(page);
        await checkAxe(page, "warnings beside the result");
        await checkDrawing(page);
        await checkBatch(page);
        await checkAxe(page, "the batch table");
        await checkDropAndFolder(page);
        const browserPid = process.pid; // the browser's processes are this one's children
        await checkManyCases(page, 1000, browserPid);
        const many = await checkManyCases(page, 10000, browserPid);
        await checkFilterAndOpen(page, many);
        await checkAxe(page, "the batch table of 10,000 cases");
        await checkStop(page);
        await checkRefusedZip(page);
        await checkFilesAndLinks(page, context);
        await checkLargeFile(page);
        await checkReloads(browser, url);
        await checkPhone(browser, url);
        await checkEditWhileCopying(context, url);
        await checkKeyboard(context, url);
        for (const e of errors)
            failures.push("page: " + e);
        await checkServed(browser);
    } finally {
        await browser.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    console.log("screenshots:\n  " + screenshots.join("\n  "));
    for (const f of failures)
        console.error("FAIL " + f);
    console.log(failures.length === 0 ? `page test: ${cases.length} runs through the choices, all as on the command line, every part checked`
                                      : `page test: ${failures.length} failures`);
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e);
    fs.rmSync(scratch, { recursive: true, force: true });
    process.exit(1);
});
