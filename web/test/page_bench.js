"use strict";
// The benchmark of the page's batch: for each count, a fresh headless
// browser opens the built page from disk and runs that many small
// polyarea cases from zips (at most 25,000 cases a zip: more entries
// would need the zip format's 64-bit extension, which the page refuses),
// with a click on the filter every quarter of a second. Reported: the
// runs' time in the page against the workers alone on the same cases (no
// table, no counts, a fresh worker every 2000 cases as in the page), the
// browser's memory before and at its peak, the slowest click, and the
// page's long tasks (over 50 ms).
//
//   node page_bench.js BUILD_DIR [COUNT...]     (web/test/run.sh BUILD_DIR --bench COUNT...)
const fs = require("fs");
const os = require("os");
const path = require("path");
const { browserMemory, launchBrowser, writeZip } = require("./browser_support.js");

const [buildDir, ...countArgs] = process.argv.slice(2);
if (!buildDir) {
    console.error("usage: node page_bench.js BUILD_DIR [COUNT...]");
    process.exit(2);
}
const counts = countArgs.length > 0 ? countArgs.map(Number) : [1000, 10000];
const casesPerZip = 25000;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "geombatch-page-bench-"));

function caseInput(i) {
    const w = 1 + (i % 17);
    const h = 1 + (i % 23);
    return [`4\n0 0\n${w} 0\n${w} ${h / 4}\n0 ${h / 4}\n`, (w * h / 4).toFixed(2)];
}

function zipsOf(count) {
    const zips = [];
    for (let first = 0; first < count; first += casesPerZip) {
        const entries = {};
        for (let i = first; i < Math.min(count, first + casesPerZip); i++) {
            const [input, expected] = caseInput(i);
            const name = `case${String(i).padStart(6, "0")}`;
            entries[`many/${name}.dat`] = input;
            entries[`many/${name}.sol`] = expected;
        }
        const zip = path.join(scratch, `cases-${count}-${zips.length}.zip`);
        writeZip(zip, entries);
        zips.push(zip);
    }
    return zips;
}

async function measure(count) {
    const zips = zipsOf(count);
    const browser = await launchBrowser();
    try {
        const page = await browser.newPage({ viewport: { width: 1200, height: 820 } });
        await page.goto("file://" + path.resolve(buildDir, "page", "index.html"));
        await page.waitForFunction(() => document.body.dataset.firstResultMs !== undefined);
        await page.selectOption("#program", "polyarea");
        await page.evaluate(() => {
            window.benchLongTasks = [];
            new PerformanceObserver((list) => {
                for (const e of list.getEntries())
                    window.benchLongTasks.push(e.duration);
            }).observe({ type: "longtask" });
        });
        const browserPid = process.pid; // the browser's processes are this one's children
        const baseline = browserMemory(browserPid);
        let peak = baseline;
        const sampler = setInterval(() => {
            peak = Math.max(peak, browserMemory(browserPid));
        }, 200);
        const multiple = zips.length > 1;
        const total = count;
        await page.setInputFiles("#files-input", zips);
        let slowestClick = 0;
        while (!(await page.evaluate((n) => document.body.dataset.batchRuns === String(n), total))) {
            if (await page.isVisible("#batch-search")) {
                const t = Date.now();
                await page.click("#batch-search", { timeout: 60000 });
                slowestClick = Math.max(slowestClick, Date.now() - t);
            }
            await new Promise((r) => setTimeout(r, 250));
        }
        clearInterval(sampler);
        peak = Math.max(peak, browserMemory(browserPid));
        const pageMs = Number(await page.getAttribute("body", "data-batch-ms"));
        const longTasks = await page.evaluate(() => window.benchLongTasks);
        const aloneMs = await page.evaluate(async (list) => {
            const encoder = new TextEncoder();
            const requests = list.map(([input, expected]) => ({ program: "polyarea", inputFile: "input.dat",
                                                                input: encoder.encode(input),
                                                                expected: encoder.encode(expected) }));
            // In slices to a fresh worker each, as the page sends them:
            // one worker through 100,000 runs took four times as long.
            const slice = 2000;
            const started = performance.now();
            for (let first = 0; first < requests.length; first += slice)
                await geombatchPage.renewBatchRunner().cases(requests.slice(first, first + slice));
            return performance.now() - started;
        }, Array.from({ length: count }, (_, i) => caseInput(i)));
        const seconds = (ms) => (ms / 1000).toFixed(1);
        const longest = longTasks.length > 0 ? `, the longest ${Math.round(Math.max(...longTasks))} ms` : "";
        console.log(`${count} cases${multiple ? ` (${zips.length} zips)` : ""}: the runs ${seconds(pageMs)} s ` +
                    `in the page against ${seconds(aloneMs)} s for the workers alone, ` +
                    `${(pageMs / aloneMs).toFixed(2)} times; the browser's memory ${Math.round(baseline)} MiB ` +
                    `before, at most ${Math.round(peak)} MiB (+${Math.round(peak - baseline)}); ` +
                    `the slowest click ${slowestClick} ms; ${longTasks.length} long tasks${longest}`);
    } finally {
        await browser.close();
    }
}

(async () => {
    try {
        for (const count of counts)
            await measure(count);
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
