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
//
// The cases run in the worker in chunks, two chunks on the way at a time;
// their results are kept in compact arrays (one number a case, the
// results' bytes one after another), and the table is a window over them:
// only the rows in sight exist in the document. The counts and the
// progress are updated a few times a second, never once a case.
(() => {
    const elements = {};
    for (const id of ["batch-panel", "drop-zone", "choose-files", "choose-folder", "files-input",
                      "folder-input", "batch-progress", "batch-state", "batch-stop", "batch-download",
                      "batch-table", "batch-table-box", "batch-rows", "batch-filters", "batch-filter",
                      "batch-search", "batch-shown", "batch-link", "batch-link-row", "batch-link-text",
                      "batch-link-state"])
        elements[id] = document.getElementById(id);

    const summaryName = "geombatch-results.tsv";
    const chunkSize = 200;
    const chunksOnTheWay = 2;
    // Cases a worker runs before a fresh one takes over (page.js,
    // renewBatchRunner), so that memory stays flat however many there are.
    const casesPerWorker = 2000;
    const updateEvery = 250; // ms between updates of the counts and the table
    let batch = null;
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
    // Zips are unpacked in a worker, so that a large one never holds up
    // the page.
    async function gather(list) {
        const zips = list.filter((f) => /\.zip$/i.test(f.path));
        const files = [];
        for (const f of list) {
            if (/\.zip$/i.test(f.path)) {
                const inner = await geombatchPage.unzipApart(await fileBytes(f.file));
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

    // One collator for all the comparisons: localeCompare with options
    // makes one a call, which took a sort of 10,000 cases 40 ms.
    const numericCollator = new Intl.Collator(undefined, { numeric: true });

    function naturalOrder(a, b) {
        return numericCollator.compare(a.name, b.name);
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

    // ---- the results, in compact arrays ----

    const kinds = ["none", "same", "different"];

    // Bytes appended one after another, each piece found by its start.
    function byteStore() {
        let bytes = new Uint8Array(1 << 16);
        let length = 0;
        return {
            add(piece) {
                if (length + piece.length > bytes.length) {
                    const grown = new Uint8Array(Math.max(bytes.length * 2, length + piece.length));
                    grown.set(bytes.subarray(0, length));
                    bytes = grown;
                }
                bytes.set(piece, length);
                length += piece.length;
                return length - piece.length;
            },
            get(start, size) {
                return bytes.subarray(start, start + size);
            },
        };
    }

    function newBatch(cases) {
        const n = cases.length;
        return { cases, done: 0, exitCodes: new Int32Array(n), outputStarts: new Int32Array(n),
                 outputLengths: new Int32Array(n).fill(-1), kinds: new Uint8Array(n), store: byteStore(),
                 reports: new Map(), readings: new Map(), diagnoses: new Map(), shown: [],
                 counts: { same: 0, different: 0, none: 0 }, byExitCode: new Map(), workerMs: 0,
                 startedAt: performance.now() };
    }

    function sameBytes(a, b) {
        return a.length === b.length && a.every((x, i) => x === b[i]);
    }

    function outputOf(i) {
        const size = batch.outputLengths[i];
        return size < 0 ? null : batch.store.get(batch.outputStarts[i], size);
    }

    function kindOf(output, expected) {
        if (expected === null)
            return 0;
        return output !== null && sameBytes(output, expected) ? 1 : 2;
    }

    // Takes the answer of a chunk of cases from `from` on.
    function takeChunk(from, answer) {
        let at = 0;
        for (let k = 0; k < answer.exitCodes.length; k++) {
            const i = from + k;
            const size = answer.outputLengths[k];
            batch.exitCodes[i] = answer.exitCodes[k];
            batch.outputLengths[i] = size;
            if (size >= 0) {
                batch.outputStarts[i] = batch.store.add(answer.outputBytes.subarray(at, at + size));
                at += size;
            }
            if (answer.reports[k] !== undefined)
                batch.reports.set(i, answer.reports[k]);
            if (answer.readings[k] !== undefined)
                batch.readings.set(i, answer.readings[k]);
            if (answer.diagnoses[k] !== undefined)
                batch.diagnoses.set(i, answer.diagnoses[k]);
            const kind = kindOf(outputOf(i), batch.cases[i].expected);
            batch.kinds[i] = kind;
            batch.counts[kinds[kind]]++;
            const code = answer.exitCodes[k];
            batch.byExitCode.set(code, (batch.byExitCode.get(code) || 0) + 1);
        }
        batch.workerMs += answer.runMs;
    }

    // Why case i stopped (reading.js, as for one run), or null.
    function stopOf(i) {
        const c = batch.cases[i];
        const reading = batch.readings.get(i);
        return geombatchReading.stopNote(c.program.name, batch.exitCodes[i], c.input,
                                         reading === undefined ? null : reading, c.program.inputFile);
    }

    function comparison(i) {
        const kind = batch.kinds[i];
        if (kind === 0)
            return "no expected file";
        if (kind === 1)
            return "same";
        const output = outputOf(i);
        const expected = batch.cases[i].expected;
        if (output === null)
            return "different: no result file";
        const n = Math.min(output.length, expected.length);
        let first = 0;
        while (first < n && output[first] === expected[first])
            first++;
        return `different from byte ${first + 1}`;
    }

    // ---- the filter ----

    function matches(i) {
        const filter = elements["batch-filter"].value;
        if (filter === "different" && batch.kinds[i] !== 2)
            return false;
        if (filter.startsWith("exit ") && batch.exitCodes[i] !== Number(filter.slice(5)))
            return false;
        const words = elements["batch-search"].value.trim().toLowerCase();
        if (words === "")
            return true;
        const c = batch.cases[i];
        const text = [c.name, c.program.name, batch.reports.get(i) || "", batch.diagnoses.get(i) || "",
                      geombatchPage.outputText(outputOf(i)) || ""].join("\n").toLowerCase();
        return text.includes(words);
    }

    function refilter() {
        batch.shown = [];
        for (let i = 0; i < batch.done; i++) {
            if (matches(i))
                batch.shown.push(i);
        }
        box().scrollTop = 0;
    }

    // The choices of the filter: every case, the differences, each exit
    // code that occurred, with their counts; the chosen one kept.
    function showFilterChoices() {
        const select = elements["batch-filter"];
        const chosen = select.value;
        const choices = [["all", `every case (${batch.done})`],
                         ["different", `differences only (${batch.counts.different})`]];
        for (const code of [...batch.byExitCode.keys()].sort((a, b) => a - b))
            choices.push([`exit ${code}`, `exit code ${code} (${batch.byExitCode.get(code)})`]);
        // The same choices get their counts in place, so that an open list
        // stays open while the counts change.
        if (select.options.length === choices.length && choices.every(([v], k) => select.options[k].value === v)) {
            choices.forEach(([, text], k) => {
                if (select.options[k].textContent !== text)
                    select.options[k].textContent = text;
            });
            return;
        }
        select.replaceChildren(...choices.map(([value, text]) => new Option(text, value)));
        select.value = choices.some(([v]) => v === chosen) ? chosen : "all";
    }

    // ---- the table: a window over the results ----

    let rowPitch = 0;
    // What the window drew last: the batch, where it began, the cases in it.
    let drawn = null;

    function box() {
        return elements["batch-table-box"];
    }

    function noteSpan(text) {
        const span = document.createElement("span");
        span.className = "note";
        span.textContent = text;
        return span;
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

    const labels = ["Case", "Program", "Exit code", `"${resultFileName}"`, "Expected", "Same?"];

    function makeRow(i) {
        const c = batch.cases[i];
        const row = document.createElement("tr");
        row.className = kinds[batch.kinds[i]];
        row.dataset.index = String(i);
        const cells = labels.map((label) => {
            const td = document.createElement("td");
            td.dataset.label = label;
            const inner = document.createElement("div");
            inner.className = "cell";
            td.append(inner);
            row.append(td);
            return inner;
        });
        const open = document.createElement("button");
        open.type = "button";
        open.className = "open-case";
        open.textContent = "Open";
        open.setAttribute("aria-label", `Open ${c.name} in the one-run panel`);
        if (c.input === null) {
            open.disabled = true;
            open.title = `no ${c.program.inputFile} in this case`;
        }
        cells[0].append(open, " ", c.name);
        cells[1].textContent = c.program.name;
        cells[2].textContent = String(batch.exitCodes[i]);
        const report = batch.reports.get(i);
        if (report !== undefined)
            cells[2].append(" ", noteSpan(report));
        const stop = stopOf(i);
        if (stop !== null)
            cells[2].append(" ", noteSpan(stop.text));
        const output = outputOf(i);
        bytesCell(cells[3], output, c.expected);
        if (c.expected === null)
            cells[4].append(noteSpan("\u2014"));
        else
            bytesCell(cells[4], c.expected, output);
        cells[5].append(comparison(i));
        const diagnosis = batch.diagnoses.get(i);
        if (diagnosis !== undefined)
            cells[5].append(" ", noteSpan("checker: " + diagnosis));
        for (const cell of cells) {
            if (cell.title === "")
                cell.title = cell.textContent;
        }
        return row;
    }

    function spacer(height) {
        const row = document.createElement("tr");
        row.className = "spacer";
        row.setAttribute("aria-hidden", "true");
        const cell = document.createElement("td");
        cell.colSpan = labels.length;
        cell.style.height = `${height}px`;
        row.append(cell);
        return row;
    }

    // Draws the rows in sight, and a spacer above and below for the rest.
    function drawWindow() {
        if (batch === null)
            return;
        const total = batch.shown.length;
        const pitch = rowPitch || 40;
        const head = elements["batch-table"].tHead.offsetHeight;
        const first = Math.max(0, Math.floor((box().scrollTop - head) / pitch) - 4);
        const count = Math.ceil(box().clientHeight / pitch) + 8;
        const last = Math.min(total, first + count);
        elements["batch-table"].setAttribute("aria-rowcount", String(total + 1));
        elements["batch-shown"].textContent = total === batch.done ? "" : `${total} of ${batch.done} shown`;
        // The same rows in sight as last time (results further down came
        // in): only the spacer below changes, the rows stay as they are.
        const inSight = batch.shown.slice(first, last);
        if (drawn !== null && drawn.batch === batch && drawn.first === first && rowPitch > 0 &&
            drawn.inSight.length === inSight.length && drawn.inSight.every((i, k) => i === inSight[k])) {
            elements["batch-rows"].lastElementChild.firstElementChild.style.height = `${(total - last) * pitch}px`;
            return;
        }
        drawn = { batch, first, inSight };
        const rows = [];
        for (let k = first; k < last; k++) {
            const row = makeRow(batch.shown[k]);
            // Where the row stands among all those shown (the heading is 1).
            row.setAttribute("aria-rowindex", String(k + 2));
            rows.push(row);
        }
        // A row's button that has the focus keeps it across the redrawing.
        const focused = document.activeElement;
        const focusedRow = focused !== null && elements["batch-rows"].contains(focused)
            ? focused.closest("tr").dataset.index : null;
        elements["batch-rows"].replaceChildren(spacer(first * pitch), ...rows, spacer((total - last) * pitch));
        if (focusedRow !== null) {
            const again = elements["batch-rows"].querySelector(`tr[data-index="${focusedRow}"] button.open-case`);
            if (again !== null)
                again.focus({ preventScroll: true });
        }
        if (rowPitch === 0 && rows.length >= 2) {
            rowPitch = rows[1].getBoundingClientRect().top - rows[0].getBoundingClientRect().top;
            if (rowPitch > 0)
                drawWindow();
        }
    }

    let windowPending = false;
    function drawWindowSoon() {
        if (windowPending)
            return;
        windowPending = true;
        requestAnimationFrame(() => {
            windowPending = false;
            drawWindow();
        });
    }

    // ---- running ----

    function showState() {
        const total = batch.cases.length;
        elements["batch-progress"].max = Math.max(total, 1);
        elements["batch-progress"].value = batch.done;
        const seconds = (performance.now() - batch.startedAt) / 1000;
        const counts = batch.counts;
        let text = `${batch.done} of ${total} cases`;
        if (counts.different + counts.same > 0)
            text += `: ${counts.same} same, ${counts.different} different`;
        if (counts.none > 0)
            text += `, ${counts.none} without an expected file`;
        const codes = [...batch.byExitCode.keys()].sort((a, b) => a - b);
        text += "; " + codes.map((code) => `exit code ${code}: ${batch.byExitCode.get(code)}`).join(", ");
        text += ` (${seconds.toFixed(1)} s)`;
        elements["batch-state"].textContent = text;
    }

    // The counts, the filter's choices and the window, at most a few times
    // a second.
    let updateTimer = null;
    function update() {
        if (updateTimer !== null) {
            clearTimeout(updateTimer);
            updateTimer = null;
        }
        showState();
        showFilterChoices();
        drawWindow();
    }

    function updateSoon() {
        if (updateTimer === null)
            updateTimer = setTimeout(update, updateEvery);
    }

    function clearTable() {
        batch = null;
        elements["batch-rows"].replaceChildren();
        elements["batch-table"].hidden = true;
        elements["batch-filters"].hidden = true;
        elements["batch-download"].disabled = true;
        elements["batch-link"].disabled = true;
        elements["batch-link-row"].hidden = true;
        elements["batch-progress"].value = 0;
        document.body.dataset.batchRuns = "0";
    }

    function request(c) {
        return { program: c.program.name, inputFile: c.program.inputFile, input: c.input, expected: c.expected };
    }

    async function runCases(cases) {
        busy = true;
        stopping = false;
        batch = newBatch(cases);
        const current = batch;
        elements["batch-rows"].replaceChildren();
        elements["batch-table"].hidden = false;
        elements["batch-filters"].hidden = false;
        elements["batch-download"].disabled = true;
        elements["batch-link"].disabled = true;
        elements["batch-link-row"].hidden = true;
        elements["batch-stop"].hidden = false;
        elements["batch-filter"].value = "all";
        box().scrollTop = 0;
        update();
        // Chunks in order; each new result is shown if it passes the filter.
        let next = 0;
        let runner = geombatchPage.batchRunner();
        let sentToRunner = 0;
        const sendChunk = () => {
            if (sentToRunner >= casesPerWorker) {
                runner = geombatchPage.renewBatchRunner();
                sentToRunner = 0;
            }
            const from = next;
            next = Math.min(cases.length, next + chunkSize);
            sentToRunner += next - from;
            return runner.cases(cases.slice(from, next).map(request)).then((answer) => ({ from, answer }));
        };
        const onTheWay = [];
        while (onTheWay.length < chunksOnTheWay && next < cases.length)
            onTheWay.push(sendChunk());
        while (onTheWay.length > 0) {
            const { from, answer } = await onTheWay.shift();
            if (!stopping && next < cases.length)
                onTheWay.push(sendChunk());
            takeChunk(from, answer);
            for (let i = from; i < from + answer.exitCodes.length; i++) {
                if (matches(i))
                    current.shown.push(i);
            }
            current.done = from + answer.exitCodes.length;
            updateSoon();
        }
        update();
        if (stopping)
            elements["batch-state"].textContent += ", stopped";
        const stopHadFocus = document.activeElement === elements["batch-stop"];
        elements["batch-stop"].hidden = true;
        elements["batch-download"].disabled = batch.done === 0;
        elements["batch-link"].disabled = batch.done === 0;
        if (stopHadFocus)
            elements["batch-download"].focus();
        document.body.dataset.batchRuns = String(batch.done);
        document.body.dataset.batchMs = String(Math.round(performance.now() - batch.startedAt));
        document.body.dataset.batchWorkerMs = String(Math.round(batch.workerMs));
        busy = false;
    }

    async function takeFiles(list) {
        if (busy)
            return;
        busy = true;
        try {
            elements["batch-state"].textContent = "Reading the files\u2026";
            const files = await gather(list);
            const cases = formCases(files, geombatchPage.currentProgram());
            if (cases.length === 0) {
                clearTable();
                elements["batch-state"].textContent = "No case found: see above for what a case is.";
                busy = false;
                return;
            }
            await runCases(cases);
        } catch (error) {
            // A refused archive leaves no table of an earlier one behind.
            clearTable();
            elements["batch-state"].textContent = error.message;
            busy = false;
        }
    }

    // ---- the results zip ----

    function tsvField(text) {
        return String(text).replace(/[\t\n\r]/g, " ");
    }

    const summaryColumns = ["case", "program", "exit code", "report", "stop", "line", "column", "reason",
                            "result file", "compared", "checker"];

    function resultsZip() {
        const files = [];
        let summary = summaryColumns.join("\t") + "\n";
        for (let i = 0; i < batch.done; i++) {
            const c = batch.cases[i];
            const output = outputOf(i);
            if (output !== null)
                files.push({ path: c.resultPath, bytes: output });
            const stop = stopOf(i);
            const fields = [c.name, c.program.name, batch.exitCodes[i], batch.reports.get(i) || "",
                            stop === null ? "" : `${stop.code} ${stop.meaning}`,
                            stop === null || stop.line === 0 ? "" : stop.line,
                            stop === null || stop.line === 0 ? "" : stop.column, stop === null ? "" : stop.cause,
                            output === null ? "" : c.resultPath, comparison(i), batch.diagnoses.get(i) || ""];
            summary += fields.map(tsvField).join("\t") + "\n";
        }
        files.push({ path: summaryName, bytes: new TextEncoder().encode(summary) });
        return geombatchZip.write(files);
    }

    // ---- a link to the cases ----

    // The cases in the URL's fragment, as deflated JSON: [[name, program,
    // input, expected, result path]], the bytes in base64url (null for
    // none). Only for a small set: a longer link is refused, and what a
    // link unpacks to is capped.
    const longestCasesLink = 64 * 1024;
    const casesLinkLimit = 4 * 1024 * 1024;

    async function casesLink() {
        const encode = (b) => (b === null ? null : geombatchPage.toBase64Url(b));
        const list = batch.cases.map((c) => [c.name, c.program.name, encode(c.input), encode(c.expected), c.resultPath]);
        const packed = await geombatchZip.deflateRaw(new TextEncoder().encode(JSON.stringify(list)));
        return "#cases=" + geombatchPage.toBase64Url(packed);
    }

    async function shareCases() {
        const fragment = await casesLink();
        elements["batch-link-row"].hidden = false;
        if (fragment.length > longestCasesLink) {
            elements["batch-link-text"].value = "";
            elements["batch-link-state"].textContent = `These ${batch.cases.length} cases are too many for a link ` +
                `(${fragment.length} characters, at most ${longestCasesLink}): share the zip instead.`;
            return;
        }
        history.replaceState(null, "", fragment);
        elements["batch-link-text"].value = location.href;
        elements["batch-link-text"].select();
        const copied = await geombatchPage.copyText(location.href);
        elements["batch-link-state"].textContent = `${batch.cases.length} cases in ${fragment.length} characters; ` +
            (copied ? "the link is copied." : "copy the link from the box.");
    }

    async function casesFromLink(fragment) {
        const tooLarge = () => {
            throw new Error("The link's cases unpack to more than 4 MiB: it is no link this page made.");
        };
        let list;
        try {
            const packed = geombatchPage.fromBase64Url(fragment.slice("#cases=".length));
            const text = new TextDecoder().decode(await geombatchZip.inflateRaw(packed, casesLinkLimit, tooLarge));
            list = JSON.parse(text);
        } catch (error) {
            if (error.message.startsWith("The link's cases"))
                throw error;
            throw new Error("The link's cases could not be read (the address is cut short or changed).");
        }
        const decode = (t) => (t === null ? null : geombatchPage.fromBase64Url(t));
        return list.map(([name, programName, input, expected, resultPath]) => {
            const program = geombatchPage.programByName(programName);
            if (program === undefined)
                throw new Error(`The link names a program the page does not have: ${programName}.`);
            return { name: String(name), program, input: decode(input), expected: decode(expected),
                     resultPath: String(resultPath) };
        });
    }

    async function loadCasesLink() {
        if (!location.hash.startsWith("#cases=") || busy)
            return;
        busy = true;
        try {
            const cases = await casesFromLink(location.hash);
            elements["batch-panel"].scrollIntoView();
            await runCases(cases);
        } catch (error) {
            clearTable();
            elements["batch-state"].textContent = error.message;
            busy = false;
        }
    }

    elements["batch-link"].addEventListener("click", () => {
        if (batch !== null && !busy)
            shareCases().catch((error) => {
                elements["batch-link-state"].textContent = error.message;
            });
    });
    window.addEventListener("hashchange", loadCasesLink);
    loadCasesLink();

    // ---- opening a case ----

    elements["batch-rows"].addEventListener("click", (event) => {
        const button = event.target.closest("button.open-case");
        if (button === null || batch === null)
            return;
        const c = batch.cases[Number(button.closest("tr").dataset.index)];
        geombatchPage.openCase(c.program, c.input, c.name);
    });
    box().addEventListener("scroll", drawWindowSoon);
    window.addEventListener("resize", () => {
        rowPitch = 0;
        drawWindowSoon();
    });
    for (const id of ["batch-filter", "batch-search"]) {
        elements[id].addEventListener("input", () => {
            if (batch === null)
                return;
            refilter();
            drawWindow();
        });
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
        if (batch === null)
            return;
        try {
            geombatchPage.downloadBytes(resultsZip(), "results.zip");
        } catch (error) {
            elements["batch-state"].textContent = error.message;
        }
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
