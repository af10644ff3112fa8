// The runs of the programs for the page. The build puts this file, with
// the modules of the programs, of the reading (figure.cpp) and of
// the checker (tools/geombatch_check.cpp), and the zip reader (zip.js),
// into one function of page/runner.js, geombatchRunner (web/runner.cmake).
// Called in the page, the function returns { answer }, which runs one
// request there; the page also starts a worker from the function's text,
// for many runs at once while the page stays responsive: there the
// requests come as messages. Either way nothing is fetched, so the page
// works from disk too.
//
// A request of one run: { id, program, inputFile, input, read }: the
// program's name and input file, the input's bytes (null: no input file),
// and whether the reading of the input is wanted too. The answer: { id,
// exitCode, output, report, reading }: the bytes of the result file (null:
// not created), the report of a stop ({ caption, text }, or null) and the
// reading (below).
//
// A request of many cases: { id, kind: "cases", cases: [{ program,
// inputFile, input, expected }] }, answered in compact arrays (casesAnswer
// below): each case run, the reading of each that stopped, and the
// checker's diagnosis of each whose result differs from the expected one.
// A request to unpack a zip: { id, kind: "unzip", bytes }, answered with
// { id, paths, ends, bytes } (zip.js's read, its refusal as the error): the
// files' paths, and their bytes one after another in one buffer, file k's
// ending at ends[k] (a list of many small buffers took the page a long
// pause to take in).
//
// Each run has a fresh module instance, an empty in-memory folder and
// zero statics, as a fresh process has; the module itself is compiled once
// (module_parts.js). A worker answers its requests in order.
return (function () {
    "use strict";

    const stepKinds = ["integer", "real", "line", "statement"];

    function quiet(extra) {
        return Object.assign({ print: () => {}, printErr: () => {} }, extra);
    }

    // Each module compiled once, on its first instance, with the table of
    // its code offsets that the glue built then: a fresh compilation a run
    // cost the worker most of its memory.
    const compiled = new Map();

    async function firstInstance(name, extra) {
        const module = await moduleFactories[name](quiet(extra));
        if (!compiled.has(name)) {
            const parts = module.compiledParts();
            compiled.set(name, { module: await WebAssembly.compile(parts.bytes), offsets: parts.offsets });
        }
        return module;
    }

    // An instance of the compiled module; a failure to make it (no memory
    // left for the instance) rejects, where the glue would wait forever.
    function laterInstance(name, known, extra) {
        return new Promise((resolve, reject) => {
            const made = {
                wasmOffsetData: known.offsets,
                instantiateWasm: (imports, receive) => {
                    WebAssembly.instantiate(known.module, imports).then((i) => receive(i, known.module), reject);
                    return {};
                },
            };
            moduleFactories[name](quiet(Object.assign(made, extra))).then(resolve, reject);
        });
    }

    function instance(name, extra) {
        const known = compiled.get(name);
        return known === undefined ? firstInstance(name, extra) : laterInstance(name, known, extra);
    }

    async function runProgram(request) {
        let report = null;
        const module = await instance(request.program, {
            showReport: (caption, text) => {
                report = { caption, text };
            },
        });
        if (request.input !== null)
            module.FS.writeFile(request.inputFile, request.input);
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

    // The token of a read step: its bytes above 32 up to where the step
    // ended (the reader takes the separators before it first).
    function tokenOf(input, step) {
        let start = step.from;
        while (start < step.to && input[start] <= 32)
            start++;
        return input.subarray(start, step.to);
    }

    function readSteps(module) {
        const count = module._figureStepCount();
        const size = module._figureStepSize();
        const base = module._figureSteps();
        const steps = [];
        for (let i = 0; i < count; i++) {
            const words = module.HEAP32.subarray((base + i * size) / 4, (base + i * size) / 4 + 6);
            steps.push({
                kind: stepKinds[words[0]],
                from: words[1],
                to: words[2],
                code: words[3],
                stored: words[4] !== 0,
                value: module.HEAPF64[(base + i * size + 24) / 8],
            });
        }
        return steps;
    }

    // For each refused token, where it went wrong by the library's own
    // syntax (figureNumberFront): -1 where that could not be found.
    function findFronts(module, input, steps) {
        for (const step of steps) {
            if (step.code !== errorNumbers.errorInvalidNumber || step.to < 0)
                continue;
            const token = tokenOf(input, step);
            try {
                step.front = module.ccall("figureNumberFront", "number", ["array", "number", "number"],
                                          [token, token.length, step.kind === "integer" ? 1 : 0]);
            } catch (e) {
                step.front = -1; // a front beyond the extended format stops the module
            }
        }
    }

    async function readInput(request, starting) {
        const module = await starting;
        const input = request.input || new Uint8Array(0);
        if (request.input !== null)
            module.FS.writeFile(request.inputFile, input);
        let stopped = false;
        let known;
        try {
            known = module.ccall("figureRead", "number", ["string", "string"], [request.program, request.inputFile]);
        } catch (e) {
            stopped = true; // a value too large for a Real stops the reading
        }
        if (!stopped && known === 0)
            throw new Error(`the page has no reading of ${request.program} (web/programs/${request.program}.cpp)`);
        const count = module._figureCount();
        const start = module._figureValues() / 8;
        const values = Array.from(module.HEAPF64.subarray(start, start + count));
        const steps = readSteps(module);
        findFronts(module, input, steps);
        return { values, steps, stopped, ioResult: stopped ? -1 : module._figureIoResult() };
    }

    async function answerOne(request) {
        // The reading's module is made while the program's is, so that the
        // two compile at once.
        const starting = request.read ? instance("figure", {}) : null;
        const result = await runProgram(request);
        result.id = request.id;
        result.reading = request.read ? await readInput(request, starting) : null;
        return result;
    }

    // The checker's line on an expected result that differs from the
    // program's: it judges `expected` as a contestant's output against the
    // program's result as the answer ("Runtime error N" after a stop).
    async function diagnosis(input, result, expected) {
        const lines = [];
        const module = await instance("check", { printErr: (line) => lines.push(line) });
        const answer = result.exitCode !== 0 && (result.output === null || result.output.length === 0)
            ? new TextEncoder().encode(`Runtime error ${result.exitCode}`) : result.output || new Uint8Array(0);
        module.FS.writeFile("input", input || new Uint8Array(0));
        module.FS.writeFile("output", expected);
        module.FS.writeFile("answer", answer);
        try {
            module.callMain(["--testlib", "input", "output", "answer"]);
        } catch (e) {
            if (e === null || typeof e !== "object" || e.name !== "ExitStatus")
                throw e;
        }
        return lines.join(" ").trim();
    }

    function sameBytes(a, b) {
        return a !== null && b !== null && a.length === b.length && a.every((x, i) => x === b[i]);
    }

    // The answer of many cases: exitCodes and outputLengths (-1: not
    // created) a number a case, the results' bytes one after another in
    // outputBytes, and by the index of a case in the request: reports (the
    // report's text), readings (of the cases that stopped) and diagnoses;
    // runMs, the time the runs took here.
    async function casesAnswer(request) {
        const started = performance.now();
        const n = request.cases.length;
        const exitCodes = new Int32Array(n);
        const outputLengths = new Int32Array(n);
        const outputs = [];
        const reports = {};
        const readings = {};
        const diagnoses = {};
        let total = 0;
        for (let i = 0; i < n; i++) {
            const c = request.cases[i];
            const result = await runProgram(c);
            exitCodes[i] = result.exitCode;
            outputLengths[i] = result.output === null ? -1 : result.output.length;
            if (result.output !== null) {
                outputs.push(result.output);
                total += result.output.length;
            }
            if (result.report !== null)
                reports[i] = result.report.text;
            if (result.exitCode !== 0 && c.input !== null)
                readings[i] = await readInput(c, instance("figure", {}));
            if (c.expected !== null && !sameBytes(result.output, c.expected))
                diagnoses[i] = await diagnosis(c.input, result, c.expected);
        }
        const outputBytes = new Uint8Array(total);
        let at = 0;
        for (const o of outputs) {
            outputBytes.set(o, at);
            at += o.length;
        }
        return { id: request.id, exitCodes, outputLengths, outputBytes, reports, readings, diagnoses,
                 runMs: performance.now() - started };
    }

    function packFiles(files) {
        const ends = new Int32Array(files.length);
        let total = 0;
        files.forEach((f, k) => {
            total += f.bytes.length;
            ends[k] = total;
        });
        const bytes = new Uint8Array(total);
        files.forEach((f, k) => bytes.set(f.bytes, ends[k] - f.bytes.length));
        return { paths: files.map((f) => f.path), ends, bytes };
    }

    async function answer(request) {
        if (request.kind === "cases")
            return casesAnswer(request);
        if (request.kind === "unzip")
            return Object.assign({ id: request.id }, packFiles(await geombatchZip.read(request.bytes)));
        return answerOne(request);
    }

    // The buffers of an answer, handed over rather than copied.
    function transferables(result) {
        if (result.ends !== undefined)
            return [result.ends.buffer, result.bytes.buffer];
        if (result.exitCodes !== undefined)
            return [result.exitCodes.buffer, result.outputLengths.buffer, result.outputBytes.buffer];
        return [];
    }

    if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
        let queue = Promise.resolve();
        self.onmessage = (event) => {
            const request = event.data;
            queue = queue.then(() => answer(request)).then(
                (result) => self.postMessage(result, transferables(result)),
                (error) => self.postMessage({ id: request.id, error: (error && error.message) || String(error),
                                              stack: String((error && error.stack) || error) }));
        };
    }
    return { answer };
})();
