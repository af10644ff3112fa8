"use strict";
// Opens the built page from disk in headless Chromium and runs each
// program's example and a malformed number, through the page's own
// controls. Each run must show what the same program's command-line build
// leaves in a fresh folder under Node.js: the bytes of "output.sol" (or that
// it was not created or left empty), the exit code and the report, here in
// the page's dialog with the caption "Error". Saves a screenshot of each
// program's view. Then opens the page once more from a local HTTP server.
//
//   node page_test.js BUILD_DIR OUT_DIR
//
// BUILD_DIR is a WebAssembly build (its page/ and programs.txt); OUT_DIR
// receives the screenshots. The browser is the one on PATH (chromium), or
// GEOMBATCH_CHROMIUM.
const { chromium } = require("playwright-core");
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

const reportPattern = /^Runtime error[ 0-9]{3}[0-9] at [0-9A-F]{8}$/;

// The cases: each example (with its known result and the labels of its
// drawing), a malformed number, and a few more of the page's inputs.
const cases = [
    { program: "polyarea", choice: "the example", expect: "12.00",
      figure: ["1", "2", "3", "4", "area 12.00"] },
    { program: "polyarea", choice: "a malformed number" },
    { program: "polyarea", choice: "a vertex count of 100", note: /vertex count 100 is outside/ },
    { program: "polyarea", choice: "an area too large for a Real" },
    { program: "segcross", choice: "the example", expect: "Tochka peretynu x=0.33 y=0.67",
      figure: ["P1", "P2", "P3", "P4", "they meet at x=0.33 y=0.67"] },
    { program: "segcross", choice: "a malformed number" },
    { program: "segcross", choice: "parallel segments",
      figure: ["P1", "P2", "P3", "P4", "the segments do not meet"] },
    { program: "crossarea", choice: "the example", expect: "8.00",
      figure: ["P1 \u00d7 P2 (\u2212)", "P2 \u00d7 P3 (+)", "O", "P1", "P2", "P3",
               "half the absolute sum: 8.00"] },
    { program: "crossarea", choice: "a malformed number" },
];

function manifest() {
    const programs = {};
    let emulator = [];
    for (const line of fs.readFileSync(path.join(buildDir, "programs.txt"), "utf8").split("\n")) {
        const words = line.split(" ").filter((w) => w !== "");
        if (words[0] === "emulator")
            emulator = words.slice(1);
        if (words[0] === "program")
            programs[words[1]] = { inputFile: words[2], path: words[3] };
    }
    return { programs, emulator };
}

