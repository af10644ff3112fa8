"use strict";
// Many cases at once: a folder or a zip of cases, or several input files,
// each run once in the page's worker, one after another while the page
// stays free; a table of what each left against what was expected, and the
// results as a zip in the same layout.
//
// A case is a folder that holds a program's input file or an expected
// result file, or that is named after a program (NAME or NAME-anything,
// as the examples are). A folder named after a program runs that program,
// any other the program chosen on the page; a case folder without the
// program's input file runs it without one, as a real run would. In any
// other folder, each input-looking file (.dat, .in, .txt or without an
// extension) is a case of its own, with its expected result in the file of
// the same stem ending in ".sol", where its result also goes.
(() => {
    const elements = {};
    for (const id of ["batch-panel", "drop-zone", "choose-files", "choose-folder", "files-input",
                      "folder-input", "batch-progress", "batch-state", "batch-stop", "batch-download",
                      "batch-table", "batch-rows"])
        elements[id] = document.getElementById(id);

    const summaryName = "geombatch-results.tsv";
    let results = [];
    let stopping = false;
    let busy = false;

    // ---- gathering the files ----

    function isIgnored(path) {
        const parts = path.split("/");
        return parts.some((p) => p.startsWith(".") || p === "__MACOSX");
    }

    async function fileBytes(file) {
        return new Uint8Array(await file.arrayBuffer());
    }

    // [{ path, bytes }] of chosen files: zips unpacked (under their own
    // name when there are several), others as they are.
    async function gather(list) {
        const zips = list.filter((f) => /\.zip$/i.test(f.path));
        const files = [];
        for (const f of list) {
            if (/\.zip$/i.test(f.path)) {
                const inner = await geombatchZip.read(await fileBytes(f.file));
                const prefix = zips.length > 1 ? f.path.replace(/\.zip$/i, "") + "/" : "";
                for (const e of inner)
                    files.push({ path: prefix + e.path, bytes: e.bytes });
            } else {
                files.push({ path: f.path, bytes: await fileBytes(f.file) });
            }
        }
        return files.filter((f) => !isIgnored(f.path));
    }

    // The files under a dropped entry, with their paths.
    function entryFiles(entry, out) {
        if (entry.isFile) {
            return new Promise((resolve, reject) => entry.file((file) => {
                out.push({ path: entry.fullPath.replace(/^\//, ""), file });
                resolve();
            }, reject));
        }
        const reader = entry.createReader();
        return new Promise((resolve, reject) => {
            const next = () => reader.readEntries(async (children) => {
                if (children.length === 0)
                    return resolve();
                for (const child of children)
                    await entryFiles(child, out);
                next();
            }, reject);
            next();
        });
    }

    // ---- cases ----

    function split(path) {
        const at = path.lastIndexOf("/");
        return at < 0 ? ["", path] : [path.slice(0, at), path.slice(at + 1)];
    }

    function join(dir, name) {
        return dir === "" ? name : dir + "/" + name;
    }

    function programNamedBy(dir) {
        const base = split(dir)[1];
        return programList.find((p) => base === p.name || base.startsWith(p.name + "-"));
    }

    function looksLikeInput(name) {
        return /\.(dat|in|txt)$/i.test(name) || (!name.includes(".") && !/^(about|readme|license)$/i.test(name));
    }

    function naturalOrder(a, b) {
        return a.name.localeCompare(b.name, undefined, { numeric: true });
    }

    function formCases(files, chosen) {
        const folders = new Map();
        for (const f of files) {
            const [dir, name] = split(f.path);
            if (!folders.has(dir))
                folders.set(dir, new Map());
            folders.get(dir).set(name, f.bytes);
        }
        const inputNames = new Set(programList.map((p) => p.inputFile));
        const cases = [];
        for (const [dir, names] of folders) {
            const named = programNamedBy(dir);
            const holdsCase = [...names.keys()].some((n) => inputNames.has(n) || n === resultFileName);
            if (named !== undefined || holdsCase) {
                const program = named || chosen;
                cases.push({ name: dir === "" ? "(the top folder)" : dir, program,
                             input: names.has(program.inputFile) ? names.get(program.inputFile) : null,
                             expected: names.has(resultFileName) ? names.get(resultFileName) : null,
                             resultPath: join(dir, resultFileName) });
                continue;
            }
            for (const [name, bytes] of names) {
                if (/\.sol$/i.test(name) || !looksLikeInput(name))
                    continue;
                const stem = name.replace(/\.[^.]*$/, "");
                const expected = names.get(stem + ".sol");
                cases.push({ name: join(dir, name), program: chosen, input: bytes,
                             expected: expected === undefined ? null : expected,
                             resultPath: join(dir, stem + ".sol") });
            }
        }
        return cases.sort(naturalOrder);
    }

    // ---- the table ----

    function sameBytes(a, b) {
        return a.length === b.length && a.every((x, i) => x === b[i]);
    }

    // The bytes as text, non-printable ones as \xNN, the places where they
    // differ from `other` marked.
    function bytesCell(cell, bytes, other) {
        if (bytes === null) {
            cell.append(noteSpan("not created"));
            return;
        }
        if (bytes.length === 0) {
            cell.append(noteSpan("empty"));
            return;
        }
        const code = document.createElement("code");
        for (let i = 0; i < bytes.length; i++) {
            const b = bytes[i];
            const shown = b >= 32 && b < 127 ? String.fromCharCode(b)
                                             : "\\x" + b.toString(16).toUpperCase().padStart(2, "0");
            if (other !== null && other[i] !== b) {
                const mark = document.createElement("mark");
                mark.textContent = shown;
                code.append(mark);
            } else {
                code.append(shown);
            }
        }
        cell.append(code);
    }

    function noteSpan(text) {
        const span = document.createElement("span");
        span.className = "note";
        span.textContent = text;
        return span;
    }

    function comparison(result) {
        if (result.expected === null)
            return { word: "no expected file", kind: "none" };
        if (result.output !== null && sameBytes(result.output, result.expected))
            return { word: "same", kind: "same" };
        if (result.output === null)
            return { word: "different: no result file", kind: "different" };
        const n = Math.min(result.output.length, result.expected.length);
        let first = 0;
        while (first < n && result.output[first] === result.expected[first])
            first++;
        return { word: `different from byte ${first + 1}`, kind: "different" };
    }

    function addRow(result) {
        const row = document.createElement("tr");
        const compared = comparison(result);
        row.className = compared.kind;
        const cells = ["Case", "Program", "Exit code", `"${resultFileName}"`, "Expected", "Same?"].map((label) => {
            const cell = document.createElement("td");
            cell.dataset.label = label;
            row.append(cell);
            return cell;
        });
        cells[0].textContent = result.name;
        cells[1].textContent = result.program;
        cells[2].textContent = String(result.exitCode);
        if (result.report !== null) {
            cells[2].append(document.createElement("br"), noteSpan(result.report.text));
        }
        if (result.input === null)
            cells[2].append(document.createElement("br"), noteSpan(`no ${result.inputFile} in the case`));
        bytesCell(cells[3], result.output, result.expected);
        if (result.expected === null)
            cells[4].append(noteSpan("\u2014"));
        else
            bytesCell(cells[4], result.expected, result.output);
        cells[5].textContent = compared.word;
        elements["batch-rows"].append(row);
        return compared.kind;
    }

    // ---- running ----

    function showState(done, total, counts, startedAt) {
        elements["batch-progress"].max = Math.max(total, 1);
        elements["batch-progress"].value = done;
        const seconds = (performance.now() - startedAt) / 1000;
        let text = `${done} of ${total} cases`;
        if (counts.different + counts.same > 0)
            text += `: ${counts.same} same, ${counts.different} different`;
        if (counts.none > 0)
            text += `, ${counts.none} without an expected file`;
        text += ` (${seconds.toFixed(1)} s)`;
        elements["batch-state"].textContent = text;
    }

    async function runCases(cases) {
        busy = true;
        stopping = false;
        results = [];
        elements["batch-rows"].replaceChildren();
        elements["batch-table"].hidden = cases.length === 0;
        elements["batch-download"].disabled = true;
        elements["batch-stop"].hidden = false;
        const counts = { same: 0, different: 0, none: 0 };
        const startedAt = performance.now();
        showState(0, cases.length, counts, startedAt);
        for (const c of cases) {
            if (stopping)
                break;
            const answer = await geombatchPage.batchRunner().run({ program: c.program.name, inputFile: c.program.inputFile,
                                                            input: c.input, read: false });
            const result = { name: c.name, program: c.program.name, inputFile: c.program.inputFile,
                             input: c.input, expected: c.expected, resultPath: c.resultPath,
                             exitCode: answer.exitCode, output: answer.output, report: answer.report };
            results.push(result);
            counts[addRow(result)]++;
            showState(results.length, cases.length, counts, startedAt);
        }
        if (stopping)
            elements["batch-state"].textContent += ", stopped";
        elements["batch-stop"].hidden = true;
        elements["batch-download"].disabled = results.length === 0;
        document.body.dataset.batchRuns = String(results.length);
        document.body.dataset.batchMs = String(Math.round(performance.now() - startedAt));
        busy = false;
    }

    async function takeFiles(list) {
        if (busy)
            return;
        try {
            const files = await gather(list);
            const cases = formCases(files, geombatchPage.currentProgram());
            if (cases.length === 0) {
                elements["batch-state"].textContent = "No case found: see above for what a case is.";
                return;
            }
            await runCases(cases);
        } catch (error) {
            elements["batch-state"].textContent = error.message;
            busy = false;
        }
    }

    // ---- the results zip ----

    function tsvField(text) {
        return String(text).replace(/[\t\n\r]/g, " ");
    }

    function resultsZip() {
        const files = results.filter((r) => r.output !== null).map((r) => ({ path: r.resultPath, bytes: r.output }));
        let summary = "case\tprogram\texit code\treport\tresult file\tcompared\n";
        for (const r of results) {
            summary += [r.name, r.program, r.exitCode, r.report === null ? "" : r.report.text,
                        r.output === null ? "" : r.resultPath, comparison(r).word].map(tsvField).join("\t") + "\n";
        }
        files.push({ path: summaryName, bytes: new TextEncoder().encode(summary) });
        return geombatchZip.write(files);
    }

    // ---- controls ----

    function filesOf(input) {
        return Array.from(input.files, (file) => ({ path: file.webkitRelativePath || file.name, file }));
    }

    elements["choose-files"].addEventListener("click", () => elements["files-input"].click());
    elements["choose-folder"].addEventListener("click", () => elements["folder-input"].click());
    for (const id of ["files-input", "folder-input"]) {
        elements[id].addEventListener("change", () => {
            const list = filesOf(elements[id]);
            elements[id].value = "";
            takeFiles(list);
        });
    }
    elements["batch-stop"].addEventListener("click", () => {
        stopping = true;
    });
    elements["batch-download"].addEventListener("click", () => {
        geombatchPage.downloadBytes(resultsZip(), "results.zip");
    });
    const zone = elements["batch-panel"];
    zone.addEventListener("dragover", (event) => {
        event.preventDefault();
        zone.classList.add("dropping");
    });
    zone.addEventListener("dragleave", () => zone.classList.remove("dropping"));
    zone.addEventListener("drop", async (event) => {
        event.preventDefault();
        zone.classList.remove("dropping");
        // Folders come as entries; where the browser gives none, the files.
        const entries = Array.from(event.dataTransfer.items, (item) => item.webkitGetAsEntry && item.webkitGetAsEntry())
            .filter((e) => e);
        const files = Array.from(event.dataTransfer.files, (file) => ({ path: file.name, file }));
        const list = [];
        for (const entry of entries)
            await entryFiles(entry, list);
        takeFiles(list.length > 0 ? list : files);
    });
})();
