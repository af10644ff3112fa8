"use strict";
// What the page's browser test and its benchmark share: the browser,
// started headless; the memory of all its processes; zips written with
// Python's zipfile.
const { chromium } = require("playwright-core");
const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");

// The browser on PATH (chromium), or GEOMBATCH_CHROMIUM.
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

function launchBrowser() {
    return chromium.launch({
        executablePath: browserPath(),
        headless: true,
        timeout: 60000,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
}

// The memory of the whole browser: the proportional set sizes of the
// processes under `rootPid` (the browser, its renderers and the GPU's),
// summed, in MiB.
function browserMemory(rootPid) {
    const parents = new Map();
    for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
            parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
        } catch (e) {
            // gone meanwhile
        }
    }
    const tree = new Set([rootPid]);
    for (let grown = true; grown;) {
        grown = false;
        for (const [pid, parent] of parents) {
            if (tree.has(parent) && !tree.has(pid)) {
                tree.add(pid);
                grown = true;
            }
        }
    }
    let kib = 0;
    tree.delete(rootPid);
    for (const pid of tree) {
        try {
            // The proportional size: memory shared between the browser's
            // processes counted once in all, not once a process.
            const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
            kib += Number((/Pss:\s+(\d+)/.exec(rollup) || [0, 0])[1]);
        } catch (e) {
            // gone meanwhile
        }
    }
    return kib / 1024;
}

// Writes a zip with Python's zipfile (deflated), from { path: bytes }.
function writeZip(file, entries) {
    const listing = file + ".json";
    fs.writeFileSync(listing, JSON.stringify(Object.entries(entries).map(([p, b]) => [p, Buffer.from(b).toString("base64")])));
    try {
        childProcess.execFileSync("python3", ["-c", `
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in json.load(open(sys.argv[2])):
        z.writestr(name, base64.b64decode(data))
`, file, listing]);
    } finally {
        fs.rmSync(listing, { force: true });
    }
}

module.exports = { browserMemory, launchBrowser, writeZip };