// What the command-line build leaves for `input` in a fresh folder.
function commandLineRun(built, program, input) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "geombatch-page-"));
    try {
        const p = built.programs[program];
        fs.writeFileSync(path.join(dir, p.inputFile), input);
        const words = built.emulator.length > 0 ? built.emulator : [process.execPath];
        const run = childProcess.spawnSync(words[0], words.slice(1).concat([p.path]), {
            cwd: dir, timeout: 30000, encoding: "latin1" });
        const result = path.join(dir, "output.sol");
        const output = fs.existsSync(result) ? fs.readFileSync(result, "latin1") : null;
        const report = /^Error: (.*)\n$/.exec(run.stderr);
        return { exitCode: run.status, output, report: report ? report[1] : null };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

const failures = [];
function check(label, actual, expected) {
    if (actual !== expected)
        failures.push(`${label}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

async function runCase(page, built, c) {
    const label = `${c.program}, ${c.choice}`;
    await page.selectOption("#program", c.program);
    await page.selectOption("#example", { label: c.choice });
    const input = await page.inputValue("#input");
    const runsBefore = Number((await page.getAttribute("body", "data-runs")) || 0);
    await page.click("#run");
    const expected = commandLineRun(built, c.program, input);
    let report = null;
    if (expected.report !== null) {
        await page.waitForSelector("#report[open]", { timeout: 20000 });
        report = {
            caption: await page.textContent("#report-caption"),
            text: await page.textContent("#report-text"),
        };
        // Nothing is shown before the dialog has been dismissed.
        check(`${label}: runs finished while the dialog is open`,
              Number((await page.getAttribute("body", "data-runs")) || 0), runsBefore);
        await page.click("#report-ok");
    }
    await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, runsBefore,
                               { timeout: 20000 });
    const shown = {
        exitCode: Number(await page.textContent("#exit-code")),
        bytes: await page.textContent("#output-bytes"),
        end: await page.textContent("#output-end"),
        note: await page.textContent("#output-note"),
    };
    check(`${label}: exit code`, shown.exitCode, expected.exitCode);
    if (expected.output === null) {
        check(`${label}: note`, shown.note, "not created");
    } else if (expected.output === "") {
        check(`${label}: note`, shown.note, "left empty");
    } else {
        check(`${label}: bytes`, shown.bytes, expected.output);
        check(`${label}: end mark`, shown.end, "\u2298");
    }
    if (c.expect !== undefined)
        check(`${label}: result`, shown.bytes, c.expect);
    if (c.figure !== undefined) {
        const texts = await page.$$eval("#figure svg text", (ts) => ts.map((t) => t.textContent));
        check(`${label}: drawing's labels`, JSON.stringify(texts.sort()),
              JSON.stringify(c.figure.slice().sort()));
    }
    if (c.note !== undefined)
        check(`${label}: figure note`, c.note.test(await page.textContent("#figure-note")), true);
    if (expected.report === null) {
        check(`${label}: dialog`, report, null);
    } else {
        check(`${label}: caption`, report.caption, "Error");
        check(`${label}: report form`, reportPattern.test(report.text), true);
        check(`${label}: report`, report.text, expected.report);
    }
    console.log(`ran ${label}: exit ${shown.exitCode}, ` +
                (report ? `report "${report.text}"` : `"${shown.bytes}"${shown.note ? " (" + shown.note + ")" : ""}`));
}

// Serves the page's folder on a free local port, as any static server would.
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

function browserPath() {
    if (process.env.GEOMBATCH_CHROMIUM)
        return process.env.GEOMBATCH_CHROMIUM;
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        const candidate = path.join(dir, "chromium");
        if (fs.existsSync(candidate))
            return candidate;
    }
    throw new Error("no chromium on PATH; set GEOMBATCH_CHROMIUM");
}

async function main() {
    const built = manifest();
    fs.mkdirSync(outDir, { recursive: true });
    const browser = await chromium.launch({
        executablePath: browserPath(),
        headless: true,
        timeout: 60000,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--allow-file-access-from-files"],
    });
    try {
        const page = await browser.newPage({ viewport: { width: 1200, height: 820 } });
        page.setDefaultTimeout(20000);
        const errors = [];
        page.on("pageerror", (e) => errors.push(String(e)));
        page.on("request", (r) => {
            // Opened from disk, the page asks for nothing but its own files.
            if (!r.url().startsWith("file:") && !r.url().startsWith("data:"))
                errors.push("request outside the folder: " + r.url());
        });
        const url = "file://" + path.resolve(buildDir, "page", "index.html");
        await page.goto(url);
        await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
        console.log(`first result ${await page.getAttribute("body", "data-first-result-ms")} ms after opening`);
        for (const c of cases) {
            await runCase(page, built, c);
            if (c.choice === "the example")
                await page.screenshot({ path: path.join(outDir, c.program + ".png"), fullPage: true });
        }
        for (const e of errors)
            failures.push("page: " + e);
        await checkServed(browser);
    } finally {
        await browser.close();
    }
    for (const f of failures)
        console.error("FAIL " + f);
    console.log(failures.length === 0 ? `page test: ${cases.length} runs, all as on the command line`
                                      : `page test: ${failures.length} failures`);
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
